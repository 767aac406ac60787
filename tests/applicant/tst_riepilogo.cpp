/*
 * Exercises the application summary window frmRiepDomanda and the companies window
 * frmAziendeInteressate over an AmbienteDomanda fixture. The tests check the totals they compute
 * from CorsiProp, the header fields read from Domande, the lock on a transmitted application, and
 * how a save reacts to a row changed or deleted through another connection. aggiungiEdizioni seeds
 * the course editions, and testo reads a field whatever its widget type. Message boxes are queued
 * with expectBox before the step that shows them, and modal runs go through a.ui.onModal handlers
 * that drive the dialog and return ScriptedUi::OwnResult so that the dialog's own result is
 * compared. Several tests also check that the shared a.de.rsQryDomande() recordset is closed once
 * the window is done.
 */
#include "AmbienteDomanda.h"
#include "TestRegistry.h"
#include "applicant/frmAziendeInteressate.h"
#include "applicant/frmRiepDomanda.h"
#include "platform/db/Guarded.h"
#include "platform/db/Recordset.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using applicant::frmAziendeInteressate;
using applicant::frmRiepDomanda;
using testsupport::ScriptedUi;

namespace {

// Two editions of application 7 (and one of another application that must not count).
bool aggiungiEdizioni(AmbienteDomanda& a) {
    // For application 7 the expected totals are 2 courses, 12 + 4 = 16 students and 1000.25 +
    // 234.25 = 1234.50; the third row belongs to application 8, and its 99 students and 1e6 cost
    // would show in any total that ignored NumDoma. The && chain returns false at the first failed
    // insert and skips the rest.
    return a.db.insert(u"CorsiProp", {{u"NumDoma", 7},
                                      {u"SedeInteressata", 1},
                                      {u"Corso", u"0001"},
                                      {u"NumAll0", 12},
                                      {u"CostoTotale", 1000.25}}) &&
           a.db.insert(u"CorsiProp", {{u"NumDoma", 7},
                                      {u"SedeInteressata", 2},
                                      {u"Corso", u"0002"},
                                      {u"NumAll0", 4},
                                      {u"CostoTotale", 234.25}}) &&
           a.db.insert(u"CorsiProp", {{u"NumDoma", 8},
                                      {u"SedeInteressata", 1},
                                      {u"Corso", u"0001"},
                                      {u"NumAll0", 99},
                                      {u"CostoTotale", 1e6}});
}

// Looks first for a QLineEdit with the given object name and falls back to a QLabel, so the tests
// need not know which kind of widget shows each value.
QString testo(const QWidget& w, const char16_t* nome) {
    if (auto* t = w.findChild<QLineEdit*>(QString::fromUtf16(nome)))
        return t->text();
    return w.findChild<QLabel*>(QString::fromUtf16(nome))->text();
}

} // namespace

class TestRiepilogo : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the expected texts of the three totals, with or without application 7's
    // editions.
    void summaryTotals_data() {
        QTest::addColumn<bool>("edizioni");
        QTest::addColumn<QString>("corsi");
        QTest::addColumn<QString>("allievi");
        QTest::addColumn<QString>("spesa");
        // With no editions every total shows zero, and the cost still has two decimals after a
        // comma.
        QTest::newRow("no editions") << false << u"0"_s << u"0"_s << u"0,00"_s;
        // 1000.25 + 234.25 = 1.234,50.
        QTest::newRow("two editions") << true << u"2"_s << u"16"_s << u"1.234,50"_s;
    }
    void summaryTotals() {
        QFETCH(bool, edizioni);
        QFETCH(QString, corsi);
        QFETCH(QString, allievi);
        QFETCH(QString, spesa);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        if (edizioni)
            QVERIFY(aggiungiEdizioni(a));
        frmRiepDomanda f(a.stato, a.servizi);
        QCOMPARE(f.windowTitle(), u"Riepilogo dati della domanda (schede allegate)"_s);
        QCOMPARE(testo(f, u"txtTotCorsi"), corsi);
        QCOMPARE(testo(f, u"txtTotAllievi"), allievi);
        QCOMPARE(testo(f, u"txtTotSpesaCorsi"), spesa);
        // These header values come from the fixture's application row, not from CorsiProp.
        QCOMPARE(testo(f, u"lblGrOpePres"), u"A"_s);
        QCOMPARE(testo(f, u"lblOpePres"), u"123"_s);
        QCOMPARE(testo(f, u"lblProposta"), u"7"_s);
        QCOMPARE(testo(f, u"lblProv"), u"MI"_s);
        // Enabled because the application is not locked; summaryOfLockedApplicationWarns checks
        // the opposite.
        QVERIFY(f.findChild<QCheckBox*>(u"chk1"_s)->isEnabled());
        // The window keeps the applications recordset open while it is shown; after confirming,
        // the recordset must be closed and its filter cleared.
        QVERIFY(a.de.rsQryDomande().isOpen());

        // The handler clicks cmdConferma, which must accept the dialog.
        a.ui.onModal(u"frmRiepDomanda"_s, [](QDialog* d) {
            d->findChild<QWidget*>(u"cmdConferma"_s)->setFocus();
            QTest::mouseClick(d->findChild<QWidget*>(u"cmdConferma"_s), Qt::LeftButton);
            return ScriptedUi::OwnResult;
        });
        QCOMPARE(a.ui.showModal(&f), int(QDialog::Accepted));
        QVERIFY(!a.de.rsQryDomande().isOpen());
        QVERIFY(a.de.rsQryDomande().filter().isEmpty());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A total that cannot be read takes the window's error path and never shows as 0.
    void totalsErrorNeverShowsZero_data() {
        QTest::addColumn<bool>("riepilogo"); // the summary, else the companies window
        QTest::newRow("summary") << true;
        QTest::newRow("companies") << false;
    }
    void totalsErrorNeverShowsZero() {
        QFETCH(bool, riepilogo);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(aggiungiEdizioni(a));
        // Renaming CostoTotale makes the cost total unreadable while the other CorsiProp columns
        // stay.
        QVERIFY(a.db.exec(u"ALTER TABLE CorsiProp RENAME COLUMN CostoTotale TO CostoAltrove"_s));
        std::unique_ptr<QDialog> f;
        if (riepilogo) {
            // The summary loads in its constructor, so both error boxes are queued before it is
            // built: Retry fails again, and Cancel makes the window end itself with
            // RisultatoTermina once shown.
            a.ui.expectBoxContaining(u"Si è verificato un errore imprevisto"_s, {}, ui::Answer::Retry);
            a.ui.expectBoxContaining(u"Si è verificato un errore imprevisto"_s, {}, ui::Answer::Cancel);
            f = std::make_unique<frmRiepDomanda>(a.stato, a.servizi);
            a.ui.onModal(u"frmRiepDomanda"_s, [](QDialog*) {
                QCoreApplication::processEvents(); // the window ends itself once shown
                return ScriptedUi::OwnResult;
            });
            QCOMPARE(a.ui.showModal(f.get()), frmRiepDomanda::RisultatoTermina);
        } else {
            // The companies window reports the failure with a single OK box about the database
            // connection, and CaricaRiepilogo returns false.
            a.ui.expectBox(u"Si è verificato un errore di connessione con la base dati.\r\n"
                           u"Al fine di tutelare l'integrità dei dati, si rende necessario riavviare "
                           u"l'applicativo."_s,
                           u"Errore di accesso ai dati"_s, ui::Answer::Ok);
            // w keeps the derived type for calling CaricaRiepilogo, while f owns the window
            // through QDialog for the shared checks below.
            auto* w = new frmAziendeInteressate(a.stato, a.servizi);
            f.reset(w);
            QVERIFY(!w->CaricaRiepilogo());
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Both windows must leave the totals blank, not 0 or 0,00, after the failed read.
        QCOMPARE(testo(*f, u"txtTotSpesaCorsi"), QString());
        QCOMPARE(testo(*f, u"txtTotCorsi"), QString());
    }

    void summaryOfLockedApplicationWarns() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(aggiungiEdizioni(a));
        a.stato.DomandaBloccata = true;
        // The warning is queued inside the loop, so each of the two openings must show it again;
        // the totals still appear but chk1 is disabled.
        for (int volta = 0; volta < 2; ++volta) {
            a.ui.expectBox(u"Comunicazione già TRASMESSA\r\nNon sarà possibile modificarne i dati"_s,
                           u"Riepilogo Dati"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
            frmRiepDomanda f(a.stato, a.servizi);
            QCOMPARE(testo(f, u"txtTotSpesaCorsi"), u"1.234,50"_s);
            QVERIFY(!f.findChild<QCheckBox*>(u"chk1"_s)->isEnabled());
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void companiesLoadAndSave() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(aggiungiEdizioni(a));
        frmAziendeInteressate f(a.stato, a.servizi);
        QCOMPARE(f.windowTitle(), u"RIEPILOGO"_s);
        // Only Salva and Esci among the window's actions are visible; Primo, Inserisci, Elimina,
        // Aiuto and Vai stay hidden.
        QVERIFY(f.pulsante(u"Salva"_s)->isVisible());
        QVERIFY(f.pulsante(u"Esci"_s)->isVisible());
        for (const QString& k : {u"Primo"_s, u"Inserisci"_s, u"Elimina"_s, u"Aiuto"_s, u"Vai"_s})
            QVERIFY2(!f.pulsante(k)->isVisible(), qPrintable(k));

        // If a loaded value is wrong, the handler skips the save, so NumAddetti stays 15 and the
        // check after showModal fails.
        a.ui.onModal(u"frmAziendeInteressate"_s, [&a](QDialog* d) {
            auto* w = static_cast<frmAziendeInteressate*>(d);
            // Loaded at the first activation.
            if (testo(*w, u"lblProposta") != u"7"_s || testo(*w, u"txtTotSpesaCorsi") != u"1.234,50"_s ||
                testo(*w, u"txtTotCorsi") != u"2"_s || testo(*w, u"txNumAddetti") != u"15"_s ||
                !w->findChild<QRadioButton*>(u"optMedia"_s)->isChecked())
                return int(QDialog::Rejected);
            // 42 is typed and saved, which must show the success box; Esci then closes the dialog
            // Rejected.
            w->findChild<QLineEdit*>(u"txNumAddetti"_s)->setText(u"42"_s);
            a.ui.expectBox(u"Salvataggio effettuato con successo."_s, u"Salvataggio dati"_s, ui::Answer::Ok,
                           ui::Buttons::Ok, ui::Icon::Information);
            w->pulsante(u"Salva"_s)->trigger();
            w->pulsante(u"Esci"_s)->trigger();
            return ScriptedUi::OwnResult;
        });
        QCOMPARE(a.ui.showModal(&f), int(QDialog::Rejected));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT NumAddetti FROM Domande"_s).toInt(), 42);
        // The save stores 0 in DimAzienda even though the Media option was checked on loading,
        // while DenomPFP and LegNome keep their fixture values.
        QCOMPARE(a.valore(u"SELECT DimAzienda FROM Domande"_s).toString(), u"0"_s);
        // The designation the printed documents use stays.
        QCOMPARE(a.valore(u"SELECT DenomPFP FROM Domande"_s).toString(), u"A1, A2 e A3"_s);
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"ROSSI MARIO"_s);
    }

    void companiesWithNullEmployeesAndNoEditions() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        // A NULL NumAddetti must show as 0, and a DimAzienda of '0' checks none of the four size
        // options; saving then writes 0, not NULL.
        QVERIFY(a.db.exec(u"UPDATE Domande SET NumAddetti=NULL, DimAzienda='0'"_s));
        frmAziendeInteressate f(a.stato, a.servizi);
        QVERIFY(f.CaricaRiepilogo());
        QCOMPARE(testo(f, u"txNumAddetti"), u"0"_s);
        QCOMPARE(testo(f, u"txtTotCorsi"), u"0"_s);
        QCOMPARE(testo(f, u"txtTotAllievi"), u"0"_s);
        QCOMPARE(testo(f, u"txtTotSpesaCorsi"), u"0,00"_s);
        for (const char16_t* o : {u"optMicro", u"optPiccola", u"optMedia", u"optGrande"})
            QVERIFY(!f.findChild<QRadioButton*>(QString::fromUtf16(o))->isChecked());
        QVERIFY(f.SalvaRiepilogo());
        QCOMPARE(a.valore(u"SELECT NumAddetti FROM Domande"_s).toInt(), 0);
        QVERIFY(!a.valore(u"SELECT NumAddetti FROM Domande"_s).isNull());
    }

    // "Esci" right away writes nothing, and a locked application cannot be saved.
    void companiesLockedAndLeaving() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        a.stato.DomandaBloccata = true;
        // Locked: the warning is shown while the window is built; Salva stays visible but
        // disabled, and Frame1 is disabled too.
        a.ui.expectBox(u"Domanda già inviata alla Regione\r\nNon sarà possibile modificare i dati\r\n"
                       u"dell'elenco Aziende Interessate"_s,
                       u"Sezione 2 - Aziende Interessate"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Exclamation);
        frmAziendeInteressate f(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(f.pulsante(u"Salva"_s)->isVisible());
        QVERIFY(!f.pulsante(u"Salva"_s)->isEnabled());
        QVERIFY(!f.findChild<QWidget*>(u"Frame1"_s)->isEnabled());
        a.ui.onModal(u"frmAziendeInteressate"_s, [](QDialog* d) {
            auto* w = static_cast<frmAziendeInteressate*>(d);
            // Calls the toolbar handler directly, past the disabled action, to show that the
            // handler itself refuses to save; the fixture values M and 15 must survive.
            w->Toolbar_ButtonClick(u"Salva"_s);
            w->pulsante(u"Esci"_s)->trigger();
            return ScriptedUi::OwnResult;
        });
        a.ui.showModal(&f);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT DimAzienda FROM Domande"_s).toString(), u"M"_s);
        QCOMPARE(a.valore(u"SELECT NumAddetti FROM Domande"_s).toInt(), 15);
    }

    // Another workstation (a second connection) stores the company-size columns, or deletes the
    // application, before the first "Salva" or between two. A save that would write over the
    // change is refused with the error box, also after an earlier save of the window, and a row
    // gone is told as gone both times; Riprova is refused again, Annulla closes the window, and no
    // success is told.
    void companiesSaveKeepsItsReading_data() {
        // Each row gives the statement the other connection runs, the message it must produce, and
        // whether a successful save comes first.
        QTest::addColumn<QString>("altrove");
        QTest::addColumn<QString>("errore");
        QTest::addColumn<bool>("traDueSalvataggi");
        const QString cambia = u"UPDATE Domande SET NumAddetti=99, DimAzienda='G' WHERE NumDoma=7"_s;
        const QString cancella = u"DELETE FROM Domande WHERE NumDoma=7"_s;
        const QString cancellata = u"Impossibile trovare la riga per l'aggiornamento: è stata eliminata da "
                                   u"un'altra postazione dopo la lettura."_s;
        // A changed row uses the shared changed-elsewhere message; a deleted one uses cancellata,
        // in both timings.
        QTest::newRow("changed before the first save") << cambia << db::messageChangedElsewhere() << false;
        QTest::newRow("changed between two saves") << cambia << db::messageChangedElsewhere() << true;
        QTest::newRow("deleted before the first save") << cancella << cancellata << false;
        QTest::newRow("deleted between two saves") << cancella << cancellata << true;
    }
    void companiesSaveKeepsItsReading() {
        QFETCH(QString, altrove);
        QFETCH(QString, errore);
        QFETCH(bool, traDueSalvataggi);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        frmAziendeInteressate f(a.stato, a.servizi);
        // scritto carries the other connection's result out of the handler, since QVERIFY cannot
        // be used in a lambda that returns int.
        bool scritto = false;
        a.ui.onModal(u"frmAziendeInteressate"_s, [&](QDialog* d) {
            auto* w = static_cast<frmAziendeInteressate*>(d);
            // When asked, a first save must succeed, so the refusal below is checked also after
            // the window has already written once.
            if (traDueSalvataggi) {
                a.ui.expectBox(u"Salvataggio effettuato con successo."_s, u"Salvataggio dati"_s,
                               ui::Answer::Ok);
                w->pulsante(u"Salva"_s)->trigger();
            }
            scritto = a.db.exec(altrove);
            // Both changed and deleted rows are reported with the RowDeletedElsewhere number
            // followed by the case's own message; the same box is queued twice, answered Retry
            // then Cancel, since a retry is refused again.
            const QString rifiuto =
                u"Errore "_s + QString::number(db::errnum::RowDeletedElsewhere) + u'\n' + errore +
                u"\r\n\r\nSi è verificato un errore inaspettato durante l'aggiornamento del record.\r\n"
                u"Scegliere riprova per cercare di ripetere l'operazione, altrimenti annullare."_s;
            a.ui.expectBox(rifiuto, u"Accesso concorrente"_s, ui::Answer::Retry, ui::Buttons::RetryCancel,
                           ui::Icon::Exclamation);
            a.ui.expectBox(rifiuto, u"Accesso concorrente"_s, ui::Answer::Cancel, ui::Buttons::RetryCancel,
                           ui::Icon::Exclamation);
            w->pulsante(u"Salva"_s)->trigger();
            return ScriptedUi::OwnResult;
        });
        // Cancel closes the window Rejected.
        QCOMPARE(a.ui.showModal(&f), int(QDialog::Rejected));
        QVERIFY(scritto);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The other connection's work must survive: 99 and G after an update, no row after a
        // delete; either way the recordset ends closed.
        if (altrove.startsWith(u"UPDATE"_s)) {
            QCOMPARE(a.valore(u"SELECT NumAddetti FROM Domande"_s).toInt(), 99);
            QCOMPARE(a.valore(u"SELECT DimAzienda FROM Domande"_s).toString(), u"G"_s);
        } else {
            QCOMPARE(a.conta(u"Domande"_s), 0);
        }
        QVERIFY(!a.de.rsQryDomande().isOpen());
    }

    // A row deleted meanwhile: the error box; Cancel closes the window without a confirmation.
    void companiesSaveErrorCancel() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        frmAziendeInteressate f(a.stato, a.servizi);
        QVERIFY(f.CaricaRiepilogo());
        // The row is deleted after loading, so the save finds nothing; the two boxes are matched
        // by different parts of the same refusal text.
        QVERIFY(a.db.exec(u"DELETE FROM Domande"_s));
        a.ui.expectBoxContaining(
            u"Scegliere riprova per cercare di ripetere l'operazione, altrimenti annullare."_s,
            u"Accesso concorrente"_s, ui::Answer::Retry);
        a.ui.expectBoxContaining(
            u"Si è verificato un errore inaspettato durante l'aggiornamento del record."_s,
            u"Accesso concorrente"_s, ui::Answer::Cancel);
        f.Toolbar_ButtonClick(u"Salva"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Cancel leaves the window Rejected and the applications recordset closed.
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(!a.de.rsQryDomande().isOpen());
    }
};
QD_TEST(TestRiepilogo)

#include "tst_riepilogo.moc"
