#pragma once

#include "exchange/Conversazione.h"
#include "exchange/InvioDomanda.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// What the upload's reply means for the application.
enum class EsitoInvio {
    Trasmessa,         // the confirmation came
    Certificato,       // the server's authority is not trusted (its message has been shown)
    Incerto,           // the file may have arrived: it went out whole and no whole reply came back,
                       // or a reply whose end is not known
    ErroreConnessione, // the file did not go out whole and no whole reply came back
    PaginaErrore,      // the server answered with an error page
    Rifiutata,         // the server answered, whole, without the confirmation
};
// completa: a whole reply (or a cut one holding the confirmation); errore: the transfer's failure;
// corpoInviato: every byte of the file went out; lunghezzaDichiarata: the reply declared its end;
// testo: what arrived.
EsitoInvio ValutaRispostaInvio(bool completa, net::Failure errore, bool corpoInviato,
                               bool lunghezzaDichiarata, const QString& testo);

// "Invio della domanda": takes the sender's address, checks the version, writes the transmission file
// and uploads it. After a confirmed upload the application is marked transmitted and locked.
class frmInet final : public QDialog {
    Q_OBJECT
public:
    frmInet(core::AppState& stato, core::Services& servizi, ServiziInvio invio, QWidget* parent = nullptr);

    static constexpr int ContestoAiuto = 9100;
    static QString testoPredefinito() { return QStringLiteral("Indirizzo E-Mail..."); }
    static QString TestoSuccesso() { return QStringLiteral("Trasmissione completata con successo"); }

    Conversazione& conversazione() { return m_inet; }
    void Cmd_Send_Click();
    void Cmd_Esci_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Esito { Resta, Chiudi };
    Esito invio();
    void mostraIndirizzoMemorizzato();
    void cancellaFile(const QString& nome);
    void inCorso(bool si);

    core::AppState& m_stato;
    core::Services& m_servizi;
    ServiziInvio m_invio;
    Conversazione m_inet;
    QLineEdit* m_txFrom = nullptr;
    QPushButton* m_cmdSend = nullptr;
    bool m_chiudiDopo = false; // Esci pressed while a request ran
};

} // namespace exchange
