/*
 * Tests the expense panel: how mode codes are read, the week-amount and thirty-per-cent helpers,
 * row totals and their number format, each row's factor captions, reference-row factors, which
 * rows an action shows, and filling cells from ceilings and a sheet. Panel tests build a TestDb,
 * open a shared Connection on it, and pass it with a ScriptedUi to PannelloSpese. The ScriptedUi
 * is told in advance which message boxes to expect and how to answer them, and tests finish by
 * checking that every expected box was met.
 */
#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "courses/PannelloSpese.h"
#include "platform/db/Connection.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using courses::Cella;
using courses::ModoCella;
using courses::PannelloSpese;
using testsupport::ScriptedUi;
using testsupport::TestDb;

namespace {
// A panel on a fresh test database.
struct BancoPannello {
    TestDb t;
    db::Connection cn;
    // Members are built in declaration order, so the database exists before the connection opens
    // on it, and the panel below is built only after the open was tried. Tests check ok before
    // using p.
    bool ok = cn.open(t.path(), db::Connection::Mode::Shared).ok();
    ScriptedUi ui;
    PannelloSpese p{ui, cn};
};
} // namespace

class TestPannelloSpese : public QObject {
    Q_OBJECT
private slots:
    void modeCodes_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<int>("modo");
        // "4z" and "49" count as Fonte, while "50" and "6" fall to Nessuno. Each row is named
        // after its own code.
        for (const char16_t* c : {u"0", u"1", u"4", u"4z", u"49", u"5"})
            QTest::newRow(QString::fromUtf16(c).toUtf8().constData())
                << QString::fromUtf16(c) << int(ModoCella::Fonte);
        // The "other " prefix gives the empty code a readable row name that differs from the Fonte
        // rows.
        for (const char16_t* c : {u"50", u"6", u"", u"c", u"X"})
            QTest::newRow((u"other "_s + QString::fromUtf16(c)).toUtf8().constData())
                << QString::fromUtf16(c) << int(ModoCella::Nessuno);
        QTest::newRow("C") << u"C"_s << int(ModoCella::Calcolata);
        QTest::newRow("L") << u"L"_s << int(ModoCella::Libera);
        QTest::newRow("F") << u"F"_s << int(ModoCella::Fissa);
        QTest::newRow("TS") << u"TS"_s << int(ModoCella::ImportoSettimane);
        QTest::newRow("TV") << u"TV"_s << int(ModoCella::ImportoViaggio);
    }
    void modeCodes() {
        QFETCH(QString, codice);
        QFETCH(int, modo);
        QCOMPARE(int(courses::modoCella(codice)), modo);
    }

    void amountsAndThirtyPerCent() {
        // Three weeks take the second amount plus one extra week: 300 + 120 = 420. One week takes
        // the first amount and two weeks the second.
        QCOMPARE(courses::importoSettimane(3, 200, 300, 120), std::optional<double>(420));
        QCOMPARE(courses::importoSettimane(1, 200, 300, 120), std::optional<double>(200));
        QCOMPARE(courses::importoSettimane(2, 200, 300, 120), std::optional<double>(300));
        // The cents of the amounts are kept.
        QCOMPARE(courses::importoSettimane(4, 200.5, 300.25, 120.1), std::optional<double>(540.45));
        // Zero weeks gives no amount at all, not 0.
        QVERIFY(!courses::importoSettimane(0, 200, 300, 120));
        // 4 × 12 × 10 = 480, and 30% of 480 is 144.
        QCOMPARE(courses::trentaPerCento(4, 12, 10), 144);
    }

    // Row totals follow every cell; the unit cost is shown with two decimals.
    void rowTotals() {
        BancoPannello b;
        QVERIFY(b.ok);
        PannelloSpese& p = b.p;
        p.cella(Cella::Sett, 10)->setText(u"4"_s);
        p.cella(Cella::Ore, 10)->setText(u"10"_s);
        p.cella(Cella::Dest, 10)->setText(u"12"_s);
        p.cella(Cella::UCS, 10)->setText(u"25,00"_s);
        // 4 × 10 × 12 × 25 = 12000, shown with a dot for thousands and a comma for decimals.
        QCOMPARE(p.lblTot(10)->text(), u"12.000,00"_s);
        p.cella(Cella::UCS, 10)->setText(u"25"_s);
        // Typing a bare integer into the unit cost reformats the cell to two decimals.
        QCOMPARE(p.cella(Cella::UCS, 10)->text(), u"25,00"_s);
        p.cella(Cella::Ore, 10)->clear();
        // An empty factor counts as zero, so the whole product drops to 0,00.
        QCOMPARE(p.lblTot(10)->text(), u"0,00"_s);

        p.cella(Cella::Sett, 13)->setText(u"4"_s); // shown, not multiplied
        p.cella(Cella::Dest, 13)->setText(u"10"_s);
        p.cella(Cella::UCS, 13)->setText(u"5"_s);
        // Row 13 ignores its weeks: 10 × 5 = 50.
        QCOMPARE(p.lblTot(13)->text(), u"50,00"_s);
        p.cella(Cella::Dest, 12)->setText(u"3"_s);
        p.cella(Cella::UCS, 12)->setText(u"7"_s);
        QCOMPARE(p.lblTot(12)->text(), u"21,00"_s);
        // The panel total is 50 + 21; row 10 adds nothing once its hours were cleared.
        QCOMPARE(p.totalePannello(), 71.0);

        // Clearing the panel also resets the labels of the totals.
        p.PulisciPannelloSpese();
        QCOMPARE(p.lblTot(13)->text(), u"0,00"_s);
    }

    // Each row names its factors between its cells, then "=" before the total.
    void factorCaptions_data() {
        QTest::addColumn<int>("riga");
        QTest::addColumn<QString>("didascalia");
        QTest::newRow("6 tutors") << 6 << u"Sett [] x n.Ore [] x n.tutor [] x [] = 0"_s;
        QTest::newRow("10 recipients") << 10 << u"Sett [] x n.Ore [] x n.Dest [] x [] = 0"_s;
        QTest::newRow("11") << 11 << u"n.Ore [] x n.Dest [] x [] = 0"_s;
        QTest::newRow("12") << 12 << u"n.Dest [] x [] = 0"_s;
        QTest::newRow("13 weeks shown") << 13 << u"Sett [] Num.Dest [] x [] = 0"_s;
        QTest::newRow("15") << 15 << u"n.tutor [] x [] = 0"_s;
        QTest::newRow("17") << 17 << u"Sett [] x n.Ore [] x n.Dest [] x [] = 0"_s;
        QTest::newRow("18") << 18 << u"n.Ore [] x [] = 0"_s;
    }
    void factorCaptions() {
        QFETCH(int, riga);
        QFETCH(QString, didascalia);
        BancoPannello b;
        QVERIFY(b.ok);
        PannelloSpese& p = b.p;
        // Item 0 of the row's layout is the description, so the loop below starts at 1.
        QLayout* l = p.FraSpesa(riga)->layout();
        QStringList parti;
        // The description first, then the factors in their order.
        for (int i = 1; i < l->count(); ++i) {
            QWidget* w = l->itemAt(i)->widget();
            // Each line edit becomes "[]" and each label gives its text; any other widget is
            // skipped.
            if (qobject_cast<QLineEdit*>(w))
                parti << u"[]"_s;
            else if (auto* c = qobject_cast<QLabel*>(w))
                parti << c->text();
        }
        QCOMPARE(parti.join(u' '), didascalia);
    }

    // A computed cell reads weeks, persons and hours of its reference row; a row without an hours
    // cell gives 0 hours, one without weeks or persons (or with either empty) gives nothing.
    void referenceFactors() {
        BancoPannello b;
        QVERIFY(b.ok);
        PannelloSpese& p = b.p;
        p.cella(Cella::Sett, 10)->setText(u"4"_s);
        p.cella(Cella::Dest, 10)->setText(u"12"_s);
        p.cella(Cella::Ore, 10)->setText(u"10"_s);
        auto f = p.fattoriRiferimento(10);
        QVERIFY(f);
        // Row 10 gives 4 weeks × 12 persons × 10 hours = 480.
        QCOMPARE(f->sett * f->dest * f->ore, 480.0);
        p.cella(Cella::Sett, 13)->setText(u"6"_s);
        p.cella(Cella::Dest, 13)->setText(u"10"_s);
        f = p.fattoriRiferimento(13);
        QVERIFY(f);
        // Row 13 has no hours cell, so its hours are 0, and the thirty per cent of any product
        // with 0 is 0.
        QCOMPARE(f->ore, 0.0);
        QCOMPARE(courses::trentaPerCento(f->sett, f->dest, f->ore), 0);
        p.cella(Cella::Dest, 12)->setText(u"3"_s);
        // Row 12 has no weeks cell, so even a filled Dest gives no factors.
        QVERIFY(!p.fattoriRiferimento(12));
        p.cella(Cella::Dest, 10)->clear();
        // Emptying Dest in row 10, which worked above, makes its factors vanish.
        QVERIFY(!p.fattoriRiferimento(10));
    }

    // Reading the action's items hides every row and shows none; no action leaves the rows alone;
    // a failed reading is passed back.
    void readActionItems() {
        TestDb t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // A single item, code 7, is linked to action A.03.02 at position 0.
        QVERIFY(t.insert(u"AzioneCentroCostoSpesa"_s, {{u"CodAsse"_s, u"A"_s},
                                                       {u"CodMisura"_s, u"03"_s},
                                                       {u"CodAzione"_s, u"02"_s},
                                                       {u"CodCentro"_s, 42},
                                                       {u"CodSpesa"_s, 7},
                                                       {u"Pos"_s, 0}}));
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        ScriptedUi ui;
        PannelloSpese p(ui, cn);
        // Showing the panel for the action makes row 7 the only visible row.
        QVERIFY(p.MostraPannelloSpese(u"A.03.02"_s));
        QCOMPARE(p.righeMostrate(), QList<int>{7});
        // An empty action key succeeds and leaves the visible rows as they were.
        QVERIFY(p.LeggiSpeseAzione(QString()).ok());
        QCOMPARE(p.righeMostrate(), QList<int>{7});
        QVERIFY(p.LeggiSpeseAzione(u"A.03.02"_s).ok());
        QVERIFY(p.righeMostrate().isEmpty());
        // Without the view, the same reading fails, and the failure comes back as a status that is
        // not ok.
        QVERIFY(t.exec(u"DROP VIEW QryAzioneSpese"_s));
        QVERIFY(!p.LeggiSpeseAzione(u"A.03.02"_s).ok());
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
    }

    // The action's items shown in their order and filled from their ceilings and the sheet.
    void showAndFill() {
        TestDb t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        // Each item needs two rows: its place in the action and its ceilings with their mode
        // codes.
        auto voce = [&](int spesa, int pos, const QString& sett, const QString& ore, const QString& ucs,
                        const QString& dest, double oreMax, double ucsMax) {
            return t.insert(u"AzioneCentroCostoSpesa"_s, {{u"CodAsse"_s, u"A"_s},
                                                          {u"CodMisura"_s, u"03"_s},
                                                          {u"CodAzione"_s, u"02"_s},
                                                          {u"CodCentro"_s, 42},
                                                          {u"CodSpesa"_s, spesa},
                                                          {u"Pos"_s, pos}}) &&
                   t.insert(u"MassimaliPar"_s, {{u"CodAsse"_s, u"A"_s},
                                                {u"CodMisura"_s, u"03"_s},
                                                {u"CodAzione"_s, u"02"_s},
                                                {u"CodCentro"_s, 42},
                                                {u"CodSpesa"_s, spesa},
                                                {u"Sett"_s, sett},
                                                {u"Ore"_s, ore},
                                                {u"UCS"_s, ucs},
                                                {u"Dest"_s, dest},
                                                {u"OreMax"_s, oreMax},
                                                {u"UCSMax"_s, ucsMax}});
        };
        // The items are inserted out of position order, so the expected order 7, 10, 13 comes from
        // Pos.
        QVERIFY(voce(13, 2, u"0"_s, u"F"_s, u"TS"_s, u"0"_s, 0, 0));
        QVERIFY(voce(7, 0, u"0"_s, u"F"_s, u"L"_s, u"0"_s, 10, 25));
        QVERIFY(voce(10, 1, u"1"_s, u"C"_s, u"F"_s, u"2"_s, 0, 9));
        QVERIFY(t.insert(u"SpeseViaggi"_s, {{u"CodStato"_s, u"FR"_s},
                                            {u"ImpSett1"_s, 200.0},
                                            {u"ImpSett2"_s, 300.0},
                                            {u"ImpSettE"_s, 120.0}}));
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        ScriptedUi ui;
        PannelloSpese p(ui, cn);
        QVERIFY(p.MostraPannelloSpese(u"A.03.02"_s));
        QCOMPARE(p.righeMostrate(), (QList<int>{7, 10, 13}));

        courses::SchedaPannello s;
        s.chiaveAzione = u"A.03.02"_s;
        s.mostraEdizione = true;
        s.bloccata = true;
        // Only the leading code "FR" matches the SpeseViaggi row, which gives the travel amounts.
        s.paese = u"FR FRANCIA"_s;
        s.durataOre = {u"3"_s, u"5"_s};
        s.numAll = {u"12"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s};
        // UCS of row 7 is disabled before loading, to show that the fill does not change its
        // enabling.
        p.cella(Cella::UCS, 7)->setEnabled(false);
        QVERIFY(p.CaricaPannelloSpese(s));
        // Row 7's weeks code "0" picks the first duration box, "3". Row 10's code "1" picks the
        // second, "5".
        QCOMPARE(p.cella(Cella::Sett, 7)->text(), u"3"_s);
        // "F" takes the ceiling value: OreMax 10. "L" in UCS takes UCSMax 25.
        QCOMPARE(p.cella(Cella::Ore, 7)->text(), u"10"_s);
        QCOMPARE(p.cella(Cella::Dest, 7)->text(), u"12"_s);
        QCOMPARE(p.cella(Cella::UCS, 7)->text(), u"25,00"_s);
        QVERIFY(!p.cella(Cella::UCS, 7)->isEnabled()); // "L" on a locked application stays as it was
        // 3 weeks × 10 hours × 12 persons × 25 = 9000.
        QCOMPARE(p.lblTot(7)->text(), u"9.000,00"_s);
        // "C" at position 1 reads the item at position 0: 3 weeks x 12 persons x 10 hours.
        QCOMPARE(p.cella(Cella::Sett, 10)->text(), u"5"_s);
        // 3 weeks × 12 persons × 10 hours = 360, and 30% of 360 gives 108. The computed cell is
        // not editable.
        QCOMPARE(p.cella(Cella::Ore, 10)->text(), u"108"_s);
        QVERIFY(!p.cella(Cella::Ore, 10)->isEnabled());
        // Dest code "2" picks the third number box, which is "0".
        QCOMPARE(p.cella(Cella::Dest, 10)->text(), u"0"_s);
        // Three weeks in France: 300 + 120.
        QCOMPARE(p.cella(Cella::UCS, 13)->text(), u"420,00"_s);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));

        // A reference to a box the sheet does not have is an error; Annulla abandons the fill.
        QVERIFY(t.exec(u"UPDATE MassimaliPar SET Sett = '2' WHERE CodSpesa = 7"_s));
        // The error box is answered with Cancel, so the load returns false instead of going on.
        ui.expectBoxContaining(u"La scheda non ha la casella 2"_s, u"AggControl"_s, ui::Answer::Cancel);
        QVERIFY(!p.CaricaPannelloSpese(s));
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
    }
};

QD_TEST(TestPannelloSpese)
#include "tst_pannellospese.moc"
