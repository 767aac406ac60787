#pragma once

#include <QDialog>
#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace applicant {

// "Selezione Componente": picks one site of an operator. Under "AccessoAiCorsi" (and "Main")
// the applicant's sites, the legal seat preselected, and the course-edition sheet opened for
// the confirmed site; under "frmComposizioneATS" the registry's sites of one body, handed back
// in ComponenteSelezione ("0": no accredited seat).
class SelComp final : public QDialog {
    Q_OBJECT
public:
    // Shows the course-edition sheet for SedeCorrente / FiltroCorsiSede. Replaceable.
    using ApriCorsi = std::function<void(QWidget* parent)>;

    SelComp(core::AppState& state, core::Services& services, ApriCorsi apriCorsi, QWidget* parent = nullptr);

    QComboBox* cmbCompo() const { return m_cmbCompo; }
    int contestoAiuto() const { return m_aiuto; }

    void cmdConfer_Click();
    void cmdAnnul_Click();
    // True when the chosen body and seat are not yet in the application's grouping.
    bool ComponenteGiaSelezionato();

protected:
    void showEvent(QShowEvent* event) override;
    // "Conferma" is the default: Enter presses it, or the button that has the focus.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void caricaAccesso();
    void caricaRT();

    core::AppState& m_state;
    core::Services& m_services;
    ApriCorsi m_apriCorsi;
    QComboBox* m_cmbCompo = nullptr;
    QAbstractButton* m_cmdConfer = nullptr;
    QLabel* m_lblDescri = nullptr;
    QString m_chiamante;
    int m_aiuto = 6000;
    bool ChiudiAllAttivazione = false;
};

} // namespace applicant
