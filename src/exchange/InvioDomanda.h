#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace core {
struct AppState;
struct Services;
class IniFile;
} // namespace core

namespace exchange {

// What the send windows take from other parts of the program; the application fills it, tests
// put their own in.
struct ServiziInvio {
    // The checks before print and send; true when the application may go out. Empty: no checks.
    std::function<bool(core::AppState&, core::Services&)> ControllaDomanda;
    // Writes the transmission file of the current application with the sender's address; its name
    // (without folder), or "" after a failure it has reported. Empty: the transmission-file writer.
    std::function<QString(core::AppState&, core::Services&, const QString& email)> CreaFile;
    // Runs the final print chain (ModoStampa already set). Empty: not available, nothing happens.
    std::function<void(core::AppState&, core::Services&, QWidget* parent)> StampaDefinitiva;
    // The program's version text "major.minor.revision".
    QString versione = versioneProgramma();

    static QString versioneProgramma();
};

// The checks before send on the current application, with their messages; true when it may go out.
// A database error offers Riprova (run them again) or Annulla (give up the send).
bool ControlliPrimaDellInvio(core::AppState& stato, core::Services& servizi);

// The transmission file through the writer; its name, or "" after a reported failure.
QString CreaFileTrasmissione(core::AppState& stato, core::Services& servizi, const QString& email);

// The path of the upload service on its host.
inline const QString PercorsoInvio = QStringLiteral("/cgi-bin/qj/upload/allegati_qj_upload");

// The upload address from [CONNESSIONE] HOSTINVIO, UTENTEINVIO and PWDINVIO (scrambled as PWD is).
// The user name and password are set as they are, so a "%41" in the password arrives as "%41".
struct IndirizzoInvio {
    QUrl url;             // carries the credentials: never shown or logged
    QString NomeServizio; // "https://" + host, for the messages
    bool valido() const { return url.isValid() && !url.host().isEmpty(); }
};
IndirizzoInvio LeggiIndirizzoInvio(core::IniFile& ini);

// The upload body: the file's name, LF, then each line of the file followed by LF (CR LF and LF line
// ends alike), as the file's own Windows-1252 bytes.
QByteArray CorpoInvio(const QString& nomeFile, const QByteArray& contenuto);
// Its content type.
inline const QByteArray TipoCorpoInvio = QByteArrayLiteral("text/plain; charset=windows-1252");

} // namespace exchange
