/*
 * Tests the Corsi13 window's binding table (`legami()`) and its lists. They load a full edition
 * through the bindings and read it back, check that columns and data controls match, check the
 * load rules for counts, durations and yes/no pairs, and check how count boxes are read. They also
 * cover finding entries by code and description, showing stored codes the lists no longer offer,
 * the cleared sheet and which tab each control sits on. Each test builds an `Ambiente13` whose
 * `ok` must hold, opens a `Corsi13` on its `stato` and `servizi`, and most end on
 * `a.ui.allDone()`, which fails with `failures()` when the scripted message boxes did not play
 * out. `apriSu` edits the stored row of edition 0001 before the window reads it, so each data row
 * of a test starts from one stored edition.
 */
#include "TestRegistry.h"
#include "legacy/Corsi13.h"
#include "legacy/LegamiCorsi13.h"
#include "platform/ui/MaskedDateEdit.h"
#include "tst_corsi13_ambiente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using legacy::Corsi13;
using legacy::Edizione13;

namespace {

// An edition with a value of its own in every field the sheet shows, each offered by the lists.
Edizione13 edizionePiena() {
    // Each field is set to a value that differs from a blank edition, so the round trip can tell
    // when a control drops a field.
    Edizione13 e;
    e.corso = u"0009"_s;
    e.idMacrocorso = 1234567;
    e.denCorso = u"NOME EDIZIONE"_s;
    e.denSottotitolo = u"Sottotitolo"_s;
    e.codAsse = u"3"_s;
    e.desAsse = u"ASSE TRE"_s;
    e.codMisura = u"01"_s;
    e.desMisura = u"MOBILITA"_s;
    e.codAzione = u"01"_s;
    e.desAzione = u"TIROCINIO"_s;
    e.codStato = u"DE"_s;
    e.desStato = u"GERMANIA"_s;
    e.codDest = u"7"_s;
    e.desDest = u"GIOVANI"_s;
    e.codCert = u"1"_s;
    e.desCert = u"FREQUENZA"_s;
    e.gi = true;
    e.sl = true;
    e.pre = true;
    // The fourth count equals the sum of the first three (12 + 1 + 2 = 15). With `gi` true the
    // second box counts, so the loaded total matches and the edition compares equal after the
    // round trip.
    e.numAll = {12, 1, 2, 15};
    e.durataAnnOre = 1234; // shown with its thousands point
    e.durataAnnOreFAD = 3;
    e.bando = u"BANDO 7"_s;
    e.autorita = u"AUTORITA"_s;
    e.misura = u"MISURA 2"_s;
    e.dataPresentazione = u"01/02/2025"_s;
    e.dataScadenza = u"28/02/2025"_s;
    // Odd k ticks a box and even k clears it (1, 3 and 5 on; 0, 2 and 4 off), so a checked and an
    // unchecked POC box both have to survive the trip.
    for (int k = 0; k < 6; ++k)
        e.setPoc(k, k % 2 == 1);
    e.estremiAccordo = u"ACCORDO 12"_s;
    return e;
}

// The sheet on a site without editions: nothing is loaded and no line is ever recomputed.
struct SchedaVuota {
    // The environment owns the database, shared state and services the window is built on, so it
    // must outlive `w`; members are destroyed in reverse order, so `w` goes first.
    Ambiente13 a;
    std::unique_ptr<Corsi13> w;
    SchedaVuota() {
        // Set before the window is constructed, because `Corsi13` receives `a.stato` in its
        // constructor.
        a.stato.SedeCorrente = u"3"_s;
        // When the environment failed, `w` stays null; every user checks `s.a.ok && s.w` before
        // touching it.
        if (a.ok)
            w = std::make_unique<Corsi13>(a.stato, a.servizi);
    }
};

// The stored row of edition 0001 after `modifica`, as the window loads it.
std::unique_ptr<Corsi13> apriSu(Ambiente13& a, const QString& modifica) {
    // `modifica` is a SET list spliced into the UPDATE on edition 0001. An empty one leaves the
    // seeded row as it is, and a failed UPDATE returns nullptr, which each caller catches with
    // `QVERIFY(w)`.
    if (!modifica.isEmpty() && !a.db.exec(u"UPDATE CorsiProp SET "_s + modifica +
                                          u" WHERE SedeInteressata = 1 AND Corso = '0001'"_s))
        return nullptr;
    return std::make_unique<Corsi13>(a.stato, a.servizi);
}

} // namespace

// The earlier sheet's binding table and lists.
class TestLegamiCorsi13 : public QObject {
    Q_OBJECT

private slots:
    // An edition with a value in every field fills every data control and reads back identical;
    // what the sheet shows is unchanged against it.
    void roundTrip() {
        // The empty site keeps the window from loading a row of its own, so what the controls show
        // comes only from `riga`.
        SchedaVuota s;
        QVERIFY(s.a.ok && s.w);
        const Edizione13 e = edizionePiena();
        const ui::Record riga = legacy::recordEdizione13(e);
        // The row goes straight into the bindings, without the database, so only the binding table
        // is under test.
        s.w->legami().load(riga);
        // 1234 is shown as "1.234", with a point as the thousands separator.
        QCOMPARE(s.w->txtDurataOre[0]->text(), u"1.234"_s);
        QCOMPARE(s.w->cmbMacrocorso->currentText(), u"3-1  MACRO  1234567"_s);
        QCOMPARE(s.w->cmbDest->currentText(), u"7  GIOVANI"_s);
        QCOMPARE(s.w->lblCorso->text(), u"0009"_s);
        QCOMPARE(s.w->lblDenCorso->text(), u"NOME EDIZIONE"_s);
        // For each true flag, the SI box of its pair is ticked and the NO box left clear.
        QVERIFY(s.w->chkGISI->isChecked() && !s.w->chkGINO->isChecked());
        QVERIFY(s.w->chkSLSI->isChecked() && !s.w->chkSLNO->isChecked());
        QVERIFY(s.w->chkPreSI->isChecked() && !s.w->chkPreNo->isChecked());

        // `values()` yields each column the table writes. Comparing through `shownText` lets a
        // stored value and the control's text match when their types differ.
        const ui::ColumnValues valori = s.w->legami().values();
        for (const auto& [colonna, valore] : valori)
            QVERIFY2(ui::shownText(valore) == ui::shownText(riga(colonna)),
                     qPrintable(colonna + u": "_s + ui::shownText(valore) + u" / "_s +
                                ui::shownText(riga(colonna))));
        // `applicaValori13` fills a blank edition from the values. `corso` is copied over from
        // `e`, so the equality check rests on what the values carry.
        Edizione13 letta;
        legacy::applicaValori13(valori, letta);
        letta.corso = e.corso;
        QCOMPARE(letta, e);
        // Right after the load, the sheet must read as unchanged against the same row, or a save
        // prompt would appear without any edit.
        QVERIFY(!s.w->legami().changed(riga));
        QVERIFY2(s.a.ui.allDone(), qPrintable(s.a.ui.failures()));
    }

    // Every column the earlier sheet writes, bar the key, the constants and the total, has its
    // control in the table; every data control of the window is in it.
    void everyColumnHasItsControl() {
        SchedaVuota s;
        QVERIFY(s.a.ok && s.w);
        // Names are lower-cased on both sides so the check ignores case between the bound names
        // and `colonneEdizione13()`.
        QSet<QString> scritte;
        for (const auto& [colonna, valore] : s.w->legami().values())
            scritte << colonna.toLower();
        for (const QString& c : legacy::colonneEdizione13()) {
            // `static` builds the exclusion list once and not on every pass of the loop.
            static const QStringList fuori{
                u"numdoma"_s,   u"sedeinteressata"_s, u"corso"_s,     u"pfa"_s,      u"grupope"_s,
                u"operatore"_s, u"comporesp"_s,       u"codqualif"_s, u"percorso"_s, u"costototale"_s};
            if (!fuori.contains(c.toLower()))
                QVERIFY2(scritte.contains(c.toLower()), qPrintable(c));
        }
        // The control of every binding row; the list below must be a subset of it.
        QSet<QWidget*> legati;
        for (const ui::Binding& b : s.w->legami().rows())
            legati << b.control;
        // Only the SI box of each yes/no pair appears here. The two labels are bound as well, so
        // the loaded key and name reach them.
        for (QWidget* w : std::initializer_list<QWidget*>{s.w->cmbMacrocorso,     s.w->txtDenCorso,
                                                          s.w->txtDenSottotitolo, s.w->cmbAsse,
                                                          s.w->cmbMisura,         s.w->cmbAzione,
                                                          s.w->cmbSpeseViaggi,    s.w->cmbDest,
                                                          s.w->cmbCert,           s.w->txtNumAll[0],
                                                          s.w->txtNumAll[1],      s.w->txtNumAll[2],
                                                          s.w->txtNumAll[3],      s.w->txtDurataOre[0],
                                                          s.w->txtDurataOre[1],   s.w->chkGISI,
                                                          s.w->chkSLSI,           s.w->chkPreSI,
                                                          s.w->txtBando,          s.w->txtAutorita,
                                                          s.w->txtMisura,         s.w->mskDataPresentazione,
                                                          s.w->mskDataScadenza,   s.w->chkPOC[0],
                                                          s.w->chkPOC[1],         s.w->chkPOC[2],
                                                          s.w->chkPOC[3],         s.w->chkPOC[4],
                                                          s.w->chkPOC[5],         s.w->txtEstremiAccordo,
                                                          s.w->lblCorso,          s.w->lblDenCorso})
            QVERIFY2(legati.contains(w), qPrintable(w->objectName()));
    }

    // What the load shows of the counts, the durations and the pairs, whatever the stored
    // NumAll3 holds; the sheet then reads unchanged against the row it loaded.
    void loadRules_data() {
        // Each row is a SET list applied to the stored edition, followed by the expected text of
        // the second and fourth count boxes, the second duration box and which SL box is ticked.
        QTest::addColumn<QString>("modifica");
        QTest::addColumn<QString>("box2");
        QTest::addColumn<QString>("box3");
        QTest::addColumn<QString>("durata1");
        QTest::addColumn<QString>("coppiaSL"); // SI, NO or none ticked
        // GI off: the second box reads 0 and the total is recomputed to 11 from the other boxes,
        // not the stored 14.
        QTest::newRow("NO: the special-needs tutors read 0")
            << u"GI = 0, NumAll2 = 3, NumAll3 = 14"_s << u"0"_s << u"11"_s << u"2"_s << u"SI"_s;
        // GI stored as -1 counts as yes: the second box shows 3 and the total becomes 11 + 3 = 14.
        QTest::newRow("SI: they count")
            << u"GI = -1, NumAll2 = 3, NumAll3 = 11"_s << u"3"_s << u"14"_s << u"2"_s << u"SI"_s;
        QTest::newRow("a stale total is the sum")
            << u"NumAll3 = 99"_s << u"0"_s << u"11"_s << u"2"_s << u"SI"_s;
        // SL off ticks the NO box and shows 0 weeks for the second duration, even though 5 is
        // stored.
        QTest::newRow("no training activity: its weeks read 0")
            << u"SL = 0, DurataAnnOreFAD = 5"_s << u"0"_s << u"11"_s << u"0"_s << u"NO"_s;
        // Action '02' leaves both SL boxes clear and shows the stored 5 weeks unchanged.
        QTest::newRow("an action without training activity: neither box, its weeks as stored")
            << u"CodAzione = '02', DurataAnnOreFAD = 5"_s << u"0"_s << u"11"_s << u"5"_s << QString();
        // Null texts must load as empty boxes, not as a text such as "NULL".
        QTest::newRow("Null sub-title and agreement load empty")
            << u"DenSottotitolo = NULL, EstremiAccordo = NULL"_s << u"0"_s << u"11"_s << u"2"_s << u"SI"_s;
    }
    void loadRules() {
        QFETCH(QString, modifica);
        QFETCH(QString, box2);
        QFETCH(QString, box3);
        QFETCH(QString, durata1);
        QFETCH(QString, coppiaSL);
        Ambiente13 a;
        QVERIFY(a.ok);
        const auto w = apriSu(a, modifica);
        QVERIFY(w);
        QCOMPARE(w->txtNumAll[2]->text(), box2);
        QCOMPARE(w->txtNumAll[3]->text(), box3);
        QCOMPARE(w->txtDurataOre[1]->text(), durata1);
        QCOMPARE(w->chkSLSI->isChecked(), coppiaSL == u"SI");
        QCOMPARE(w->chkSLNO->isChecked(), coppiaSL == u"NO");
        // The second count box is enabled only when it shows a non-zero count, which happens only
        // with GI on.
        QCOMPARE(w->txtNumAll[2]->isEnabled(), box2 != u"0");
        if (modifica.contains(u"NULL"))
            QVERIFY(w->txtDenSottotitolo->text().isEmpty() && w->txtEstremiAccordo->text().isEmpty());
        Edizione13 letta;
        // The stored row is read back independently. What the load showed, including the zeroed
        // and recomputed boxes, must not count as a change against it, or opening an edition would
        // already mark it modified.
        QVERIFY(legacy::LeggiEdizione13(a.de.CorsiDB(), 7, 1, u"0001"_s, letta).ok());
        QVERIFY(!w->legami().changed(legacy::recordEdizione13(letta)));
        QVERIFY(w->CorsoInvariato());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // An action without training activity: a save of another change keeps the stored weeks.
    void storedTrainingWeeksSurviveSave() {
        Ambiente13 a;
        QVERIFY(a.ok);
        // SL off and action '02' together, with 5 weeks stored.
        const auto w = apriSu(a, u"CodAzione = '02', SL = 0, DurataAnnOreFAD = 5"_s);
        QVERIFY(w);
        // The action rule wins: the stored 5 weeks are shown, not the 0 that SL off alone gives.
        QCOMPARE(w->txtDurataOre[1]->text(), u"5"_s);
        // Editing an unrelated field makes the sheet dirty, so the save click writes the whole
        // edition.
        w->txtDenSottotitolo->setText(u"ALTRO"_s);
        w->cmdSalva->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(
            a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0001'"_s)
                .toString(),
            u"ALTRO"_s);
        // The weeks kept in the box are written back as 5 and not reset by the save.
        QCOMPARE(
            a.valore(u"SELECT DurataAnnOreFAD FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0001'"_s)
                .toInt(),
            5);
    }

    // A count box as the edition reads it: a decimal rounded half to even, an empty box 0. A
    // duration box first shows the number as a whole one ("#,###,##0"), and is read as shown.
    void countsAsWritten_data() {
        // `testo` goes into both a count box and a duration box. `numero` is the count that is
        // read, and `durata` both the duration's shown text and its read value.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("durata");
        // 14,5 rounds half to even down to 14 as a count. The duration box first formats it as a
        // whole number, showing 15, and is then read as 15.
        QTest::newRow("14,5 counts as 14") << u"14,5"_s << 14 << 15;
        // 1,5 rounds half to even up to 2 in both paths, so the two boxes agree.
        QTest::newRow("1,5 counts as 2") << u"1,5"_s << 2 << 2;
        // An empty count reads 0. The duration box stays empty, since the expected text below is
        // empty when `durata` is 0.
        QTest::newRow("empty counts as 0") << QString() << 0 << 0;
    }
    void countsAsWritten() {
        QFETCH(QString, testo);
        QFETCH(int, numero);
        QFETCH(int, durata);
        SchedaVuota s;
        QVERIFY(s.a.ok && s.w);
        // `edizioneScheda()` reads the controls as they stand, so no load or save is needed
        // between these steps.
        s.w->txtNumAll[0]->setText(testo);
        s.w->txtDurataOre[0]->setText(testo);
        QCOMPARE(s.w->edizioneScheda().numAll[0], numero);
        // The duration box's own text has already changed when it is read back, so the
        // reformatting happens when the text is set, not only at save.
        QCOMPARE(s.w->txtDurataOre[0]->text(), durata ? QString::number(durata) : QString());
        QCOMPARE(s.w->edizioneScheda().durataAnnOre, durata);
    }

    // Measure and action codes repeat across axes: the entry is the one with the edition's code and
    // description, the lists still offer the whole tables, and the save writes that entry's code.
    void entryByCodeAndDescription() {
        Ambiente13 a;
        QVERIFY(a.ok);
        // A fourth axis whose measure and action reuse codes 01 and 01, so those codes no longer
        // identify one entry alone.
        QVERIFY(a.db.insert(u"Asse"_s, {{u"CodAsse"_s, u"4"_s}, {u"DesAsse"_s, u"ASSE QUATTRO"_s}}));
        QVERIFY(a.db.insert(
            u"Misura"_s, {{u"CodAsse"_s, u"4"_s}, {u"CodMisura"_s, u"01"_s}, {u"DesMisura"_s, u"SCAMBI"_s}}));
        QVERIFY(a.db.insert(u"Azione"_s, {{u"CodAsse"_s, u"4"_s},
                                          {u"CodMisura"_s, u"01"_s},
                                          {u"CodAzione"_s, u"01"_s},
                                          {u"DesAzione"_s, u"VISITA STUDIO"_s},
                                          {u"Percorso"_s, u"Studio"_s},
                                          {u"DescDurata2"_s, u"Laboratorio"_s}}));
        // The action's destination link on the new axis.
        QVERIFY(a.db.insert(u"AzioneDestin"_s, {{u"CodAsse"_s, u"4"_s},
                                                {u"CodMisura"_s, u"01"_s},
                                                {u"CodAzione"_s, u"01"_s},
                                                {u"CodDest"_s, 8}}));
        // Only the stored axis changes; measure and action codes stay as stored.
        const auto w = apriSu(a, u"CodAsse = '4'"_s);
        QVERIFY(w);
        QCOMPARE(w->cmbMisura->currentText(), u"01  SCAMBI"_s);
        QCOMPARE(w->cmbAzione->currentText(), u"01  VISITA STUDIO"_s);
        // The path labels are filled from the chosen action's row, which shows that the axis 4
        // action was picked.
        QCOMPARE(w->lblPercorso->text(), u"Studio"_s);
        QCOMPARE(w->lblTipoPercorso->text(), u"Laboratorio"_s);
        // The action key joins the axis, measure and action codes with points.
        QCOMPARE(w->ChiaveAzione(), u"4.01.01"_s);
        QCOMPARE(w->cmbMisura->count(), 3); // the empty entry and both measures
        // The action list, like the measure list, is not narrowed to the chosen axis.
        QCOMPARE(w->cmbAzione->count(), 4);
        const Edizione13 e = w->edizioneScheda();
        QCOMPARE(e.codAsse, u"4"_s);
        QCOMPARE(e.codMisura, u"01"_s);
        QCOMPARE(e.desMisura, u"SCAMBI"_s);
        QCOMPARE(e.desAzione, u"VISITA STUDIO"_s);
        // Picking the matching entry during load must not count as an edit.
        QVERIFY(w->CorsoInvariato());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A stored code its list no longer offers is shown and said, the save keeps it, and the entry
    // goes when a choice above resets the list or the sheet is cleared: the lists offer only what
    // their tables hold.
    void unlistedCodeShownAndReported() {
        Ambiente13 a;
        QVERIFY(a.ok);
        // Scripted before the window opens, because the message is shown while the row loads. The
        // Ok answer lets the load go on.
        a.ui.expectBox(u"Il corso 0001 indica valori che gli elenchi non offrono più (Macrocorso, Attività, "
                       u"Azione, Tipologia Destinatari, Certificazione).\r\nScegliere le voci corrette prima "
                       u"di salvare."_s,
                       kCorsi, ui::Answer::Ok);
        // Three stored values the lists do not offer: certification 9, macro-course 999 and
        // measure '09'.
        const auto w = apriSu(a, u"CodCert = 9, idMacrocorso = 999, CodMisura = '09'"_s);
        QVERIFY(w);
        // An entry with no list row shows its code followed by two blanks, with no description.
        QCOMPARE(w->cmbCert->currentText(), u"9  "_s);
        QCOMPARE(w->cmbMisura->currentText(), u"09  "_s);
        // The lists stay enabled so the user can pick a valid entry.
        QVERIFY(w->cmbCert->isEnabled() && w->cmbMisura->isEnabled());
        QCOMPARE(w->cmbMacrocorso->currentData().toString(), u"999"_s);
        const Edizione13 e = w->edizioneScheda();
        QCOMPARE(e.codCert, u"9"_s);
        QCOMPARE(e.codMisura, u"09"_s);
        // The destination keeps its stored code 8 when the sheet is read.
        QCOMPARE(e.codDest, u"8"_s);
        QCOMPARE(e.idMacrocorso, 999);
        QVERIFY(w->CorsoInvariato());
        // Choosing the empty axis rebuilds the measure and action lists, and the added entry for
        // '09' goes with them.
        w->cmbAsse->setCurrentIndex(0);
        QCOMPARE(w->cmbMisura->count(), 2);
        QCOMPARE(w->cmbAzione->count(), 3);
        // Clearing rebuilds the certification and macro-course lists, dropping their added entries
        // as well.
        w->PulisciScheda();
        QCOMPARE(w->cmbCert->count(), 3);
        QCOMPARE(w->cmbCert->currentIndex(), 0);
        QCOMPARE(w->cmbMacrocorso->count(), 4);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The cleared sheet: " ---- ", every count and duration 0, no pair answered, every list on its
    // empty entry, no action key.
    void clearedSheet() {
        Ambiente13 a;
        QVERIFY(a.ok);
        // Built directly on the environment's default site, without the empty-site helper.
        Corsi13 w(a.stato, a.servizi);
        w.PulisciScheda();
        // " ---- " stands in for the key when no edition is loaded.
        QCOMPARE(w.lblCorso->text(), u" ---- "_s);
        QVERIFY(w.lblDenCorso->text().isEmpty() && w.txtDenCorso->text().isEmpty());
        for (QLineEdit* b : w.txtNumAll)
            QCOMPARE(b->text(), u"0"_s);
        for (QLineEdit* b : w.txtDurataOre)
            QCOMPARE(b->text(), u"0"_s);
        for (QCheckBox* c : {w.chkGISI, w.chkGINO, w.chkSLSI, w.chkSLNO, w.chkPreSI, w.chkPreNo})
            QVERIFY2(!c->isChecked(), qPrintable(c->objectName()));
        for (QComboBox* c :
             {w.cmbMacrocorso, w.cmbAsse, w.cmbMisura, w.cmbAzione, w.cmbSpeseViaggi, w.cmbDest, w.cmbCert})
            QVERIFY2(c->currentIndex() == 0 && c->currentText().isEmpty(), qPrintable(c->objectName()));
        // With no action chosen, the destination list holds only its empty entry.
        QCOMPARE(w.cmbDest->count(), 1);
        QVERIFY(w.mskDataPresentazione->isEmpty() && w.mskDataScadenza->isEmpty());
        QVERIFY(w.ChiaveAzione().isEmpty());
        // The path-type label goes back to its default text, not to empty.
        QCOMPARE(w.lblTipoPercorso->text(), u"Attività formativa"_s);
        // Clearing also empties the current edition in the shared state, which other windows may
        // read.
        QCOMPARE(a.stato.CorsoCorrente, QString());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Each control lies on the tab that the checks turn to when they put the focus on it.
    void controlsOnTheirTabs() {
        // Each tab index is paired with the object names expected on it. Array members such as
        // `txtNumAll[0]` are found under names like "txtNumAll_0".
        const std::pair<int, std::vector<const char16_t*>> tabella[] = {
            {0,
             {u"txtDenCorso", u"txtDenSottotitolo", u"cmbAsse", u"cmbMisura", u"cmbAzione", u"cmbSpeseViaggi",
              u"cmbMacrocorso"}},
            {1,
             {u"cmbCert", u"cmbDest", u"txtNumAll_0", u"txtNumAll_1", u"txtNumAll_2", u"txtNumAll_3",
              u"chkGISI", u"chkGINO"}},
            {2,
             {u"lblPercorso", u"lblTipoPercorso", u"chkSLSI", u"chkSLNO", u"txtDurataOre_0",
              u"txtDurataOre_1", u"chkPreSI", u"chkPreNo", u"FraPrec", u"txtBando", u"txtAutorita",
              u"txtMisura", u"mskDataPresentazione", u"mskDataScadenza"}},
            {3, {u"SpeseFlexGrid", u"lblTotale"}},
            {4,
             {u"GrdPartner", u"CmdInsPartner", u"CmdModPartner", u"CmdCancPartner", u"chkPOC_0", u"chkPOC_5",
              u"txtEstremiAccordo"}},
            {5, {u"GrdSoggetti", u"CmdInsSoggetto", u"CmdModSoggetto", u"CmdCancSoggetto"}},
        };
        SchedaVuota s;
        QVERIFY(s.a.ok && s.w);
        // There are exactly six tabs, matching the indexes 0 to 5 in the table.
        QCOMPARE(s.w->SSTab1->count(), 6);
        // `findChild` searches recursively by default. Each name must be found under its own tab
        // and under no other, so a control moved to another tab fails twice.
        for (const auto& [scheda, controlli] : tabella)
            for (const char16_t* c : controlli)
                for (int i = 0; i < 6; ++i)
                    QVERIFY2(bool(s.w->SSTab1->widget(i)->findChild<QWidget*>(QString::fromUtf16(c))) ==
                                 (i == scheda),
                             qPrintable(QString::fromUtf16(c) + u" / scheda "_s + QString::number(i)));
    }
};

// The moc output is included at the end because the Q_OBJECT class is declared in this .cpp file.
QD_TEST(TestLegamiCorsi13)
#include "tst_legamicorsi13.moc"
