/*
 * Tests for courses::CaricaGrigliaSpese, which loads an edition's cost lines into a grid and sums
 * their stored totals into a label, and for courses::RicalcolaSpeseSeVariate, which recomputes
 * those lines from a sheet's inputs and then reloads the grid. Each test builds a Banco that
 * writes lines into a fresh test database, opens one shared connection and a recordset over
 * CorsiPropSpeseApp, and passes its grid, label and ScriptedUi to the routine. ScriptedUi holds
 * the message boxes a test expects, and allDone() with failures() shows whether every expected box
 * came up. Tests read the database back through TestDb to check what was stored.
 */
#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "courses/GrigliaSpese.h"
#include "data/DE.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"

#include <QLabel>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using courses::EdizioneSpese;
using testsupport::ScriptedUi;
using testsupport::TestDb;

namespace {

// One cost line to write: edition code, cost code, position in the grid, unit cost and stored
// total, where a default db::Value leaves the total Null.
struct Linea {
    const char16_t* corso;
    int codSpesa;
    int posizione;
    double ucs;
    db::Value totale;
};

// The grid and its total as the sheet's tab holds them, over a work table of one connection.
struct Banco {
    TestDb t;
    db::Connection cn;
    std::unique_ptr<db::Recordset> rs;
    ui::DataGrid grid;
    // Starts as "0" rather than "0,00", so a test can tell a label the routine never touched from
    // one it set to zero.
    QLabel totale{u"0"_s};
    ScriptedUi ui;

    // Writes each line with NumDoma 7, PFA 1 and centre 42, then opens the connection and the
    // recordset. It returns false at the first insert that fails or if the open fails, so callers
    // wrap it in QVERIFY.
    bool prepara(std::initializer_list<Linea> linee) {
        for (const Linea& l : linee) {
            if (!t.insert(u"CorsiPropSpeseApp",
                          {{u"NumDoma", 7},
                           {u"PFA", 1},
                           {u"SedeInteressata", 1},
                           {u"Corso", QString::fromUtf16(l.corso)},
                           {u"CodCentro", 42},
                           {u"CodSpesa", l.codSpesa},
                           {u"DescrizioneSpesa", u"voce "_s + QString::number(l.codSpesa)},
                           {u"EtiEuro", u"euro"_s},
                           {u"UCS", l.ucs},
                           {u"TotaleSpesa", l.totale},
                           {u"posizione", l.posizione}}))
                return false;
        }
        if (!cn.open(t.path(), db::Connection::Mode::Shared).ok())
            return false;
        // Built only after the open succeeds, because it is constructed over the open connection.
        rs = std::make_unique<db::Recordset>(&cn, u"CorsiPropSpeseApp"_s);
        return true;
    }

    // Column texts of every row: spesa, UCS and Totale.
    QStringList righe() const {
        QStringList out;
        // Columns 1, 10 and 12 are the ones headed spesa, UCS and Totale in the header list
        // checked below.
        const auto* m = grid.model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->text(r, 1) + u'|' + m->text(r, 10) + u'|' + m->text(r, 12);
        return out;
    }
};

// Built from 7, 1 and "0001", the same values prepara writes to every edition 0001 line.
const EdizioneSpese kEd{7, 1, u"0001"_s};

// Sheet inputs for edition 0001 with three recipients, no language support and no companions. Two
// travel days is the default, and the action key matches the one the recipient tests use.
courses::SchedaRicalcolo scheda(const QString& durata, const QString& tutor,
                                const QString& viaggio = u"2"_s) {
    courses::SchedaRicalcolo s;
    s.lblCorso = u"0001"_s;
    s.ed = kEd;
    s.ingressi.durata = durata;
    s.ingressi.giorniViaggio = viaggio;
    s.ingressi.sostLing = u"0"_s;
    s.ingressi.destinatari = u"3"_s;
    s.ingressi.tutor = tutor;
    s.ingressi.accompagnatori = u"0"_s;
    s.ingressi.chiaveAzione = u"3.10IV.12.03.02"_s;
    return s;
}

} // namespace

class TestGrigliaSpese : public QObject {
    Q_OBJECT
private slots:
    // Only the edition's lines, in Posizione order, with the shown columns and their formats.
    void gridShowsTheEditionsLinesInPositionOrder() {
        Banco b;
        // Positions 3, 1 and 2 are written out of order, and the 0002 line belongs to another
        // edition, so it must not appear.
        QVERIFY(b.prepara({{u"0001", 27, 3, 10, 1234.5},
                           {u"0001", 32, 1, 35.5, db::Value()},
                           {u"0002", 14, 2, 1, 99.0},
                           {u"0001", 6, 2, 0, 0.0}}));
        QVERIFY(courses::CaricaGrigliaSpese(*b.rs, kEd, b.grid, b.totale));
        // Sorted by position this gives 32, 6, 27. A Null total shows as an empty cell while 0
        // shows as "0,00", and UCS keeps only the decimals it needs ("35,5", "0").
        QCOMPARE(b.righe(), (QStringList{u"32|35,5|"_s, u"6|0|0,00"_s, u"27|10|1.234,50"_s}));
        // 1234.5 plus the Null line plus 0. The 99 of edition 0002 is left out.
        QCOMPARE(b.totale.text(), u"1.234,50"_s);
        QStringList intestazioni;
        for (int c = 0; c < b.grid.model()->columnCount(); ++c)
            intestazioni << b.grid.model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(intestazioni,
                 (QStringList{u"centro"_s, u"spesa"_s, u"descrizione "_s, QString(), u"Giorni"_s, QString(),
                              u"Ore"_s, QString(), QString(), QString(), u"UCS"_s, QString(), u"Totale"_s}));
        // The recordset stays on the edition's lines for the sheet's print.
        QCOMPARE(b.rs->recordCount(), 3);
        QVERIFY(b.rs->isOpen());
    }

    // On the sheet's connection the grid and the recomputation see only that connection's work
    // lines; another workstation's lines of the same edition stay apart.
    void workLinesOfTheSheetsConnectionOnly() {
        Banco b;
        QVERIFY(b.prepara({{u"0001", 27, 1, 10, 500.0}}));
        // DE opens the same file on its own connection and adds a second 0001 line, UCS 2 with no
        // total. The recomputation then runs on DE's recordset.
        data::DE de;
        QVERIFY(de.apri(b.t.path(), db::Connection::Mode::Shared));
        QVERIFY(de.CorsiDB().execute(
            u"INSERT INTO CorsiPropSpeseApp (NumDoma, PFA, SedeInteressata, Corso, "
            u"CodCentro, CodSpesa, UCS, posizione) VALUES (7, 1, 1, '0001', 42, 27, 2.0, 1)"_s));
        QVERIFY(courses::RicalcolaSpeseSeVariate(b.ui, de.rsCorsiPropSpeseApp(), scheda(u"14"_s, u"1"_s),
                                                 b.grid, b.totale));
        // 2 times the three recipients gives 6,00, and only DE's line is listed.
        QCOMPARE(b.righe(), (QStringList{u"27|2|6,00"_s}));
        QCOMPARE(b.totale.text(), u"6,00"_s);
        // The line written by prepara keeps its 500, untouched by the recomputation on DE's
        // connection.
        QCOMPARE(b.t.scalar(u"SELECT TotaleSpesa FROM CorsiPropSpeseApp"_s).toDouble(), 500.0);
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    void totalCaption_data() {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("atteso");
        // Each row writes two lines with UCS 1 whose stored totals are a and b. The label shows
        // their sum with a comma for decimals and dots for thousands.
        QTest::newRow("half") << 0.25 << 0.25 << u"0,50"_s;
        QTest::newRow("nought") << 0.0 << 0.0 << u"0,00"_s;
        // 1000000.125 holds exactly half a cent, and the label rounds it up to ,13.
        QTest::newRow("grouped") << 1000000.0 << 0.125 << u"1.000.000,13"_s;
    }
    void totalCaption() {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, atteso);
        Banco banco;
        QVERIFY(banco.prepara({{u"0001", 27, 1, 1, a}, {u"0001", 28, 2, 1, b}}));
        QVERIFY(courses::CaricaGrigliaSpese(*banco.rs, kEd, banco.grid, banco.totale));
        QCOMPARE(banco.totale.text(), atteso);
    }

    // The cleared sheet (no edition code) and an edition without lines show nothing and "0,00".
    void noLinesShowsNothing() {
        Banco b;
        QVERIFY(b.prepara({{u"0001", 27, 1, 1, 5.0}}));
        QVERIFY(courses::CaricaGrigliaSpese(*b.rs, kEd, b.grid, b.totale));
        // This first load shows the grid holding a row, so the empty-code call below is seen to
        // clear it.
        QCOMPARE(b.grid.model()->rowCount(), 1);
        QVERIFY(courses::CaricaGrigliaSpese(*b.rs, EdizioneSpese{7, 1, QString()}, b.grid, b.totale));
        QCOMPARE(b.grid.model()->rowCount(), 0);
        QCOMPARE(b.totale.text(), u"0,00"_s);
        // Edition 0009 has no lines in the table, so the grid comes back empty as well.
        QVERIFY(courses::CaricaGrigliaSpese(*b.rs, EdizioneSpese{7, 1, u"0009"_s}, b.grid, b.totale));
        QCOMPARE(b.grid.model()->rowCount(), 0);
    }

    // Every call recomputes, also with the same values as before: a line changed behind the
    // sheet's back is put right by leaving a field unchanged.
    void recomputesOnEveryCall() {
        Banco b;
        QVERIFY(b.prepara({{u"0001", 32, 1, 0, db::Value()}, {u"0001", 27, 2, 10, db::Value()}}));
        // 14 days give 35 tutor hours at 35.5 a hour; 3 recipients at 10 each.
        QVERIFY(courses::RicalcolaSpeseSeVariate(b.ui, *b.rs, scheda(u"14"_s, u"1"_s), b.grid, b.totale));
        QCOMPARE(b.righe(), (QStringList{u"32|35,5|1.242,50"_s, u"27|10|30,00"_s}));
        QCOMPARE(b.totale.text(), u"1.272,50"_s);
        // Corrupts every stored total behind the recordset. The unchanged call after it must still
        // write the computed values back.
        QVERIFY(b.t.exec(u"UPDATE CorsiPropSpeseApp SET TotaleSpesa = 1"_s));
        QVERIFY(courses::RicalcolaSpeseSeVariate(b.ui, *b.rs, scheda(u"14"_s, u"1"_s), b.grid, b.totale));
        QCOMPARE(b.totale.text(), u"1.272,50"_s);
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    // Lines recomputed but not listable: said in a box; the total, which the save stores, follows
    // the lines all the same.
    void gridThatCannotBeReadIsReported() {
        Banco b;
        QVERIFY(b.prepara({{u"0001", 27, 1, 10, 7.0}}));
        // A recordset over a table that does not exist, so the grid cannot be filled after the
        // recomputation.
        db::Recordset guasto(&b.cn, u"TabellaCheNonEsiste"_s);
        b.ui.expectBoxContaining(
            u"Il preventivo di spesa è stato ricalcolato, ma non è possibile mostrarlo"_s,
            u"Preventivo di spesa"_s, ui::Answer::Ok);
        QVERIFY(!courses::RicalcolaSpeseSeVariate(b.ui, guasto, scheda(u"14"_s, u"1"_s), b.grid, b.totale));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // Three recipients at UCS 10, so the label shows the recomputed 30,00 although the call
        // returned false.
        QCOMPARE(b.totale.text(), u"30,00"_s);
    }

    void nothingWithoutEditionOrWithAnEmptyCount_data() {
        QTest::addColumn<QString>("corso");
        QTest::addColumn<QString>("tutor");
        QTest::addColumn<QString>("viaggio");
        // " ---- " stands as the edition label, and an empty tutor or travel-day count is the
        // other way to get nothing done.
        QTest::newRow("no edition") << u" ---- "_s << u"1"_s << u"2"_s;
        QTest::newRow("tutors empty") << u"0001"_s << QString() << u"2"_s;
        QTest::newRow("travel days empty") << u"0001"_s << u"1"_s << QString();
    }
    void nothingWithoutEditionOrWithAnEmptyCount() {
        QFETCH(QString, corso);
        QFETCH(QString, tutor);
        QFETCH(QString, viaggio);
        Banco b;
        QVERIFY(b.prepara({{u"0001", 32, 1, 0, 7.0}}));
        auto s = scheda(u"14"_s, tutor, viaggio);
        s.lblCorso = corso;
        // No box is scripted, so allDone() below also checks that nothing is shown to the user.
        QVERIFY(!courses::RicalcolaSpeseSeVariate(b.ui, *b.rs, s, b.grid, b.totale));
        QCOMPARE(b.t.scalar(u"SELECT TotaleSpesa FROM CorsiPropSpeseApp"_s).toDouble(), 7.0);
        // Still the fixture's "0": the call neither reloads the grid nor writes the label.
        QCOMPARE(b.totale.text(), u"0"_s);
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    // A duration that is not a number: said in a box, every line as it was, the program goes on.
    void failedComputationIsReportedAndChangesNothing_data() {
        QTest::addColumn<QString>("durata");
        QTest::newRow("empty") << QString();
        QTest::newRow("text") << u"dieci"_s;
    }
    void failedComputationIsReportedAndChangesNothing() {
        QFETCH(QString, durata);
        Banco b;
        QVERIFY(b.prepara({{u"0001", 27, 1, 10, 7.0}, {u"0001", 32, 2, 0, 8.0}}));
        // Loads first so the label holds 7 + 8 = 15,00, which must survive the failed call.
        QVERIFY(courses::CaricaGrigliaSpese(*b.rs, kEd, b.grid, b.totale));
        // The exact text with CR-LF breaks, the Ok button alone and the exclamation icon.
        b.ui.expectBox(
            u"Il preventivo di spesa non è stato ricalcolato:\r\nIl campo \"Durata (giorni)\" deve "
            u"contenere un numero intero.\r\n\r\nLe righe di spesa restano come erano. Correggere il "
            u"dato e uscire di nuovo dal campo per ricalcolarle."_s,
            u"Preventivo di spesa"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        QVERIFY(!courses::RicalcolaSpeseSeVariate(b.ui, *b.rs, scheda(durata, u"1"_s), b.grid, b.totale));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // 7 + 8 as stored before the call: no line was written.
        QCOMPARE(b.t.scalar(u"SELECT SUM(TotaleSpesa) FROM CorsiPropSpeseApp"_s).toDouble(), 15.0);
        QCOMPARE(b.totale.text(), u"15,00"_s);
    }
};
QD_TEST(TestGrigliaSpese)

#include "tst_grigliaspese.moc"
