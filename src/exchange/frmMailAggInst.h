#pragma once

#include <QDialog>

class QLineEdit;
class QAbstractButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// The e-mail prompt: shows the stored address, checks the one confirmed and stores it.
// The opener sets EmailValida to false first and reads it when the prompt has closed.
class frmMailAggInst final : public QDialog {
    Q_OBJECT
public:
    frmMailAggInst(core::AppState& stato, core::Services& servizi, QWidget* parent = nullptr);

    static constexpr int ContestoAiuto = 18000;
    static QString testoPredefinito() { return QStringLiteral("Indirizzo e-mail..."); }

    void imgConferma_Click();
    void imgAnnulla_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mostraIndirizzoMemorizzato();

    core::AppState& m_stato;
    core::Services& m_servizi;
    QLineEdit* m_txtEMail = nullptr;
};

} // namespace exchange
