#pragma once

#include "app/frmServerClient.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace app {

// Shortens a path for its box: at most 55 characters, else 55 and "...". Second: the tool tip.
std::pair<QString, QString> testoPercorso(const QString& percorso);

// First run: the installation type and the database file. Reports through the shared state.
class Frm_Impostazioni final : public QDialog {
    Q_OBJECT
public:
    Frm_Impostazioni(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    void Form_Activate();
    void cmdSfoglia_Click();
    void Cmd_Ok_Click();
    void cmdHelp_Click();
    void cmdEsci_Click();
    QString fileScelto() const { return m_fileScelto; }
    // Esc and the window's close button ask as "Esci dall'installazione" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    core::AppState& m_state;
    core::Services& m_s;
    QRadioButton* m_optLocale = nullptr;
    QRadioButton* m_optInRete = nullptr;
    QLineEdit* m_txtDatabase = nullptr;
    QString m_fileScelto; // the name the file dialog gave, not the box's text
    bool m_inAttivazione = false;
};

} // namespace app
