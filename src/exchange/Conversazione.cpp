/*
 * Runs one window's HTTP POST conversation with the server and turns its outcome into messages for
 * the user. Each request goes through EseguiRichiesta, which clears the previous outcome, reloads
 * the extra certificate authority from the program folder, posts through net::Transfer and hands
 * the result to concludi. concludi fills the public result fields that the sender reads and that
 * RispostaAccettata and the Segnala... reports judge. Those reports build Italian texts from these
 * fields and from AppState's server and service names, and show them through the Services UI. A
 * transfer error is shown at once, or is held until the sender calls SegnalaErroreTrasmissione.
 * TestoCitabile and TestoMostrabile shape the server's text for quoting.
 */
#include "exchange/Conversazione.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace exchange {

namespace {

using core::CrLf;

QString hostMaiuscolo(const QString& url) {
    return QUrl(url).host().toUpper();
}

// For example 404 and "Not found" give "404 : Not found".
QString codiceETesto(int codice, const QString& testo) {
    return QString::number(codice) + QStringLiteral(" : ") + testo;
}

} // namespace

IndirizzoServizio ComponiIndirizzo(const QString& valoreIni, const QString& credenziali,
                                   bool inserisciCredenziali) {
    IndirizzoServizio r;
    r.UrlServizio = valoreIni;
    const qsizetype slash = valoreIni.indexOf(u'/', 7);
    r.NomeServizio = slash < 0 ? valoreIni : valoreIni.mid(slash + 1);
    if (inserisciCredenziali) {
        const qsizetype first = valoreIni.indexOf(u'/');
        // An address without any "/" has no scheme to follow: it is left as it is.
        if (first >= 0)
            r.UrlServizio = valoreIni.left(first + 2) + credenziali + valoreIni.mid(first + 2);
    }
    return r;
}

// The key is looked up in the [CONNESSIONE] section. A missing key reads as empty, which leaves
// both the address and the service name empty.
void ComponiIndirizzoServizio(core::AppState& stato, core::IniFile& ini, const QString& chiave,
                              bool inserisciCredenziali) {
    ini.setSezione(QStringLiteral("CONNESSIONE"));
    const IndirizzoServizio r =
        ComponiIndirizzo(ini.Leggi(chiave, QString()), stato.CredenzialiServizio, inserisciCredenziali);
    stato.UrlServizio = r.UrlServizio;
    stato.NomeServizio = r.NomeServizio;
}

// This is a plain substring test. "<html>", "<head>" and "<h1>" all match, and so does any text
// that happens to contain "<h".
bool RispostaHtml(const QString& testo) {
    return testo.contains(QStringLiteral("<h")) || testo.contains(QStringLiteral("<H"));
}

// Line breaks and tabs become blanks, so a quote always stays on one line. Surrogate halves are
// kept because neither half is printable on its own. The cap counts UTF-16 units: a 205-unit text
// with massimo 200 becomes its first 200 units plus "...". An empty or all-blank text gives an
// empty result, which the callers use to say that the server sent nothing.
QString TestoCitabile(const QString& testo, qsizetype massimo) {
    QString out;
    for (const QChar c : testo.trimmed()) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            out += u' ';
        else if (c.isPrint() || c.isSurrogate()) // a pair of halves is one printable character
            out += c;
        else
            out += QChar(QChar::ReplacementCharacter);
    }
    if (out.size() > massimo)
        out = out.left(massimo) + QStringLiteral("...");
    return out;
}

// The limits are checked before each line is taken, so a text of exactly 25 lines is not marked as
// cut, while a 26th line marks it. Only the characters inside lines count toward the 2000; line
// breaks do not. An empty text splits into one empty line and gives an empty result with no note.
QString TestoMostrabile(const QString& testo) {
    static const QRegularExpression fineRiga(QStringLiteral("\r\n|\r|\n"));
    const QStringList righe = testo.trimmed().split(fineRiga);
    QStringList mostrate;
    qsizetype caratteri = 0;
    bool tagliato = false;
    for (const QString& riga : righe) {
        if (mostrate.size() == RigheMostrabili || caratteri == CaratteriMostrabili) {
            tagliato = true;
            break;
        }
        QString r;
        for (const QChar c : riga) {
            if (c == u'\t')
                r += u' ';
            else if (c.isPrint() || c.isSurrogate())
                r += c;
            else
                r += QChar(QChar::ReplacementCharacter);
        }
        // Worked example: with lines of 1500 and 800 characters, the first is kept whole. The
        // second would reach 2300, so resto is 500 and only its first 500 characters are kept,
        // followed by "...". resto is at least 1 here, because a total of exactly 2000 already
        // stopped the loop above.
        if (caratteri + r.size() > CaratteriMostrabili) {
            qsizetype resto = CaratteriMostrabili - caratteri;
            if (resto > 0 && r.at(resto - 1).isHighSurrogate())
                --resto; // never half a pair
            mostrate << r.left(resto) + QStringLiteral("...");
            tagliato = true;
            break;
        }
        caratteri += r.size();
        mostrate << r;
    }
    QString out = mostrate.join(CrLf);
    if (tagliato)
        out += CrLf + CrLf + QStringLiteral("(Il messaggio del server è più lungo ed è stato abbreviato.)");
    return out;
}

// Other_Control covers the C0 and C1 control characters; tab, CR and LF are allowed. An empty text
// counts as readable.
bool TestoLeggibile(const QString& testo) {
    return std::none_of(testo.cbegin(), testo.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control && c != u'\t' && c != u'\r' && c != u'\n';
    });
}

// The transfer works on the shared network service. The 60-second silence limit is set once here
// and can be changed with setAttesaMassima. Its state changes are passed on as plain ints through
// statoCambiato.
Conversazione::Conversazione(core::AppState& stato, core::Services& servizi, Finestra finestra,
                             QObject* parent)
    : QObject(parent)
    , m_stato(stato)
    , m_servizi(servizi)
    , m_finestra(finestra)
    , m_inet(servizi.network) {
    m_inet.setTimeout(AttesaMassimaMs);
    connect(&m_inet, &net::Transfer::stateChanged, this,
            [this](net::State s) { emit statoCambiato(int(s)); });
}

// The address is read from stato at call time, so ComponiIndirizzoServizio must already have
// filled it.
void Conversazione::EseguiRichiestaServizio(const QByteArray& corpo, bool intestazioni) {
    EseguiRichiesta(m_stato.UrlServizio, corpo, intestazioni);
}

void Conversazione::EseguiRichiesta(const QString& indirizzo, const QByteArray& corpo, bool intestazioni) {
    const QByteArray tipo = intestazioni ? QByteArrayLiteral("application/x-www-form-urlencoded")
                                         : QByteArrayLiteral("text/plain");
    EseguiRichiesta(QUrl(indirizzo), corpo, tipo);
}

// Every text and byte field of the last outcome is cleared first, so a failed request never leaves
// the previous reply behind. CodiceRisposta is not cleared here; concludi sets it.
void Conversazione::EseguiRichiesta(const QUrl& indirizzo, const QByteArray& corpo, const QByteArray& tipo,
                                    const QString& conferma, Segnalazione segnalazione) {
    TestoRisposta.clear();
    m_errore.reset();
    m_erroreDaSegnalare = false;
    CorpoRisposta.clear();
    TestoParziale.clear();
    // Only this copy loses the user info, so failure messages never show the credentials. The post
    // itself still uses the full address.
    m_indirizzo = indirizzo.adjusted(QUrl::RemoveUserInfo);
    // The administration's authority ships beside the program and is trusted besides the system's;
    // it is read at every request, so a file put back in place is used by the next attempt.
    m_inet.setExtraCaCertificates({});
    const QString ca = files::findCaseInsensitive(m_stato.PercorsoProgramma, NomeFileCertificato);
    if (!ca.isEmpty())
        m_inet.addCaCertificateFile(ca);
    concludi(m_inet.post(indirizzo, corpo, tipo), conferma, segnalazione);
}

QString Conversazione::serverRichiesta() const {
    // The server that failed, which is not always the new-number one.
    if (m_indirizzo.host().isEmpty())
        return m_stato.NomeServer;
    return m_indirizzo.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

// The window chooses the wording. frmInet and Trasmis name the service and, for an InvalidCa code,
// the server that failed, the certificate file and the page that offers it. FrmnReg gives only the
// code and text. frmEmail and frmInstOper name the service's host in capitals and the program
// folder in native form.
QString Conversazione::testoErrore(const net::Outcome& esito) const {
    const QString codiceEInfo = codiceETesto(esito.code, esito.infoAndAdvice());
    QString testo;
    switch (m_finestra) {
    case Finestra::frmInet:
    case Finestra::Trasmis:
        testo = QStringLiteral("Si è verificato un errore in trasmissione, ") + codiceEInfo +
                QStringLiteral(" (servizio: ") + m_stato.NomeServizio + QStringLiteral(")");
        if (esito.code == net::codes::InvalidCa)
            testo +=
                CrLf + CrLf +
                QStringLiteral(
                    "E' necessario installare il certificato di autorizzazione per l'accesso al server ") +
                serverRichiesta() + QStringLiteral(" (il file ") + NomeFileCertificato +
                QStringLiteral(" nella cartella del programma).") + CrLf +
                QStringLiteral(
                    "Il certificato e le istruzioni per l'installazione sono reperibili all'indirizzo:") +
                CrLf + CrLf + IndirizzoPaginaCertificato + CrLf + CrLf +
                QStringLiteral(
                    "Se, dopo l'installazione, il problema persiste contattare il servizio assistenza "
                    "VRK riportando questo messaggio");
        break;
    case Finestra::FrmnReg:
        testo = QStringLiteral("Si è verificato un errore: ") + codiceEInfo;
        break;
    case Finestra::frmEmail:
    case Finestra::frmInstOper:
        testo = QStringLiteral("Si è verificato un errore in trasmissione, ") + codiceEInfo;
        if (esito.code == net::codes::InvalidCa)
            testo +=
                CrLf + CrLf +
                QStringLiteral("E' necessario installare il certificato di autorizzazione per l'accesso al "
                               "server sicuro ") +
                hostMaiuscolo(m_stato.UrlServizio) + QStringLiteral(".") + CrLf +
                QStringLiteral("Il certificato è il file ") + NomeFileCertificato +
                QStringLiteral(", che deve trovarsi nella cartella del programma (") +
                QDir::toNativeSeparators(m_stato.PercorsoProgramma) + QStringLiteral(").") + CrLf +
                QStringLiteral("Se il file è assente dal sistema, contattare il servizio assistenza");
        break;
    }
    return testo;
}

// The cut-reply check must come before complete(). A reply broken off after the server already
// sent the confirmation text then counts as a whole answer with code 0, not as a failure. For any
// other cut reply the received text still stays in TestoParziale.
void Conversazione::concludi(const net::Outcome& esito, const QString& conferma, Segnalazione segnalazione) {
    Errore = esito.failure;
    StatoHttp = esito.httpStatus;
    MotivoHttp = QString::fromLatin1(esito.httpReason);
    LunghezzaDichiarata = esito.lengthDeclared;
    CorpoInviato = esito.bodySent;
    if (esito.failure == net::Failure::Incomplete) {
        TestoParziale = esito.text();
        // The empty check is needed because every text contains the empty string; without it,
        // every cut reply would be taken as confirmed.
        if (!conferma.isEmpty() && TestoParziale.contains(conferma)) {
            // The confirmation came before the connection broke: the server has taken the request.
            RispostaCompleta = true;
            CodiceRisposta = 0;
            CorpoRisposta = esito.body;
            TestoRisposta = TestoParziale;
            return;
        }
    }
    if (esito.complete()) {
        RispostaCompleta = true;
        CodiceRisposta = 0;
        CorpoRisposta = esito.body;
        TestoRisposta = esito.text();
        return;
    }
    RispostaCompleta = false;
    // For FrmnReg a failure leaves CodiceRisposta as it was.
    const bool tieneCodice = m_finestra != Finestra::FrmnReg;
    if (tieneCodice)
        CodiceRisposta = esito.code;
    // A request the user stopped needs no message.
    if (esito.failure == net::Failure::Cancelled)
        return;
    m_errore = esito;
    if (segnalazione == Segnalazione::DalMittente)
        m_erroreDaSegnalare = true;
    else
        mostraErrore(esito);
}

// For frmInstOper the message is also kept in TestoRisposta, where the caller reads the reply.
void Conversazione::mostraErrore(const net::Outcome& esito) {
    const QString testo = testoErrore(esito);
    const QString titolo =
        m_finestra == Finestra::FrmnReg ? QStringLiteral("Errore") : QStringLiteral("Errore di trasmissione");
    m_servizi.ui->msgBox(testo, ui::Buttons::Ok, ui::Icon::Critical, titolo);
    if (m_finestra == Finestra::frmInstOper)
        TestoRisposta = testo;
}

// The flag is cleared before the message is shown, so the same error is reported once however
// often this is called.
void Conversazione::SegnalaErroreTrasmissione() {
    if (!m_erroreDaSegnalare || !m_errore)
        return;
    m_erroreDaSegnalare = false;
    mostraErrore(*m_errore);
}

QString Conversazione::CausaErrore() const {
    return m_errore ? codiceETesto(m_errore->code, m_errore->info) : QString();
}

// The upload form names only the destination service; the settings form names both the server and
// the service.
void Conversazione::SegnalaErroreConnessione(Forma forma) {
    const QString chiusura = QStringLiteral("). Riprovare in un secondo momento, oppure contattare il "
                                            "servizio di assistenza VRK riportando questo "
                                            "messaggio.");
    const QString testo = forma == Forma::Invio
                              ? QStringLiteral("Errore di connessione al server (server di destinazione: ") +
                                    m_stato.NomeServizio + chiusura
                              : QStringLiteral("Errore di connessione al server (server: ") +
                                    m_stato.NomeServer + QStringLiteral(", servizio: ") +
                                    m_stato.NomeServizio + chiusura;
    m_servizi.ui->msgBox(testo, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Errore di connessione"));
}

// The text promises more details after OK; SegnalaRispostaNonAccettata keeps that promise by
// calling MostraPaginaErrore right after.
void Conversazione::SegnalaErroreServer(Forma forma) {
    const QString coda =
        QStringLiteral(", cliccando su OK il sistema cercherà di visualizzare ulteriori informazioni "
                       "sull'errore. Contattare il "
                       "servizio assistenza VRK riportando questo messaggio e le informazioni visualizzate");
    QString testo = QStringLiteral("Si è verificato un errore sul server ") + m_stato.NomeServer;
    if (forma == Forma::Servizio)
        testo += QStringLiteral(" (servizio: ") + m_stato.NomeServizio + QStringLiteral(")");
    m_servizi.ui->msgBox(testo + coda, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("ERRORE"));
}

void Conversazione::SegnalaRispostaServer(Forma forma) {
    const QString apertura = forma == Forma::Invio
                                 ? QStringLiteral("Operazione non riuscita (server di destinazione: ")
                                 : QStringLiteral("Operazione non riuscita (servizio: ");
    // The reply is quoted, not shown as it came: a binary or endless body would fill the box with
    // what nobody can read, and an empty one would leave a colon followed by nothing.
    const QString citato = TestoCitabile(TestoRisposta);
    const QString detto = citato.isEmpty()
                              ? QStringLiteral("Il server non ha inviato alcun testo.")
                              : QStringLiteral("Il server ha restituito il seguente messaggio di errore: ") +
                                    CrLf + CrLf + citato;
    const QString testo =
        apertura + m_stato.NomeServizio + QStringLiteral("). ") + detto + CrLf + CrLf +
        QStringLiteral("Controllare i dati immessi e ritentare l'operazione, oppure contattare il "
                       "servizio di assistenza VRK riportando questo messaggio.");
    m_servizi.ui->msgBox(testo, ui::Buttons::Ok, ui::Icon::Critical,
                         QStringLiteral("Errore restituito dal Server"));
}

// The test for "ERRORE" ignores case, so "errore" anywhere in the text refuses the reply. A whole
// reply with status 500 is refused even when its text is clean.
bool Conversazione::RispostaAccettata() const {
    return completa() && !statoNonRiuscito() && !TestoRisposta.toUpper().contains(QStringLiteral("ERRORE")) &&
           !RispostaHtml(TestoRisposta);
}

// The order of the checks matters. A certificate failure has already been explained by the
// transfer's message. A cut reply is a connection failure. An HTML page is tested before the
// status, so an error page sent with status 500 is opened in the browser rather than summarised.
// Only a whole, non-HTML reply with a success status reaches the server's own text.
void Conversazione::SegnalaRispostaNonAccettata(Forma forma, const QString& conseguenza) {
    if (erroreCertificato()) {
        // the certificate's text has been shown
    } else if (!completa()) {
        SegnalaErroreConnessione(forma);
    } else if (RispostaHtml(TestoRisposta)) {
        SegnalaErroreServer(forma);
        MostraPaginaErrore();
    } else if (statoNonRiuscito()) {
        SegnalaStatoServer(forma, conseguenza);
    } else {
        SegnalaRispostaServer(forma);
    }
}

// Worked example: status 503 with reason "Service Unavailable" reads "...ha risposto con lo stato
// HTTP 503 Service Unavailable.". A blank reason is left out and a long one is cut at 80
// characters. The reply's text is added only when something remains after quoting, within 200
// characters.
void Conversazione::SegnalaStatoServer(Forma forma, const QString& conseguenza) {
    const QString apertura = forma == Forma::Invio ? QStringLiteral("Il server di destinazione ")
                                                   : QStringLiteral("Il server (servizio: ");
    QString testo = apertura + m_stato.NomeServizio +
                    (forma == Forma::Invio ? QStringLiteral(" non ha accolto la richiesta: ha risposto ")
                                           : QStringLiteral(") non ha accolto la richiesta: ha risposto ")) +
                    QStringLiteral("con lo stato HTTP ") + QString::number(StatoHttp) +
                    (MotivoHttp.trimmed().isEmpty() ? QString() : u' ' + TestoCitabile(MotivoHttp, 80)) +
                    u'.';
    const QString detto = TestoCitabile(TestoRisposta);
    if (!detto.isEmpty())
        testo += CrLf + CrLf + QStringLiteral("Il server ha aggiunto: ") + detto;
    testo +=
        CrLf + CrLf + conseguenza +
        QStringLiteral(" Riprovare in un secondo momento, oppure contattare il servizio di assistenza VRK "
                       "riportando questo messaggio.");
    m_servizi.ui->msgBox(testo, ui::Buttons::Ok, ui::Icon::Critical,
                         QStringLiteral("Errore restituito dal Server"));
}

QString Conversazione::percorsoPaginaErrore() const {
    return QDir(m_stato.PercorsoProgramma).filePath(QStringLiteral("ErrServer.html"));
}

// The file has a fixed name, so each call replaces the last page. When it cannot be opened,
// nothing is shown. When no bytes were kept, the text is written in CP1252 instead.
void Conversazione::MostraPaginaErrore() {
    const QString percorso = percorsoPaginaErrore();
    files::removeFile(percorso);
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The page keeps the bytes the server sent, so its own charset declaration still holds.
    f.write(CorpoRisposta.isEmpty() ? files::toCp1252(TestoRisposta) : CorpoRisposta);
    f.close();
    m_servizi.ui->openDocument(percorso);
}

} // namespace exchange
