#pragma once

#include "platform/db/Guarded.h"

#include <QDialog>
#include <QHash>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolBar;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace applicant {

// "RIEPILOGO": the current application, the totals of its course editions, and "Salva" for the
// company-size columns of its row. The company-size section is kept but never shown.
class frmAziendeInteressate final : public QDialog {
    Q_OBJECT
public:
    // Result of the window when the program must end after a data-access error.
    static constexpr int RisultatoTermina = 3;

    frmAziendeInteressate(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

    // Reads the size columns and the totals into the controls; false when the program must end.
    bool CaricaRiepilogo();
    // Writes NumAddetti and DimAzienda; true when the row was written. Cancel in its error box
    // closes the window.
    bool SalvaRiepilogo();
    // The tool bar's buttons by key ("Salva", "Esci", ...).
    QAction* pulsante(const QString& chiave) const { return m_pulsanti.value(chiave); }
    void Toolbar_ButtonClick(const QString& chiave);

    // Whether an activity type clashes with the action codes of the application's editions.
    bool TipologiaIncompatibile(const QString& tipo) const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    core::AppState& m_state;
    core::Services& m_services;
    QHash<QString, QAction*> m_pulsanti;
    QToolBar* m_toolbar = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QGroupBox* m_frame2 = nullptr;
    QGroupBox* m_frame3 = nullptr;
    QLineEdit* m_txtTotCorsi = nullptr;
    QLineEdit* m_txtTotAllievi = nullptr;
    QLineEdit* m_txtTotSpesaCorsi = nullptr;
    QLineEdit* m_txNumAddetti = nullptr;
    QComboBox* m_cmbTipologia = nullptr;
    QRadioButton* m_optMicro = nullptr;
    QRadioButton* m_optPiccola = nullptr;
    QRadioButton* m_optMedia = nullptr;
    QRadioButton* m_optGrande = nullptr;
    bool m_primaAttivazione = true;
    // The size columns as loaded, then as this window's last save wrote them: what a save compares
    // with, whatever the shared recordset has read since (each save closes it).
    db::Fields m_letti;
};

} // namespace applicant
