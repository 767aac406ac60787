/*
 * Helpers for sending an application: the version text, the checks before sending, the
 * transmission file, the upload address read from the INI file, and the upload body.
 */
#include "exchange/InvioDomanda.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "data/ControlliDomanda.h"
#include "data/DE.h"
#include "exchange/mdCreaFileTrasm.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

namespace exchange {

// Built from the compile-time QD_VERSION_* values; for example 3, 1 and 4 give "3.1.4".
QString ServiziInvio::versioneProgramma() {
    return QString::number(QD_VERSION_MAJOR) + u'.' + QString::number(QD_VERSION_MINOR) + u'.' +
           QString::number(QD_VERSION_PATCH);
}

bool ControlliPrimaDellInvio(core::AppState& stato, core::Services& servizi) {
    // A locked application cannot change any more: the main window lets it through as well.
    if (stato.DomandaBloccata)
        return true;
    // The loop repeats only after a database error answered with Riprova, and the checks then run
    // again from the start.
    for (;;) {
        const data::EsitoControlliDomanda e =
            data::ControllaDomanda(servizi.de->CorsiDB(), stato.NumDomaCorrente);
        switch (e.esito) {
        case data::EsitoControlliDomanda::Esito::Superati:
            return true;
        case data::EsitoControlliDomanda::Esito::Rifiutata:
            servizi.ui->msgBox(e.messaggio, ui::Buttons::Ok, ui::Icon::Critical, e.titolo);
            return false;
        case data::EsitoControlliDomanda::Esito::ErroreDatabase:
            if (servizi.ui->msgBox(QStringLiteral("Errore ") + QString::number(e.stato.number) +
                                       QStringLiteral("\r\n") + e.dove + QStringLiteral(": ") + e.stato.text +
                                       QStringLiteral("\r\nScegliere Riprova per ritentare l'operazione."),
                                   ui::Buttons::RetryCancel, ui::Icon::Critical,
                                   QStringLiteral("Errore")) != ui::Answer::Retry)
                return false;
            break;
        }
    }
}

QString CreaFileTrasmissione(core::AppState& stato, core::Services& servizi, const QString& email) {
    mdCreaFileTrasm scrittore(servizi, stato);
    scrittore.EmailMittente = email;
    if (!scrittore.CreaFile(stato.NumDomaCorrente))
        return {};
    return scrittore.NomeFileTrasmissione;
}

// A host that is empty, contains '/' or '@', or gives an invalid URL returns with only
// NomeServizio set. valido() is then false, and messages can still name the host.
IndirizzoInvio LeggiIndirizzoInvio(core::IniFile& ini) {
    const QString sezione = QStringLiteral("CONNESSIONE");
    const QString host = ini.leggi(sezione, QStringLiteral("HOSTINVIO")).trimmed();
    QString cifrata = ini.leggi(sezione, QStringLiteral("PWDINVIO"));
    IndirizzoInvio r;
    r.NomeServizio = QStringLiteral("https://") + host;
    QUrl url(r.NomeServizio);
    if (host.isEmpty() || host.contains(u'/') || host.contains(u'@') || !url.isValid())
        return r;
    url.setPath(PercorsoInvio);
    url.setUserName(ini.leggi(sezione, QStringLiteral("UTENTEINVIO")), QUrl::DecodedMode);
    // The stored password is unscrambled with core::CifraXor and set in decoded mode.
    url.setPassword(core::CifraXor(cifrata, core::ChiaveCifra), QUrl::DecodedMode);
    r.url = url;
    return r;
}

// Example: name "a.txt" with content "x\r\ny\n" gives "a.txt\nx\ny\n". Empty content splits into
// one empty piece, which is removed, leaving just the name and LF.
QByteArray CorpoInvio(const QString& nomeFile, const QByteArray& contenuto) {
    // Only the name is converted to Windows-1252; the content bytes pass through unchanged.
    QByteArray corpo = files::toCp1252(nomeFile) + '\n';
    QList<QByteArray> righe = contenuto.split('\n');
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast(); // the file's last line end
    for (QByteArray& riga : righe) {
        if (riga.endsWith('\r'))
            riga.chop(1);
        corpo += riga + '\n';
    }
    return corpo;
}

} // namespace exchange
