/*
 * Checks the expense tab widget SchedaSpese13 built over the AmbienteSpese13 test environment,
 * which supplies the database, the shared state, the services and a scripted dialog double. Most
 * tests first copy the template lines with CopiaSeVuota, then recompute them with AggiornaSpese
 * from kBoxes and action "V.M.03.13". After that they read the grid, the total label, the
 * master-fee button or the panel FraSpese. Each dialog the widget must show is queued on a.ui
 * before the action that raises it, and a.ui.allDone() checks afterwards that the scripted
 * exchange completed. Snapshots from a.istantanea(), taken before a refused or failing step and
 * compared after it, show that the database was left as it was.
 */
#include "TestRegistry.h"
#include "UiConSonda.h"
#include "legacy/SchedaSpese13.h"
#include "platform/db/Connection.h"
#include "tst_spese13_ambiente.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using courses::Cella;
using legacy::SchedaSpese13;

namespace {

// The exact prompt the fee button must show: expectInput matches it, so any change of wording
// makes both fee-button tests fail.
const QString kPrompt = u"Inserire il parametro UCS dell'iscrizione al master (max 3200)."_s;

QString cella(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* i = g->item(r, c);
    return i ? i->text() : u"<none>"_s;
}

} // namespace

// The expense tab of the earlier sheet: grid, total, master fee and ceiling panel.
class TestSchedaSpese13 : public QObject {
    Q_OBJECT
private slots:
    // The grid after the copy and the recomputation; the button follows line 42-12.
    void gridAfterRecompute() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        SchedaSpese13 t(a.stato, a.servizi);
        QVERIFY(t.CopiaSeVuota());
        QVERIFY(!t.CopiaSeVuota()); // the lines are there now
        // Recomputing with kBoxes gives the worked totals checked in tst_spese13: 16800 for item
        // 7, 12000 for 10, 7000 for 12, 15120 for 18 and 160 for 24.
        QVERIFY(t.AggiornaSpese(kBoxes, u"V.M.03.13"_s));
        QTableWidget* g = t.SpeseFlexGrid;
        // The fixed heading row and first column are the headers; the lines are the cells.
        QCOMPARE(g->columnCount(), 8);
        // Five rows, one per copied line, in position order: items 10, 18, 7, 12, 24.
        QCOMPARE(g->rowCount(), 5);
        QStringList titoli;
        for (int c = 0; c < 8; ++c)
            titoli << g->horizontalHeaderItem(c)->text();
        QCOMPARE(titoli, (QStringList{u"Gr."_s, u"Cod"_s, u"descrizione"_s, u"Sett"_s, u"ore"_s,
                                      u"dest/tutor"_s, u"param"_s, u"Totale spesa"_s}));
        QVERIFY(!g->horizontalHeader()->isHidden() && !g->verticalHeader()->isHidden());
        // The row headings exist but carry no text; only the column headings are labelled.
        QVERIFY(g->verticalHeaderItem(0)->text().isEmpty());
        // Row 0 is item 10: Dest 12 and total 12000, which match its stored line
        // "12/40.0/25.0/12000.0".
        QCOMPARE(cella(g, 0, 1), u"10"_s);
        QCOMPARE(cella(g, 0, 5), u"12"_s);
        QCOMPARE(cella(g, 0, 7), u"12000"_s);
        // The label is the sum of the five line totals: 16800 + 12000 + 7000 + 15120 + 160 =
        // 51080.
        QCOMPARE(t.lblTotale->text(), u"51080"_s);
        QVERIFY(!t.cmdModificaIscrMaster->isHidden());

        // Removing the master-fee line (item 12, total 7000) and reloading hides the button and
        // lowers the total to 51080 - 7000 = 44080.
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPropSpese WHERE CodSpesa=12"_s));
        t.CaricaGrigliaSpese();
        QVERIFY(t.cmdModificaIscrMaster->isHidden());
        QCOMPARE(t.lblTotale->text(), u"44080"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // No edition shown: headings only, "0", no button.
    void gridWithoutEdition() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        // An empty CorsoCorrente means no edition is shown.
        a.stato.CorsoCorrente.clear();
        SchedaSpese13 t(a.stato, a.servizi);
        // The button is shown and the label set to "99" first, so the checks below prove that
        // CaricaGrigliaSpese resets both rather than relying on their initial state.
        t.cmdModificaIscrMaster->show();
        t.lblTotale->setText(u"99"_s);
        t.CaricaGrigliaSpese();
        QCOMPARE(t.SpeseFlexGrid->rowCount(), 0);
        QCOMPARE(t.SpeseFlexGrid->horizontalHeaderItem(0)->text(), u"Gr."_s);
        QCOMPARE(t.lblTotale->text(), u"0"_s);
        QVERIFY(t.cmdModificaIscrMaster->isHidden());
        // Without an edition the copy refuses and writes no line.
        QVERIFY(!t.CopiaSeVuota());
        QCOMPARE(a.righe(), 0);
    }

    // The fee through the button: stored at once, the grid and the total follow; an answer out of
    // range or not a number says so and changes nothing; Annulla changes nothing.
    void masterFeeButton_data() {
        // An empty optional stands for the user cancelling the input box; "scritta" says whether
        // the fee must reach the database.
        QTest::addColumn<std::optional<QString>>("risposta");
        QTest::addColumn<bool>("scritta");
        QTest::newRow("1500") << std::optional<QString>(u"1500"_s) << true;
        // 3201 is above the 3200 ceiling, 0 is not above zero, and "mille" does not parse; all
        // three get the same refusal box.
        QTest::newRow("3201") << std::optional<QString>(u"3201"_s) << false;
        QTest::newRow("0") << std::optional<QString>(u"0"_s) << false;
        QTest::newRow("not a number") << std::optional<QString>(u"mille"_s) << false;
        QTest::newRow("cancelled") << std::optional<QString>() << false;
    }
    void masterFeeButton() {
        QFETCH(std::optional<QString>, risposta);
        QFETCH(bool, scritta);
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        SchedaSpese13 t(a.stato, a.servizi);
        QVERIFY(t.CopiaSeVuota());
        QVERIFY(t.AggiornaSpese(kBoxes, u"V.M.03.13"_s));
        // -1 is a sentinel: it only changes if costoTotaleScritto is emitted, which must happen
        // only when the fee is stored.
        double scritto = -1;
        connect(&t, &SchedaSpese13::costoTotaleScritto, &t, [&](double v) { scritto = v; });
        const QString prima = a.istantanea();
        a.ui.expectInput(kPrompt, u"Modifica importo"_s, risposta);
        // Only a typed but refused answer gets the refusal box; a cancel closes without any
        // further message.
        if (risposta && !scritta)
            a.ui.expectBox(legacy::messaggioQuotaMaster(), u"Modifica importo"_s, ui::Answer::Ok);
        QTest::mouseClick(t.cmdModificaIscrMaster, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        if (scritta) {
            // 1500 gives a line total of 14 x 1500 = 21000 and an edition total of 51080 - 7000 +
            // 21000 = 65080, which is emitted and stored as CostoTotale.
            QCOMPARE(a.riga(12), u"14/0.0/1500.0/21000.0"_s);
            QCOMPARE(t.lblTotale->text(), u"65080"_s);
            QCOMPARE(scritto, 65080.0);
            QCOMPARE(a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE Corso='0001'"_s).toDouble(), 65080.0);
        } else {
            // A refused or cancelled answer leaves every table as it was and emits nothing.
            QCOMPARE(a.istantanea(), prima);
            QCOMPARE(scritto, -1.0);
        }
    }

    // Another workstation stores its fee while this one's box is open: this one's fee is refused
    // once, with the fee stored now, and the grid shows the other's.
    void masterFeeChangedWhileTyped() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        // A second connection in Shared mode on the same file plays the other workstation.
        db::Connection b;
        QVERIFY(b.open(a.db.path(), db::Connection::Mode::Shared).ok());
        testsupport::UiConSonda ui(
            a.ui, testsupport::Sonde{.inserimento = [&] {
                double totale = 0;
                QVERIFY(legacy::ScriviQuotaMaster(b, a.ed(), 500, 800, false, totale).ok());
            }});
        // The widget must use the probing wrapper, otherwise the other workstation's write would
        // never happen.
        a.servizi.ui = &ui;
        SchedaSpese13 t(a.stato, a.servizi);
        QVERIFY(t.CopiaSeVuota());
        QVERIFY(t.AggiornaSpese(kBoxes, u"V.M.03.13"_s));
        double scritto = -1;
        connect(&t, &SchedaSpese13::costoTotaleScritto, &t, [&](double v) { scritto = v; });
        a.ui.expectInput(kPrompt, u"Modifica importo"_s, u"1500"_s);
        // The refusal names the fee now stored (800) and comes with an exclamation icon and a
        // single Ok button.
        a.ui.expectBox(legacy::messaggioQuotaCambiata(800), u"Modifica importo"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Exclamation);
        QTest::mouseClick(t.cmdModificaIscrMaster, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The other workstation's fee stays: 14 x 800 = 11200.
        QCOMPARE(a.riga(12), u"14/0.0/800.0/11200.0"_s);
        QCOMPARE(scritto, -1.0);
        // Row 3 is item 12, so the reloaded grid shows the other workstation's 800 in the param
        // column.
        QCOMPARE(cella(t.SpeseFlexGrid, 3, 6), u"800"_s);
    }

    // A failed copy or recomputation says so and leaves the lines as they were.
    void failuresAreReported() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        SchedaSpese13 t(a.stato, a.servizi);
        // The trigger aborts the insert of item 18, so the copy fails partway through the
        // template.
        QVERIFY(a.db.exec(u"CREATE TRIGGER guasto BEFORE INSERT ON CorsiPropSpese WHEN NEW.CodSpesa=18 "
                          u"BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END"_s));
        a.ui.expectBoxContaining(u"scrittura rifiutata"_s, u"CopiaSpeseMacrocorso"_s, ui::Answer::Cancel);
        QVERIFY(!t.CopiaSeVuota());
        // No partial copy is left, which keeps CopiaSeVuota able to copy everything later.
        QCOMPARE(a.righe(), 0);
        QVERIFY(a.db.exec(u"DROP TRIGGER guasto"_s));
        QVERIFY(t.CopiaSeVuota());
        // A recompute with different boxes comes first, so the later kBoxes recompute would change
        // the lines; otherwise an unchanged snapshot would prove nothing.
        QVERIFY(t.AggiornaSpese({u"3"_s, u"1"_s, u"0"_s, u"4"_s, u"1"_s}, u"V.M.03.13"_s));
        const QString prima = a.istantanea();
        const QString totale = t.lblTotale->text();
        // Item 24 is refused on update, so the recompute fails after it has written the earlier
        // lines.
        QVERIFY(a.db.exec(u"CREATE TRIGGER guasto BEFORE UPDATE ON CorsiPropSpese WHEN NEW.CodSpesa=24 "
                          u"BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END"_s));
        a.ui.expectBoxContaining(u"scrittura rifiutata"_s, u"AggiornaGrigliaSpese"_s, ui::Answer::Cancel);
        QVERIFY(!t.AggiornaSpese(kBoxes, u"V.M.03.13"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.istantanea(), prima);
        // The label keeps the total from before the failed recompute.
        QCOMPARE(t.lblTotale->text(), totale);
    }

    // A locked application: the fee is not asked, the recomputation and the copy write nothing.
    void lockedWritesNothing() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        SchedaSpese13 t(a.stato, a.servizi);
        QVERIFY(t.CopiaSeVuota());
        QVERIFY(t.AggiornaSpese(kBoxes, u"V.M.03.13"_s));
        const QString prima = a.istantanea();
        // The lock is set after the lines exist; setModificabile(true) must still leave the fee
        // button disabled.
        a.stato.DomandaBloccata = true;
        t.setModificabile(true);
        QVERIFY(!t.cmdModificaIscrMaster->isEnabled());
        a.ui.expectBox(legacy::messaggioDomandaBloccata(), u"Modifica importo"_s, ui::Answer::Ok);
        // Calling the click handler directly gets past the disabled button, and the handler itself
        // refuses with the lock message, without asking for a fee.
        t.cmdModificaIscrMaster_Click();
        // These boxes differ from kBoxes, so a recompute that did write would change the snapshot.
        QVERIFY(!t.AggiornaSpese({u"20"_s, u"1"_s, u"0"_s, u"21"_s, u"1"_s}, u"V.M.03.13"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.istantanea(), prima);
        // With every line deleted the edition is empty, yet the copy still refuses because the
        // application is locked.
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPropSpese"_s));
        QVERIFY(!t.CopiaSeVuota());
        QCOMPARE(a.righe(), 0);
    }

    // Panel row totals of 1234.5 and 100 give 1.334,50; a caption that is not a number leaves
    // the total alone.
    void panelTotals() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        SchedaSpese13 t(a.stato, a.servizi);
        courses::PannelloSpese* p = t.FraSpese;
        // Rows 12 and 14 total Dest x UCS, written with Italian separators: 1 x 1234,5 gives
        // "1.234,50".
        p->cella(Cella::Dest, 12)->setText(u"1"_s);
        p->cella(Cella::UCS, 12)->setText(u"1234,5"_s);
        QCOMPARE(p->lblTot(12)->text(), u"1.234,50"_s);
        p->cella(Cella::Dest, 14)->setText(u"1"_s);
        p->cella(Cella::UCS, 14)->setText(u"100"_s);
        // The label sums the row totals: 1234,5 + 100 = 1.334,50.
        QCOMPARE(t.lblTotale->text(), u"1.334,50"_s);
        // The label is overwritten first, so the check proves that CalcolaTotalePannello
        // recomputes the sum.
        t.lblTotale->setText(u"prima"_s);
        t.CalcolaTotalePannello();
        QCOMPARE(t.lblTotale->text(), u"1.334,50"_s);
        // Row 13 does not multiply its weeks.
        p->cella(Cella::Sett, 13)->setText(u"6"_s);
        p->cella(Cella::Dest, 13)->setText(u"10"_s);
        p->cella(Cella::UCS, 13)->setText(u"1200"_s);
        QCOMPARE(p->lblTot(13)->text(), u"12.000,00"_s);
        // 10 x 1200 = 12000 is added: 1334,5 + 12000 = 13.334,50.
        QCOMPARE(t.lblTotale->text(), u"13.334,50"_s);
        // An empty row total is not a number, so lblTot_Change must leave the label as it was.
        p->lblTot(6)->setText(QString());
        t.lblTotale->setText(u"keep"_s);
        t.lblTot_Change();
        QCOMPARE(t.lblTotale->text(), u"keep"_s);
        // After the panel is cleared, a row total of "0" sums to "0,00".
        t.PulisciPannelloSpese();
        p->lblTot(6)->setText(u"0"_s);
        t.lblTot_Change();
        QCOMPARE(t.lblTotale->text(), u"0,00"_s);
    }

    // The cell kinds of the panel.
    void panelCellKinds() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        SchedaSpese13 t(a.stato, a.servizi);
        courses::PannelloSpese* p = t.FraSpese;
        courses::SchedaPannello s;
        s.chiaveAzione = u"V.M.03.13"_s;
        // The field under test is the hours cell of row 18, and each kind is applied to it in
        // turn.
        QLineEdit* f = p->cella(Cella::Ore, 18);
        // Position 1 is item 10 (Pos 0): 41 weeks x 10 recipients x 1 hour = 410 -> 123.
        p->cella(Cella::Sett, 10)->setText(u"41"_s);
        p->cella(Cella::Dest, 10)->setText(u"10"_s);
        p->cella(Cella::Ore, 10)->setText(u"1"_s);
        t.ImpostaCampoPannello(f, u"C"_s, QString(), 1, s);
        QCOMPARE(f->text(), u"123"_s);
        QVERIFY(!f->isEnabled());
        // Reference position 0 gives "0" instead of a computed value.
        t.ImpostaCampoPannello(f, u"C"_s, QString(), 0, s);
        QCOMPARE(f->text(), u"0"_s);
        // With Dest empty, the reference row computes to "0".
        p->cella(Cella::Dest, 10)->clear();
        t.ImpostaCampoPannello(f, u"C"_s, QString(), 1, s);
        QCOMPARE(f->text(), u"0"_s);

        f->setText(u"5"_s);
        // Lowercase "c" and kind "T" leave the text untouched, so it stays "5".
        t.ImpostaCampoPannello(f, u"c"_s, u"9"_s, 1, s);
        t.ImpostaCampoPannello(f, u"T"_s, u"9"_s, 1, s);
        QCOMPARE(f->text(), u"5"_s);
        t.ImpostaCampoPannello(f, u"F"_s, u"7"_s, 1, s);
        QCOMPARE(f->text(), u"7"_s);
        QVERIFY(!f->isEnabled());
        // "L" writes its value and leaves the field enabled, while "F" disables it.
        t.ImpostaCampoPannello(f, u"L"_s, u"8"_s, 1, s);
        QCOMPARE(f->text(), u"8"_s);
        QVERIFY(f->isEnabled());
        f->setEnabled(false);
        // On a locked sheet "L" writes but does not enable the field again.
        s.bloccata = true;
        t.ImpostaCampoPannello(f, u"L"_s, u"9"_s, 1, s);
        QVERIFY(!f->isEnabled());
        // A duration left empty: the weekly amount changes nothing.
        f->setEnabled(true);
        // The text "9" comes from the last "L" call above.
        t.ImpostaCampoPannello(f, u"TS"_s, QString(), 1, s);
        QCOMPARE(f->text(), u"9"_s);
        QVERIFY(f->isEnabled());

        // A position the action does not have: the common box, Annulla gives up.
        a.ui.expectBoxContaining(u"Nessuna voce di spesa"_s, u"IniCert"_s, ui::Answer::Cancel);
        t.ImpostaCampoPannello(f, u"C"_s, QString(), 40, s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The kinds that take their text from the sheet or from the country's amounts, one row each:
    // what the field shows and whether it stays enabled. France: one week 100, two 180, each
    // further week 70.5, the journey 1234.5.
    void panelFieldKinds_data() {
        // The field starts as "9" and enabled, so kinds that leave it alone show "9" and stay
        // enabled. The rows show that kinds comparing at or below "5" as text take the value and
        // disable the field ("49" included, "5a" excluded).
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("durata");
        QTest::addColumn<QString>("paese");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("abilitato");
        const QString fr = u"FR  FRANCIA"_s;
        QTest::newRow("0: value, disabled") << u"0"_s << u"7"_s << u"4"_s << fr << u"7"_s << false;
        QTest::newRow("3: value, disabled") << u"3"_s << u"12"_s << u"4"_s << fr << u"12"_s << false;
        QTest::newRow("5: value, disabled") << u"5"_s << u"8"_s << u"4"_s << fr << u"8"_s << false;
        QTest::newRow("49 sorts before 5") << u"49"_s << u"6"_s << u"4"_s << fr << u"6"_s << false;
        QTest::newRow("5a sorts after 5") << u"5a"_s << u"6"_s << u"4"_s << fr << u"9"_s << true;
        QTest::newRow("6: left alone") << u"6"_s << u"6"_s << u"4"_s << fr << u"9"_s << true;
        QTest::newRow("TS 1 week") << u"TS"_s << QString() << u"1"_s << fr << u"100,00"_s << false;
        QTest::newRow("TS 2 weeks") << u"TS"_s << QString() << u"2"_s << fr << u"180,00"_s << false;
        // Four weeks: 180 for two, plus 2 x 70,5 = 321,00.
        QTest::newRow("TS 4 weeks") << u"TS"_s << QString() << u"4"_s << fr << u"321,00"_s << false;
        // 3,5 weeks round to 4, the amount counts the weeks as typed: 1,5 x 70,5 + 180.
        QTest::newRow("TS 3,5 weeks") << u"TS"_s << QString() << u"3,5"_s << fr << u"285,75"_s << false;
        // 2,5 weeks count as 2, giving 180,00.
        QTest::newRow("TS 2,5 weeks round to 2")
            << u"TS"_s << QString() << u"2,5"_s << fr << u"180,00"_s << false;
        // With 0 weeks the amount is not applied, but the existing "9" is still reformatted as
        // "9,00".
        QTest::newRow("TS 0 weeks: text formatted")
            << u"TS"_s << QString() << u"0"_s << fr << u"9,00"_s << false;
        // A country that has no SpeseViaggi row gives 0,00.
        QTest::newRow("TS country without row")
            << u"TS"_s << QString() << u"1"_s << u"DE  GERMANIA"_s << u"0,00"_s << false;
        QTest::newRow("TV") << u"TV"_s << QString() << u"4"_s << fr << u"1.234,50"_s << false;
        // With no country chosen the journey amount is 0,00.
        QTest::newRow("TV nothing chosen")
            << u"TV"_s << QString() << u"4"_s << QString() << u"0,00"_s << false;
    }
    void panelFieldKinds() {
        QFETCH(QString, tipo);
        QFETCH(QString, valore);
        QFETCH(QString, durata);
        QFETCH(QString, paese);
        QFETCH(QString, testo);
        QFETCH(bool, abilitato);
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        // The France row supplies the weekly amounts and journey amount that the TS and TV cases
        // read.
        QVERIFY(a.db.exec(
            u"INSERT INTO SpeseViaggi (CodStato, DesStato, ImpSett1, ImpSett2, ImpSettE, ImpViaggio) "
            u"VALUES ('FR', 'FRANCIA', 100, 180, 70.5, 1234.5)"_s));
        SchedaSpese13 t(a.stato, a.servizi);
        courses::SchedaPannello s;
        s.chiaveAzione = u"V.M.03.13"_s;
        // The first element of durataOre is the duration in weeks used by TS.
        s.durataOre = {durata, u"0"_s};
        s.paese = paese;
        QLineEdit* f = t.FraSpese->cella(Cella::Ore, 18);
        f->setText(u"9"_s);
        f->setEnabled(true);
        t.ImpostaCampoPannello(f, tipo, valore, 0, s);
        QCOMPARE(f->text(), testo);
        QCOMPARE(f->isEnabled(), abilitato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A computed field whose reference row has no hours cell (item 13: weeks and persons only)
    // reads the hours as 0, as the current sheet's panel does: 6 weeks x 10 persons give 0.
    void computedFieldReadsMissingHoursAsZero() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        // Registers item 13 at Pos 11, so reference position 12 points at a row that has no hours
        // cell.
        QVERIFY(a.db.exec(u"INSERT INTO AzioneCentroCostoSpesa (CodAsse, CodMisura, CodAzione, CodCentro, "
                          u"CodSpesa, Pos) VALUES ('V.M', '03', '13', 42, 13, 11)"_s));
        SchedaSpese13 t(a.stato, a.servizi);
        courses::PannelloSpese* p = t.FraSpese;
        QVERIFY(!p->cella(Cella::Ore, 13));
        p->cella(Cella::Sett, 13)->setText(u"6"_s);
        p->cella(Cella::Dest, 13)->setText(u"10"_s);
        courses::SchedaPannello s;
        s.chiaveAzione = u"V.M.03.13"_s;
        QLineEdit* f = p->cella(Cella::Ore, 18);
        // The field starts as "5", so a result of "0" proves it was recomputed.
        f->setText(u"5"_s);
        t.ImpostaCampoPannello(f, u"C"_s, QString(), 12, s);
        QCOMPARE(f->text(), u"0"_s);
        QVERIFY(!f->isEnabled());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A click colours the cell, its row and the rest.
    void clickColours() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        SchedaSpese13 t(a.stato, a.servizi);
        QVERIFY(t.CopiaSeVuota());
        t.CaricaGrigliaSpese();
        // Grid row 2, column 3 is the widget's cell (1, 2).
        t.SpeseFlexGrid_Click(2, 3);
        const QPalette pal = t.SpeseFlexGrid->palette();
        // The clicked cell takes the palette's Highlight colour, the rest of its row light yellow
        // with black text, and other rows keep Base.
        QCOMPARE(t.SpeseFlexGrid->item(1, 2)->background().color(), pal.color(QPalette::Highlight));
        QCOMPARE(t.SpeseFlexGrid->item(1, 4)->background().color(), QColor(255, 255, 192));
        QCOMPARE(t.SpeseFlexGrid->item(1, 4)->foreground().color(), QColor(Qt::black));
        QCOMPARE(t.SpeseFlexGrid->item(0, 2)->background().color(), pal.color(QPalette::Base));
        QCOMPARE(t.SpeseFlexGrid->currentRow(), 1);
        QCOMPARE(t.SpeseFlexGrid->currentColumn(), 2);
        // A click on the heading row and column clears the earlier colouring: widget cell (1, 2)
        // returns to Base.
        t.SpeseFlexGrid_Click(1, 1);
        QCOMPARE(t.SpeseFlexGrid->item(1, 2)->background().color(), pal.color(QPalette::Base));
        // A click on a line reaches the handler in grid coordinates.
        QTableWidget* g = t.SpeseFlexGrid;
        // The window must be shown and exposed before visualRect gives real coordinates.
        t.resize(900, 700);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        // A real click on widget cell (2, 3) arrives as grid (3, 4), and the handler colours
        // widget cell (2, 3) back.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 3)).center());
        QCOMPARE(g->item(2, 3)->background().color(), pal.color(QPalette::Highlight));
    }

    // The columns take the shares of the grid's width once (about 94% together); a failed fill is a
    // plain box with the error's text.
    void gridSharesAndFailure() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        SchedaSpese13 t(a.stato, a.servizi);
        QVERIFY(t.CopiaSeVuota());
        QTableWidget* g = t.SpeseFlexGrid;
        g->resize(1224, 400);
        g->show();
        t.CaricaGrigliaSpese();
        // The width used for the shares is the viewport's, but at least 600 pixels.
        const int w = qMax(g->viewport()->width(), 600);
        // Shares are in 120ths: the row-heading column takes 3 and the columns take 110, so
        // 113/120 ≈ 0.942 of the width.
        const int quote[] = {5, 5, 40, 10, 10, 10, 10, 20};
        int somma = g->verticalHeader()->width();
        QCOMPARE(g->verticalHeader()->width(), qRound(w * 3 / 120.0));
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(g->columnWidth(c), qRound(w * quote[c] / 120.0));
            somma += g->columnWidth(c);
        }
        QVERIFY2(qAbs(double(somma) / w - 0.94) < 0.01, qPrintable(QString::number(double(somma) / w)));
        // Dropping a reference table makes the fill fail.
        QVERIFY(a.db.exec(u"DROP TABLE CentroCostoSpesa"_s));
        a.ui.expectBoxContaining(u"CentroCostoSpesa"_s, {}, ui::Answer::Ok);
        t.CaricaGrigliaSpese();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The failure gives exactly one box, with no icon and only an Ok button.
        QCOMPARE(a.ui.shownBoxes().size(), 1);
        QCOMPARE(int(a.ui.shownBoxes().front().icon), int(ui::Icon::None));
        QCOMPARE(int(a.ui.shownBoxes().front().buttons), int(ui::Buttons::Ok));
    }
};

QD_TEST(TestSchedaSpese13)
#include "tst_schedaspese13.moc"
