#pragma once

// The expense grid of the edition sheet's tab "Sez. 2.2" (grdSpese with its total lblTotale)
// and the recomputation when an expense input loses the focus.
//
// How the sheet calls them; `rs` is the sheet's rsCorsiPropSpeseApp (data::DE), whose
// connection holds this sheet's work lines:
// - after loading an edition (CaricaSpeseLavoro), after clearing the sheet (an edition with an
//   empty code), after the rebuild of the action choice and after an insertion:
//       CaricaGrigliaSpese(rs, edizione, *scheda3()->grdSpese, *scheda3()->lblTotale)
//   The caller handles the returned status as its own step's failure.
// - on the loss of focus of cmbAzione, cmbFasciaKm, cmbSpeseViaggi, txtNumAll(0..2),
//   txtDurataOre(0..1), txtNumAllSostLing and txtNumGGviaggio (the text boxes first put "0" into
//   themselves when empty), with what the sheet shows at that moment:
//       RicalcolaSpeseSeVariate(ui, rs, schedaRicalcolo(), *grdSpese, *lblTotale)
//   It reports its own failures.

#include "courses/CalcoloSpese.h"
#include "platform/db/Status.h"

#include <QList>
#include <QString>

class QLabel;

namespace db {
class Recordset;
}
namespace ui {
class DataGrid;
class Ui;
struct GridColumn;
} // namespace ui

namespace courses {

// The columns grdSpese shows, with their captions and widths; the key columns, the position and
// the rule text stay hidden.
QList<ui::GridColumn> colonneGrigliaSpese();

// Lists the edition's work lines in the grid in Posizione order and shows their sum in the total
// label ("0,50", "1.234,50"). An edition without a code (nothing shown) gives an empty grid and
// "0,00". The recordset stays open on those lines, filtered and sorted so, for the sheet's print.
[[nodiscard]] db::Status CaricaGrigliaSpese(db::Recordset& rs, const EdizioneSpese& ed, ui::DataGrid& grid,
                                            QLabel& lblTotale);

// What the recomputation reads of the sheet.
struct SchedaRicalcolo {
    QString lblCorso; // caption of lblCorso; " ---- " while no edition is shown
    EdizioneSpese ed; // the edition shown
    IngressiSpesa ingressi;
};

// The caption of lblCorso while the sheet shows no edition.
inline constexpr QStringView NessunCorso = u" ---- ";

// Recomputes the shown edition's work lines and reloads the grid, every time it is called, whether
// or not a value changed. Nothing happens while no edition is shown or while one of the counts
// (recipients, tutors, escorts, travel days, language support) is empty. A computation that fails
// leaves every line as it was and says so in a box. True when the lines were recomputed and shown.
bool RicalcolaSpeseSeVariate(ui::Ui& ui, db::Recordset& rs, const SchedaRicalcolo& scheda, ui::DataGrid& grid,
                             QLabel& lblTotale);

} // namespace courses
