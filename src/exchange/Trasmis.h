#pragma once

#include "exchange/InvioDomanda.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QAbstractButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// The frame "Domanda selezionata" that Invia and Trasmis share.
QWidget* CornDomandaSelezionata(const core::AppState& stato, QWidget* parent);

// "Stampa Definitivo / Invio Domanda": a copy of the transmission file to a folder, and the sending.
class Trasmis final : public QDialog {
    Q_OBJECT
public:
    Trasmis(core::AppState& stato, core::Services& servizi, ServiziInvio invio, QWidget* parent = nullptr);

    static constexpr int ContestoAiuto = 9000;
    static QString TitoloDialogoCopia() { return QStringLiteral("Copia del file di trasmissione"); }

    void cmdSend_Click();
    void cmdSalva_Click();
    void cmdStampa_Click();
    void cmdEsci_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void errore(const QString& numero, const QString& descrizione);
    // False when the application was transmitted already and the user does not send it again.
    bool confermaNuovoInvio();

    core::AppState& m_stato;
    core::Services& m_servizi;
    ServiziInvio m_invio;
    QAbstractButton* m_cmdStampa = nullptr;
};

} // namespace exchange
