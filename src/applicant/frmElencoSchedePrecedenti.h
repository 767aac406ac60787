#pragma once

#include <QDialog>
#include <QList>

class QListWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class DataGrid;
}

namespace applicant {

// The way into section 1.1: when the current application has no party and the operator's other
// applications have some, offers to copy the parties of one of them.
class frmElencoSchedePrecedenti final : public QDialog {
    Q_OBJECT
public:
    // The dialog closed by "Annulla": the parties sheet follows without an import.
    static constexpr int RisultatoAnnulla = 2;

    frmElencoSchedePrecedenti(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~frmElencoSchedePrecedenti() override;

    // Nothing to offer (or the offer declined): the parties sheet follows at once.
    bool SaltaElenco() const { return m_saltaElenco; }
    const QList<qint32>& ElencoNumDoma() const { return m_elencoNumDoma; }
    QListWidget* lstDomande() const { return m_lstDomande; }
    ui::DataGrid* griglia() const { return m_grdSoggetti; }

    void MostraSoggettiDomanda();
    void cmdSeleziona_Click();
    void cmdAnnulla_Click();

private:
    void carica();

    core::AppState& m_state;
    core::Services& m_services;
    QListWidget* m_lstDomande = nullptr;
    ui::DataGrid* m_grdSoggetti = nullptr;
    QList<qint32> m_elencoNumDoma;
    bool m_saltaElenco = false;
};

// Section 1.1 from the main window: the import offer, then the parties sheet (unless the
// offer's window was closed without either button).
void ApriSezioneSoggetti(core::AppState& state, core::Services& services, QWidget* parent);

} // namespace applicant
