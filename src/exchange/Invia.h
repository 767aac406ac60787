#pragma once

#include "exchange/InvioDomanda.h"

#include <QDialog>

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// "Invio domanda": the current application, the warning, and the confirmation that opens Trasmis.
class Invia final : public QDialog {
    Q_OBJECT
public:
    Invia(core::AppState& stato, core::Services& servizi, ServiziInvio invio, QWidget* parent = nullptr);

    static constexpr int ContestoAiuto = 9000;

    void cmdConf_Click();
    void cmdAnnul_Click() { reject(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    core::AppState& m_stato;
    core::Services& m_servizi;
    ServiziInvio m_invio;
};

} // namespace exchange
