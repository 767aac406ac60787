#include "ProgrammaStampa.h"
#include "TestRegistry.h"
#include "courses/ElencoCorsi.h"
#include "legacy/Corsi13.h"
#include "legacy/SchedaSpese13.h"
#include "platform/db/Connection.h"
#include "tst_corsi13_ambiente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using legacy::Corsi13;

namespace {

const QString kEsci = u"Sono stati modificati uno o più dati del corso\r\nSalvare le modifiche ?"_s;
const QString kNessuno = u" Nessun corso \r\n Vuoi inserirne uno ? "_s;

// Enabled states of First, Previous, Next, Last, Go.
QString navigazione(const Corsi13& w) {
    QString out;
    for (QPushButton* b : {w.cmdFirst, w.cmdPrevious, w.cmdNext, w.cmdLast, w.cmdVai})
        out += b->isEnabled() ? u'1' : u'0';
    return out;
}

// Counts every write of an edition or of its expense lines, whoever makes it.
bool contaScritture(Ambiente13& a) {
    return a.db.exec(u"CREATE TABLE Scritture (n INTEGER)"_s) &&
           a.db.exec(u"CREATE TRIGGER ContaScritture AFTER UPDATE ON CorsiProp BEGIN INSERT INTO Scritture "
                     u"VALUES (1); END"_s) &&
           a.db.exec(u"CREATE TRIGGER ContaRighe AFTER UPDATE ON CorsiPropSpese BEGIN INSERT INTO Scritture "
                     u"VALUES (2); END"_s);
}

} // namespace

class TestCorsi13 : public QObject {
    Q_OBJECT

private slots:
    // The stored row fills every control as the load shows it.
    void loadFillsControls() {
        Ambiente13 a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE CorsiProp SET DenSottotitolo = NULL, EstremiAccordo = NULL, Bando = 'B1', "
                          u"DataPresentazione = '01/02/2025', pre = ? WHERE Corso = '0001'"_s,
                          {db::Value(true)}));
        Corsi13 w(a.stato, a.servizi);
        QVERIFY(!w.daChiudere());
        QCOMPARE(w.lblCorso->text(), u"0001"_s);
        QCOMPARE(w.lblDenCorso->text(), u"PRIMA"_s);
        QCOMPARE(w.txtDenSottotitolo->text(), QString()); // Null loads as empty
        QCOMPARE(w.cmbMacrocorso->currentText(), u"2-1  MACRO  12345"_s);
        QCOMPARE(w.cmbAsse->currentText(), u"3  ASSE TRE"_s);
        QCOMPARE(w.cmbMisura->currentText(), u"01  MOBILITA"_s);
        QCOMPARE(w.cmbAzione->currentText(), u"01  TIROCINIO"_s);
        QCOMPARE(w.cmbSpeseViaggi->currentText(), u"FR  FRANCIA"_s);
        QCOMPARE(w.cmbDest->currentText(), u"8  ADULTI"_s);
        QCOMPARE(w.cmbCert->currentText(), u"2  QUALIFICA"_s);
        QCOMPARE(w.lblPercorso->text(), u"Tirocinio"_s);
        QCOMPARE(w.lblTipoPercorso->text(), u"Attività formativa"_s);
        QCOMPARE(w.txtNumAll[0]->text(), u"10"_s);
        QCOMPARE(w.txtNumAll[3]->text(), u"11"_s);
        QVERIFY(w.chkGINO->isChecked() && !w.chkGISI->isChecked());
        QVERIFY(w.chkSLSI->isChecked() && !w.chkSLNO->isChecked());
        QCOMPARE(w.txtDurataOre[1]->text(), u"2"_s);
        QVERIFY(w.chkPreSI->isChecked());
        QCOMPARE(w.txtBando->text(), u"B1"_s);
        QVERIFY(w.chkPOC[0]->isChecked() && w.chkPOC[5]->isChecked() && !w.chkPOC[4]->isChecked());
        QCOMPARE(a.stato.CorsoCorrente, u"0001"_s);
        QCOMPARE(a.stato.IdMacrocorsoCorrente, 12345);
        QCOMPARE(a.stato.FiltroCorso, u"NumDoma=7 AND SedeInteressata=1 AND Corso = '0001'"_s);
        QVERIFY(w.CorsoInvariato());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Three editions: the buttons follow the position, an unchanged move writes nothing, a changed
    // one writes its edition (its columns, then its fixed columns), and "Vai" to a code no longer
    // stored stays.
    void navigation() {
        Ambiente13 a;
        QVERIFY(a.ok && contaScritture(a));
        Corsi13 w(a.stato, a.servizi);
        QCOMPARE(navigazione(w), u"00111"_s);
        w.cmdNext->click();
        QCOMPARE(w.lblCorso->text(), u"0002"_s);
        QCOMPARE(navigazione(w), u"11111"_s);
        w.cmdLast->click();
        QCOMPARE(w.lblCorso->text(), u"0003"_s);
        QCOMPARE(navigazione(w), u"11001"_s);
        w.cmdPrevious->click();
        w.cmdFirst->click();
        QCOMPARE(w.lblCorso->text(), u"0001"_s);
        QCOMPARE(a.conta(u"Scritture"_s), 0);

        w.txtDenSottotitolo->setText(u"CAMBIATO"_s);
        w.cmdNext->click();
        QCOMPARE(a.conta(u"Scritture"_s), 2);
        QCOMPARE(a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso = '0001'"_s).toString(),
                 u"CAMBIATO"_s);

        QVERIFY(a.db.exec(u"DELETE FROM CorsiProp WHERE Corso = '0003'"_s));
        w.setCorsoScelto(u"0003"_s);
        w.Naviga(u"Vai"_s);
        QCOMPARE(w.lblCorso->text(), u"0002"_s);
        QCOMPARE(navigazione(w), u"11001"_s); // two editions left, the second shown

        a.ui.onModal(u"EleCorsi"_s, [](QDialog* d) {
            auto* p = static_cast<courses::ElencoCorsi*>(d);
            p->lstAllCorsi()->setCurrentRow(0);
            p->cmdSele2_Click();
            return testsupport::ScriptedUi::OwnResult;
        });
        w.cmdVai->click();
        QCOMPARE(w.lblCorso->text(), u"0001"_s);
        QCOMPARE(a.conta(u"Scritture"_s), 2);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A failing check keeps the sheet where it is, with its message.
    void failingCheckStays() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        w.txtNumAll[0]->setText(u"15"_s);
        a.ui.expectBox(u"Il numero dei DESTINATARI massimo è pari a 14"_s, u"Verifica dati"_s,
                       ui::Answer::Ok);
        w.cmdNext->click();
        QCOMPARE(w.lblCorso->text(), u"0001"_s);
        QCOMPARE(w.SSTab1->currentIndex(), 1);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Locked: the warning, no insertion, nothing checked or written on any move or exit.
    void lockedWritesNothing() {
        Ambiente13 a;
        QVERIFY(a.ok && contaScritture(a));
        a.stato.DomandaBloccata = true;
        a.ui.expectBox(kBloccata, u"Sezione 3 - Corsi"_s, ui::Answer::Ok);
        Corsi13 w(a.stato, a.servizi);
        QVERIFY(!w.cmdInserisci->isEnabled() && !w.cmdSalva->isEnabled() && !w.cmdElimina->isEnabled());
        QVERIFY(w.cmdStampa->isEnabled());
        QVERIFY(!w.txtDenSottotitolo->isEnabled());
        w.txtNumAll[0]->setText(u"99"_s); // would fail the checks
        w.cmdNext->click();
        QCOMPARE(w.lblCorso->text(), u"0002"_s);
        w.cmdElimina_Click();
        QVERIFY(w.cmdEsci_Click());
        QCOMPARE(a.conta(u"Scritture"_s), 0);
        QCOMPARE(a.conta(u"CorsiProp"_s), 4);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A change the user can make brings the exit question; an untouched edition does not.
    void exitAsksOnlyOnChange_data() {
        QTest::addColumn<int>("modifica");
        QTest::newRow("untouched") << 0;
        QTest::newRow("subtitle") << 1;
        QTest::newRow("participant count") << 2;
        QTest::newRow("macrocourse") << 3;
    }
    void exitAsksOnlyOnChange() {
        QFETCH(int, modifica);
        Ambiente13 a;
        QVERIFY(a.ok && contaScritture(a));
        Corsi13 w(a.stato, a.servizi);
        if (modifica == 1)
            w.txtDenSottotitolo->setText(u"ALTRO"_s);
        else if (modifica == 2)
            w.txtNumAll[1]->setText(u"0"_s);
        else if (modifica == 3)
            w.cmbMacrocorso->setCurrentIndex(w.cmbMacrocorso->findData(u"123"_s));
        if (modifica != 0)
            a.ui.expectBox(kEsci, kCorsi, ui::Answer::Cancel);
        QCOMPARE(w.cmdEsci_Click(), modifica == 0);
        // No edition row is written; a typed count has already recomputed the lines.
        QCOMPARE(a.conta(u"Scritture"_s, u"n = 1"_s), 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A save or a move that writes the edition writes its fixed columns as well, whatever the row
    // held there; one that writes nothing leaves them.
    // A move or an exit that puts back the lines or the total of an edition left unsaved writes
    // them too.
    void fixedColumnsWrittenWithTheEdition_data() {
        QTest::addColumn<QString>("prima"); // "digita": a subtitle typed; "conteggio": a count typed;
                                            // "totale": a stored total the lines do not give
        QTest::addColumn<QString>("comando");
        QTest::addColumn<bool>("scritta");
        QTest::newRow("typed, saved") << u"digita"_s << u"cmdSalva"_s << true;
        QTest::newRow("typed, moved") << u"digita"_s << u"cmdNext"_s << true;
        QTest::newRow("unchanged, saved") << QString() << u"cmdSalva"_s << false;
        QTest::newRow("unchanged, moved") << QString() << u"cmdNext"_s << false;
        QTest::newRow("unchanged, exit") << QString() << u"cmdEsci"_s << false;
        QTest::newRow("total put back, moved") << u"totale"_s << u"cmdNext"_s << true;
        QTest::newRow("total put back, exit") << u"totale"_s << u"cmdEsci"_s << true;
        QTest::newRow("lines put back, exit without saving") << u"conteggio"_s << u"cmdEsci"_s << true;
    }
    void fixedColumnsWrittenWithTheEdition() {
        QFETCH(QString, prima);
        QFETCH(QString, comando);
        QFETCH(bool, scritta);
        Ambiente13 a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE CorsiProp SET CompoResp = 5, CodQualif = 'X', Percorso = 'N'"_s));
        if (prima == u"totale")
            QVERIFY(a.db.exec(
                u"UPDATE CorsiProp SET CostoTotale = 50 WHERE SedeInteressata = 1 AND Corso = '0001'"_s));
        QVERIFY(contaScritture(a));
        Corsi13 w(a.stato, a.servizi);
        if (prima == u"digita")
            w.txtDenSottotitolo->setText(u"NUOVO"_s);
        if (prima == u"conteggio") {
            w.txtNumAll[0]->setText(u"5"_s);
            a.ui.expectBox(kEsci, kCorsi, ui::Answer::No);
        }
        w.findChild<QPushButton*>(comando)->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT IFNULL(CompoResp, '-') || '/' || CodQualif || '/' || Percorso || ' ' || "
                          u"CostoTotale FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0001'"_s)
                     .toString(),
                 scritta ? u"-//S 100.0"_s : u"5/X/N 100.0"_s);
        QCOMPARE(a.conta(u"Scritture"_s) > 0, scritta);
        // The other editions are left as they are.
        QCOMPARE(a.conta(u"CorsiProp"_s, u"CompoResp = 5 AND CodQualif = 'X' AND Percorso = 'N'"_s),
                 scritta ? 3 : 4);
    }

    // Counts typed and then dropped at the exit: the lines and the total follow the stored counts
    // again.
    void droppedCountsRestoreLines() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        const QString totale =
            u"SELECT TotaleSpesa FROM CorsiPropSpese WHERE SedeInteressata = 1 AND Corso = '0001'"_s;
        w.txtNumAll[0]->setText(u"5"_s);
        QCOMPARE(a.valore(totale).toDouble(), 50.0);
        // The total as the master fee's change stores it, from the lines of the typed counts.
        QVERIFY(a.db.exec(
            u"UPDATE CorsiProp SET CostoTotale = 50 WHERE SedeInteressata = 1 AND Corso = '0001'"_s));
        a.ui.expectBox(kEsci, kCorsi, ui::Answer::No);
        QVERIFY(w.cmdEsci_Click());
        QCOMPARE(a.valore(totale).toDouble(), 100.0);
        QCOMPARE(
            a.valore(u"SELECT NumAll0 FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0001'"_s).toInt(),
            10);
        QCOMPARE(a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0001'"_s)
                     .toDouble(),
                 100.0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A write that fails and is given up closes the sheet: the typed counts are not stored, and the
    // lines follow the stored ones again.
    void abandonedWriteRestoresLines() {
        Ambiente13 a;
        QVERIFY(a.ok);
        // Only the write of the typed count fails.
        QVERIFY(a.db.exec(u"CREATE TRIGGER Rifiuta BEFORE UPDATE OF NumAll0 ON CorsiProp BEGIN SELECT "
                          u"RAISE(ABORT, 'disco pieno'); END"_s));
        Corsi13 w(a.stato, a.servizi);
        const QString totale =
            u"SELECT TotaleSpesa FROM CorsiPropSpese WHERE SedeInteressata = 1 AND Corso = '0001'"_s;
        w.txtNumAll[0]->setText(u"5"_s);
        QCOMPARE(a.valore(totale).toDouble(), 50.0);
        a.ui.expectBoxContaining(u"disco pieno"_s, u"AggQuery - Accesso concorrente"_s, ui::Answer::Cancel);
        w.cmdNext->click();
        QVERIFY(w.daChiudere());
        QCOMPARE(a.valore(totale).toDouble(), 100.0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // With a fault of the reference tables (an expense item missing from the list, or a Dest naming
    // no participant box) the lines cannot be computed: the save is refused with the fault named,
    // once, and the sheet keeps what was typed; leaving without a save then asks nothing more.
    void referenceFaultRefusesSaveAndKeepsSheet_data() {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("voce");
        QTest::newRow("missing item")
            << u"DELETE FROM CentroCostoSpesa"_s
            << u"La voce di spesa 1.1 manca dall'elenco delle voci: aggiornare le tabelle."_s;
        QTest::newRow("Dest naming no box")
            << u"UPDATE CentroCostoSpesa SET Dest = '9'"_s
            << u"La voce di spesa 1.1 indica una casella dei partecipanti che non esiste (\"9\"): aggiornare "
               u"le tabelle."_s;
    }
    void referenceFaultRefusesSaveAndKeepsSheet() {
        QFETCH(QString, guasto);
        QFETCH(QString, voce);
        Ambiente13 a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(guasto));
        // The load names it once: no retry mends it.
        a.ui.expectBox(voce + u"\r\nLe righe di spesa del corso non sono state ricalcolate dai partecipanti "
                              u"registrati."_s,
                       kCorsi, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        Corsi13 w(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w.lblCorso->text(), u"0001"_s);

        w.txtDenSottotitolo->setText(u"NUOVO"_s);
        a.ui.expectBox(voce + u"\r\nIl corso non è stato salvato: le modifiche restano a video."_s, kCorsi,
                       ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        w.cmdSalva->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!w.daChiudere());
        QCOMPARE(w.lblCorso->text(), u"0001"_s);
        QCOMPARE(w.txtDenSottotitolo->text(), u"NUOVO"_s);
        QCOMPARE(
            a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0001'"_s)
                .toString(),
            u"SOTTO"_s);

        a.ui.expectBox(kEsci, kCorsi, ui::Answer::No);
        QVERIFY(w.cmdEsci_Click());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The same fault met by a typed count, or by the expense tab on an edition without lines: named
    // once, with OK only; nothing is written and what was typed stays.
    void referenceFaultOnCountsAndTab_data() {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("voce");
        QTest::addColumn<bool>("scheda"); // the expense tab, else a typed count
        const QString mancante =
            u"La voce di spesa 1.1 manca dall'elenco delle voci: aggiornare le tabelle."_s;
        const QString casella = u"La voce di spesa 1.1 indica una casella dei partecipanti che non esiste "
                                u"(\"9\"): aggiornare le tabelle."_s;
        for (bool scheda : {false, true}) {
            const QByteArray strada = scheda ? "expense tab, " : "typed count, ";
            QTest::newRow(strada + "missing item") << u"DELETE FROM CentroCostoSpesa"_s << mancante << scheda;
            QTest::newRow(strada + "Dest naming no box")
                << u"UPDATE CentroCostoSpesa SET Dest = '9'"_s << casella << scheda;
        }
    }
    void referenceFaultOnCountsAndTab() {
        QFETCH(QString, guasto);
        QFETCH(QString, voce);
        QFETCH(bool, scheda);
        Ambiente13 a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(guasto));
        const QString dove = u"SedeInteressata = 1 AND Corso = '0001'"_s;
        if (scheda)
            QVERIFY(a.db.exec(u"DELETE FROM CorsiPropSpese WHERE "_s + dove));
        else
            a.ui.expectBoxContaining(voce, kCorsi, ui::Answer::Ok);
        Corsi13 w(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(contaScritture(a));

        const QString esito =
            scheda
                ? u"Le righe di spesa del macrocorso non sono state copiate nel corso."_s
                : u"Le righe di spesa non sono state ricalcolate: i partecipanti digitati restano a video, "
                  u"non salvati."_s;
        a.ui.expectBox(voce + u"\r\n"_s + esito, kCorsi, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Exclamation);
        if (scheda)
            w.SSTab1->setCurrentIndex(3);
        else
            w.txtNumAll[0]->setText(u"5"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!w.daChiudere());
        QCOMPARE(w.txtNumAll[0]->text(), scheda ? u"10"_s : u"5"_s);
        QCOMPARE(a.conta(u"Scritture"_s), 0);
        QCOMPARE(a.conta(u"CorsiPropSpese"_s, dove), scheda ? 0 : 1);
    }

    // The expense tab gives a stored edition without lines its macrocourse's, computed at once, and
    // stores their total and the fixed columns with them: a save that then finds nothing changed
    // leaves a total that agrees with the lines.
    void expenseTabCopiesComputedLines() {
        Ambiente13 a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE CorsiProp SET CompoResp = 5, CodQualif = 'X', Percorso = 'N'"_s));
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPropSpese WHERE SedeInteressata = 1 AND Corso = '0001'"_s));
        Corsi13 w(a.stato, a.servizi);
        w.SSTab1->setCurrentIndex(3);
        // Macrocourse 12345: 2 hours at 20 for the stored 10 recipients.
        const QString stato =
            u"SELECT S.TotaleSpesa || ' ' || P.CostoTotale || ' ' || IFNULL(P.CompoResp, '-') || '/' || "
            u"P.CodQualif || '/' || P.Percorso FROM CorsiProp P JOIN CorsiPropSpese S ON S.Corso = P.Corso "
            u"AND "
            u"S.SedeInteressata = P.SedeInteressata WHERE P.SedeInteressata = 1 AND P.Corso = '0001'"_s;
        QCOMPARE(a.valore(stato).toString(), u"400.0 400.0 -//S"_s);
        QCOMPARE(w.lblTotale->text(), u"400"_s);
        // The other editions are left as they are.
        QCOMPARE(a.conta(u"CorsiProp"_s, u"CompoResp = 5"_s), 3);

        w.cmdSalva->click();
        QCOMPARE(a.valore(stato).toString(), u"400.0 400.0 -//S"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Deleting shows the next edition, else the previous, else the empty sheet; nothing of the
    // deleted edition stays.
    void deletion() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cmdNext->click();
        const auto elimina = [&] {
            a.ui.expectBox(u"Confermi cancellazione corso?"_s, kCorsi, ui::Answer::Yes);
            w.cmdElimina->click();
        };
        elimina(); // the middle one
        QCOMPARE(w.lblCorso->text(), u"0003"_s);
        elimina(); // the last one
        QCOMPARE(w.lblCorso->text(), u"0001"_s);
        QCOMPARE(navigazione(w), u"00000"_s);
        a.ui.expectBox(u"Confermi cancellazione corso?"_s, kCorsi, ui::Answer::Yes);
        a.ui.expectBox(kNessuno, kCorsi, ui::Answer::No);
        w.cmdElimina->click(); // the only one
        QCOMPARE(w.lblCorso->text(), u" ---- "_s);
        QVERIFY(w.InserimentoInCorso());
        QVERIFY(w.cmdInserisci->isEnabled() && !w.cmdElimina->isEnabled());
        for (const char16_t* t :
             {u"CorsiProp", u"CorsiPropSpese", u"PartnerIntermediario", u"SoggettiInteressati"})
            QCOMPARE(a.conta(QString::fromUtf16(t)), 1); // only site 2's edition
        // "No" to a new edition leaves the empty sheet open.
        QVERIFY(w.isVisible());
        QVERIFY(!w.daChiudere());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The first showing of a site without editions offers a new one: "Sì" starts it, once.
    void firstActivationOffersNewEdition() {
        Ambiente13 a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"3"_s;
        Corsi13 w(a.stato, a.servizi);
        QVERIFY(w.InserimentoInCorso() && !w.NuovoCorso());
        a.ui.expectBox(kNessuno, kCorsi, ui::Answer::Yes);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(w.NuovoCorso());
        QVERIFY(w.cmbMacrocorso->isEnabled());
        w.hide();
        w.show();
        QTest::qWait(20);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The expense tab's copy of the macrocourse's lines fails: the box names the step, Annulla
    // leaves the edition without lines; the next visit copies them.
    void expenseTabCopyFailure() {
        Ambiente13 a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPropSpese WHERE SedeInteressata = 1 AND Corso = '0001'"_s));
        QVERIFY(a.db.exec(u"CREATE TRIGGER guasto BEFORE INSERT ON CorsiPropSpese BEGIN SELECT RAISE(ABORT, "
                          u"'scrittura rifiutata'); END"_s));
        Corsi13 w(a.stato, a.servizi);
        a.ui.expectBoxContaining(u"scrittura rifiutata"_s, u"SSTab1_Click"_s, ui::Answer::Retry);
        a.ui.expectBoxContaining(u"scrittura rifiutata"_s, u"SSTab1_Click"_s, ui::Answer::Cancel);
        w.SSTab1->setCurrentIndex(3);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"CorsiPropSpese"_s, u"SedeInteressata = 1 AND Corso = '0001'"_s), 0);
        QCOMPARE(w.lblTotale->text(), u"0"_s);
        QVERIFY(a.db.exec(u"DROP TRIGGER guasto"_s));
        w.SSTab1->setCurrentIndex(0);
        w.SSTab1->setCurrentIndex(3);
        QCOMPARE(a.conta(u"CorsiPropSpese"_s, u"SedeInteressata = 1 AND Corso = '0001'"_s), 1);
        QCOMPARE(w.lblTotale->text(), u"400"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The training-activity pair and its weeks are never usable: not after a load, a tick of SI,
    // a macrocourse's copy or a new edition.
    void trainingActivityAlwaysDisabled() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        const auto spenti = [&] {
            return !w.chkSLSI->isEnabled() && !w.chkSLNO->isEnabled() && !w.txtDurataOre[1]->isEnabled();
        };
        QVERIFY(w.chkSLSI->isChecked());
        QVERIFY(spenti());
        w.chkSLNO->setChecked(true);
        w.chkSLSI->setChecked(true);
        QVERIFY(spenti());
        w.cmdNext->click();
        QVERIFY(spenti());
        w.cmdInserisci->click();
        QVERIFY(w.NuovoCorso());
        w.cmbMacrocorso->setCurrentIndex(w.cmbMacrocorso->findData(u"123"_s));
        QVERIFY(spenti());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The route labels keep their last texts when the sheet is cleared, when no action is chosen and
    // when the chosen action has no row; clearing leaves the measure and action lists with their
    // empty entry only, and an axis offers the measures again.
    void routeLabelsAndClearedLists() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        QCOMPARE(w.lblPercorso->text(), u"Tirocinio"_s);
        w.cmbAzione->setCurrentIndex(0);
        QCOMPARE(w.lblPercorso->text(), u"Tirocinio"_s);
        w.cmbAzione->setCurrentIndex(w.cmbAzione->findText(u"02  VISITA"_s));
        QCOMPARE(w.lblPercorso->text(), u"Visita"_s);
        QCOMPARE(w.lblTipoPercorso->text(), u"non previsto"_s);
        QVERIFY(a.db.exec(u"DELETE FROM Azione WHERE CodAzione = '01'"_s));
        w.cmbAzione->setCurrentIndex(w.cmbAzione->findText(u"01  TIROCINIO"_s));
        QCOMPARE(w.ChiaveAzione(), u"3.01.01"_s);
        QCOMPARE(w.lblPercorso->text(), u"Visita"_s);
        w.PulisciScheda();
        QCOMPARE(w.lblPercorso->text(), u"Visita"_s);
        QCOMPARE(w.lblTipoPercorso->text(), u"non previsto"_s);
        QCOMPARE(w.cmbMisura->count(), 1);
        QCOMPARE(w.cmbAzione->count(), 1);
        QVERIFY(w.cmbMisura->currentText().isEmpty() && w.cmbAzione->currentText().isEmpty());
        w.cmbAsse->setCurrentIndex(w.cmbAsse->findText(u"3  ASSE TRE"_s));
        QCOMPARE(w.cmbMisura->count(), 2);
        QCOMPARE(w.cmbMisura->currentIndex(), 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Under "DEBUG" a failed save shows "RESUME" before the flow's retry box, each time it fails;
    // a failed load shows "Resume - " and the failure before the anomaly box. Nothing repeats by
    // itself.
    void debugShowsResume() {
        Ambiente13 a;
        QVERIFY(a.ok);
        a.stato.Debug = true;
        const QString debug = u"Messaggio visibile solo in debug"_s;
        {
            QVERIFY(a.db.exec(u"CREATE TRIGGER Rifiuta BEFORE UPDATE ON CorsiProp BEGIN SELECT RAISE(ABORT, "
                              u"'disco pieno'); END"_s));
            Corsi13 w(a.stato, a.servizi);
            w.txtDenSottotitolo->setText(u"ALTRO"_s);
            for (ui::Answer risposta : {ui::Answer::Retry, ui::Answer::Cancel}) {
                a.ui.expectBox(u"RESUME"_s, debug, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
                a.ui.expectBoxContaining(u"disco pieno"_s, u"AggQuery - Accesso concorrente"_s, risposta);
            }
            w.cmdSalva->click();
            QVERIFY(w.daChiudere());
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(a.db.exec(u"DROP TRIGGER Rifiuta"_s));
        }
        Corsi13 w(a.stato, a.servizi);
        QVERIFY(a.db.exec(u"DROP TABLE Certif"_s));
        a.ui.expectBoxContaining(u"Resume - "_s, debug, ui::Answer::Ok);
        a.ui.expectBoxContaining(u"presenta delle anomalie"_s, u"Anomalia del corso"_s, ui::Answer::No);
        a.ui.expectBoxContaining(u"scegliere riprova"_s, u"AggControl"_s, ui::Answer::Cancel);
        w.cmdNext->click();
        QVERIFY(w.daChiudere());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // An edition that cannot be read: "Yes" deletes exactly that edition with its dependent rows;
    // "No" and Cancel close the sheet, never the program.
    void anomalyDeletesOnlyThatEdition() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        // The view the load reads no longer works.
        QVERIFY(a.db.exec(u"DROP TABLE Certif"_s));
        const QString anomalia = u"Il corso che si sta cercando di visualizzare presenta delle anomalie."_s;
        a.ui.expectBoxContaining(anomalia, u"Anomalia del corso"_s, ui::Answer::Yes);
        a.ui.expectBoxContaining(anomalia, u"Anomalia del corso"_s, ui::Answer::No);
        a.ui.expectBoxContaining(u"scegliere riprova per ritentare l'operazione."_s, u"AggControl"_s,
                                 ui::Answer::Cancel);
        w.cmdNext->click();
        for (const char16_t* t :
             {u"CorsiProp", u"CorsiPropSpese", u"PartnerIntermediario", u"SoggettiInteressati"}) {
            QCOMPARE(a.conta(QString::fromUtf16(t), u"Corso = '0002'"_s), 0);
            QCOMPARE(a.conta(QString::fromUtf16(t)), 3);
        }
        QVERIFY(w.daChiudere());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The draft print writes the shown edition's sheet, expenses, one page per partner
    // intermediary and per subject, and confirms only a print that succeeded.
    void draftPrint() {
        Ambiente13 a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(
            u"INSERT INTO PartnerIntermediario (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, "
            u"Denominazione, Cod_Stato) VALUES (7, 'A', 123, 1, '0001', 'SECONDO', 'DE')"_s));
        // The headings read the application's protocol and the macrocourse's progressive.
        QVERIFY(a.db.exec(
            u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, IdProgetto) VALUES (7, 'A', 123, 44)"_s));
        QVERIFY(a.db.exec(u"UPDATE MacrocorsiProp SET IdMacrocorso = IdAttivita, NumProtocollo = 'P-44'"_s));
        const QString cartella = a.db.folder() + u"/"_s;
        a.stato.PercorsoProgramma = cartella;
        a.stato.StampaPDF = false;
        a.stato.StampaSuFile = true;
        QVERIFY(testsupport::copiaModelli(cartella));
        Corsi13 w(a.stato, a.servizi);
        w.txtDenSottotitolo->setText(u"STAMPATO"_s);
        a.ui.onModal(u"ViewStam"_s, [](QDialog*) { return testsupport::ScriptedUi::OwnResult; });
        a.ui.expectBox(u"Stampa Bozza del Corso effettuata."_s, u"Stampa Corso"_s, ui::Answer::Ok);
        w.cmdStampa->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.TipoStampa, u"BOZZA CORSO"_s);
        QCOMPARE(QDir(cartella).entryList({u"*.odt"_s}, QDir::Files).size(), 5); // 2 partners, 1 subject
        QCOMPARE(a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso = '0001'"_s).toString(),
                 u"STAMPATO"_s);
        QCOMPARE(w.lblCorso->text(), u"0001"_s);

        // A template that cannot be read stops the print: no confirmation.
        for (const QString& f : QDir(cartella + u"templates"_s).entryList(QDir::Files))
            QFile::remove(cartella + u"templates/"_s + f);
        a.ui.onModal(u"ViewStam"_s, [](QDialog*) { return testsupport::ScriptedUi::OwnResult; });
        a.ui.expectBoxContaining(u"Impossibile leggere il modello di documento"_s,
                                 u"Errore in fase di stampa"_s, ui::Answer::Ok);
        w.cmdStampa->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.ui.shownTexts().count(u"Stampa Bozza del Corso effettuata."_s), 1);
    }

    // A new edition from macrocourses of 3, 5 and 7 digits: the defaults are copied, the edition
    // is stored under the next code with its total.
    void insertFromMacrocourse_data() {
        QTest::addColumn<int>("id");
        QTest::newRow("3 digits") << 123;
        QTest::newRow("5 digits") << 12345;
        QTest::newRow("7 digits") << 1234567;
    }
    void insertFromMacrocourse() {
        QFETCH(int, id);
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        w.cmdInserisci->click();
        QVERIFY(w.NuovoCorso());
        QCOMPARE(w.lblCorso->text(), u" ---- "_s);
        w.cmbMacrocorso->setCurrentIndex(w.cmbMacrocorso->findData(QString::number(id)));
        QCOMPARE(a.stato.IdMacrocorsoCorrente, id);
        QCOMPARE(w.txtDenCorso->text(), u"MACRO"_s);
        QCOMPARE(w.cmbAzione->currentText(), u"01  TIROCINIO"_s);
        QCOMPARE(w.cmbDest->currentText(), u"8  ADULTI"_s);
        QVERIFY(w.chkGISI->isChecked());
        w.txtNumAll[0]->setText(u"12"_s);
        w.txtNumAll[1]->setText(u"1"_s);
        w.chkSLNO->setChecked(true);
        w.chkPreNo->setChecked(true);
        a.ui.expectBox(
            u"Prime verifiche superate.\r\nOccorre ora completare la compilazione di tutte le schede."
            u"\r\nCorso inserito"_s,
            u"Inserimento Corso"_s, ui::Answer::Ok);
        w.cmdSalva->click();
        QVERIFY(!w.NuovoCorso());
        QVERIFY(w.CorsoInserito());
        QCOMPARE(w.lblCorso->text(), u"0005"_s);
        QCOMPARE(a.valore(u"SELECT idMacrocorso FROM CorsiProp WHERE Corso = '0005'"_s).toInt(), id);
        QCOMPARE(a.valore(u"SELECT NumAll3 FROM CorsiProp WHERE Corso = '0005'"_s).toInt(), 13);
        // The template's line, computed for 12 recipients, and its total stored as the edition's.
        QCOMPARE(a.conta(u"CorsiPropSpese"_s, u"Corso = '0005'"_s), 1);
        QCOMPARE(a.valore(u"SELECT TotaleSpesa FROM CorsiPropSpese WHERE Corso = '0005'"_s).toDouble(),
                 480.0);
        QCOMPARE(a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE Corso = '0005'"_s).toDouble(), 480.0);
        QCOMPARE(navigazione(w), u"11001"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The action ending in 13 lasts as long as its training activity: a new edition takes the
    // template's weeks of line 42-7 into both boxes and ticks SI; no weeks leave NO ticked. On a
    // locked application the choice changes no duration and writes nothing.
    void macrocourseDurations_data() {
        QTest::addColumn<QVariant>("settimane"); // invalid: the template has no line 42-7
        QTest::addColumn<bool>("bloccata");
        QTest::addColumn<QString>("durata0");
        QTest::addColumn<QString>("durata1");
        QTest::addColumn<bool>("si");
        QTest::newRow("5 weeks") << QVariant(5) << false << u"5"_s << u"5"_s << true;
        QTest::newRow("2.5 weeks, half to even") << QVariant(2.5) << false << u"2"_s << u"2"_s << true;
        QTest::newRow("0 weeks") << QVariant(0) << false << u"0"_s << u"0"_s << false;
        QTest::newRow("no line") << QVariant() << false << u"0"_s << u"0"_s << false;
        QTest::newRow("locked") << QVariant(5) << true << u"4"_s << u"2"_s << true;
    }
    void macrocourseDurations() {
        QFETCH(QVariant, settimane);
        QFETCH(bool, bloccata);
        QFETCH(QString, durata0);
        QFETCH(QString, durata1);
        QFETCH(bool, si);
        Ambiente13 a;
        QVERIFY(a.ok && contaScritture(a));
        const auto ins = [&](const QString& t, const QList<std::pair<QString, db::Value>>& c) {
            QVERIFY(a.db.insert(t, c));
        };
        ins(u"Asse"_s, {{u"CodAsse"_s, u"V.M"_s}, {u"DesAsse"_s, u"ASSE V"_s}});
        ins(u"Misura"_s,
            {{u"CodAsse"_s, u"V.M"_s}, {u"CodMisura"_s, u"03"_s}, {u"DesMisura"_s, u"MOBILITA"_s}});
        ins(u"Azione"_s, {{u"CodAsse"_s, u"V.M"_s},
                          {u"CodMisura"_s, u"03"_s},
                          {u"CodAzione"_s, u"13"_s},
                          {u"DesAzione"_s, u"STAGE"_s},
                          {u"Percorso"_s, u"Stage"_s},
                          {u"DescDurata2"_s, u"Attività formativa"_s}});
        ins(u"AzioneDestin"_s, {{u"CodAsse"_s, u"V.M"_s},
                                {u"CodMisura"_s, u"03"_s},
                                {u"CodAzione"_s, u"13"_s},
                                {u"CodDest"_s, 8}});
        QVERIFY(a.db.exec(u"UPDATE MacrocorsiProp SET CodAsse = 'V.M', CodMisura = '03', CodAzione = '13' "
                          u"WHERE IdAttivita = 123"_s));
        ins(u"MacrocorsiPropSpese"_s,
            {{u"IdAttivita"_s, 123}, {u"CodCentro"_s, 42}, {u"CodSpesa"_s, 6}, {u"Sett"_s, 9.0}});
        if (settimane.isValid())
            ins(u"MacrocorsiPropSpese"_s, {{u"IdAttivita"_s, 123},
                                           {u"CodCentro"_s, 42},
                                           {u"CodSpesa"_s, 7},
                                           {u"Sett"_s, settimane.toDouble()}});
        a.stato.DomandaBloccata = bloccata;
        if (bloccata)
            a.ui.expectBox(kBloccata, u"Sezione 3 - Corsi"_s, ui::Answer::Ok);
        Corsi13 w(a.stato, a.servizi);
        if (!bloccata) {
            w.cmdInserisci->click();
            QVERIFY(w.NuovoCorso());
        }
        w.cmbMacrocorso->setCurrentIndex(w.cmbMacrocorso->findData(u"123"_s));
        QCOMPARE(a.stato.IdMacrocorsoCorrente, 123);
        if (!bloccata)
            QCOMPARE(w.cmbAzione->currentText(), u"13  STAGE"_s);
        QCOMPARE(w.txtDurataOre[0]->text(), durata0);
        QCOMPARE(w.txtDurataOre[1]->text(), durata1);
        QCOMPARE(w.chkSLSI->isChecked(), si);
        QCOMPARE(w.chkSLNO->isChecked(), !si);
        QCOMPARE(a.conta(u"Scritture"_s), 0);
        QCOMPARE(a.conta(u"CorsiPropSpese"_s, u"Corso = '0005'"_s), 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A macrocourse whose defaults cannot be read copies nothing and keeps the sheet as it was.
    void unreadableMacrocourseCopiesNothing() {
        Ambiente13 a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE MacrocorsiProp SET CodStato = 'XX' WHERE IdAttivita = 123"_s));
        Corsi13 w(a.stato, a.servizi);
        w.cmdInserisci->click();
        a.ui.expectBoxContaining(u"XX"_s, kCorsi, ui::Answer::Ok);
        w.cmbMacrocorso->setCurrentIndex(w.cmbMacrocorso->findData(u"123"_s));
        QCOMPARE(w.cmbMacrocorso->currentIndex(), 0);
        QCOMPARE(a.stato.IdMacrocorsoCorrente, 0);
        QCOMPARE(w.txtDenCorso->text(), QString());
        QCOMPARE(w.cmbAsse->currentIndex(), 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Another workstation saved the edition meanwhile: an unchanged move keeps its change; a
    // changed save is refused, never written over it.
    void twoWorkstations() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        QVERIFY(a.db.exec(u"UPDATE CorsiProp SET DenSottotitolo = 'ALTRA' WHERE Corso = '0001'"_s));
        w.cmdNext->click();
        QCOMPARE(a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso = '0001'"_s).toString(),
                 u"ALTRA"_s);
        QVERIFY(a.db.exec(u"UPDATE CorsiProp SET DenSottotitolo = 'ALTRA' WHERE Corso = '0002'"_s));
        w.txtDenSottotitolo->setText(u"MIA"_s);
        // Offered to read again: "No" keeps what was typed on screen, unsaved.
        a.ui.expectBoxContaining(db::messageChangedElsewhere(), u"Accesso concorrente"_s, ui::Answer::No);
        w.cmdNext->click();
        QCOMPARE(w.lblCorso->text(), u"0002"_s);
        QCOMPARE(w.txtDenSottotitolo->text(), u"MIA"_s);
        QCOMPARE(a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso = '0002'"_s).toString(),
                 u"ALTRA"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};

QD_TEST(TestCorsi13)
#include "tst_corsi13.moc"
