/*
 * Tests the print engine MotoreStampa, the print windows, the edition sheets of SchedeEdizione,
 * the edition's own PDF in StampaEdizione and the sheet command in StampaCorso, each against a
 * fresh program folder built by Fixture. Each test first calls prepara or preparaScheda, then
 * registers on f.ui every message box it expects, in the order they must appear, then runs the
 * code and checks f.ui.allDone, so a missing, extra or reordered box fails. Results are read back
 * from the written PDF or ODT files page by page through the testsupport helpers; a "<" or "&lt;"
 * left on a page stands for a placeholder that was never filled.
 */
#include "ProgrammaStampa.h"
#include "RigaEdizione.h"
#include "TestPdf.h"
#include "TestRegistry.h"
#include "UiConSonda.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Connection.h"
#include "platform/doc/Documento.h"
#include "platform/files/Zip.h"
#include "printing/FinestreStampa.h"
#include "printing/MotoreStampa.h"
#include "printing/SchedeEdizione.h"
#include "printing/StampaCorsoPdf.h"
#include "printing/StampaEdizione.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;
using testsupport::contieneInOrdine;
using testsupport::ScriptedUi;

namespace {

// The documents of an edition as a later part of the program makes them: here one page for
// the edition and one per partner and subject, from a small template of the test.
class EdizioniProva final : public printing::DocumentiEdizione {
public:
    // Each call of the four routines appends one entry here, with the edition code or the partner
    // or subject name, so a test can compare the exact order in which the engine walked the
    // editions.
    QStringList chiamate;
    // Makes one page from the test's own template for each edition; the lambda holds e by
    // reference, which stays valid only while this call lasts.
    void SchedaCorso(printing::MotoreStampa& m, const printing::Riga& e) override {
        chiamate << u"corso "_s + e[u"Corso"].toString();
        m.produci(u"_prova_edizione.html"_s, [&e](doc::Documento& d) {
            // Fills the template's <Voce> placeholder with "Edizione" and the edition code, so
            // each page can be matched to its edition.
            d.SostituisciSegnaposto(u"Edizione "_s + e[u"Corso"].toString(), u"<Voce>"_s, u"Arial"_s, 10,
                                    true, false, false);
        });
    }
    // Records the call but produces no page, so the expense step adds nothing to the engine's
    // count: in fullPrintMakesOnePdf the 8 pages are the 4 fixed ones, 2 editions and 2 partners.
    void SchedaSpese(printing::MotoreStampa&, const printing::Riga& e) override {
        chiamate << u"spese "_s + e[u"Corso"].toString();
    }
    // One page per partner, shown on the page as "Partner" followed by its Denominazione.
    void SchedaPartner(printing::MotoreStampa& m, const printing::Riga&, const printing::Riga& p) override {
        chiamate << u"partner "_s + p[u"Denominazione"].toString();
        m.produci(u"_prova_edizione.html"_s, [&p](doc::Documento& d) {
            d.SostituisciSegnaposto(u"Partner "_s + p[u"Denominazione"].toString(), u"<Voce>"_s, u"Arial"_s,
                                    10, false, false, false);
        });
    }
    // Records the call only; the fixture stores no subject, so the full print never reaches it.
    void SchedaSoggetto(printing::MotoreStampa&, const printing::Riga&, const printing::Riga& s) override {
        chiamate << u"soggetto "_s + s[u"Denominazione"].toString();
    }
};

// The text of an ODF document: its content.xml without the markup.
QString testoOdt(const QString& percorso) {
    // The extracted content.xml lives in this temporary folder, which is removed when the function
    // returns.
    QTemporaryDir dir;
    const QString contenuto = dir.filePath(u"content.xml"_s);
    // A file that is not a zip holding content.xml gives a marker text that no expected value
    // contains, so the caller's checks fail and print the marker.
    if (!files::unzipEntry(percorso, u"content.xml"_s, contenuto))
        return u"<not an ODF file>"_s;
    QFile f(contenuto);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString xml = QString::fromUtf8(f.readAll());
    // Each tag becomes a space, not nothing, so the texts of two adjacent elements stay apart;
    // entity references such as &lt; are left as they are, which the ODT test relies on to spot an
    // unfilled placeholder.
    xml.replace(QRegularExpression(u"<[^>]*>"_s), u" "_s);
    // Collapses the runs of spaces left by the removed tags into single spaces and trims both
    // ends.
    return xml.simplified();
}

// An application with two sites, each holding one edition; the first edition has two partners.
struct Fixture : testsupport::ProgrammaStampa {
    // The training body's name is printed on the first page, as fullPrintMakesOnePdf and
    // missingOfficeLeavesItsPlaceholdersEmpty check.
    Fixture() { state.DenominazioneOPCorrente = u"Ente Formazione Prova"_s; }

    // Returns false at the first step that fails, so a test's QVERIFY on it stops before any print
    // runs; apri comes last, after every row is stored.
    bool prepara() {
        if (!copiaModelli())
            return false;
        // Writes the template used only by EdizioniProva; cartella is joined without a separator,
        // so it must end in one.
        QFile prova(cartella + u"templates/_prova_edizione.html"_s);
        if (!prova.open(QIODevice::WriteOnly))
            return false;
        // The placeholders are written as entities so the page's text reads <NumDoma>, <Data> and
        // <Voce> literally, the form the fill-in replaces; the first two sit between the header
        // markers, <Voce> in the body.
        prova.write("<html><body><!-- intestazione --><p>Domanda &lt;NumDoma&gt; &lt;Data&gt;</p>"
                    "<!-- fine intestazione --><p>&lt;Voce&gt;</p></body></html>");
        prova.close();
        // The && chain stops at the first insertion that fails. Sites, editions and partners are
        // stored in the reverse of their print order (site 2 before 1, edition 0002 before 0001,
        // Zeta before Alfa), so the orders the tests expect prove the code sorts them. Page 2's
        // totals come from these rows: 32760 + 12 = 32772 participants, a sum that does not fit in
        // 16 bits, and 2000.0 + 1000.5 = 3000.5, printed "3.000,50".
        const bool ok = rigaDomanda({{u"DenomPFP"_s, u"A1, A2 e A3"_s}}) &&
                        rigaMacrocorso({{u"Data_Protocollo"_s, u"2026-03-15"_s},
                                        {u"NumDetermina"_s, u"D-42"_s},
                                        {u"DataDetermina"_s, u"2026-04-02"_s}}) &&
                        rigaProvincia({{u"SottoSettore"_s, u"Ufficio Estero"_s}, {u"CAP"_s, u"20100"_s}}) &&
                        db.insert(u"Comuni", {{u"CodComune", u"F205"_s}, {u"Denominazione", u"Milano"_s}}) &&
                        rigaSede(2, u"UL"_s, u"Sede Nord"_s,
                                 {{u"CodComune"_s, u"F205"_s},
                                  {u"Pref"_s, u"02"_s},
                                  {u"Tel"_s, u"1234567"_s},
                                  {u"Email"_s, u"nord@prova.it"_s}}) &&
                        rigaSede(1, u"SL"_s, u"Sede Centrale"_s,
                                 {{u"Indirizzo"_s, u"Corso Italia 5"_s},
                                  {u"Tel"_s, u"7654321"_s},
                                  {u"PEC"_s, u"sede@pec.prova.it"_s}}) &&
                        rigaEdizione(2, u"0002"_s, {{u"NumAll0"_s, 32760}, {u"CostoTotale"_s, 2000.0}}) &&
                        rigaEdizione(1, u"0001"_s, {{u"NumAll0"_s, 12}, {u"CostoTotale"_s, 1000.5}}) &&
                        rigaPartner(1, u"0001"_s, u"Zeta Partner"_s) &&
                        rigaPartner(1, u"0001"_s, u"Alfa Partner"_s);
        return ok && apri();
    }
};

} // namespace

// Each test builds its own Fixture, so no two runs share a folder or a database; an engine built
// without edition documents makes only the 4 fixed pages.
class TestMotoreStampa : public QObject {
    Q_OBJECT
private slots:
    // Runs the whole application print with the test's edition documents and checks each of its 8
    // pages, the PDF's metadata, its fonts and that no page file is left behind.
    void fullPrintMakesOnePdf() {
        // Dates and amounts print in the Italian forms whatever the machine's locale.
        const QLocale prima;
        // The default locale is switched to US English; the guard puts the old one back whenever
        // the function returns, also on the early return of a failing QVERIFY.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto ripristina = qScopeGuard([&prima] { QLocale::setDefault(prima); });
        Fixture f;
        QVERIFY(f.prepara());
        // The engine clears TipoStampa once it is done, as checked right after the run.
        f.state.TipoStampa = u"BOZZA"_s;
        f.ui.expectBox(u"E' stato creato il file "_s + f.pdf() + u"."_s, u"Compilazione File di stampa"_s,
                       ui::Answer::Ok);
        EdizioniProva edizioni;
        // Passing &edizioni makes the engine call the test's routines for each edition; without
        // it, as in secondRunJoinsOnlyItsOwnPages, only the 4 fixed pages are made.
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB(), &edizioni);
        QVERIFY(m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(f.state.TipoStampa, QString());
        // Editions in code order; within one edition the sheet, the expenses, then its partners by
        // name; edition 0002 has no partner.
        QCOMPARE(edizioni.chiamate,
                 (QStringList{u"corso 0001"_s, u"spese 0001"_s, u"partner Alfa Partner"_s,
                              u"partner Zeta Partner"_s, u"corso 0002"_s, u"spese 0002"_s}));
        // 8 = 4 fixed pages + 2 edition pages + 2 partner pages, and the joined PDF holds exactly
        // the counted pages.
        QCOMPARE(m.contatore(), 8);
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 8);

        // One list per page. Dates stored as 2026-03-15 must read 15/03/2026 and amounts carry
        // Italian separators although the locale is US English. Page 3 ticks the legal-site box
        // (U+2612) and leaves the operative one empty (U+2610), the reverse on page 4, matching
        // the sites' SL and UL types; "02/1234567" joins Pref and Tel with a slash, and "Milano
        // (codice F205)" is the Comuni name of the site's CodComune.
        const QStringList attesi[] = {
            {u"REGIONE Lorvenia"_s, u"Settore Formazione"_s, u"Ufficio Estero"_s,
             u"Via Roma 1 - 20100 Milano"_s, u"Ente Formazione Prova"_s, u"PR-889"_s, u"15/03/2026"_s,
             u"D-42"_s, u"02/04/2026"_s},
            {u"A1, A2 e A3"_s, u"3.000,50"_s, u"32.772"_s},
            {u"A 123"_s, u"(A123)"_s, u"\u2612 Sede legale"_s, u"\u2610 Sede operativa"_s, u"Sede Centrale"_s,
             u"Corso Italia 5"_s, u"7654321"_s, u"sede@pec.prova.it"_s},
            {u"\u2610 Sede legale"_s, u"\u2612 Sede operativa"_s, u"Sede Nord"_s, u"Milano (codice F205)"_s,
             u"02/1234567"_s, u"nord@prova.it"_s},
            {u"Edizione 0001"_s},
            {u"Partner Alfa Partner"_s},
            {u"Partner Zeta Partner"_s},
            {u"Edizione 0002"_s},
        };
        for (int p = 1; p <= 8; ++p) {
            const QString testo = testsupport::pdfPageText(f.pdf(), p);
            QStringList voci = attesi[p - 1];
            // Every page also carries its own number in the footer as "( p)", the application
            // number 4711 and the engine's print date.
            voci << u"( %1)"_s.arg(p) << u"4711"_s << m.dataStampa();
            if (p <= 4) // the test's own template has no version
                voci << f.state.VersioneInstallazione;
            for (const QString& v : voci)
                QVERIFY2(testo.contains(v), qPrintable(u"page %1 lacks \"%2\":\n"_s.arg(p).arg(v) + testo));
            // Any "<" left on a page would be a placeholder that was not replaced.
            QVERIFY(!testo.contains(u"<"_s));
        }
        const QString info = testsupport::pdfInfo(f.pdf());
        QVERIFY2(info.contains(u"Author:          VRK Lorvenia"_s), qPrintable(info));
        QVERIFY2(info.contains(u"Title:           Brenvasca"_s), qPrintable(info));
        // Each line that pdfFontLines reports for the file must contain " yes " as one of its
        // columns.
        for (const QString& riga : testsupport::pdfFontLines(f.pdf()))
            QVERIFY2(riga.contains(u" yes "_s), qPrintable(riga));
        // No page file is left: not in the run's folder, which is gone, nor in the program folder.
        QVERIFY(!m.cartellaPagine().isEmpty());
        // The run's page folder has a name, but no longer exists once the PDF is joined.
        QVERIFY(!QFileInfo::exists(m.cartellaPagine()));
        QCOMPARE(QDir(f.cartella).entryList({u"Pagina*"_s}, QDir::Files), QStringList());
    }

    // A second run joins its own pages only, never one left from the first.
    void secondRunJoinsOnlyItsOwnPages() {
        Fixture f;
        QVERIFY(f.prepara());
        // Two expectations, one for each run, consumed in order.
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(m.StampaApplicazione());
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 4);
        // The second run prints only site 2: 3 pages, the 2 fixed ones and its single site sheet,
        // and page 3 is Sede Nord, not the Sede Centrale page the first run had in that place.
        f.state.SedeCorrente = u"2"_s;
        QVERIFY(m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 3);
        QVERIFY(testsupport::pdfPageText(f.pdf(), 3).contains(u"Sede Nord"_s));
    }

    void cancelStopsBeforeTheNextDocument() {
        Fixture f;
        QVERIFY(f.prepara());
        EdizioniProva edizioni;
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB(), &edizioni);
        // Pressed while the first site sheet is made: the second site is never produced.
        m.setAvanzamento([&m](int n) {
            if (n == 3)
                m.annulla();
        });
        QVERIFY(!m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures())); // no "E' stato creato il file"
        QCOMPARE(m.contatore(), 3);
        QVERIFY(edizioni.chiamate.isEmpty());
        QVERIFY(!QFileInfo::exists(f.pdf()));
        QVERIFY(!QFileInfo::exists(m.cartellaPagine()));
    }

    // Without the site template the run fails at that document; the error box names the missing
    // file, and neither the PDF nor the page folder is left.
    void missingTemplateStopsTheRun() {
        Fixture f;
        QVERIFY(f.prepara());
        QVERIFY(QFile::remove(f.cartella + u"templates/_QD52VREL_sedi.html"_s));
        f.ui.expectBoxContaining(u"_QD52VREL_sedi.html"_s, u"Errore in fase di stampa"_s, ui::Answer::Ok);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(!m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(!QFileInfo::exists(f.pdf()));
        QVERIFY(!QFileInfo::exists(m.cartellaPagine()));
    }

    void missingOfficeLeavesItsPlaceholdersEmpty() {
        Fixture f;
        QVERIFY(f.prepara());
        // With the office rows gone the run reports three errors carrying 3021 but still
        // completes; page 1 keeps what comes from other data and loses the office's sector text.
        QVERIFY(f.db.exec(u"DELETE FROM ProvinceLoghiIndir"_s));
        for (int i = 0; i < 3; ++i)
            f.ui.expectBoxContaining(u"3021"_s, u"Errore in fase di stampa"_s, ui::Answer::Ok);
        f.ui.expectBox(u"E' stato creato il file "_s + f.pdf() + u"."_s, u"Compilazione File di stampa"_s,
                       ui::Answer::Ok);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QString prima = testsupport::pdfPageText(f.pdf(), 1);
        QVERIFY(prima.contains(u"REGIONE Lorvenia"_s));
        QVERIFY(prima.contains(u"Ente Formazione Prova"_s));
        QVERIFY(!prima.contains(u"Settore"_s));
    }

    void printToFileWritesOneOdtPerDocument() {
        Fixture f;
        QVERIFY(f.prepara());
        // Turning off the PDF and turning on print-to-file makes one ODT per fixed document in the
        // program folder instead of a joined PDF.
        f.state.StampaPDF = false;
        f.state.StampaSuFile = true;
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QStringList file = QDir(f.cartella).entryList({u"*_QD52VREL_*.odt"_s}, QDir::Files, QDir::Name);
        QCOMPARE(file.size(), 4);
        // Each file is its own document, filled in, with its number in the footer.
        const QStringList attesi[] = {{u"REGIONE Lorvenia"_s, u"Ente Formazione Prova"_s, u"PR-889"_s},
                                      {u"A1, A2 e A3"_s, u"3.000,50"_s},
                                      {u"Sede Centrale"_s, u"Corso Italia 5"_s},
                                      {u"Sede Nord"_s, u"nord@prova.it"_s}};
        for (int n = 1; n <= 4; ++n) {
            // Files are matched by the number at the end of their name, not by their place in this
            // sorted list, so the part of the name before it does not matter.
            const auto nome = std::find_if(file.begin(), file.end(), [n](const QString& s) {
                return s.endsWith(u"_QD52VREL_%1.odt"_s.arg(n));
            });
            QVERIFY2(nome != file.end(), qPrintable(file.join(u' ')));
            const QString testo = testoOdt(f.cartella + *nome);
            QStringList voci = attesi[n - 1];
            voci << u"( %1)"_s.arg(n) << u"4711"_s << m.dataStampa();
            for (const QString& v : voci)
                QVERIFY2(testo.contains(v), qPrintable(u"%1 lacks \"%2\":\n"_s.arg(*nome, v) + testo));
            // In content.xml an unfilled placeholder would show as &lt;, since testoOdt keeps
            // entities as they are.
            QVERIFY(!testo.contains(u"&lt;"_s));
        }
        // No PDF is made in this mode.
        QVERIFY(!QFileInfo::exists(f.pdf()));
    }

    void oneSiteInSedeCorrente() {
        Fixture f;
        QVERIFY(f.prepara());
        // Setting SedeCorrente to 2 limits the print to that site: 3 documents, with Sede Nord on
        // page 3.
        f.state.SedeCorrente = u"2"_s;
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(m.StampaApplicazione());
        QCOMPARE(m.contatore(), 3);
        QVERIFY(testsupport::pdfPageText(f.pdf(), 3).contains(u"Sede Nord"_s));
    }
};
// Registers the class with the program's test registry, as each QD_TEST line below does for its
// class.
QD_TEST(TestMotoreStampa)

class TestFinestreStampa : public QObject {
    Q_OBJECT
private slots:
    // The box that ends the print does not stand over an empty progress window: the window is
    // hidden first.
    void progressWindowHiddenBeforeItsBox() {
        Fixture f;
        QVERIFY(f.prepara());
        f.state.TipoStampa = u"BOZZA"_s;
        // At each box, whether the print's progress window is on screen.
        QList<bool> visibileAlBox;
        // The probe runs at each message box before f.ui answers it and notes whether a visible
        // top-level widget named ViewStam exists at that moment.
        testsupport::UiConSonda ui(f.ui, [&](const QString&) {
            const auto finestre = QApplication::topLevelWidgets();
            visibileAlBox << std::any_of(finestre.begin(), finestre.end(), [](const QWidget* w) {
                return w->objectName() == u"ViewStam"_s && w->isVisible();
            });
        });
        // The window reaches its boxes through services, so it must get the probing UI, not f.ui
        // directly.
        f.services.ui = &ui;
        f.ui.onModal(u"ViewStam"_s, [](QDialog*) { return ScriptedUi::OwnResult; });
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        printing::ViewStam v(f.state, f.services, nullptr);
        ui.showModal(&v);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        // Exactly one box, the completion one, was shown, and the progress window was already
        // hidden by then.
        QCOMPARE(visibileAlBox, QList<bool>{false});
        QVERIFY(QFile::exists(f.pdf()));
    }

    void applicationWithoutEditionsIsRefused() {
        Fixture f;
        QVERIFY(f.prepara());
        // With every edition deleted the draft print stops on a critical box and opens no modal
        // window at all.
        QVERIFY(f.db.exec(u"DELETE FROM CorsiProp"_s));
        f.state.ModoStampa = u"Stampa Bozza"_s;
        f.ui.expectBox(u"Nessun corso nella domanda selezionata: impossibile effettuare la stampa!"_s,
                       u"Stampa Modulo di Domanda"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        printing::ApriStampaBozza(f.state, f.services, nullptr);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(f.ui.modalsShown().isEmpty());
    }

    void draftChainRunsTheEngine() {
        Fixture f;
        QVERIFY(f.prepara());
        f.state.ModoStampa = u"Stampa Bozza"_s;
        f.state.StampaPDF = false;
        // An empty help file is created so the F1 press has a page to open.
        f.state.PercorsoAiuto = f.cartella + u"aiuto.html"_s;
        QFile aiuto(f.state.PercorsoAiuto);
        QVERIFY(aiuto.open(QIODevice::WriteOnly));
        aiuto.close();
        // The draft dialog is driven by hand: F1 in the pause field, the pause set to 0, then a
        // click on cmdSt; the values found in state afterwards show what the dialog stored.
        f.ui.onModal(u"StBozza"_s, [](QDialog* d) {
            auto* intervallo = d->findChild<QLineEdit*>(u"txtIntervallo"_s);
            // F1 from the pause field opens the draft print's help page.
            QTest::keyClick(intervallo, Qt::Key_F1);
            intervallo->setText(u"0"_s);
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdSt"_s), Qt::LeftButton);
            return QDialog::Rejected;
        });
        f.ui.onModal(u"ViewStam"_s, [](QDialog*) { return ScriptedUi::OwnResult; });
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        printing::ApriStampaBozza(f.state, f.services, nullptr);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(f.state.StampaPDF); // the PDF box starts checked
        // The single F1 press asked for help context 8000.
        QCOMPARE(f.ui.helpContexts(), QList<int>{8000});
        // PausaStampa holds the 0 typed into txtIntervallo.
        QCOMPARE(f.state.PausaStampa, 0);
        QCOMPARE(f.state.TipoStampa, QString());
        // The same 4 pages as a run of the engine with no edition documents.
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 4);
    }
};
QD_TEST(TestFinestreStampa)

namespace {

// The text of the page the engine wrote last (its run's page files stay until the next run).
QString ultimaPagina(const printing::MotoreStampa& m) {
    // With no page written yet the text is empty, so the callers' contains checks fail.
    if (m.pagineScritte().isEmpty())
        return {};
    // Reads page 1 of the last page file, the sheet the routine under test has just made.
    return testsupport::pdfPageText(m.pagineScritte().last(), 1);
}

} // namespace

// Calls the edition sheets one at a time on an engine and reads back the page each call wrote.
class TestSchedeEdizione : public QObject {
    Q_OBJECT
private slots:
    // Only action 01 prints the language-support count; a code outside 01 to 03 gets the bare line
    // with no action name.
    void editionSheetByActionKey_data() {
        QTest::addColumn<QString>("codAzione");
        QTest::addColumn<QString>("riga");
        QTest::addColumn<bool>("lingua");
        QTest::newRow("01") << u"01"_s << u"AZIONE A1 (3.10IV.12.03.01) TIROCINIO"_s << true;
        QTest::newRow("02") << u"02"_s << u"AZIONE A2 (3.10IV.12.03.02) CORSO FORMAZ. TRANSNAZ."_s << false;
        QTest::newRow("03") << u"03"_s << u"AZIONE A3 (3.10IV.12.03.03) VISITA DI STUDIO"_s << false;
        QTest::newRow("other") << u"09"_s << u"AZIONE (3.10IV.12.03.09)"_s << false;
    }
    void editionSheetByActionKey() {
        QFETCH(QString, codAzione);
        QFETCH(QString, riga);
        QFETCH(bool, lingua);
        Fixture f;
        QVERIFY(f.prepara());
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        printing::SchedeEdizione schede;
        // ProgrCodMacrocorso and ProgrAccMacrocorso print joined as "3-1", and the three codes as
        // "3.10IV.12 , 03 , 01" once the spaces are simplified.
        schede.SchedaCorso(m, edizione({{u"CodAsse"_s, u"3.10IV.12"_s},
                                        {u"CodMisura"_s, u"03"_s},
                                        {u"CodAzione"_s, codAzione},
                                        {u"DenCorso"_s, u"Cucina mediterranea"_s},
                                        {u"NumProtPiano"_s, u"PP-7"_s},
                                        {u"ProgrCodMacrocorso"_s, u"3"_s},
                                        {u"ProgrAccMacrocorso"_s, u"1"_s},
                                        {u"DurataAnnOre"_s, 21},
                                        {u"NumAllSostLing"_s, 4},
                                        {u"GI"_s, -1}}));
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QString testo = ultimaPagina(m);
        QVERIFY2(testo.contains(riga), qPrintable(testo));
        for (const QString& v : {u"SCHEDA DELL'EDIZIONE"_s, u"Cucina mediterranea"_s, u"PP-7"_s, u"3-1"_s,
                                 u"3.10IV.12 , 03 , "_s + codAzione, u"\u2612"_s, u"( 1)"_s})
            QVERIFY2(testo.simplified().contains(v), qPrintable(v + u"\n"_s + testo));
        // The engine's sheet never shows the day range, whatever the action.
        QVERIFY(!testo.contains(u"Min."_s));
        // NumAllSostLing 4 shows as "SUPPORTO LINGUISTICO: 4" only in the row where lingua is
        // true.
        QCOMPARE(testo.contains(u"SUPPORTO LINGUISTICO: 4"_s), lingua);
        QVERIFY(!testo.contains(u"<"_s));
    }

    // The fourth participant count is the total of recipients, tutors and escorts, on both
    // sheets' prints.
    void participantTotalLabelled_data() {
        // The same check runs on both template files.
        QTest::addColumn<QString>("modello");
        QTest::newRow("current sheet") << u"_QD52VREL_05.html"_s;
        QTest::newRow("earlier sheet") << u"_HW52VREL_05.html"_s;
    }
    void participantTotalLabelled() {
        QFETCH(QString, modello);
        Fixture f;
        QVERIFY(f.prepara());
        doc::Documento d;
        QString motivo;
        // carica fills motivo with the reason when the template cannot be loaded.
        QVERIFY2(d.carica(f.cartella + u"templates/"_s + modello, &motivo), qPrintable(motivo));
        // The third argument is false here; editionPdfPagesAndName passes true and its first page
        // shows the day range. NumAll3 holds 13, which is 10 + 1 + 2.
        printing::riempiScheda(
            d, edizione({{u"NumAll0"_s, 10}, {u"NumAll1"_s, 1}, {u"NumAll2"_s, 2}, {u"NumAll3"_s, 13}}),
            false);
        const QString testo = d.testoCorpo();
        // The four labels must come before the four numbers, each group in this order.
        QVERIFY2(
            contieneInOrdine(testo, {u"PARTECIPANTI"_s, u"Destinatari"_s, u"Tutor"_s, u"Accompagnatori"_s,
                                     u"n. Totale partecipanti edizione"_s, u"10"_s, u"1"_s, u"2"_s, u"13"_s}),
            qPrintable(testo));
        // Neither template still has a label "Altri".
        QVERIFY2(!testo.contains(u"Altri"_s), qPrintable(testo));
    }

    void expenseSheetInPositionOrderWithTotals() {
        Fixture f;
        QVERIFY(f.prepara());
        struct Linea {
            int codSpesa;
            int posizione;
            const char16_t* descrizione;
            double ore;
            double totale;
        };
        // Stored out of position order; the page must list Viaggio (1), Alloggio (2), Vitto (3).
        // Hours 35.5 print as "35,5"; 1234567.891 rounds to "1.234.567,89"; the total 1234567.891
        // + 0.25 + 0.25 = 1234568.391 prints as "1.234.568,39".
        const Linea linee[] = {
            {7, 3, u"Vitto", 35.5, 1234567.891}, {5, 1, u"Viaggio", 28, 0.25}, {6, 2, u"Alloggio", 2, 0.25}};
        for (const Linea& l : linee) {
            QVERIFY2(f.rigaSpesa(1, u"0001"_s, 1, l.codSpesa,
                                 {{u"DescrizioneSpesa"_s, QString::fromUtf16(l.descrizione)},
                                  {u"EtiORE"_s, u"ore"_s},
                                  {u"Ore"_s, l.ore},
                                  {u"TotaleSpesa"_s, l.totale},
                                  {u"Posizione"_s, l.posizione}}),
                     qPrintable(f.db.lastError()));
        }
        // A line of another edition stays off the page.
        QVERIFY(f.rigaSpesa(
            2, u"0002"_s, 1, 5,
            {{u"DescrizioneSpesa"_s, u"Estranea"_s}, {u"TotaleSpesa"_s, 9.0}, {u"Posizione"_s, 1}}));
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        printing::SchedeEdizione schede;
        const auto e =
            edizione({{u"CodAsse"_s, u"3.10IV.12"_s}, {u"CodMisura"_s, u"03"_s}, {u"CodAzione"_s, u"04"_s}});
        schede.SchedaSpese(m, e);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QString testo = ultimaPagina(m);
        // Viaggio's hours 28 and amount 0,25 must come before Alloggio, and Vitto's figures after
        // it.
        QVERIFY2(contieneInOrdine(testo, {u"Viaggio"_s, u"28"_s, u"0,25"_s, u"Alloggio"_s, u"Vitto"_s,
                                          u"35,5"_s, u"1.234.567,89"_s}),
                 qPrintable(testo));
        QVERIFY2(testo.contains(u"Tipologia B1"_s), qPrintable(testo));
        QVERIFY2(testo.contains(u"Azione 3.10IV.12.03.04"_s), qPrintable(testo));
        QVERIFY2(testo.contains(u"(euro): 1.234.568,39"_s), qPrintable(testo));
        QVERIFY(!testo.contains(u"Estranea"_s));

        // One half in all prints with its integer digit.
        QVERIFY(f.db.exec(u"DELETE FROM CorsiPropSpese WHERE CodSpesa=7"_s));
        // Without Vitto the total is 0.25 + 0.25 = 0.50, printed "0,50" with its leading zero.
        schede.SchedaSpese(m, e);
        testo = ultimaPagina(m);
        QVERIFY2(testo.contains(u"(euro): 0,50"_s), qPrintable(testo));
        // No lines: the total is nought.
        QVERIFY(f.db.exec(u"DELETE FROM CorsiPropSpese"_s));
        // With no lines at all the total reads "0,00", not an empty cell.
        schede.SchedaSpese(m, e);
        testo = ultimaPagina(m);
        QVERIFY2(testo.contains(u"(euro): 0,00"_s), qPrintable(testo));
        // None of the three sheets raised a box.
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }

    // The state cell joins code and description with a dash and leaves a side empty when its value
    // is null: "XX-" and "-".
    void subjectSheetCountryAndRoleCells_data() {
        QTest::addColumn<QVariant>("codice");
        QTest::addColumn<QVariant>("descrizione");
        QTest::addColumn<QString>("stato");
        QTest::newRow("both") << QVariant(u"FR"_s) << QVariant(u"Francia"_s) << u"FR-Francia"_s;
        QTest::newRow("no description") << QVariant(u"XX"_s) << QVariant() << u"XX-"_s;
        QTest::newRow("neither") << QVariant() << QVariant() << u"-"_s;
    }
    void subjectSheetCountryAndRoleCells() {
        QFETCH(QVariant, codice);
        QFETCH(QVariant, descrizione);
        QFETCH(QString, stato);
        Fixture f;
        QVERIFY(f.prepara());
        // Gives the fixture's macrocorso row the IdMacrocorso 77 that the edition passed below
        // also carries.
        QVERIFY(f.db.exec(u"UPDATE MacrocorsiProp SET IdMacrocorso=77"_s));
        // Thirteen pieces of 99 characters, one a cell: every one is printed.
        QStringList pezzi;
        // Each piece is "Ruolo", two digits and 92 x's, 99 characters; joined by single spaces the
        // role is 13 × 99 + 12 = 1299 characters.
        for (int i = 1; i <= 13; ++i)
            pezzi << u"Ruolo%1"_s.arg(i, 2, 10, QChar(u'0')) + QString(92, u'x');
        printing::Riga s;
        s.imposta(u"Denominazione"_s, u"Camera di Commercio"_s);
        // A null QVariant becomes a null value, the case the "no description" and "neither" rows
        // need.
        s.imposta(u"Cod_Stato"_s, db::Value::fromVariant(codice));
        s.imposta(u"DesStato"_s, db::Value::fromVariant(descrizione));
        s.imposta(u"Email"_s, u"info@camera.example"_s);
        s.imposta(u"AttivitaSvolta"_s, pezzi.join(u' '));
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        printing::SchedeEdizione schede;
        schede.SchedaSoggetto(m, edizione({{u"IdMacrocorso"_s, 77}}), s);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QString testo = ultimaPagina(m);
        QString rigaStato;
        // Keeps the last line beginning with "Stato ", simplified, and compares it whole, so
        // nothing may follow the code and description.
        for (const QString& r : testo.split(u'\n')) {
            if (r.simplified().startsWith(u"Stato "_s))
                rigaStato = r.simplified();
        }
        QCOMPARE(rigaStato, u"Stato "_s + stato);
        for (const QString& v : {u"Camera di Commercio"_s, u"info@camera.example"_s, u"PR-889"_s, u"0001"_s,
                                 u"Ruolo01"_s, u"Ruolo12"_s})
            QVERIFY2(testo.contains(v), qPrintable(v + u"\n"_s + testo));
        QVERIFY(testo.contains(u"Ruolo13"_s)); // the whole role, past twelve cells
        QVERIFY(!testo.contains(u"<"_s));
    }

    // Two sites with one edition each, two partners on the first, no other subject.
    void fullPrintPutsEditionDocumentsInOrder() {
        Fixture f;
        QVERIFY(f.prepara());
        // Only Alfa Partner gets a country and a phone, which must then show on its page.
        QVERIFY(f.db.exec(u"UPDATE CorsiPartnerEstero SET DenomStato='Spagna', Telefono='555' "
                          "WHERE Denominazione='Alfa Partner'"_s));
        f.ui.expectBox(u"E' stato creato il file "_s + f.pdf() + u"."_s, u"Compilazione File di stampa"_s,
                       ui::Answer::Ok);
        printing::SchedeEdizione schede;
        // The real sheets: 10 pages = 4 fixed + edition 0001's sheet, expenses and 2 partners +
        // edition 0002's sheet and expenses; no expense line is stored, so 0001's total reads
        // 0,00.
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB(), &schede);
        QVERIFY(m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 10);
        const QStringList attesi[] = {
            {u"REGIONE Lorvenia"_s},
            {u"A1, A2 e A3"_s},
            {u"SCHEDA DELLA SEDE"_s, u"Sede Centrale"_s},
            {u"SCHEDA DELLA SEDE"_s, u"Sede Nord"_s},
            {u"SCHEDA DELL'EDIZIONE"_s, u"0001"_s},
            {u"PREVENTIVO DI SPESA"_s, u"0001"_s, u"(euro): 0,00"_s},
            {u"SCHEDA DEL PARTNER ESTERO"_s, u"Alfa Partner"_s, u"Spagna"_s, u"555"_s, u"PR-889"_s},
            {u"SCHEDA DEL PARTNER ESTERO"_s, u"Zeta Partner"_s},
            {u"SCHEDA DELL'EDIZIONE"_s, u"0002"_s},
            {u"PREVENTIVO DI SPESA"_s, u"0002"_s},
        };
        for (int p = 1; p <= 10; ++p) {
            const QString testo = testsupport::pdfPageText(f.pdf(), p);
            QStringList voci = attesi[p - 1];
            // Every page also shows its number and the installation's version, since all ten come
            // from program templates.
            voci << u"( %1)"_s.arg(p) << f.state.VersioneInstallazione;
            for (const QString& v : voci)
                QVERIFY2(testo.contains(v), qPrintable(u"page %1 lacks \"%2\":\n"_s.arg(p).arg(v) + testo));
            QVERIFY(!testo.contains(u"<"_s));
        }
    }
};
QD_TEST(TestSchedeEdizione)

class TestStampaEdizione : public QObject {
    Q_OBJECT
private slots:
    // The sheet's own print: its pages numbered from 1 in every print, the day range shown,
    // the file named after the edition.
    void editionPdfPagesAndName() {
        Fixture f;
        QVERIFY(f.prepara());
        f.state.CorsoCorrente = u"0001"_s;
        printing::StampaEdizione stampa(f.state, f.ui, f.de.CorsiDB());
        // The name joins group and operator (A123), the province abbreviation MI, the application
        // 4711 and the edition 0001, inside the program folder.
        const QString file = f.cartella + u"QD58VREL-A123-MI-Domanda4711Corso0001.pdf"_s;
        QCOMPARE(stampa.nomePdf(), file);
        // Header data the partner pages share, so the third page shows PP-7.
        const printing::TestataEdizione testata{u"1"_s, u"PP-7"_s, u"3-1"_s, u"0001"_s};
        // Runs twice on one object: after the second inizia the count is again 3 and page 1 again
        // reads "( 1)", so the numbering restarts with each print.
        for (int volta = 0; volta < 2; ++volta) {
            stampa.inizia();
            QVERIFY(stampa.pagina(u"_QD52VREL_05.html"_s, [](doc::Documento& d) {
                printing::riempiScheda(d,
                                       edizione({{u"CodAsse"_s, u"3.10IV.12"_s},
                                                 {u"CodMisura"_s, u"03"_s},
                                                 {u"CodAzione"_s, u"01"_s}}),
                                       true);
            }));
            for (const QString& nome : {u"Alfa Partner"_s, u"Zeta Partner"_s}) {
                printing::Riga p;
                p.imposta(u"Denominazione"_s, nome);
                QVERIFY(stampa.pagina(u"_QD52VREL_Partner.html"_s,
                                      [&](doc::Documento& d) { printing::riempiPartner(d, testata, p); }));
            }
            QCOMPARE(stampa.ContatorePagine(), 3);
            f.ui.expectBox(u"E' stato creato il file "_s + file + u"."_s, u"Compilazione File di stampa"_s,
                           ui::Answer::Ok);
            // concludi writes the file and announces it with the box expected just above.
            QVERIFY(stampa.concludi());
            QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
            QCOMPARE(testsupport::pdfPageCount(file), 3);
            const QString primo = testsupport::pdfPageText(file, 1);
            for (const QString& v : {u"BOZZA INTERVENTO"_s, u"(Min. 14-Max. 365 GIORNI)"_s, u"TIROCINIO"_s,
                                     u"( 1)"_s, f.state.VersioneInstallazione})
                QVERIFY2(primo.contains(v), qPrintable(v + u"\n"_s + primo));
            const QString terzo = testsupport::pdfPageText(file, 3);
            QVERIFY2(terzo.contains(u"Zeta Partner"_s) && terzo.contains(u"( 3)"_s) &&
                         terzo.contains(u"PP-7"_s),
                     qPrintable(terzo));
        }
        // After concludi TipoStampa stays "BOZZA INTERVENTO", unlike an engine run, which clears
        // it.
        QCOMPARE(f.state.TipoStampa, u"BOZZA INTERVENTO"_s);
    }

    void editionPdfNameWithoutProvinceAbbreviation() {
        Fixture f;
        QVERIFY(f.prepara());
        // Province 099 has no abbreviation, so that part of the name is empty between two dashes;
        // group A and operator 12 give "A12".
        f.state.ProvCorrente = u"099"_s;
        f.state.GrupOpeCorrente = u"A"_s;
        f.state.OperatoreCorrente = u"12"_s;
        f.state.NumDomaCorrente = 345;
        f.state.CorsoCorrente = u"0002"_s;
        printing::StampaEdizione stampa(f.state, f.ui, f.de.CorsiDB());
        QCOMPARE(stampa.nomePdf(), f.cartella + u"QD58VREL-A12--Domanda345Corso0002.pdf"_s);
    }

    // A file that cannot be written is reported, never announced as made.
    void editionPdfFailureIsReported() {
        Fixture f;
        QVERIFY(f.prepara());
        f.state.CorsoCorrente = u"0001"_s;
        printing::StampaEdizione stampa(f.state, f.ui, f.de.CorsiDB());
        stampa.inizia();
        QVERIFY(stampa.pagina(u"_QD52VREL_Partner.html"_s, [](doc::Documento&) {}));
        // Pointing the program folder at a missing folder after the page is made lets only the
        // final write fail; concludi reports it and does not create the folder.
        f.state.PercorsoProgramma = f.cartella + u"manca/"_s;
        f.ui.expectBoxContaining(u"Impossibile creare il file PDF"_s, u"Errore generico"_s, ui::Answer::Ok);
        QVERIFY(!stampa.concludi());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(!QFileInfo::exists(f.cartella + u"manca"_s));
    }

    void subjectRoleCellsByTheSheetsRoutine() {
        doc::Documento d;
        // An anchor named Ruolo_Svolto followed by a table with one empty cell.
        d.caricaHtml(u"<p><a name=\"Ruolo_Svolto\">Ruolo</a></p><table><tr><td></td></tr></table>"_s);
        // 250 characters at 100 a cell take 3 cells, the count returned; an anchor that is not in
        // the document gives -1.
        QCOMPARE(printing::StampaEdizione::ScriviCella(d, QString(250, u'x'), u"Ruolo_Svolto"_s, 100, 12), 3);
        QCOMPARE(printing::StampaEdizione::ScriviCella(d, u"a"_s, u"Manca"_s, 100, 12), -1);
    }
};
QD_TEST(TestStampaEdizione)

namespace {

// The edition 0001 of the fixture as the sheet shows it, with its work lines on the sheet's
// connection; the stored lines and another workstation's work lines must stay off the page.
bool preparaScheda(Fixture& f) {
    if (!f.prepara())
        return false;
    // The sheet prints the current site and edition.
    f.state.SedeCorrente = u"1"_s;
    f.state.CorsoCorrente = u"0001"_s;
    if (!f.db.exec(u"UPDATE CorsiProp SET CodAsse='3.10IV.12', CodMisura='03', CodAzione='01', "
                   "NumProtPiano='PP-7', ProgrCodMacrocorso='3', ProgrAccMacrocorso='1', GI=-1 "
                   "WHERE Corso='0001'"_s))
        return false;
    // A stored line of the same edition, which must not reach the sheet's expense page.
    if (!f.rigaSpesa(
            1, u"0001"_s, 42, 9,
            {{u"DescrizioneSpesa"_s, u"Memorizzata"_s}, {u"TotaleSpesa"_s, 100.0}, {u"Posizione"_s, 1}}))
        return false;
    const struct {
        int codSpesa;
        int posizione;
        const char16_t* descrizione;
    } linee[] = {{28, 2, u"Vitto"}, {14, 1, u"Viaggio"}};
    // Two work lines through the sheet's own connection, each 35.5 hours and 0.25, so the expense
    // page reads 0,50; Viaggio has position 1 and must come before Vitto.
    for (const auto& l : linee) {
        if (!f.de.CorsiDB()
                 .execute(u"INSERT INTO CorsiPropSpeseApp (NumDoma, PFA, SedeInteressata, Corso, CodCentro, "
                          "CodSpesa, DescrizioneSpesa, Ore, TotaleSpesa, posizione) "
                          "VALUES (4711, 1, 1, '0001', 42, ?, ?, 35.5, 0.25, ?)"_s,
                          {l.codSpesa, QString::fromUtf16(l.descrizione), l.posizione})
                 .ok())
            return false;
    }
    // One more work line for the same edition, inserted through f.db, which must stay off the
    // page.
    return f.db.insert(u"CorsiPropSpeseApp", {{u"NumDoma", 4711},
                                              {u"PFA", 1},
                                              {u"SedeInteressata", 1},
                                              {u"Corso", u"0001"_s},
                                              {u"CodCentro", 42},
                                              {u"CodSpesa", 7},
                                              {u"DescrizioneSpesa", u"Altrove"_s},
                                              {u"TotaleSpesa", 50.0},
                                              {u"posizione", 3}});
}

// Records each change of a window's enabled state with the pages made by then.
class OsservaAbilitazione final : public QObject {
public:
    OsservaAbilitazione(QWidget& w, printing::StampaCorso& s)
        : m_w(w)
        , m_s(s) {
        // Installs itself as an event filter on w; the window and the print it reads must both
        // outlive this object.
        w.installEventFilter(this);
    }
    QStringList cambi;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // At each change of enabled state, records the new state and the print's page count at
        // that moment, as in "off 0".
        if (e->type() == QEvent::EnabledChange)
            cambi << (m_w.isEnabled() ? u"on "_s : u"off "_s) +
                         QString::number(m_s.pagine().ContatorePagine());
        // Returning false lets the event reach the widget as usual.
        return false;
    }

private:
    QWidget& m_w;
    printing::StampaCorso& m_s;
};

// The exact text of the confirmation box, with its \r\n line break.
const QString DomandaConferma = u"Confermando l'operazione verrà prodotto il file .PDF del corso attualmente "
                                u"selezionato.\r\nProseguire con la stampa?"_s;

} // namespace

// Tests the sheet's print command cmdStampa_Click and the steps around it, each on the edition set
// up by preparaScheda.
class TestStampaCorso : public QObject {
    Q_OBJECT
private slots:
    // Two partners, no other subject: four pages from the sheet's own data, named after the edition.
    void sheetPrintMakesTheEditionPdf() {
        Fixture f;
        QVERIFY(preparaScheda(f));
        const QString file = f.cartella + u"QD58VREL-A123-MI-Domanda4711Corso0001.pdf"_s;
        QStringList passi;
        QWidget scheda;
        printing::AzioniStampaCorso azioni;
        // Records whether the window was still enabled when the check ran; both the check and the
        // save are expected before it is locked.
        azioni.verifica = [&] {
            passi << u"verifica"_s + (scheda.isEnabled() ? u""_s : u" a finestra bloccata"_s);
            return true;
        };
        azioni.salva = [&] {
            passi << u"salva"_s + (scheda.isEnabled() ? u""_s : u" a finestra bloccata"_s);
            return true;
        };
        azioni.finestra = &scheda;
        // The Yes/No confirmation with no icon comes first, then the completion box.
        f.ui.expectBox(DomandaConferma, u"Stampa del corso 0001 in PDF"_s, ui::Answer::Yes,
                       ui::Buttons::YesNo, ui::Icon::None);
        f.ui.expectBox(u"E' stato creato il file "_s + file + u"."_s, u"Compilazione File di stampa"_s,
                       ui::Answer::Ok);
        printing::StampaCorso stampa(f.state, f.ui, f.de.CorsiDB());
        OsservaAbilitazione osserva(scheda, stampa);
        QCOMPARE(stampa.cmdStampa_Click(azioni), printing::EsitoStampaCorso::Creata);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(passi, (QStringList{u"verifica"_s, u"salva"_s}));
        // No command between the first page and the end: a move to another edition would mix them.
        QCOMPARE(osserva.cambi, (QStringList{u"off 0"_s, u"on 4"_s}));
        // Every wait cursor set during the print was taken back.
        QCOMPARE(f.ui.waitCursorDepth(), 0);
        // 4 pages: edition sheet, expenses and two partners; no subject is stored, so there is no
        // subject page.
        QCOMPARE(testsupport::pdfPageCount(file), 4);
        const QStringList attesi[] = {
            {u"BOZZA INTERVENTO"_s, u"AZIONE A1 (3.10IV.12.03.01) TIROCINIO"_s,
             u"(Min. 14-Max. 365 GIORNI)"_s, u"PP-7"_s, u"3-1"_s},
            {u"PREVENTIVO DI SPESA"_s, u"Azione 3.10IV.12.03.01"_s, u"35,5"_s, u"(euro): 0,50"_s},
            {u"SCHEDA DEL PARTNER ESTERO"_s, u"Alfa Partner"_s, u"PP-7"_s, u"3-1"_s},
            {u"SCHEDA DEL PARTNER ESTERO"_s, u"Zeta Partner"_s, u"0001"_s},
        };
        for (int p = 1; p <= 4; ++p) {
            const QString testo = testsupport::pdfPageText(file, p);
            QStringList voci = attesi[p - 1];
            voci << u"( %1)"_s.arg(p) << f.state.VersioneInstallazione;
            for (const QString& v : voci)
                QVERIFY2(testo.contains(v), qPrintable(u"page %1 lacks \"%2\":\n"_s.arg(p).arg(v) + testo));
            QVERIFY(!testo.contains(u"<"_s));
        }
        // The work lines in position order, and neither the stored line nor the one written
        // through f.db.
        const QString spese = testsupport::pdfPageText(file, 2);
        QVERIFY2(contieneInOrdine(spese, {u"Viaggio"_s, u"Vitto"_s}), qPrintable(spese));
        QVERIFY(!spese.contains(u"Memorizzata"_s) && !spese.contains(u"Altrove"_s));
    }

    // The sheet's own page shows the action's allowed days beside its code and name.
    void sheetPageByActionKey_data() {
        QTest::addColumn<QString>("codAzione");
        QTest::addColumn<QString>("riga");
        QTest::addColumn<QString>("giorni");
        QTest::newRow("01") << u"01"_s << u"AZIONE A1 (3.10IV.12.03.01) TIROCINIO"_s
                            << u"(Min. 14-Max. 365 GIORNI)"_s;
        QTest::newRow("02") << u"02"_s << u"AZIONE A2 (3.10IV.12.03.02) CORSO FORMAZ. TRANSNAZ."_s
                            << u"(Min. 28-Max. 112 GIORNI)"_s;
        QTest::newRow("03") << u"03"_s << u"AZIONE A3 (3.10IV.12.03.03) VISITA DI STUDIO"_s
                            << u"(Min. 2-Max. 14 GIORNI)"_s;
        // A code outside 01 to 03 prints no day range at all.
        QTest::newRow("other") << u"09"_s << u"AZIONE (3.10IV.12.03.09)"_s << QString();
    }
    void sheetPageByActionKey() {
        QFETCH(QString, codAzione);
        QFETCH(QString, riga);
        QFETCH(QString, giorni);
        Fixture f;
        QVERIFY(preparaScheda(f));
        QVERIFY(f.db.exec(u"UPDATE CorsiProp SET CodAzione=? WHERE Corso='0001'"_s, {codAzione}));
        printing::StampaCorso stampa(f.state, f.ui, f.de.CorsiDB());
        // inizia must come before any page is made; LeggiEdizione loads the current edition that
        // StampaScheda prints.
        stampa.pagine().inizia();
        QVERIFY(stampa.LeggiEdizione());
        QVERIFY(stampa.StampaScheda());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        // The sheet page is the last page file written.
        const QString testo = testsupport::pdfPageText(stampa.pagine().pagineScritte().last(), 1);
        QVERIFY2(testo.contains(riga), qPrintable(testo));
        QCOMPARE(testo.contains(u"Min."_s), !giorni.isEmpty());
        if (!giorni.isEmpty())
            QVERIFY2(testo.contains(giorni), qPrintable(testo));
        QVERIFY(!testo.contains(u"<"_s));
    }

    void stepsBeforeThePages_data() {
        QTest::addColumn<bool>("conferma");
        QTest::addColumn<bool>("verificaOk");
        QTest::addColumn<bool>("salvaOk");
        QTest::addColumn<bool>("bloccata");
        QTest::addColumn<QStringList>("passi");
        QTest::addColumn<int>("esito");
        // Not confirmed: no step runs. Check fails: stops after verifica. Save fails: stops after
        // salva. Locked application: salva is skipped, so its failure does not stop the print and
        // the file is made.
        QTest::newRow("not confirmed")
            << false << true << true << false << QStringList() << int(printing::EsitoStampaCorso::Rinunciata);
        QTest::newRow("checks fail") << true << false << true << false << QStringList{u"verifica"_s}
                                     << int(printing::EsitoStampaCorso::NonVerificata);
        QTest::newRow("save fails") << true << true << false << false
                                    << QStringList{u"verifica"_s, u"salva"_s}
                                    << int(printing::EsitoStampaCorso::NonSalvata);
        QTest::newRow("locked: not saved") << true << true << false << true << QStringList{u"verifica"_s}
                                           << int(printing::EsitoStampaCorso::Creata);
    }
    void stepsBeforeThePages() {
        QFETCH(bool, conferma);
        QFETCH(bool, verificaOk);
        QFETCH(bool, salvaOk);
        QFETCH(bool, bloccata);
        QFETCH(QStringList, passi);
        QFETCH(int, esito);
        Fixture f;
        QVERIFY(preparaScheda(f));
        f.state.DomandaBloccata = bloccata;
        const QString file = f.cartella + u"QD58VREL-A123-MI-Domanda4711Corso0001.pdf"_s;
        QStringList fatti;
        printing::AzioniStampaCorso azioni;
        azioni.verifica = [&] {
            fatti << u"verifica"_s;
            return verificaOk;
        };
        azioni.salva = [&] {
            fatti << u"salva"_s;
            return salvaOk;
        };
        f.ui.expectBox(DomandaConferma, u"Stampa del corso 0001 in PDF"_s,
                       conferma ? ui::Answer::Yes : ui::Answer::No);
        // The completion box is expected, and the file must exist, only when the result is Creata.
        const bool creata = esito == int(printing::EsitoStampaCorso::Creata);
        if (creata)
            f.ui.expectBoxContaining(u"E' stato creato il file "_s, u"Compilazione File di stampa"_s,
                                     ui::Answer::Ok);
        printing::StampaCorso stampa(f.state, f.ui, f.de.CorsiDB());
        QCOMPARE(int(stampa.cmdStampa_Click(azioni)), esito);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(fatti, passi);
        QCOMPARE(QFileInfo::exists(file), creata);
    }

    // A page that cannot be made stops the print; nothing is announced as made.
    void failedPageIsReportedNotAnnounced() {
        Fixture f;
        QVERIFY(preparaScheda(f));
        // Without the partner template the print fails at the first partner page: an error box
        // naming the file, then the interruption box, and no file.
        QVERIFY(QFile::remove(f.cartella + u"templates/_QD52VREL_Partner.html"_s));
        f.ui.expectBox(DomandaConferma, u"Stampa del corso 0001 in PDF"_s, ui::Answer::Yes);
        f.ui.expectBoxContaining(u"_QD52VREL_Partner.html"_s, u"Errore in fase di stampa"_s, ui::Answer::Ok);
        f.ui.expectBox(u"La stampa del corso 0001 è stata interrotta: il file PDF non è stato creato.\r\n"
                       u"Ripetere la stampa."_s,
                       u"Compilazione File di stampa"_s, ui::Answer::Ok);
        printing::StampaCorso stampa(f.state, f.ui, f.de.CorsiDB());
        // Empty actions: no check, no save and no window to lock.
        QCOMPARE(stampa.cmdStampa_Click({}), printing::EsitoStampaCorso::Fallita);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(!QFileInfo::exists(f.cartella + u"QD58VREL-A123-MI-Domanda4711Corso0001.pdf"_s));
        // The wait cursor is taken back on failure too.
        QCOMPARE(f.ui.waitCursorDepth(), 0);
    }

    // The sheet names the subject's country from the travel-cost table and prints the role in cells.
    void subjectPageFromTheSheet() {
        Fixture f;
        QVERIFY(preparaScheda(f));
        QStringList pezzi;
        for (int i = 1; i <= 13; ++i)
            pezzi << u"Ruolo%1"_s.arg(i, 2, 10, QChar(u'0')) + QString(92, u'x');
        // The country's description comes from SpeseViaggi by its code, giving "FR-Francia" on the
        // subject page.
        QVERIFY(f.db.insert(u"SpeseViaggi", {{u"CodStato", u"FR"_s}, {u"DesStato", u"Francia"_s}}));
        // Stored with the application, group, operator, site and edition of the current edition,
        // so the sheet prints it.
        QVERIFY(f.db.insert(u"SoggettiInteressati", {{u"NumDoma", 4711},
                                                     {u"GrupOpe", u"A"_s},
                                                     {u"Operatore", 123},
                                                     {u"SedeInteressata", 1},
                                                     {u"Corso", u"0001"_s},
                                                     {u"Denominazione", u"Camera di Commercio"_s},
                                                     {u"Cod_Stato", u"FR"_s},
                                                     {u"EMail", u"info@camera.example"_s},
                                                     {u"AttivitaSvolta", pezzi.join(u' ')}}));
        const QString file = f.cartella + u"QD58VREL-A123-MI-Domanda4711Corso0001.pdf"_s;
        f.ui.expectBox(DomandaConferma, u"Stampa del corso 0001 in PDF"_s, ui::Answer::Yes);
        f.ui.expectBox(u"E' stato creato il file "_s + file + u"."_s, u"Compilazione File di stampa"_s,
                       ui::Answer::Ok);
        printing::StampaCorso stampa(f.state, f.ui, f.de.CorsiDB());
        QCOMPARE(stampa.cmdStampa_Click({}), printing::EsitoStampaCorso::Creata);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        // 5 pages: the 4 of sheetPrintMakesTheEditionPdf plus the subject page, numbered "( 5)".
        QCOMPARE(testsupport::pdfPageCount(file), 5);
        const QString testo = testsupport::pdfPageText(file, 5);
        for (const QString& v : {u"FR-Francia"_s, u"Camera di Commercio"_s, u"info@camera.example"_s,
                                 u"PP-7"_s, u"Ruolo01"_s, u"Ruolo12"_s, u"( 5)"_s})
            QVERIFY2(testo.contains(v), qPrintable(v + u"\n"_s + testo));
        QVERIFY(testo.contains(u"Ruolo13"_s)); // the whole role, past twelve cells
    }
};
QD_TEST(TestStampaCorso)

#include "tst_printing.moc"
