#pragma once

#include "platform/db/Status.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class PictureButton;
}
namespace data {
class ComandoPulito;
}

namespace applicant {

// "Riepilogo dati della domanda (schede allegate)": the current application and the totals of
// its course editions, computed once when the window opens. Writes nothing.
class frmRiepDomanda final : public QDialog {
    Q_OBJECT
public:
    // Result of the window when the user chose to end the program after a loading error.
    static constexpr int RisultatoTermina = 3;

    frmRiepDomanda(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~frmRiepDomanda() override;

    // Distinct catchment areas among the application's site sheets.
    int ContaBaciniSchede() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AbilitaAllegati(bool abilita);
    db::Status CaricaTotali();
    bool carica();

    core::AppState& m_state;
    core::Services& m_services;
    QLineEdit* m_txtTotCorsi = nullptr;
    QLineEdit* m_txtTotAllievi = nullptr;
    QLineEdit* m_txtTotSpesaCorsi = nullptr;
    QCheckBox* m_chk[6] = {};
    ui::PictureButton* m_cmdConferma = nullptr;
    std::unique_ptr<data::ComandoPulito> m_domandePulite; // rsQryDomande, left clean on closing
    bool m_terminaAllAttivazione = false;
};

} // namespace applicant
