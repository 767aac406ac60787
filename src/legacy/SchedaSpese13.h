#pragma once

// The tab "Sez. 2.2" of the earlier course-edition sheet: the expense grid SpeseFlexGrid with the
// edition's total lblTotale, the master-fee button cmdModificaIscrMaster and the ceiling panel
// FraSpese ("PREVENTIVO DI SPESA").
//
// How the sheet uses it: construct it as the tab's page, new SchedaSpese13(state, services, tab).
// It reads the shared context (NumDomaCorrente, SedeCorrente, CorsoCorrente, IdMacrocorsoCorrente,
// DomandaBloccata) at each call. Then:
// - CaricaGrigliaSpese() at the end of each load, after the save, on the change to the tab and
//   whenever the lines may have changed;
// - AggiornaSpese(numAll, ChiaveAzione, nellaLetta) on every change of a participant box
//   txtNumAll(0..4): it recomputes and stores the lines, refills the grid and the total, and says
//   what went wrong. The sheet's nellaLetta runs the write only while the stored edition is the
//   one it read (courses::CicloCorso::scriviSeComeLetta with the columns the computation uses);
// - CopiaSeVuota() copies the macrocourse's lines to a stored edition without any, uncomputed. The
//   sheet does not call it: its insertion and its tab change copy and compute the lines in one
//   transaction (SpeseCorso13::copiaRighe), so that no edition is left with uncomputed lines;
// - PulisciPannelloSpese() / NascondiPannelloSpese() when the sheet moves or clears itself;
//   CaricaPannelloSpese() where the action, the country or a duration changes (it does nothing);
// - setModificabile(b) with the sheet's other data controls; a locked application never writes.
// The signal costoTotaleScritto tells the sheet that the fee changed the stored CostoTotale.

#include "courses/CicloCorso.h"
#include "courses/PannelloSpese.h"
#include "platform/db/Status.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace legacy {

class SchedaSpese13 final : public QWidget {
    Q_OBJECT
public:
    SchedaSpese13(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

    QTableWidget* SpeseFlexGrid = nullptr;
    QLabel* lblTotale = nullptr;
    QPushButton* cmdModificaIscrMaster = nullptr;
    courses::PannelloSpese* FraSpese = nullptr;

    // Fills the grid with the edition's lines in the order of the action's positions, the total
    // into lblTotale as plain number text, and shows the fee button when line 42-12 is there. The
    // headings are the grid's column headers and its first, empty column its row headers: grid row
    // 1 and column 1 are the widget's row 0 and column 0.
    void CaricaGrigliaSpese();
    // Colours the clicked cell, its row and the other cells (grid coordinates, from 1).
    void SpeseFlexGrid_Click(int riga, int colonna);
    // Asks for the master-enrolment fee (1..3200) and stores it at once with the line's total and
    // the edition's CostoTotale.
    void cmdModificaIscrMaster_Click();

    // The panel's row totals summed into lblTotale ("###,##0.00"); a caption that is not a number
    // leaves lblTotale as it was.
    void lblTot_Change();
    // The same sum with "##,##0.00".
    void CalcolaTotalePannello();

    void PulisciPannelloSpese();
    void NascondiPannelloSpese();
    // Returns at once: the panel is not filled from the action's ceilings.
    void CaricaPannelloSpese() {}
    void CalcolaTotaleRiga(int riga);
    // Sets one panel cell by its kind ("0".."5", "C", "L", "F", "TS", "TV"; anything else leaves it).
    // A failure shows the common box titled "AggControl" ("IniCert" for the look-up of the reference
    // row's position).
    void ImpostaCampoPannello(QLineEdit* campo, const QString& tipo, const QString& valore, int posizione,
                              const courses::SchedaPannello& scheda);
    // The cost item at a position of the action's list (position 1 is Pos 0).
    [[nodiscard]] db::Status CodSpesaPosizione(const QString& chiaveAzione, int posizione, int& codSpesa);

    // Recomputes and stores the lines from the participant boxes, then refills the grid and the
    // total. With `nellaLetta` the write runs through it (nothing written when it refuses: it has
    // said why); without, straight away. True when the lines were recomputed.
    bool AggiornaSpese(const QStringList& numAll, const QString& chiaveAzione,
                       const courses::ScritturaEdizioneLetta& nellaLetta = {});
    // Copies the macrocourse's lines when the stored edition has none. True when it copied.
    bool CopiaSeVuota();

    void setModificabile(bool modificabile);

signals:
    void costoTotaleScritto(double totale);

private:
    // `titolo` names the failed step's box.
    db::Status impostaCampo(QString& titolo, QLineEdit* campo, const QString& tipo, const QString& valore,
                            int posizione, const courses::SchedaPannello& scheda);
    void mostraErrore(const db::Status& st);

    core::AppState& m_state;
    core::Services& m_services;
    bool m_modificabile = true;
};

} // namespace legacy
