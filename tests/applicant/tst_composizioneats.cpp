/*
 * Tests the form that lists the members of a temporary association (ATS) for application 7, the
 * seat picker SelComp, and the path from Operator::CmdATS_Click into both. Each test builds an
 * AmbienteDomanda and usually adds registry rows with registroATS. It queues a handler per dialog
 * name with onModal and each expected message box with expectBox. It then runs one of the form's
 * commands and checks with allDone/failures that every scripted step was consumed. The outcome is
 * read back from CorsiOperAtt through sedi and valore, and from the form's grid.
 */
#include "AmbienteDomanda.h"
#include "TestRegistry.h"
#include "applicant/ComposizioneATS.h"
#include "applicant/ElencoRegistro.h"
#include "applicant/Operator.h"
#include "applicant/SelComp.h"
#include "applicant/frmComposizioneATS.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using applicant::frmComposizioneATS;

namespace {

// The registry of bodies: the applicant, two members with three sites, one with a 32-bit code.
bool registroATS(AmbienteDomanda& a) {
    // Three registry bodies: the applicant A-123, B-9 and C-40000.
    a.ins(u"Operatori",
          {{u"GrupOpe", u"A"}, {u"Operatore", 123}, {u"Denominazione", u"FORMAZIONE ESTERO SRL"}});
    a.ins(u"Operatori", {{u"GrupOpe", u"B"}, {u"Operatore", 9}, {u"Denominazione", u"BETA CONSORZIO"}});
    a.ins(u"Operatori", {{u"GrupOpe", u"C"}, {u"Operatore", 40000}, {u"Denominazione", u"GRANDE CODICE"}});
    // Only B-9 gets sites, seats 1, 2 and 3, all of type SO. C-40000 has none unless a test
    // inserts one.
    for (int c : {1, 2, 3})
        a.ins(u"Componenti", {{u"GrupOpe", u"B"},
                              {u"Operatore", 9},
                              {u"Componente", c},
                              {u"Denominazione", u"SEDE BETA "_s + QString::number(c)},
                              {u"TipoCompo", u"SO"}});
    // The lead row of application 7 is A-123 on seat 1, so a newly opened form shows one row and
    // sedi(a, "A", 123) gives "1".
    a.ins(
        u"CorsiOperAtt",
        {{u"NumDoma", 7}, {u"GrupOpe", u"A"}, {u"Operatore", 123}, {u"Capofila", true}, {u"Componente", 1}});
    return a.ok;
}

// Picks a body in the company picker by its group and code.
testsupport::ScriptedUi::ModalAction sceltaAzienda(const QString& gruppo, qint64 codice) {
    // Captured by value, because the action runs later, when the picker opens, after sceltaAzienda
    // has returned.
    return [gruppo, codice](QDialog* d) {
        auto* p = static_cast<applicant::frmElencoAziende*>(d);
        ui::RecordsetModel* m = p->griglia()->model();
        // Every matching row is made current in turn, so the last match wins. With no match the
        // current row is left alone and the confirm still runs.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->text(r, 0) == gruppo && m->value(r, 1).toInt() == codice)
                m->setCurrentRow(r);
        p->cmdConferma_Click();
        return testsupport::ScriptedUi::OwnResult;
    };
}

// Confirms a seat in the site picker; an empty seat confirms the blank entry ("0").
testsupport::ScriptedUi::ModalAction sceltaSede(const QString& sede) {
    return [sede](QDialog* d) {
        auto* p = static_cast<applicant::SelComp*>(d);
        QComboBox* c = p->cmbCompo();
        // Only the text before " - ", trimmed, is compared: an item "2 - X" matches seat "2". A
        // blank item trims to an empty string and so matches an empty `sede`. With no match the
        // index is unchanged.
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).section(u" - "_s, 0, 0).trimmed() == sede)
                c->setCurrentIndex(i);
        p->cmdConfer_Click();
        return testsupport::ScriptedUi::OwnResult;
    };
}

// Lists the seats of one body's rows in application 7, in rowid (insertion) order, joined by
// commas. NULL reads as "null", so two rows give e.g. "1,null" and no rows give an empty string. A
// failing open or moveNext ends the list early without a test failure.
QString sedi(AmbienteDomanda& a, const QString& gruppo, int codice) {
    QStringList out;
    db::Recordset r(&a.de.CorsiDB());
    db::Status st = r.open(u"SELECT IFNULL(Componente, 'null') AS C FROM CorsiOperAtt WHERE NumDoma=7 AND "
                           u"GrupOpe=? AND Operatore=? ORDER BY rowid"_s,
                           {gruppo, codice});
    for (; st.ok() && !r.eof(); st = r.moveNext())
        out << r.value(u"C").toString();
    return out.join(u',');
}

// A failing QVERIFY here records the failure and returns from scegliRiga only; the calling test
// carries on.
void scegliRiga(frmComposizioneATS& w, int riga) {
    QVERIFY(w.griglia()->model()->setCurrentRow(riga));
}

} // namespace

class TestComposizioneATS : public QObject {
    Q_OBJECT
private slots:
    // "Conferma" is the seat picker's default: Enter confirms from the list; with the focus on
    // "Annulla" Enter presses that one.
    void enterInSeatPicker_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("seat");
        // Index 2 is set before Enter, and seat "2" fits a list whose index 0 is the blank entry
        // followed by seats 1, 2, 3.
        QTest::newRow("list") << u"cmbCompo"_s << int(QDialog::Accepted) << u"2"_s;
        // On rejection ComponenteSelezione is expected to be empty.
        QTest::newRow("Annulla") << u"cmdAnnul"_s << int(QDialog::Rejected) << QString();
    }
    void enterInSeatPicker() {
        QFETCH(QString, focus);
        QFETCH(int, result);
        QFETCH(QString, seat);
        AmbienteDomanda a;
        QVERIFY(registroATS(a));
        a.stato.ChiamanteSelezione = u"frmComposizioneATS"_s;
        // The seats offered in the picker are those of B-9 from registroATS.
        a.stato.GrupOpeSelezione = u"B"_s;
        a.stato.OperatoreSelezione = u"9"_s;
        applicant::SelComp c(a.stato, a.servizi, {});
        a.ui.onModal(u"SelComp"_s, [&](QDialog* d) {
            auto* p = static_cast<applicant::SelComp*>(d);
            p->cmbCompo()->setCurrentIndex(2);
            // The widget is found by object name, taken from the data row, and gets focus before
            // Enter so the key goes to the default or to the focused button.
            auto* w = d->findChild<QWidget*>(focus);
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w, Qt::Key_Return);
            return testsupport::ScriptedUi::OwnResult;
        });
        QCOMPARE(a.ui.showModal(&c), result);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.ComponenteSelezione, seat);
    }

    void firstOpeningInsertsLeadBody() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        // Sets ATIATS to 'S' on every Domande row; only row 7 exists.
        QVERIFY(a.db.exec(u"UPDATE Domande SET ATIATS='S'"_s));
        applicant::Operator s(a.stato, a.servizi);
        applicant::FinestreSedi f;
        // The callbacks build each dialog with the parent they receive and run it through
        // showModal, so the handlers queued below drive it.
        f.SelComp = [&](QWidget* p) {
            applicant::SelComp c(a.stato, a.servizi, {}, p);
            a.ui.showModal(&c);
        };
        f.frmComposizioneATS = [&](QWidget* p) {
            frmComposizioneATS c(a.stato, a.servizi, p);
            a.ui.showModal(&c);
        };
        s.setFinestreSedi(f);
        int righe = -1;
        QString capofila;
        // The seat picker is scripted first with seat 2. The composition form that follows must
        // then show a single row, the lead, with "SI" in column 4.
        a.ui.onModal(u"SelComp"_s, sceltaSede(u"2"_s));
        a.ui.onModal(u"frmComposizioneATS"_s, [&](QDialog* d) {
            auto* w = static_cast<frmComposizioneATS*>(d);
            righe = w->griglia()->model()->rowCount();
            capofila = w->griglia()->model()->text(0, 4);
            return int(QDialog::Accepted);
        });
        s.CmdATS_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(righe, 1);
        QCOMPARE(capofila, u"SI"_s);
        // The lead row stores the seat chosen in the picker, 2, and not seat 1 of the fixture's SL
        // site.
        QCOMPARE(a.valore(u"SELECT Componente FROM CorsiOperAtt WHERE Capofila<>0 AND GrupOpe='A' AND "
                          u"Operatore=123"_s)
                     .toInt(),
                 2);
    }

    // registroATS is not called, so CorsiOperAtt starts empty. A locked application shows the
    // message box, never reaches the seat picker, still opens the composition form once, and
    // writes no lead row.
    void lockedApplicationGetsNoLeadRow() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE Domande SET ATIATS='S'"_s));
        a.stato.DomandaBloccata = true;
        a.ui.expectBoxContaining(u"Domanda già stampata in definitivo"_s,
                                 u"Sezione 1.2 - Soggetto Attuatore"_s, ui::Answer::Ok);
        applicant::Operator s(a.stato, a.servizi);
        int selComp = 0, composizione = 0;
        applicant::FinestreSedi f;
        f.SelComp = [&](QWidget*) { ++selComp; };
        f.frmComposizioneATS = [&](QWidget*) { ++composizione; };
        s.setFinestreSedi(f);
        s.CmdATS_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(selComp, 0);
        QCOMPARE(composizione, 1);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiOperAtt"_s).toInt(), 0);
    }

    void addSeatRemoveSeatAndDelete() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroATS(a));
        frmComposizioneATS w(a.stato, a.servizi);
        QCOMPARE(w.griglia()->model()->rowCount(), 1);

        // Added with seat 2.
        a.ui.onModal(u"frmElencoAziende"_s, sceltaAzienda(u"B"_s, 9));
        a.ui.onModal(u"SelComp"_s, sceltaSede(u"2"_s));
        w.cmdAggiungiEnte_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // One B-9 row with seat 2 and Capofila 0 now follows the lead, and the new row becomes the
        // current one.
        QCOMPARE(sedi(a, u"B"_s, 9), u"2"_s);
        QCOMPARE(w.griglia()->model()->rowCount(), 2);
        QCOMPARE(w.griglia()->row(), 1); // the new member is the chosen row
        QCOMPARE(a.valore(u"SELECT Capofila FROM CorsiOperAtt WHERE GrupOpe='B'"_s).toInt(), 0);

        // Another seat.
        scegliRiga(w, 1);
        a.ui.onModal(u"SelComp"_s, sceltaSede(u"3"_s));
        w.cmdSedeAccreditata_Click();
        QCOMPARE(sedi(a, u"B"_s, 9), u"3"_s);

        // Seat removed: the seat is Null, and asking again says there is none.
        scegliRiga(w, 1);
        a.ui.expectBox(u"Confermando l'operazione la sede specificata verrà rimossa. Procedere?"_s,
                       u"Cancellazione sede accreditata."_s, ui::Answer::Yes, ui::Buttons::YesNo,
                       ui::Icon::None);
        w.cmdRimuoviSede_Click();
        QCOMPARE(sedi(a, u"B"_s, 9), u"null"_s);
        scegliRiga(w, 1);
        a.ui.expectBox(u"Per la Componente ATS non è stata specificata la sede accreditata."_s, {},
                       ui::Answer::Ok);
        w.cmdRimuoviSede_Click();

        // The member without a seat is deleted all the same.
        scegliRiga(w, 1);
        a.ui.expectBox(u"Confermi la rimozione della componente?"_s, u"Cancellazione"_s, ui::Answer::Yes,
                       ui::Buttons::YesNo, ui::Icon::None);
        w.cmdCancellaEnte_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(sedi(a, u"B"_s, 9), QString());
        QCOMPARE(w.griglia()->model()->rowCount(), 1);
        // Only the lead row is left, both in the grid and in the table.
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiOperAtt"_s).toInt(), 1);
    }

    void seatZeroAndCancelledPickers() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroATS(a));
        frmComposizioneATS w(a.stato, a.servizi);
        // The blank entry is seat 0.
        a.ui.onModal(u"frmElencoAziende"_s, sceltaAzienda(u"B"_s, 9));
        a.ui.onModal(u"SelComp"_s, sceltaSede(QString()));
        w.cmdAggiungiEnte_Click();
        // The blank entry is stored as 0, not NULL, and the grid's column 5 shows "0".
        QCOMPARE(sedi(a, u"B"_s, 9), u"0"_s);
        QCOMPARE(w.griglia()->model()->text(1, 5), u"0"_s);
        // A cancelled site picker adds nothing.
        a.ui.onModal(u"frmElencoAziende"_s, sceltaAzienda(u"C"_s, 40000));
        // The handler rejects without touching the dialog; the critical box follows and no row is
        // added.
        a.ui.onModal(u"SelComp"_s, [](QDialog*) { return int(QDialog::Rejected); });
        a.ui.expectBox(u"E' necessario indicare la sede accreditata.\r\n\r\nInserimento annullato."_s, {},
                       ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        w.cmdAggiungiEnte_Click();
        // A cancelled company picker asks nothing more.
        a.ui.onModal(u"frmElencoAziende"_s, [](QDialog* d) {
            static_cast<applicant::frmElencoAziende*>(d)->cmdAnnulla_Click();
            return testsupport::ScriptedUi::OwnResult;
        });
        w.cmdAggiungiEnte_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Two rows: the lead and B-9 with seat 0.
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiOperAtt"_s).toInt(), 2);
    }

    void leadBodyRefusedAsMember() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroATS(a));
        frmComposizioneATS w(a.stato, a.servizi);
        a.ui.onModal(u"frmElencoAziende"_s, sceltaAzienda(u"A"_s, 123));
        a.ui.expectBox(u"Non è possibile inserire la Capofila tra le Componenti ATS."_s, {}, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::None);
        w.cmdAggiungiEnte_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiOperAtt"_s).toInt(), 1);
    }

    void seatCommandsNeedAMemberRow() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroATS(a));
        frmComposizioneATS w(a.stato, a.servizi);
        // Row 0 is the lead, so both seat commands warn and the lead keeps seat 1.
        QCOMPARE(w.griglia()->row(), 0);
        a.ui.expectBox(u"selezionare una componente."_s, {}, ui::Answer::Ok);
        w.cmdSedeAccreditata_Click();
        a.ui.expectBox(u"selezionare una componente."_s, {}, ui::Answer::Ok);
        w.cmdRimuoviSede_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(sedi(a, u"A"_s, 123), u"1"_s);
    }

    void bodyListedTwiceChangesOnlyTheChosenRow() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroATS(a));
        // With the lead this gives three grid rows: the lead, then B-9 with seats 1 and 2 in
        // insertion order.
        for (int c : {1, 2})
            QVERIFY(a.db.insert(u"CorsiOperAtt", {{u"NumDoma", 7},
                                                  {u"GrupOpe", u"B"},
                                                  {u"Operatore", 9},
                                                  {u"Capofila", false},
                                                  {u"Componente", c}}));
        frmComposizioneATS w(a.stato, a.servizi);
        QCOMPARE(w.griglia()->model()->rowCount(), 3);
        scegliRiga(w, 2); // B-9 with seat 2
        a.ui.onModal(u"SelComp"_s, sceltaSede(u"3"_s));
        w.cmdSedeAccreditata_Click();
        // Only the chosen row changes: seat 2 becomes 3, seat 1 stays, and the selection remains
        // on row 2.
        QCOMPARE(sedi(a, u"B"_s, 9), u"1,3"_s);
        QCOMPARE(w.griglia()->row(), 2); // still the changed row
        scegliRiga(w, 2);                // now B-9 with seat 3
        a.ui.expectBox(u"Confermando l'operazione la sede specificata verrà rimossa. Procedere?"_s,
                       u"Cancellazione sede accreditata."_s, ui::Answer::Yes);
        w.cmdRimuoviSede_Click();
        QCOMPARE(sedi(a, u"B"_s, 9), u"1,null"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // 40000 exceeds 32767, the largest signed 16-bit value. The test checks both the stored code
    // in CorsiOperAtt and the code shown in grid column 2.
    void partyCodeAbove16BitsAddedIntact() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroATS(a));
        QVERIFY(a.db.insert(u"Componenti", {{u"GrupOpe", u"C"}, {u"Operatore", 40000}, {u"Componente", 5}}));
        frmComposizioneATS w(a.stato, a.servizi);
        a.ui.onModal(u"frmElencoAziende"_s, sceltaAzienda(u"C"_s, 40000));
        a.ui.onModal(u"SelComp"_s, sceltaSede(u"5"_s));
        w.cmdAggiungiEnte_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(sedi(a, u"C"_s, 40000), u"5"_s);
        QCOMPARE(w.griglia()->model()->value(1, 2).toInt(), 40000);
    }

    void failedWriteIsReportedAndChangesNothing() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroATS(a));
        QVERIFY(a.db.insert(u"CorsiOperAtt", {{u"NumDoma", 7},
                                              {u"GrupOpe", u"B"},
                                              {u"Operatore", 9},
                                              {u"Capofila", false},
                                              {u"Componente", 1}}));
        // These triggers abort every UPDATE and DELETE on CorsiOperAtt. The seat change and the
        // deletion both fail, each reports "La modifica non è stata salvata.", and B-9 keeps seat
        // 1.
        QVERIFY(a.db.exec(u"CREATE TRIGGER rifiuta BEFORE UPDATE ON CorsiOperAtt BEGIN "
                          u"SELECT RAISE(ABORT, 'rifiutato'); END"_s));
        QVERIFY(a.db.exec(u"CREATE TRIGGER rifiutaDel BEFORE DELETE ON CorsiOperAtt BEGIN "
                          u"SELECT RAISE(ABORT, 'rifiutato'); END"_s));
        frmComposizioneATS w(a.stato, a.servizi);
        scegliRiga(w, 1);
        a.ui.onModal(u"SelComp"_s, sceltaSede(u"2"_s));
        a.ui.expectBoxContaining(u"La modifica non è stata salvata."_s, {}, ui::Answer::Ok);
        w.cmdSedeAccreditata_Click();
        scegliRiga(w, 1);
        a.ui.expectBox(u"Confermi la rimozione della componente?"_s, u"Cancellazione"_s, ui::Answer::Yes);
        a.ui.expectBoxContaining(u"La modifica non è stata salvata."_s, {}, ui::Answer::Ok);
        w.cmdCancellaEnte_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(sedi(a, u"B"_s, 9), u"1"_s);
    }

    void rowGoneElsewhereIsAnError() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        // registroATS is not called, so no B-9 row exists in application 7, and both writes report
        // RowDeletedElsewhere instead of succeeding silently.
        const applicant::RigaATS riga{u"B"_s, 9, false, db::Value()};
        const db::Status st = applicant::ImpostaSedeAccreditata(a.de.CorsiDB(), 7, riga, 2);
        QCOMPARE(st.code, db::ErrorCode::RowDeletedElsewhere);
        QCOMPARE(applicant::EliminaComponenteATS(a.de.CorsiDB(), 7, riga).code,
                 db::ErrorCode::RowDeletedElsewhere);
    }

    void lockedApplicationIsReadOnly() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroATS(a));
        a.stato.DomandaBloccata = true;
        // The box appears while the form is being built, before any command runs.
        a.ui.expectBox(u"Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati"_s,
                       u"Sezione 2 - Piano Formativo di Area"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Exclamation);
        frmComposizioneATS w(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        for (const char16_t* n :
             {u"cmdAggiungiEnte", u"cmdCancellaEnte", u"cmdSedeAccreditata", u"cmdRimuoviSede"})
            QVERIFY(!w.findChild<QPushButton*>(QString::fromUtf16(n))->isEnabled());
        QCOMPARE(w.griglia()->model()->rowCount(), 1);
        // Nothing is written even when a command is run.
        w.cmdAggiungiEnte_Click();
        w.cmdCancellaEnte_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiOperAtt"_s).toInt(), 1);
        a.stato.PercorsoAiuto = a.db.path(); // any existing file stands for the help file
        w.cmdAiuto_Click();
        // The help command passes context 2500.
        QCOMPARE(a.ui.helpContexts(), QList<int>{2500});
    }
};
QD_TEST(TestComposizioneATS)

#include "tst_composizioneats.moc"
