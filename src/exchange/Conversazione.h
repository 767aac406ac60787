#pragma once

#include "platform/net/Transfer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace core {
struct AppState;
struct Services;
class IniFile;
} // namespace core

namespace exchange {

// The windows that talk to the server; each words its transfer-error message in its own way.
enum class Finestra { frmInet, Trasmis, FrmnReg, frmEmail, frmInstOper };

// How the failure reports name the destination: a service of the settings file, or the upload.
enum class Forma { Servizio, Invio };

// Who shows the message of a request that ended in error.
enum class Segnalazione {
    Subito,      // the conversation, as soon as the request ends
    DalMittente, // the sender, once it has judged the outcome (SegnalaErroreTrasmissione)
};

// Address of the administration's page with the certificate and its instructions.
inline const QString IndirizzoPaginaCertificato =
    QStringLiteral("https://servizi.regione.example/certificati/");
inline const QString NomeFileCertificato = QStringLiteral("CA_ROOT.DER");
// Without any traffic for this long a request is given up.
inline constexpr int AttesaMassimaMs = 60000;

struct IndirizzoServizio {
    QString UrlServizio;
    QString NomeServizio;
};

// The service address from the settings value: NomeServizio is what follows the first "/" from the
// eighth character on (all of it when there is none); the credential goes right after the scheme's "//".
IndirizzoServizio ComponiIndirizzo(const QString& valoreIni, const QString& credenziali,
                                   bool inserisciCredenziali);
// The same on the settings file's [CONNESSIONE] key, into stato.UrlServizio and stato.NomeServizio.
void ComponiIndirizzoServizio(core::AppState& stato, core::IniFile& ini, const QString& chiave,
                              bool inserisciCredenziali);

// True for a reply that is an HTML page ("<h" or "<H" anywhere).
bool RispostaHtml(const QString& testo);
// A server's text as a message can quote it: blanks trimmed, characters that show nothing made
// visible (U+FFFD), cut after `massimo` characters.
QString TestoCitabile(const QString& testo, qsizetype massimo = 200);
// True for a server's text a person can read: no control character but tabs and line breaks.
bool TestoLeggibile(const QString& testo);
// A server's message to the user as the box shows it: blanks trimmed, line breaks kept (as CR LF),
// tabs as blanks, characters that show nothing made visible (U+FFFD). So that it stays a message
// to read (the box fits the screen whatever its text), it keeps at most RigheMostrabili lines and
// CaratteriMostrabili characters, and then says that the message was cut.
inline constexpr qsizetype RigheMostrabili = 25;
inline constexpr qsizetype CaratteriMostrabili = 2000;
QString TestoMostrabile(const QString& testo);

// One window's conversation with the server: its transfer, the reply and the outcome flags.
class Conversazione final : public QObject {
    Q_OBJECT
public:
    Conversazione(core::AppState& stato, core::Services& servizi, Finestra finestra,
                  QObject* parent = nullptr);

    net::Transfer& Inet() { return m_inet; }
    void setAttesaMassima(int ms) { m_inet.setTimeout(ms); }

    // Posts the body to stato.UrlServizio and returns when the reply is complete or the request failed.
    // With intestazioni the body is a form (application/x-www-form-urlencoded), otherwise raw text.
    void EseguiRichiestaServizio(const QByteArray& corpo, bool intestazioni);
    // The same to an address of the sender's own.
    void EseguiRichiesta(const QString& indirizzo, const QByteArray& corpo, bool intestazioni);
    // The same to an address already made (e.g. with credentials), with the body's content type.
    // A reply cut short that already holds `conferma` counts as the server's whole answer.
    void EseguiRichiesta(const QUrl& indirizzo, const QByteArray& corpo, const QByteArray& tipo,
                         const QString& conferma = {}, Segnalazione segnalazione = Segnalazione::Subito);
    // Stops the running request; the outcome is a cancelled request, with no message.
    void annulla() { m_inet.cancel(); }
    bool inCorso() const { return m_inet.stillExecuting(); }

    // The outcome of the last request.
    QString TestoRisposta;
    QByteArray CorpoRisposta; // the reply's bytes, as they came
    int CodiceRisposta = 0;
    std::optional<bool> RispostaCompleta; // empty until the first request ends; empty counts as false
    net::Failure Errore = net::Failure::None;

    bool completa() const { return RispostaCompleta.value_or(false); }
    int StatoHttp = 0;                // the status of a whole reply, 0 when none came
    QString MotivoHttp;               // its reason phrase
    bool LunghezzaDichiarata = false; // the reply declared where it ends (Content-Length or chunked)
    // A whole reply with a status that is not success: the server did not take the request.
    bool statoNonRiuscito() const { return completa() && (StatoHttp < 200 || StatoHttp > 299); }
    QString TestoParziale; // what arrived of a reply cut short
    // Every byte of the request's body went out: the server may hold it whatever became of the reply.
    bool CorpoInviato = false;
    // The certificate's authority is not trusted: the user must install it.
    bool erroreCertificato() const { return Errore == net::Failure::Certificate; }
    bool annullata() const { return Errore == net::Failure::Cancelled; }

    // The reports of a failed conversation (critical icon, OK).
    void SegnalaErroreConnessione(Forma forma);
    void SegnalaErroreServer(Forma forma);
    void SegnalaRispostaServer(Forma forma);
    // A service's reply the caller may read: whole, with a success status, neither an "ERRORE"
    // nor an HTML page.
    bool RispostaAccettata() const;
    // Tells why the reply was not accepted: nothing more after a certificate's message, the
    // connection's failure, the server's error page, a status that is not success, or the
    // server's own refusal. `conseguenza` says what did not happen.
    void SegnalaRispostaNonAccettata(Forma forma, const QString& conseguenza);
    // The server answered with a status that is not success: the status, what it said, and
    // `conseguenza` (what did not happen).
    void SegnalaStatoServer(Forma forma, const QString& conseguenza);
    // Saves the reply as ErrServer.html in the program folder and opens it with the desktop's browser.
    void MostraPaginaErrore();
    QString percorsoPaginaErrore() const;

    // The message shown when a request ends in error, as this window words it.
    QString testoErrore(const net::Outcome& esito) const;
    // With Segnalazione::DalMittente: shows the message of the last request when it ended in error
    // (not when it was cancelled), once.
    void SegnalaErroreTrasmissione();
    // The code and what happened in the last request's error, without the advice; empty when it
    // did not end in error or was cancelled.
    QString CausaErrore() const;

signals:
    // The transfer's progress (net::State numbers, 3..8, then 11 or 12).
    void statoCambiato(int stato);

private:
    void concludi(const net::Outcome& esito, const QString& conferma, Segnalazione segnalazione);
    void mostraErrore(const net::Outcome& esito);
    QString serverRichiesta() const;

    core::AppState& m_stato;
    core::Services& m_servizi;
    Finestra m_finestra;
    net::Transfer m_inet;
    QUrl m_indirizzo;                     // of the last request, without credentials
    std::optional<net::Outcome> m_errore; // the last request's error that called for a message
    bool m_erroreDaSegnalare = false;     // ... held for the sender, not shown yet
};

} // namespace exchange
