/*
 * Tests the print engine's test-page driver, the legacy frame's sheet printers and one legacy data
 * read against a small course application. The anonymous Fixture builds a program folder with the
 * shipped templates and database rows for application 4711 with one edition. Each test builds it,
 * calls prepara, and then runs a MotoreStampa, a ViewStam window or a CorniceLegacy frame.
 * Expected message boxes are scripted on the fixture's ScriptedUi before the call and checked with
 * allDone afterward. Output is read back from PDFs through the poppler tools and from the frame's
 * lists of page files and saved documents. ContatorePagine is set before a printer to fix the
 * first page number and checked after it to see how far it moved.
 */
#include "ProgrammaStampa.h"
#include "TestPdf.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "legacy/DocumentiCornice.h"
#include "legacy/DocumentiDati.h"
#include "legacy/DocumentiLegacy.h"
#include "legacy/StampaProva.h"
#include "platform/db/Connection.h"
#include "printing/FinestreStampa.h"
#include "printing/MotoreStampa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::contieneInOrdine;
using testsupport::ScriptedUi;

namespace {

// An application with one edition (site 1, "0001", action 3.10IV.12.03.01) in a program folder
// holding the shipped templates.
struct Fixture : testsupport::ProgrammaStampa {
    // Every fixture starts with print type "BOZZA"; tests of the test-page driver overwrite it
    // with "CippaLippa" before they build the engine or the window.
    Fixture() { state.TipoStampa = u"BOZZA"_s; }

    // Fills the folder and database for application 4711 and opens it, returning false if any step
    // fails. The edition ties site 1 and course "0001" to macrocourse 77 and action 3.10IV/12/01,
    // the only action given a duration text; action 04 exists so that a test can switch the
    // edition to an action without one.
    bool prepara() {
        // The && chain short-circuits, so a failed copy or insert skips every later step and
        // prepara reports false.
        const bool ok =
            copiaModelli() && rigaDomanda() &&
            rigaMacrocorso(
                {{u"IdMacrocorso"_s, 77}, {u"ProgrAttivita"_s, u"3"_s}, {u"ProgrAccorp"_s, u"1"_s}}) &&
            rigaProvincia() &&
            db.insert(u"Azione", {{u"CodAsse", u"3.10IV"_s},
                                  {u"CodMisura", u"12"_s},
                                  {u"CodAzione", u"01"_s},
                                  {u"DesAzione", u"Tirocinio"_s},
                                  {u"Percorso", u"Tirocinio all'estero"_s},
                                  {u"DescDurata2", u"da 14 a 365 giorni"_s}}) &&
            db.insert(u"Azione", {{u"CodAsse", u"3.10IV"_s},
                                  {u"CodMisura", u"12"_s},
                                  {u"CodAzione", u"04"_s},
                                  {u"DesAzione", u"Altra azione"_s}}) &&
            rigaEdizione(1, u"0001"_s,
                         {{u"idMacrocorso"_s, 77},
                          {u"DenCorso"_s, u"Tirocinio a Lione"_s},
                          {u"CodAsse"_s, u"3.10IV"_s},
                          {u"CodMisura"_s, u"12"_s},
                          {u"CodAzione"_s, u"01"_s},
                          {u"NumAll0"_s, 12},
                          {u"NumAllSostLing"_s, 3},
                          {u"GI"_s, -1},
                          {u"chkPOC_3"_s, -1}});
        // apri runs last, once every row is in place.
        return ok && apri();
    }

    // The edition as the course loop reads it.
    legacy::Riga edizione() {
        // Reads application 4711's editions the way the print loop reads them; value(0) yields an
        // empty Riga rather than failing when none is found.
        const printing::Righe r = printing::leggiEdizioni(de.CorsiDB(), 4711);
        return r.righe.value(0);
    }

    // Lists only files, sorted by name, so counts and name filters see no folders and an order
    // that does not vary between runs.
    QStringList fileCartella(const QString& filtro) const {
        return QDir(cartella).entryList({filtro}, QDir::Files, QDir::Name);
    }
};

// The text of the page file the frame wrote last.
QString ultimaPagina(const legacy::CorniceLegacy& c) {
    // A frame that has written no page yet yields an empty string, which no expected text can
    // match.
    if (c.pagineScritte().isEmpty())
        return {};
    // -layout keeps table columns on their lines, and the final "-" sends pdftotext's text to
    // standard output.
    return testsupport::popplerOutput(u"pdftotext"_s, {u"-layout"_s, c.pagineScritte().last(), u"-"_s});
}

QString righeTesto(const QString& testo) {
    // Collapses every run of whitespace, line breaks included, to one blank, so expected phrases
    // can be written single-spaced whatever the PDF layout.
    return testo.simplified();
}

} // namespace

// Covers the test-page driver through the bare engine, the print window and the legacy frame,
// including PDF joining, the overwrite question, cancelling and a missing template.
class TestStampaProva : public QObject {
    Q_OBJECT
private slots:
    void driverMakesOneFourPagePdf() {
        Fixture f;
        QVERIFY(f.prepara());
        // "CippaLippa" is the print type whose template, templates/CippaLippa.html, the driver
        // fills.
        f.state.TipoStampa = u"CippaLippa"_s;
        f.ui.expectBox(u"E' stato creato il file "_s + f.pdf() + u"."_s, u"Compilazione File di stampa"_s,
                       ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        QList<int> mostrati;
        m.setAvanzamento([&mostrati](int n) { mostrati << n; });
        QVERIFY(!m.StampaProvaPdf()); // nothing lent yet: the print type does nothing
        // Lending the test-page driver to this engine is what lets the same call produce pages.
        legacy::installaStampaProva(m);
        QVERIFY(m.StampaProvaPdf());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        // The progress callback receives each page number once, in order, from 1 to 4.
        QCOMPARE(mostrati, (QList<int>{1, 2, 3, 4}));
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 4);
        for (int p = 1; p <= 4; ++p) {
            const QString testo = testsupport::pdfPageText(f.pdf(), p);
            // "( %1)" is the page number as the template prints it, so page 2 must show "( 2)".
            for (const QString& v : {u"( %1)"_s.arg(p), u"CippaLippa"_s, u"4711"_s, u"PAGINA DI PROVA"_s})
                QVERIFY2(testo.contains(v), qPrintable(u"page %1 lacks \"%2\":\n"_s.arg(p).arg(v) + testo));
            // A "<" left in the text would mean that a template placeholder was not filled.
            QVERIFY(!testo.contains(u"<"_s));
        }
        // The intermediate Pagina files are removed once they are joined into the PDF.
        QCOMPARE(f.fileCartella(u"Pagina*"_s), QStringList());
    }

    // The window runs the engine for the state's print type: one announcement box and a four-page
    // PDF.
    void printWindowRunsTheDriverForItsPrintType() {
        Fixture f;
        QVERIFY(f.prepara());
        f.state.TipoStampa = u"CippaLippa"_s;
        // The window's modal run is scripted; the driver is lent to the window's own engine before
        // the window is shown.
        f.ui.onModal(u"ViewStam"_s, [](QDialog*) { return ScriptedUi::OwnResult; });
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        printing::ViewStam v(f.state, f.services, nullptr);
        legacy::installaStampaProva(v.motore());
        f.ui.showModal(&v);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 4);
    }

    // Without StampaPDF the pages go to files (or the printer): nothing is joined or announced.
    void withoutPdfNothingIsJoinedNorAnnounced() {
        Fixture f;
        QVERIFY(f.prepara());
        f.state.StampaPDF = false;
        f.state.StampaSuFile = true;
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(!legacy::StampaProvaPdf(c));
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(!QFileInfo::exists(f.pdf()));
        // Four page documents, one for each page, told apart only by the trailing page number _1
        // to _4.
        const QStringList file = f.fileCartella(u"*_QD52VREL_*.odt"_s);
        QCOMPARE(file.size(), 4);
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(file.filter(u"_QD52VREL_%1.odt"_s.arg(n)).size(), 1);
    }

    void existingPdfIsReplacedOnlyWhenTheUserAgrees() {
        Fixture f;
        QVERIFY(f.prepara());
        {
            // Writes "la domanda stampata", 19 bytes, to stand for a PDF already printed for this
            // application.
            QFile vecchio(f.pdf());
            QVERIFY(vecchio.open(QIODevice::WriteOnly));
            vecchio.write("la domanda stampata");
        }
        const QString domanda =
            u"Il file "_s + f.pdf() + u" esiste già.\r\nSostituirlo con le pagine di prova?"_s;
        f.ui.expectBox(domanda, u"Compilazione File di stampa"_s, ui::Answer::No, ui::Buttons::YesNo,
                       ui::Icon::Question);
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        // Answering No returns false before any page is written, so the old file keeps its 19
        // bytes.
        QVERIFY(!legacy::StampaProvaPdf(c));
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(QFileInfo(f.pdf()).size(), 19);
        QVERIFY(c.pagineScritte().isEmpty());

        // The page files go with their folder once joined.
        QString cartellaPagine;
        // The page folder is captured at page 4, while it still exists, so that its removal after
        // joining can be checked.
        c.setAvanzamento([&c, &cartellaPagine](int n) {
            if (n == 4)
                cartellaPagine = c.cartellaPagine();
        });
        f.ui.expectBox(domanda, u"Compilazione File di stampa"_s, ui::Answer::Yes);
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        // Answering Yes writes and joins the four pages; afterwards the frame's page list is empty
        // again.
        QVERIFY(legacy::StampaProvaPdf(c));
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 4);
        QVERIFY(!cartellaPagine.isEmpty());
        QVERIFY(!QFileInfo::exists(cartellaPagine));
        QVERIFY(c.pagineScritte().isEmpty());
    }

    // "Annulla" of the print window: the driver ends without PDF and without message.
    void cancelledRunMakesNoPdf() {
        Fixture f;
        QVERIFY(f.prepara());
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        legacy::installaStampaProva(m);
        // Cancelling from the progress callback at page 2 stops the run. The engine still returns
        // true, yet no PDF is made and, since no box was scripted, allDone shows that none
        // appeared.
        m.setAvanzamento([&m](int n) {
            if (n == 2)
                m.annulla();
        });
        QVERIFY(m.StampaProvaPdf());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(!QFileInfo::exists(f.pdf()));
    }

    void missingTemplateStopsTheDriver() {
        Fixture f;
        QVERIFY(f.prepara());
        // Without the test-page template the very first page fails.
        QVERIFY(QFile::remove(f.cartella + u"templates/CippaLippa.html"_s));
        f.ui.expectBoxContaining(u"CippaLippa.html"_s, u"Errore in fase di stampa"_s, ui::Answer::Ok);
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(!legacy::StampaProvaPdf(c));
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        // The frame marks the run as interrupted, and the counter stays at 1, the page it was
        // trying to write.
        QVERIFY(c.StampaInterrotta);
        QCOMPARE(c.ContatorePagine, 1);
        QVERIFY(!QFileInfo::exists(f.pdf()));
    }
};
QD_TEST(TestStampaProva)

class TestDocumentiLegacy : public QObject {
    Q_OBJECT
private slots:
    // Operators of three groups for application 4711 are inserted in the order B, C, A, plus a row
    // of application 9 that must not print.
    void groupingListsTheLeadBodyFirst() {
        Fixture f;
        QVERIFY(f.prepara());
        QVERIFY(f.db.insert(u"Operatori",
                            {{u"GrupOpe", u"B"_s}, {u"Operatore", 2}, {u"Denominazione", u"Beta"_s}}));
        QVERIFY(f.db.insert(u"Operatori",
                            {{u"GrupOpe", u"A"_s}, {u"Operatore", 5}, {u"Denominazione", u"Alfa"_s}}));
        QVERIFY(f.db.insert(u"Operatori",
                            {{u"GrupOpe", u"C"_s}, {u"Operatore", 1}, {u"Denominazione", u"Gamma"_s}}));
        QVERIFY(f.db.insert(u"CorsiOperAtt", {{u"NumDoma", 4711},
                                              {u"GrupOpe", u"B"_s},
                                              {u"Operatore", 2},
                                              {u"Capofila", 0},
                                              {u"Componente", 0}}));
        QVERIFY(f.db.insert(u"CorsiOperAtt", {{u"NumDoma", 4711},
                                              {u"GrupOpe", u"C"_s},
                                              {u"Operatore", 1},
                                              {u"Capofila", 0},
                                              {u"Componente", 7}}));
        // Capofila -1 marks the lead body. A Componente of 0 prints as an empty box with no
        // number; any other value prints as a checked box followed by that value.
        QVERIFY(f.db.insert(u"CorsiOperAtt", {{u"NumDoma", 4711},
                                              {u"GrupOpe", u"A"_s},
                                              {u"Operatore", 5},
                                              {u"Capofila", -1},
                                              {u"Componente", 3}}));
        QVERIFY(f.db.insert(u"CorsiOperAtt",
                            {{u"NumDoma", 9}, {u"GrupOpe", u"Z"_s}, {u"Operatore", 9}, {u"Capofila", -1}}));
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        c.ContatorePagine = 1;
        legacy::StampaSchedaATS(c);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        // Blanks left out: the layout of a narrow cell may take them away.
        const QString testo = ultimaPagina(c).remove(u' ');
        // A-5 comes first although it was inserted last, with both boxes checked and component 3.
        // B follows with two empty boxes and nothing after them, then C with its member box
        // checked and 7.
        QVERIFY2(contieneInOrdine(testo, {u"A-5Alfa\u2612\u26123"_s, u"B-2Beta\u2610\u2610\n"_s,
                                          u"C-1Gamma\u2610\u26127"_s}),
                 qPrintable(testo));
        QVERIFY(!testo.contains(u"Z-9"_s));

        // Saved as a document, it keeps its own name.
        f.state.StampaPDF = false;
        f.state.StampaSuFile = true;
        // The second run saves to a file, whose name ends with the sheet's name and the counter's
        // value, 1.
        legacy::StampaSchedaATS(c);
        QCOMPARE(c.fileSalvati().size(), 1);
        QVERIFY2(c.fileSalvati().first().endsWith(u"_HW31TQ_1.odt"_s), qPrintable(c.fileSalvati().first()));
    }

    void checklistMarksItsThreeBoxes() {
        Fixture f;
        QVERIFY(f.prepara());
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        // The checklist for the fixture's application is expected with its first and third boxes
        // checked and the second, Documentazione, empty.
        legacy::StampaChecklist(c);
        const QString testo = righeTesto(ultimaPagina(c));
        QVERIFY2(contieneInOrdine(testo, {u"\u2612 Domanda compilata"_s, u"\u2610 Documentazione"_s,
                                          u"\u2612 Domanda firmata"_s}),
                 qPrintable(testo));
    }

    void frontPageLeavesMissingPartsEmpty() {
        Fixture f;
        QVERIFY(f.prepara());
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        // The front page prints the counter as "( 3)".
        c.ContatorePagine = 3;
        legacy::StampaFrontespizioB(c);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QString testo = righeTesto(ultimaPagina(c));
        QVERIFY2(contieneInOrdine(testo, {u"REGIONE LORVENIA"_s, u"Settore Formazione"_s,
                                          u"Via Roma 1 - Milano"_s, u"Ente Formazione Prova"_s, u"( 3)"_s}),
                 qPrintable(testo));
        QVERIFY(!testo.contains(u"<"_s));

        // No office for the province: said once, the placeholders print empty.
        QVERIFY(f.db.exec(u"DELETE FROM ProvinceLoghiIndir"_s));
        f.ui.expectBoxContaining(u"Nessun ufficio regionale per la provincia 015"_s,
                                 u"Errore in fase di stampa"_s, ui::Answer::Ok);
        legacy::StampaFrontespizioB(c);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QString senza = ultimaPagina(c);
        QVERIFY(!senza.contains(u"Settore"_s));
        QVERIFY(!senza.contains(u"<"_s));
    }

    void characteristicsMarkTheirFlags() {
        Fixture f;
        QVERIFY(f.prepara());
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        // The fixture's edition sets chkPOC_3 to -1, and of the ten items the sheet is expected to
        // check only the fourth.
        legacy::StampaCaratteristicheCorso(c, f.edizione());
        const QString testo = ultimaPagina(c);
        QStringList voci{u"0001"_s};
        // Items are numbered 1 to 10 from indices 0 to 9, so index 3 is "n. 4".
        for (int i = 0; i <= 9; ++i)
            voci << (i == 3 ? u"\u2612"_s : u"\u2610"_s) + u" Caratteristica specifica n. %1"_s.arg(i + 1);
        QVERIFY2(contieneInOrdine(righeTesto(testo), voci), qPrintable(testo));
    }

    // The description sheet is output after its numbering: its texts are cut at their pieces.
    void descriptionSheetIsOutputWithItsTexts() {
        Fixture f;
        QVERIFY(f.prepara());
        QString lungo;
        // Thirty distinct words such as "parola07 ", each nine characters long and written five
        // times: 150 words, or 1350 characters, in each text.
        for (int i = 0; i < 30; ++i)
            lungo += u"parola%1 "_s.arg(i, 2, 10, QChar(u'0')).repeated(5);
        // Motivaz_Corso gets the same text behind two leading blanks, Cont_Azio is emptied, and
        // chkB2_4 = -1 is expected to check item B2.4.
        QVERIFY(f.db.exec(u"UPDATE CorsiProp SET Motivaz_Corso=?, Cont_Azio=NULL, Profilo_In=?, chkB2_4=-1"_s,
                          {u"  "_s + lungo, lungo}));
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        c.ContatorePagine = 2;
        legacy::StampaDescrizioneCorso(c, f.edizione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        // The sheet writes one page file however many PDF pages it takes, and the counter ends on
        // its last page, 2 + pages - 1.
        QCOMPARE(c.pagineScritte().size(), 1);
        const int pagine = testsupport::pdfPageCount(c.pagineScritte().first());
        QCOMPARE(c.ContatorePagine, 2 + pagine - 1);
        const QString testo =
            righeTesto(testsupport::popplerOutput(u"pdftotext"_s, {c.pagineScritte().first(), u"-"_s}));
        // A piece of at most 100 characters, broken at a blank, holds 11 words of 8 letters.
        QVERIFY(testo.contains(u"parola10"_s));
        // The two texts hold 300 words, but only 19 pieces of 11 words, 209 in all, are expected,
        // so both are cut.
        QVERIFY2(testo.count(u"parola"_s) == 12 * 11 + 7 * 11, qPrintable(testo));
        QVERIFY2(testo.contains(u"\u2612 Voce B2.4"_s), qPrintable(testo));
        QVERIFY(testo.contains(u"\u2610 Voce B2.3"_s));
    }

    // Two topics fit on one page; ninety take three.
    void pageNumberedDocumentMovesTheCounter_data() {
        QTest::addColumn<int>("argomenti");
        QTest::addColumn<int>("pagine");
        QTest::newRow("one page") << 2 << 1;
        QTest::newRow("three pages") << 90 << 3;
    }
    void pageNumberedDocumentMovesTheCounter() {
        QFETCH(int, argomenti);
        QFETCH(int, pagine);
        Fixture f;
        QVERIFY(f.prepara());
        // Topic rows of plan 1 of the edition, each with 8 theory hours, 0 practice hours and 2.5
        // remote hours.
        for (int i = 1; i <= argomenti; ++i) {
            QVERIFY(f.db.insert(u"CorsiIter", {{u"NumDoma", 4711},
                                               {u"PFA", 1},
                                               {u"SedeInteressata", 1},
                                               {u"Corso", u"0001"_s},
                                               {u"Progre", i},
                                               {u"Argomento", u"Argomento %1"_s.arg(i)},
                                               {u"Ore_Teo", 8},
                                               {u"Ore_Pra", 0},
                                               {u"Ore_FAD", 2.5}}));
        }
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        // Starting at 5, a three-page sheet leaves the counter at 7.
        c.ContatorePagine = 5;
        legacy::StampaContenutiCorso(c, f.edizione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(c.ContatorePagine, 5 + pagine - 1);
        QCOMPARE(c.pagineScritte().size(), 1);
        const QString file = c.pagineScritte().first();
        QCOMPARE(testsupport::pdfPageCount(file), pagine);
        for (int p = 1; p <= pagine; ++p) {
            QStringList righe;
            for (const QString& r : testsupport::pdfPageText(file, p).split(u'\n')) {
                if (!r.trimmed().isEmpty())
                    righe << r.trimmed();
            }
            QVERIFY(!righe.isEmpty());
            // The last non-blank line of each page is its number: 5, 6 and 7 on pages 1 to 3.
            QCOMPARE(righe.last(), QString::number(4 + p));
        }
        const QString prima = righeTesto(testsupport::pdfPageText(file, 1));
        // The 0 practice hours print as "---" and 2.5 prints with a decimal comma, "2,5".
        QVERIFY2(prima.contains(u"Argomento 1 8 --- 2,5 Argomento 2"_s), qPrintable(prima));
    }

    // The counter is a 16-bit number: a document that would pass it says so and keeps it.
    void pageCounterDoesNotPassItsLimit() {
        Fixture f;
        QVERIFY(f.prepara());
        // Ninety topics, which take three pages in the test above.
        for (int i = 1; i <= 90; ++i) {
            QVERIFY(f.db.insert(u"CorsiIter", {{u"NumDoma", 4711},
                                               {u"PFA", 1},
                                               {u"SedeInteressata", 1},
                                               {u"Corso", u"0001"_s},
                                               {u"Progre", i},
                                               {u"Argomento", u"Argomento %1"_s.arg(i)}}));
        }
        f.ui.expectBox(u"6\r\nIl numero di pagina supera il limite di 32767."_s,
                       u"Errore in fase di stampa"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        // From 32766, three pages would reach 32768, past 32767. The box appears, the counter is
        // left at 32766, and the page file is still written.
        c.ContatorePagine = 32766;
        legacy::StampaContenutiCorso(c, f.edizione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(c.ContatorePagine, 32766);
        QCOMPARE(c.pagineScritte().size(), 1);
    }

    void contentsSheetsTypeTheirRows() {
        Fixture f;
        QVERIFY(f.prepara());
        // Tools are inserted in reverse order with quantities 1 and 0. They print in Progre order,
        // and quantity 0 prints as "0".
        for (int i : {2, 1}) {
            QVERIFY(f.db.insert(u"CorsiStrum", {{u"NumDoma", 4711},
                                                {u"PFA", 1},
                                                {u"SedeInteressata", 1},
                                                {u"Corso", u"0001"_s},
                                                {u"Progre", i},
                                                {u"Descrizione", u"Strumento %1"_s.arg(i)},
                                                {u"Quant", i - 1}}));
        }
        // A topic under plan 2, which the newer contents sheet still prints.
        QVERIFY(f.db.insert(u"CorsiIter", {{u"NumDoma", 4711},
                                           {u"PFA", 2},
                                           {u"SedeInteressata", 1},
                                           {u"Corso", u"0001"_s},
                                           {u"Progre", 1},
                                           {u"Argomento", u"Di un altro piano"_s}}));
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        c.ContatorePagine = 1;
        legacy::StampaContenutiCorso(c, f.edizione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QString nove = righeTesto(ultimaPagina(c));
        QVERIFY2(contieneInOrdine(nove, {u"Di un altro piano"_s, u"Strumento 1 0"_s, u"Strumento 2 1"_s}),
                 qPrintable(nove));
        // The older sheet reads the rows of the edition's own plan only.
        QCOMPARE(legacy::leggiArgomenti(f.de.CorsiDB(), 4711, 1, f.edizione()).righe.size(), 0);
        QCOMPARE(legacy::leggiStrumenti(f.de.CorsiDB(), 4711, 1, f.edizione()).righe.size(), 2);
    }

    // The older-programme sheets are never PDF pages, and their names never replace another file.
    void olderProgrammeSheetsSaveUnderTheirOwnNames() {
        Fixture f;
        QVERIFY(f.prepara());
        // Debug is on for the first two sheets only; the third prints to a file.
        f.state.Debug = true;
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        c.ContatorePagine = 4;
        // The same sheet is printed twice at the same counter, 4, yet the second save must not
        // replace the first.
        legacy::StampaDescrizioneCorsoP10(c, f.edizione());
        legacy::StampaDescrizioneCorsoP10(c, f.edizione());
        f.state.Debug = false;
        f.state.StampaSuFile = true;
        legacy::StampaContenutiCorsoP11(c, f.edizione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(c.pagineScritte().isEmpty());
        QCOMPARE(c.fileSalvati().size(), 3);
        // Building a set drops duplicate names, so a size of 3 shows that the two p10 saves got
        // different names.
        QCOMPARE(QSet<QString>(c.fileSalvati().begin(), c.fileSalvati().end()).size(), 3);
        QVERIFY(QFileInfo(c.fileSalvati().at(0)).fileName().endsWith(u"ModHW43NB_p10_4.odt"_s));
        QVERIFY(QFileInfo(c.fileSalvati().at(2)).fileName().contains(u"ModHW43NB_p11_4"_s));
        for (const QString& s : c.fileSalvati())
            QVERIFY(QFileInfo::exists(s));
    }

    void expenseSheetOrdersItsRowsNumerically() {
        Fixture f;
        QVERIFY(f.prepara());
        // The Pos values are 10, 2 and 1. Sorted as text they would give 1, 10, 2; sorted as
        // numbers they give 1, 2, 10.
        const struct {
            int spesa;
            int pos;
            const char16_t* descrizione;
            db::Value totale;
        } voci[] = {
            {1, 10, u"Voce dieci", 1234000.0}, {2, 2, u"Voce due", 567.5}, {3, 1, u"Voce uno", db::Value()}};
        for (const auto& v : voci) {
            QVERIFY(f.db.insert(u"CentroCostoSpesa", {{u"CodCentro", 42},
                                                      {u"CodSpesa", v.spesa},
                                                      {u"DescrSpesa", QString::fromUtf16(v.descrizione)}}));
            QVERIFY(f.db.insert(u"AzioneCentroCostoSpesa", {{u"CodAsse", u"3.10IV"_s},
                                                            {u"CodMisura", u"12"_s},
                                                            {u"CodAzione", u"01"_s},
                                                            {u"CodCentro", 42},
                                                            {u"CodSpesa", v.spesa},
                                                            {u"Pos", v.pos}}));
            // Item 2 has a null Sett, so its row shows no week count; item 3's null total prints
            // as 0,00.
            QVERIFY(f.db.insert(u"CorsiPropSpese", {{u"NumDoma", 4711},
                                                    {u"PFA", 1},
                                                    {u"SedeInteressata", 1},
                                                    {u"Corso", u"0001"_s},
                                                    {u"CodCentro", 42},
                                                    {u"CodSpesa", v.spesa},
                                                    {u"Sett", v.spesa == 2 ? db::Value() : db::Value(3)},
                                                    {u"Ore", 20},
                                                    {u"Dest", 12},
                                                    {u"UCS", 47.25},
                                                    {u"TotaleSpesa", v.totale}}));
        }
        // An item of another action is neither printed nor counted.
        QVERIFY(f.db.insert(u"CentroCostoSpesa",
                            {{u"CodCentro", 42}, {u"CodSpesa", 9}, {u"DescrSpesa", u"Voce estranea"_s}}));
        // No AzioneCentroCostoSpesa row links code 9 to the edition's action, so its 1000.0 stays
        // out of the total.
        QVERIFY(f.db.insert(u"CorsiPropSpese", {{u"NumDoma", 4711},
                                                {u"PFA", 1},
                                                {u"SedeInteressata", 1},
                                                {u"Corso", u"0001"_s},
                                                {u"CodCentro", 42},
                                                {u"CodSpesa", 9},
                                                {u"TotaleSpesa", 1000.0}}));
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        legacy::StampaSpeseCorso06(c, f.edizione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QString testo = righeTesto(ultimaPagina(c));
        // The expected total is 0 + 567.50 + 1,234,000.00, printed with Italian grouping as
        // 1.234.567,50.
        QVERIFY2(contieneInOrdine(testo, {u"Sede interessata 1"_s, u"PR-889"_s, u"3-1"_s, u"0001"_s,
                                          u"3.10IV.12.01"_s, u"Voce uno 3 20 12 47,25 0,00"_s,
                                          u"Voce due 20 12 47,25 567,50"_s,
                                          u"Voce dieci 3 20 12 47,25 1.234.000,00"_s, u"1.234.567,50"_s}),
                 qPrintable(testo));
        QVERIFY(!testo.contains(u"estranea"_s));
    }

    void olderEditionSheetFollowsTheRunsOutput_data() {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<QStringList>("assenti");
        // Action 01 has the duration text "da 14 a 365 giorni", and the edition gives 3
        // language-support allowances, so the day limits and the support lines are expected. The
        // sheet for action 04 must show none of them.
        QTest::newRow("01") << u"01"_s << QStringList{u"3.10IV , 12 , 01 - Tirocinio"_s,
                                                      u"A1"_s,
                                                      u"Tirocinio all'estero"_s,
                                                      u"(Min. 14-Max. 365 GIORNI)"_s,
                                                      u"SOSTEGNO LINGUISTICO: 3"_s,
                                                      u"(solo per tirocini oltre i 30 gg)"_s}
                            << QStringList{u"<"_s};
        QTest::newRow("04") << u"04"_s << QStringList{u"3.10IV , 12 , 04 - Altra azione"_s, u"A4"_s}
                            << QStringList{u"<"_s, u"GIORNI"_s, u"SOSTEGNO"_s, u"tirocini"_s};
    }
    void olderEditionSheetFollowsTheRunsOutput() {
        QFETCH(QString, azione);
        QFETCH(QStringList, attesi);
        QFETCH(QStringList, assenti);
        Fixture f;
        QVERIFY(f.prepara());
        // Switches every CorsiProp row to the data row's action before the sheet reads the
        // edition.
        QVERIFY(f.db.exec(u"UPDATE CorsiProp SET CodAzione=?"_s, {azione}));
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        legacy::StampaSchedaCorsoPrecedente(c, f.edizione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QString testo = righeTesto(ultimaPagina(c));
        for (const QString& a : attesi)
            QVERIFY2(testo.contains(a), qPrintable(a + u" in: "_s + testo));
        for (const QString& a : assenti)
            QVERIFY2(!testo.contains(a), qPrintable(a + u" in: "_s + testo));

        // A run on paper (here: to files) leaves no page file.
        f.state.StampaPDF = false;
        f.state.StampaSuFile = true;
        // Clears the page list left by the PDF run, so the check sees only the run to files.
        c.svuotaPagine();
        legacy::StampaSchedaCorsoPrecedente(c, f.edizione());
        QVERIFY(c.pagineScritte().isEmpty());
        QCOMPARE(c.fileSalvati().size(), 1);
    }

    // Sections 03 and 04 write no document and leave the counter at 3; with Debug on, section 04
    // only shows a debug box.
    void sectionsMakeNoDocument() {
        Fixture f;
        QVERIFY(f.prepara());
        legacy::CorniceLegacy c(f.state, f.ui, f.de.CorsiDB());
        c.ContatorePagine = 3;
        legacy::StampaSezione03(c);
        legacy::StampaSezione04(c);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        f.state.Debug = true;
        f.ui.expectBox(u"esco da pag4"_s, u"Messaggio visibile solo in debug"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Information);
        legacy::StampaSezione04(c);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(c.ContatorePagine, 3);
        QVERIFY(c.pagineScritte().isEmpty());
        QVERIFY(c.fileSalvati().isEmpty());
    }
};
QD_TEST(TestDocumentiLegacy)

class TestDatiLegacy : public QObject {
    Q_OBJECT
private slots:
    // Code 01 has a duration text, 04 has a null one, 09 does not exist, and "0'" contains a
    // quote.
    void descDurata_data() {
        QTest::addColumn<QString>("azione");
        QTest::addColumn<bool>("trovata");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("lower case") << u"01"_s << true << u"DA 14 A 365 GIORNI"_s;
        QTest::newRow("null") << u"04"_s << true << QString();
        QTest::newRow("missing") << u"09"_s << false << QString();
        QTest::newRow("quote") << u"0'"_s << false << QString();
    }
    void descDurata() {
        QFETCH(QString, azione);
        QFETCH(bool, trovata);
        QFETCH(QString, attesa);
        Fixture f;
        QVERIFY(f.prepara());
        // The result carries the value read and the status of the read; ok() is false when no row
        // is found.
        const legacy::Testo t = legacy::RecuperaDescDurata(f.de.CorsiDB(), u"3.10IV"_s, u"12"_s, azione);
        QCOMPARE(t.ok(), trovata);
        QCOMPARE(t.valore, attesa);
        // Both the missing code and the one with a quote report NoCurrentRow rather than any other
        // error.
        if (!trovata)
            QCOMPARE(t.stato.number, db::errnum::NoCurrentRow);
    }
};
QD_TEST(TestDatiLegacy)

#include "tst_documenti.moc"
