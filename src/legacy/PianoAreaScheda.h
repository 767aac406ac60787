#pragma once

#include "legacy/PianoArea.h"
#include "platform/ui/Binding.h"
#include "platform/ui/ErroreComune.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class DataGrid;
class PictureButton;
} // namespace ui

namespace legacy {

class RicercaPianoArea;

// "Sezione 2 - Piano Formativo di Area": the area training plan of the current application,
// its area with the area's list or description, its accredited seats and the totals of the
// application's course editions. The lists are written at once by their buttons; the save
// writes the plan's row.
class frmPianoArea final : public QDialog {
    Q_OBJECT
public:
    // A picker could not read its list and the user gave up: the program ends.
    static constexpr int RisultatoTermina = 3;

    frmPianoArea(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~frmPianoArea() override;

    const ui::BindingTable& legami() const { return m_legami; }
    AreaPFA areaScelta() const;

    bool SchedaPFAInvariata() const;
    // The checks, each failing one shown with its focus; true when the sheet may be saved.
    bool VerificaSchedaPFA();

    void cmdSalva_Click();
    void cmdEsci_Click();
    void cmdElimina_Click();
    void cmdAiuto_Click();
    void cmdAggCom_Click();
    void cmdEliminaCom_Click();
    void cmdAggSett_Click();
    void cmdCancSett_Click();
    void cmdAggiungi_Click();
    void cmdCancella_Click();
    void cmdComu_Click();
    void cmdsett_Click();
    void cmdSez23_Click();
    void lstSettoriale_DblClick();
    void lblChiudi_Click();
    void optTerritoriale_Click() { opzione_Click(AreaPFA::Territoriale); }
    void optSettoriale_Click() { opzione_Click(AreaPFA::Settoriale); }
    void optProfessionale_Click() { opzione_Click(AreaPFA::Professionale); }

    // The frame's close saves a valid sheet as the exit does and otherwise just closes.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void costruisci();
    void costruisciLegami();
    void apri();
    void CaricaSchedaPFA(const SchedaPFA& scheda);
    void mostraTotali();
    void statoSolaLettura();

    void CaricaElencoComuni();
    void CaricaElencoAteco();
    void CaricaGrigliaSedi();
    bool ConfermaCambioArea(AreaPFA nuova);
    void opzione_Click(AreaPFA area);
    // Chooses an area's option (none for any other value) and runs its click, as a click would.
    void scegliArea(AreaPFA area);
    void deselezionaAree();
    void applicaArea(AreaPFA area);
    void coloraPannelli(AreaPFA area);
    void chiudiElenchi();
    // Shows a picker; false when the program is to end (the window then closes for it).
    bool mostraScelta(RicercaPianoArea& scelta, int* risultato);

    ui::EsitoSalvataggio salva();
    // The plan as stored now becomes the sheet's reading, on screen too.
    void rileggi();
    // The checks over the fields and the stored lists; with `mostra` the failing one is shown.
    bool verifica(bool mostra);
    void mostraErrore(const db::Status& st);

    core::AppState& m_state;
    core::Services& m_services;
    const QString m_titolo;
    QString ChiamanteSalva;
    bool m_chiudiSubito = false;

    QLineEdit* m_txtDenPFA = nullptr;
    QButtonGroup* m_aree = nullptr;
    QRadioButton* m_optTerritoriale = nullptr;
    QRadioButton* m_optSettoriale = nullptr;
    QRadioButton* m_optProfessionale = nullptr;
    QFrame* m_panTerritoriale = nullptr;
    QFrame* m_panSettoriale = nullptr;
    QFrame* m_panProfessionale = nullptr;
    QLineEdit* m_txtProfessionale = nullptr;
    QFrame* m_ombraTxt = nullptr;
    QPushButton* m_cmdComu = nullptr;
    QFrame* m_frmTerr = nullptr;
    QListWidget* m_lstTerritoriale = nullptr;
    QListWidget* m_lstIDCom = nullptr;
    ui::PictureButton* m_cmdAggCom = nullptr;
    ui::PictureButton* m_cmdEliminaCom = nullptr;
    QPushButton* m_cmdsett = nullptr;
    QFrame* m_frmSett = nullptr;
    QListWidget* m_lstSettoriale = nullptr;
    QListWidget* m_lstIDSett = nullptr;
    ui::PictureButton* m_cmdAggSett = nullptr;
    ui::PictureButton* m_cmdCancSett = nullptr;
    QFrame* m_frmDesc = nullptr;
    QLineEdit* m_txtDesc = nullptr;
    QLabel* m_lblChiudi = nullptr;
    QGroupBox* m_Frame2 = nullptr;
    ui::DataGrid* m_grdSedi = nullptr;
    ui::PictureButton* m_cmdAggiungi = nullptr;
    ui::PictureButton* m_cmdCancella = nullptr;
    QPushButton* m_cmdSez23 = nullptr;
    QGroupBox* m_frmDatiComp = nullptr;
    QLabel* m_lblTotC = nullptr;
    QLabel* m_lblTotA = nullptr;
    QLabel* m_lblMonte = nullptr;
    QLabel* m_lblFrontale = nullptr;
    QLabel* m_lblFaD = nullptr;
    QLabel* m_lblTrasferte = nullptr;
    QLabel* m_lblTotale = nullptr;
    QLabel* m_lblWarning = nullptr;
    ui::PictureButton* m_cmdEsci = nullptr;
    ui::PictureButton* m_cmdSalva = nullptr;
    ui::PictureButton* m_cmdElimina = nullptr;
    ui::PictureButton* m_cmdAiuto = nullptr;

    ui::BindingTable m_legami;
    // The plan row as the sheet loaded it, with what its own writes stored since: what a save
    // compares with. A row read later never becomes it unless the screen is loaded from it.
    SchedaPFA m_letta;
};

} // namespace legacy
