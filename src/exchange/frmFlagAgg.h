#pragma once

#include <QDialog>
#include <functional>

class QRadioButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// The choice of update. The company option is laid out but stays hidden: the choice answers
// "aggiornamento" or "annulla" in EsitoDialogo.
class frmFlagAgg final : public QDialog {
    Q_OBJECT
public:
    // nascondiAttesa hides the main window's wait panel on "Annulla"; selezioneAziende shows the
    // company selection, which answers in EsitoDialogo itself.
    frmFlagAgg(core::AppState& stato, core::Services& servizi, std::function<void()> nascondiAttesa,
               std::function<void()> selezioneAziende, QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdAnnulla_Click();
    void reject() override { cmdAnnulla_Click(); }

private:
    core::AppState& m_stato;
    core::Services& m_servizi;
    std::function<void()> m_nascondiAttesa;
    std::function<void()> m_selezioneAziende;
    QRadioButton* m_optAggiorna = nullptr;
    QRadioButton* m_optAziende = nullptr;
};

} // namespace exchange
