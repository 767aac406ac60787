#pragma once

#include <QDialog>

class QRadioButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace app {

// Result of the first-run dialogs when the user chose to stop the installation.
constexpr int RisultatoInterrompi = 2;

// First run: the installation version, SERVER or CLIENT, written to the settings file.
class frmServerClient final : public QDialog {
    Q_OBJECT
public:
    frmServerClient(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    void cmdOK_Click();
    void cmdAnnulla_Click();

private:
    core::AppState& m_state;
    core::Services& m_s;
    QRadioButton* m_optServer = nullptr;
    QRadioButton* m_optClient = nullptr;
};

} // namespace app
