#include "courses/GrigliaSpese.h"

#include "core/VbConv.h"
#include "courses/SpeseLavoro.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace courses {

namespace {

const QString TitoloPreventivo = u"Preventivo di spesa"_s;

// Widths are given in twips; a pixel is 15 of them on a 96 dpi screen.
constexpr int px(int twips) {
    return (twips + 7) / 15;
}

// A number as the lines hold it: no grouping, only its own decimals, Italian comma.
QString testoNumero(const db::Value& v) {
    if (v.isNull() || v.isText())
        return v.toString();
    return v.toString().replace(u'.', u',');
}

QString testoImporto(const db::Value& v) {
    if (v.isNull())
        return {};
    return core::formatNumber(v.toDouble(), u"#,##0.00");
}

constexpr Qt::Alignment Destra = Qt::AlignRight | Qt::AlignVCenter;
// DescrizioneSpesa in colonneGrigliaSpese().
constexpr int ColonnaDescrizione = 2;

} // namespace

QList<ui::GridColumn> colonneGrigliaSpese() {
    return {
        {u"CodCentro"_s, u"centro"_s, px(330), testoNumero, Destra},
        {u"CodSpesa"_s, u"spesa"_s, px(360), testoNumero, Destra},
        {u"DescrizioneSpesa"_s, u"descrizione "_s, px(3060), {}},
        {u"EtiGG"_s, QString(), px(360), {}},
        {u"Giorni"_s, u"Giorni"_s, px(480), testoNumero, Destra},
        {u"EtiORE"_s, QString(), px(615), {}},
        {u"Ore"_s, u"Ore"_s, px(480), testoNumero, Destra},
        {u"EtiTtutorDest"_s, QString(), px(2295), {}},
        {u"Dest"_s, QString(), px(375), testoNumero, Destra},
        {u"EtiEuro"_s, QString(), px(390), {}},
        {u"UCS"_s, u"UCS"_s, px(645), testoNumero, Destra},
        {u"EtiTotale"_s, QString(), px(345), {}},
        {u"TotaleSpesa"_s, u"Totale"_s, px(1665), testoImporto, Destra},
    };
}

db::Status CaricaGrigliaSpese(db::Recordset& rs, const EdizioneSpese& ed, ui::DataGrid& grid,
                              QLabel& lblTotale) {
    if (!rs.connection())
        return db::Status::error(db::ErrorCode::NotOpen, db::errnum::NotOpen,
                                 u"Le righe di spesa non sono collegate alla base dati."_s);
    const db::Filter filtro = db::Filter::eq(u"NumDoma"_s, qint64(ed.numDoma))
                                  .and_(db::Filter::eq(u"SedeInteressata"_s, qint64(ed.sede)))
                                  .and_(db::Filter::eq(u"Corso"_s, ed.corso));
    // The total first: the edition's saved cost is taken from it, so it follows the lines even
    // when the grid cannot show them.
    double totale = 0;
    if (db::Status st = TotaleSpeseCorso(*rs.connection(), ed, totale); !st.ok()) {
        // What it showed is the total of other lines (the edition before, or these before a
        // recomputation): shown no more, so that no save stores it for these.
        lblTotale.clear();
        return st;
    }
    lblTotale.setText(testoTotaleSpese(totale));
    // Reopened, so that lines written by statements on the connection are read.
    rs.close();
    if (db::Status st = rs.setFilter(filtro); !st.ok())
        return st;
    if (db::Status st = rs.setSort(u"Posizione"_s); !st.ok())
        return st;
    if (db::Status st = rs.open(); !st.ok())
        return st;
    if (grid.model()->recordset() != &rs)
        grid.bind(&rs, colonneGrigliaSpese());
    else
        grid.refresh();
    // The widths suit a smaller font than today's: no column hides its caption or its figures.
    QTableView* v = grid.view();
    const QAbstractItemView* vista = v; // where the content width is public
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        v->setColumnWidth(c, std::max({v->columnWidth(c), vista->sizeHintForColumn(c),
                                       v->horizontalHeader()->sectionSizeHint(c)}));
    // The description takes the width the other columns leave, wrapping on a narrow screen, so that
    // a whole line, its total included, is read without scrolling sideways.
    QHeaderView* h = v->horizontalHeader();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(ColonnaDescrizione, QHeaderView::Stretch);
    v->setWordWrap(true);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return {};
}

bool RicalcolaSpeseSeVariate(ui::Ui& ui, db::Recordset& rs, const SchedaRicalcolo& scheda, ui::DataGrid& grid,
                             QLabel& lblTotale) {
    if (scheda.lblCorso == NessunCorso)
        return false;
    const IngressiSpesa& in = scheda.ingressi;
    for (const QString* t :
         {&in.destinatari, &in.tutor, &in.accompagnatori, &in.giorniViaggio, &in.sostLing}) {
        if (t->isEmpty())
            return false;
    }
    if (!rs.connection())
        return false;
    // All or nothing: a failure leaves every line as it was.
    if (db::Status st = CalcolaSpese(*rs.connection(), scheda.ed, in); !st.ok()) {
        const QString motivo = st.code == db::ErrorCode::BadValue ? st.text : ui::testoErrore(st);
        ui.msgBox(u"Il preventivo di spesa non è stato ricalcolato:\r\n"_s + motivo +
                      u"\r\n\r\nLe righe di spesa restano come erano. Correggere il dato e uscire di nuovo "
                      "dal campo per ricalcolarle."_s,
                  ui::Buttons::Ok, ui::Icon::Exclamation, TitoloPreventivo);
        return false;
    }
    if (db::Status st = CaricaGrigliaSpese(rs, scheda.ed, grid, lblTotale); !st.ok()) {
        ui.msgBox(u"Il preventivo di spesa è stato ricalcolato, ma non è possibile mostrarlo:\r\n"_s +
                      ui::testoErrore(st) +
                      u"\r\n\r\nUscire di nuovo dal campo per riprovare; se l'errore si ripete, chiudere la "
                      u"scheda e riaprirla."_s,
                  ui::Buttons::Ok, ui::Icon::Exclamation, TitoloPreventivo);
        return false;
    }
    return true;
}

} // namespace courses
