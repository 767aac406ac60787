#pragma once

#include <QDialog>

class QComboBox;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace applicant {

// "Selezione del Piano": the operator's approved projects (kind "P" with a decision); the choice goes
// to IdProgettoCorrente and DenomPFPScelta. The caller sets IdProgettoCorrente, FaseScelta and
// SottoFaseScelta to 0 before showing it.
class SeleProge final : public QDialog {
    Q_OBJECT
public:
    SeleProge(core::AppState& stato, core::Services& servizi, QWidget* parent = nullptr);

    // Fills cmbPiano: each entry carries its project's IdAttivita as its data.
    void IniComboPiani();

    void cmbPiano_Click();
    void cmbFase_Click();
    void cmdConfer_Click();
    void cmdAnnul_Click();

private:
    core::AppState& m_stato;
    core::Services& m_servizi;
    QComboBox* m_cmbPiano = nullptr;
    QComboBox* m_cmbFase = nullptr;
    QComboBox* m_cmbSportello = nullptr;
};

} // namespace applicant
