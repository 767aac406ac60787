/*
 * Exercises the two search pickers, TabNaz for foreign states and TabComu for municipalities, each
 * built over a fresh AmbienteDomanda fixture whose a.stato receives the choice and whose a.ui
 * scripts the message boxes. Every test types into casellaRicerca(), calls CercaStato, CercaComune
 * or a button handler, and reads the current row through griglia(). Expected boxes are queued with
 * expectBox just before the call that should show them. a.ui.allDone() at the end checks that each
 * queued box was shown.
 */
#include "AmbienteDomanda.h"
#include "TestRegistry.h"
#include "applicant/TabComu.h"
#include "applicant/TabNaz.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using applicant::TabComu;
using applicant::TabNaz;

// Each slot is a separate test; the data-driven ones pair a slot with a _data slot whose rows
// QTest feeds in through QFETCH.
class TestPickers : public QObject {
    Q_OBJECT
private slots:
    // The states stand in the table's own order: FRANCIA, COSTA D'AVORIO, AUSTRIA, COSTA RICA.
    void stateSearch_data() {
        QTest::addColumn<QStringList>("ricerche");
        QTest::addColumn<QStringList>("attesi"); // the state current after each search
        // No row before COSTA D'AVORIO, second in table order, starts with COSTA, so it wins over
        // COSTA RICA, fourth.
        QTest::newRow("first match in table order")
            << QStringList{u"COSTA"_s} << QStringList{u"COSTA D'AVORIO"_s};
        // With the same text the search resumes after the current row: row 1 (D'AVORIO), then row
        // 3 (RICA), then past the end back to row 1.
        QTest::newRow("repeated search goes on and wraps")
            << QStringList{u"COSTA"_s, u"COSTA"_s, u"COSTA"_s}
            << QStringList{u"COSTA D'AVORIO"_s, u"COSTA RICA"_s, u"COSTA D'AVORIO"_s};
        QTest::newRow("apostrophe") << QStringList{u"COSTA D'"_s} << QStringList{u"COSTA D'AVORIO"_s};
        // From RICA, the changed text COSTA R restarts from row 0 and lands on RICA again; A then
        // finds AUSTRIA, not FRANCIA, so a match must start with the text rather than merely
        // contain it.
        QTest::newRow("new text starts again from the top")
            << QStringList{u"COSTA"_s, u"COSTA"_s, u"COSTA R"_s, u"A"_s}
            << QStringList{u"COSTA D'AVORIO"_s, u"COSTA RICA"_s, u"COSTA RICA"_s, u"AUSTRIA"_s};
        // From AUSTRIA, an empty search moves to FRANCIA, row 0, and a second empty search stays
        // there instead of advancing.
        QTest::newRow("empty text: the first row, every time")
            << QStringList{u"AUSTRIA"_s, QString(), QString()}
            << QStringList{u"AUSTRIA"_s, u"FRANCIA"_s, u"FRANCIA"_s};
        QTest::newRow("case ignored") << QStringList{u"fra"_s} << QStringList{u"FRANCIA"_s};
    }
    // Each pair of strings is one step: set the text, search, then compare the name in grid column
    // 1 with the expected state; the last check keeps the view's highlighted row in step with the
    // grid's own row.
    void stateSearch() {
        QFETCH(QStringList, ricerche);
        QFETCH(QStringList, attesi);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        TabNaz picker(a.stato, a.servizi);
        QCOMPARE(picker.windowTitle(), u"Tabella Stati esteri"_s);
        for (int i = 0; i < ricerche.size(); ++i) {
            picker.casellaRicerca()->setText(ricerche[i]);
            picker.CercaStato();
            QCOMPARE(picker.griglia()->columnText(1), attesi[i]);
            QCOMPARE(picker.griglia()->view()->currentIndex().row(), picker.griglia()->row());
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // AUS first puts the grid on AUSTRIA; the not-found box is queued only afterwards because it
    // belongs to the ZANZIBAR search, which must leave the row where it was.
    void stateNotFoundStaysOnRow() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        TabNaz picker(a.stato, a.servizi);
        picker.casellaRicerca()->setText(u"AUS"_s);
        picker.CercaStato();
        a.ui.expectBox(u"Nessuno Stato trovato"_s, u"Ricerca stato"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Exclamation);
        picker.casellaRicerca()->setText(u"ZANZIBAR"_s);
        picker.CercaStato();
        QCOMPARE(picker.griglia()->columnText(1), u"AUSTRIA"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Confirming on COSTA RICA accepts the dialog and writes code and name into a.stato;
    // cancelling a second picker rejects it and must leave the cleared fields empty.
    void stateConfirmAndCancel() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        {
            TabNaz picker(a.stato, a.servizi);
            picker.casellaRicerca()->setText(u"COSTA R"_s);
            picker.CercaStato();
            picker.cmdSele2_Click();
            QCOMPARE(picker.result(), int(QDialog::Accepted));
            QCOMPARE(a.stato.CodStatoScelto, u"CR"_s);
            QCOMPARE(a.stato.DesStatoScelto, u"COSTA RICA"_s);
        }
        // Cleared so that the cancel check below proves Esci wrote nothing, instead of seeing
        // COSTA RICA from the first picker.
        a.stato.CodStatoScelto.clear();
        a.stato.DesStatoScelto.clear();
        {
            TabNaz picker(a.stato, a.servizi);
            picker.casellaRicerca()->setText(u"FRA"_s);
            picker.CercaStato();
            picker.cmdEsci2_Click();
            QCOMPARE(picker.result(), int(QDialog::Rejected));
            QVERIFY(a.stato.CodStatoScelto.isEmpty());
            QVERIFY(a.stato.DesStatoScelto.isEmpty());
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Both tables are emptied so each picker opens with no row; confirming then shows a warning
    // instead of writing a choice. The municipality warning carries no title, unlike the state
    // one.
    void confirmWithoutRowAsksToChoose() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DELETE FROM StatiEsteri"_s));
        QVERIFY(a.db.exec(u"DELETE FROM Comuni"_s));
        {
            TabNaz picker(a.stato, a.servizi);
            a.ui.expectBox(u"Selezionare uno Stato Estero oppure Uscire"_s, u"Stati esteri"_s, ui::Answer::Ok,
                           ui::Buttons::Ok, ui::Icon::Exclamation);
            picker.cmdSele2_Click();
            QVERIFY(a.stato.CodStatoScelto.isEmpty());
            QCOMPARE(picker.result(), int(QDialog::Rejected)); // still open, nothing chosen
        }
        {
            TabComu picker(a.stato, a.servizi);
            a.ui.expectBox(u"Selezionare un comune oppure Uscire"_s, ui::Title::empty(), ui::Answer::Ok,
                           ui::Buttons::Ok, ui::Icon::Exclamation);
            picker.cmdSele2_Click();
            QVERIFY(a.stato.ComuneScelto.isEmpty());
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Municipalities are listed by name: MILANO, ROMA, SANT'ANNA (AQ), SANT'ANNA (MI), SANTA MARINELLA.
    void municipalitySearchAndChoice() {
        // Column 0 holds the municipality code and column 1 its name; the two SANT'ANNA rows share
        // a name, so only the code tells them apart.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        TabComu picker(a.stato, a.servizi);
        QCOMPARE(picker.windowTitle(), u"Tabella Comuni"_s);
        QCOMPARE(picker.griglia()->model()->text(0, 1), u"MILANO"_s);
        QCOMPARE(picker.griglia()->model()->text(4, 1), u"SANTA MARINELLA"_s);

        picker.casellaRicerca()->setText(u"SANT'ANNA"_s);
        picker.CercaComune();
        QCOMPARE(picker.griglia()->columnText(1), u"SANT'ANNA"_s);
        const QString prima = picker.griglia()->columnText(0);
        // Searching again with the same text moves to the second SANT'ANNA, so the code must
        // change.
        picker.CercaComune();
        QCOMPARE(picker.griglia()->columnText(1), u"SANT'ANNA"_s);
        QVERIFY(picker.griglia()->columnText(0) != prima);

        a.ui.expectBox(u"Nessun comune trovato"_s, u"Ricerca comune"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Exclamation);
        // A failed search for TORINO must leave the current row, checked by its code.
        const QString qui = picker.griglia()->columnText(0);
        picker.casellaRicerca()->setText(u"TORINO"_s);
        picker.CercaComune();
        QCOMPARE(picker.griglia()->columnText(0), qui);

        // The text changes back from TORINO, so the search restarts from the top and reaches the
        // first SANT'ANNA, whose code is prima.
        picker.casellaRicerca()->setText(u"SANT'ANNA"_s);
        picker.CercaComune();
        picker.cmdSele2_Click();
        QCOMPARE(a.stato.ComuneScelto, prima);
        // Which SANT'ANNA sorts first is not fixed here, so the expected data follow prima: name,
        // province and postcode, AQ with 67100 for code 066091, otherwise MI with 20010.
        const bool aquila = prima == u"066091"_s;
        QCOMPARE(a.stato.DatiComuneScelto,
                 (QStringList{u"SANT'ANNA"_s, aquila ? u"AQ"_s : u"MI"_s, aquila ? u"67100"_s : u"20010"_s}));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Whatever order the shared recordset was left in, the list opens sorted, and closes it again.
    void municipalitiesSortedOnEveryOpening() {
        // rs is the recordset the picker lists from; changing its sort to CodComune DESC while the
        // picker is open leaves it in another order.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        db::Recordset& rs = a.de.rsQryComuniProv();
        {
            TabComu picker(a.stato, a.servizi);
            picker.casellaRicerca()->setText(u"ROMA"_s);
            picker.CercaComune();
            QVERIFY(rs.setSort(u"CodComune DESC"_s).ok());
        }
        // Destroying the picker must have closed the recordset, so the next picker reopens it in
        // its own order: MILANO first and row 0 current.
        QVERIFY(!rs.isOpen());
        TabComu picker(a.stato, a.servizi);
        QCOMPARE(picker.griglia()->model()->text(0, 1), u"MILANO"_s);
        QCOMPARE(picker.griglia()->row(), 0);
    }

    // Names as the administration's files have them, mixed case and accented: the list is in
    // Italian alphabetical order, and a search typed in capitals or with a curly apostrophe
    // finds them.
    void accentedNamesOrderAndSearch() {
        // The four new rows join the five fixture municipalities, all under province 015.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        const QList<std::pair<const char16_t*, const char16_t*>> comuni = {{u"040015", u"Forlimpopoli"},
                                                                           {u"040012", u"Forlì"},
                                                                           {u"001078", u"Chivasso"},
                                                                           {u"007017", u"Châtillon"}};
        for (const auto& [codice, nome] : comuni)
            QVERIFY(a.db.insert(u"Comuni",
                                {{u"CodComune", codice}, {u"Denominazione", nome}, {u"Prov", u"015"}}));
        TabComu picker(a.stato, a.servizi);
        QStringList nomi;
        for (int r = 0; r < picker.griglia()->model()->rowCount(); ++r)
            nomi << picker.griglia()->model()->text(r, 1);
        // Case and accents do not break the order: Châtillon precedes Chivasso, Forlì precedes
        // Forlimpopoli as its shorter prefix, and the mixed-case names come before MILANO.
        QCOMPARE(nomi, (QStringList{u"Châtillon"_s, u"Chivasso"_s, u"Forlì"_s, u"Forlimpopoli"_s, u"MILANO"_s,
                                    u"ROMA"_s, u"SANT'ANNA"_s, u"SANT'ANNA"_s, u"SANTA MARINELLA"_s}));

        // Each text differs from the previous, so each search starts from the top; the third uses
        // U+2019, a curly apostrophe, which must match the straight one in SANT'ANNA.
        const QList<std::pair<QString, QString>> ricerche = {
            {u"FORLÌ"_s, u"Forlì"_s}, {u"CHÂT"_s, u"Châtillon"_s}, {u"SANT\u2019A"_s, u"SANT'ANNA"_s}};
        for (const auto& [testo, trovato] : ricerche) {
            picker.casellaRicerca()->setText(testo);
            picker.CercaComune();
            QCOMPARE(picker.griglia()->columnText(1), trovato);
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A list that cannot be read shows the common error box; Retry tries again, Cancel ends
    // the program instead of showing an empty picker.
    void loadErrorUsesTheCommonBox_data() {
        // One row per picker, with the table its list is read from.
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("tabella");
        QTest::newRow("states") << u"TabNaz"_s << u"StatiEsteri"_s;
        QTest::newRow("municipalities") << u"TabComu"_s << u"Comuni"_s;
    }
    // Dropping the table makes the picker's load fail in its constructor; the first error box is
    // answered Retry, which fails again, and the second Cancel, so exactly two boxes are shown and
    // the picker is marked terminato.
    void loadErrorUsesTheCommonBox() {
        QFETCH(QString, picker);
        QFETCH(QString, tabella);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DROP TABLE "_s + tabella));
        const QString comune =
            u"Si è verificato un errore imprevisto,scegliere riprova per ritentare l'operazione."_s;
        a.ui.expectBoxContaining(comune, {}, ui::Answer::Retry);
        a.ui.expectBoxContaining(comune, {}, ui::Answer::Cancel);
        // Held through the base class so both picker types go through the same checks.
        std::unique_ptr<applicant::TabellaRicerca> p;
        if (picker == u"TabNaz"_s)
            p = std::make_unique<TabNaz>(a.stato, a.servizi);
        else
            p = std::make_unique<TabComu>(a.stato, a.servizi);
        QVERIFY(p->terminato());
        QCOMPARE(a.ui.shownBoxes().size(), 2);
        QVERIFY(a.ui.shownBoxes()[0].text.startsWith(u"Errore "_s));
        QCOMPARE(a.ui.shownBoxes()[0].buttons, ui::Buttons::RetryCancel);
        QCOMPARE(a.ui.shownBoxes()[0].icon, ui::Icon::Exclamation);
        // The handler leaves the dialog's own result in place, so showModal must report
        // RisultatoTermina rather than the result of an empty picker.
        a.ui.onModal(picker, [](QDialog*) { return testsupport::ScriptedUi::OwnResult; });
        QCOMPARE(a.ui.showModal(p.get()), applicant::TabellaRicerca::RisultatoTermina);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void searchBoxFilter() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        TabNaz picker(a.stato, a.servizi);
        // Typed letters are turned into capitals as they arrive.
        QTest::keyClicks(picker.casellaRicerca(), u"fr"_s);
        QCOMPARE(picker.casellaRicerca()->text(), u"FR"_s);
        // Queued before the # key, which must be refused with this box and leave the text as FR.
        a.ui.expectBox(u"Non è possibile inserire il carattere #."_s, u"Verifica cancelletto"_s,
                       ui::Answer::Ok);
        QTest::keyClicks(picker.casellaRicerca(), u"#"_s);
        QCOMPARE(picker.casellaRicerca()->text(), u"FR"_s);
        // Return runs the search, which lands on the row whose code in column 0 is FR.
        QTest::keyClick(picker.casellaRicerca(), Qt::Key_Return);
        QCOMPARE(picker.griglia()->columnText(0), u"FR"_s);
        QCOMPARE(picker.result(), int(QDialog::Rejected)); // Enter searches, it does not close
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};
QD_TEST(TestPickers)

#include "tst_pickers.moc"
