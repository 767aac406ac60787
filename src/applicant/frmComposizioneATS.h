#pragma once

#include "applicant/ComposizioneATS.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class DataGrid;
class PictureButton;
} // namespace ui

namespace applicant {

// "Sezione 1.1.5 - Composizione R.T.": the bodies of the current application's temporary
// grouping, the lead body first; members are added from the company registry with their
// accredited seat, re-seated, un-seated and deleted. Read-only on a locked application.
class frmComposizioneATS final : public QDialog {
    Q_OBJECT
public:
    frmComposizioneATS(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~frmComposizioneATS() override;

    ui::DataGrid* griglia() const { return m_grdATSAtt; }

    void CaricaGrigliaATS();
    void cmdAggiungiEnte_Click();
    void cmdCancellaEnte_Click();
    void cmdSedeAccreditata_Click();
    void cmdRimuoviSede_Click();
    void cmdAiuto_Click();
    void cmdEsci_Click();

private:
    // The grid's current row; nullopt when there is none.
    std::optional<RigaATS> rigaCorrente() const;
    // The row check of the seat commands: a member row must be current.
    std::optional<RigaATS> rigaMembro();
    // Shows the site picker for a body; the seat chosen, or nullopt when cancelled.
    std::optional<QString> scegliSede(const QString& grupOpe, const QString& operatore);
    // Reports a failed write; true when it went through.
    bool esito(const db::Status& st);
    // Reads the grid again; the given row, when found, becomes the current one.
    void ricarica(const std::optional<RigaATS>& daScegliere = std::nullopt);

    core::AppState& m_state;
    core::Services& m_services;
    ui::DataGrid* m_grdATSAtt = nullptr;
    QPushButton* m_cmdAggiungiEnte = nullptr;
    QPushButton* m_cmdCancellaEnte = nullptr;
    QPushButton* m_cmdSedeAccreditata = nullptr;
    QPushButton* m_cmdRimuoviSede = nullptr;
    bool m_bloccata = false;
};

} // namespace applicant
