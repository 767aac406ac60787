/*
 * Asks the version service whether this build may transmit, and turns its '#'-separated reply into
 * a verdict plus messages. ControllaVersione sets the service address, posts a fixed form, and if
 * the reply is accepted, hands its text to ValutaVersione. It then shows each returned message in
 * order and returns the verdict. ValutaVersione splits the reply with EstraiCampo and vets the two
 * version fields with VersioneLeggibile before comparing them with ConfrontaVersioni.
 */
#include "exchange/ControllaVersione.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "exchange/Conversazione.h"

#include <QRegularExpression>

namespace exchange {

namespace {
using core::CrLf;
const QString TitoloVersione = QStringLiteral("Controllo Versione");
} // namespace

// Fields are counted from 1. For "2.0#2.3#M#x", n=2 gives "2.3" and n=4 gives "x". With "a#b", n=3
// walks past the last separator, breaks and returns empty, as does any n below 1 or empty text.
QString EstraiCampo(const QString& testo, QChar separatore, int n) {
    if (n < 1)
        return {};
    qsizetype inizio = 0;
    for (int campo = 1; inizio < testo.size(); ++campo) {
        const qsizetype fine = testo.indexOf(separatore, inizio);
        if (campo == n)
            return testo.mid(inizio, fine < 0 ? -1 : fine - inizio);
        if (fine < 0)
            break;
        inizio = fine + 1;
    }
    return {};
}

// Compares part by part as numbers: a missing or non-numeric part counts as 0. So "1.2" equals
// "1.2.0", and "1.10" beats "1.9" (1 against -1).
int ConfrontaVersioni(const QString& a, const QString& b) {
    const QStringList pa = a.split(u'.');
    const QStringList pb = b.split(u'.');
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const qlonglong x = pa.value(i).trimmed().toLongLong();
        const qlonglong y = pb.value(i).trimmed().toLongLong();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool VersioneLeggibile(const QString& versione) {
    // One or more parts of 1 to 5 digits joined by single dots, with no spaces. "1.2.3" matches;
    // "1.2.", "" and "OK" do not.
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,5}(\\.[0-9]{1,5})*$"));
    return forma.match(versione).hasMatch();
}

// Checks run in a fixed order, each stop returning at once: state "S", state "A", unreadable
// version fields, and last the optional notice and the version comparison.
EsitoVersione ValutaVersione(const QString& risposta, const QString& v, const QString& servizio) {
    const QChar sep = u'#';
    const QString minima = EstraiCampo(risposta, sep, 1).trimmed();
    const QString recente = EstraiCampo(risposta, sep, 2).trimmed();
    // The two versions are trimmed but the state is not, so it must be exactly "S", "A" or "M".
    const QString stato = EstraiCampo(risposta, sep, 3);
    EsitoVersione e;
    // "S" stops the upload before any other field is looked at.
    if (stato == u"S") {
        e.messaggi.append({QStringLiteral("La presente versione dell'applicativo ( ") + v +
                               QStringLiteral(" ) non è più gestita dalla Regione.") + CrLf +
                               QStringLiteral("Impossibile effettuare la trasmissione, per ulteriori "
                                              "informazioni contattare il servizio di assistenza VRK."),
                           ui::Icon::Exclamation, TitoloVersione});
        e.consentito = false;
        return e;
    }
    // The server's message is shown as it reads; a stop without one still says why nothing is sent.
    const QString messaggio = TestoMostrabile(EstraiCampo(risposta, sep, 4));
    if (stato == u"A") {
        const QString detto =
            !messaggio.isEmpty()
                ? messaggio
                : QStringLiteral("Il server non consente la trasmissione con la presente versione "
                                 "dell'applicativo ( ") +
                      v + QStringLiteral(" ) e non ne ha indicato il motivo.") + CrLf +
                      QStringLiteral(
                          "La domanda non è stata trasmessa. Contattare il servizio di assistenza "
                          "VRK per sapere quando e con quale versione sarà possibile trasmetterla.");
        e.messaggi.append({detto, ui::Icon::Critical, QStringLiteral("Trasmissione")});
        e.consentito = false;
        return e;
    }
    // A page or a word where the versions should be ("Not Found", "OK") is no verdict: nothing lets
    // the upload go on that the server did not say.
    if ((!minima.isEmpty() && !VersioneLeggibile(minima)) ||
        (!recente.isEmpty() && !VersioneLeggibile(recente))) {
        // The whole reply is quoted, not only the unreadable field.
        const QString mostrata = TestoCitabile(risposta);
        e.messaggi.append(
            {QStringLiteral("La risposta del servizio di controllo della versione") +
                 (servizio.isEmpty() ? QString() : QStringLiteral(" (servizio: ") + servizio + u')') +
                 QStringLiteral(" non è leggibile:") + CrLf + CrLf + mostrata + CrLf + CrLf +
                 QStringLiteral("La domanda non è stata trasmessa. Riprovare in un secondo "
                                "momento, oppure contattare il servizio di assistenza VRK "
                                "riportando questo messaggio."),
             ui::Icon::Critical, TitoloVersione});
        e.consentito = false;
        return e;
    }
    // A notice with "M" is only informative; the version checks below still decide.
    if (stato == u"M" && !messaggio.isEmpty())
        e.messaggi.append({messaggio, ui::Icon::Information, QStringLiteral("Trasmissione")});
    // Only one of the two messages can appear. With v "2.1" and minimum "2.3" the upload is
    // refused. With minimum "2.0" and latest "2.3" a warning is shown and the upload goes on. An
    // empty field skips its check.
    if (!minima.isEmpty() && ConfrontaVersioni(v, minima) < 0) {
        e.messaggi.append({QStringLiteral("La presente versione dell'applicativo ( ") + v +
                               QStringLiteral(" ) non è autorizzata a trasmettere.") + CrLf +
                               QStringLiteral("Scaricare da Internet la nuova versione: ") + recente,
                           ui::Icon::Critical, TitoloVersione});
        e.consentito = false;
    } else if (!recente.isEmpty() && ConfrontaVersioni(v, recente) < 0) {
        e.messaggi.append({QStringLiteral("La presente versione dell'applicativo ( ") + v +
                               QStringLiteral(" ) non è la più recente.") + CrLf +
                               QStringLiteral("Si consiglia di scaricare da Internet la nuova versione: ") +
                               recente + CrLf + QStringLiteral("La trasmissione avverrà comunque."),
                           ui::Icon::Exclamation, TitoloVersione});
    }
    return e;
}

bool ControllaVersione(Conversazione& inet, core::AppState& stato, core::Services& servizi,
                       const QString& versioneProgramma) {
    ComponiIndirizzoServizio(stato, *servizi.FileINI, QStringLiteral("VERSIONE"), false);
    const QByteArray corpo = net::encodeForm({{QStringLiteral("applicativo"), QStringLiteral("QD58VREL")},
                                              {QStringLiteral("anno"), QStringLiteral("2019")}});
    inet.EseguiRichiestaServizio(corpo, true);
    // Only an accepted reply is evaluated.
    if (inet.RispostaAccettata()) {
        const EsitoVersione e = ValutaVersione(inet.TestoRisposta, versioneProgramma, stato.NomeServizio);
        for (const EsitoVersione::Messaggio& m : e.messaggi)
            servizi.ui->msgBox(m.testo, ui::Buttons::Ok, m.icona, m.titolo);
        return e.consentito;
    }
    // A reply that is not accepted is reported here and the upload is refused, with no version
    // messages.
    inet.SegnalaRispostaNonAccettata(Forma::Servizio, QStringLiteral("La domanda non è stata trasmessa."));
    return false;
}

} // namespace exchange
