#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestPdf.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Connection.h"
#include "platform/doc/Documento.h"
#include "printing/FinestreStampa.h"
#include "printing/MotoreStampa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;
using testsupport::TestDb;

namespace {

// The documents of an edition as a later part of the program makes them: here one page for
// the edition and one per partner and subject, from a small template of the test.
class EdizioniProva final : public printing::DocumentiEdizione {
public:
    QStringList chiamate;
    void SchedaCorso(printing::MotoreStampa& m, const printing::Riga& e) override {
        chiamate << u"corso "_s + e[u"Corso"].toString();
        m.produci(u"_prova_edizione.html"_s, [&e](doc::Documento& d) {
            d.SostituisciSegnaposto(u"Edizione "_s + e[u"Corso"].toString(), u"<Voce>"_s, u"Arial"_s, 10,
                                    true, false, false);
        });
    }
    void SchedaSpese(printing::MotoreStampa&, const printing::Riga& e) override {
        chiamate << u"spese "_s + e[u"Corso"].toString();
    }
    void SchedaPartner(printing::MotoreStampa& m, const printing::Riga&, const printing::Riga& p) override {
        chiamate << u"partner "_s + p[u"Denominazione"].toString();
        m.produci(u"_prova_edizione.html"_s, [&p](doc::Documento& d) {
            d.SostituisciSegnaposto(u"Partner "_s + p[u"Denominazione"].toString(), u"<Voce>"_s, u"Arial"_s,
                                    10, false, false, false);
        });
    }
    void SchedaSoggetto(printing::MotoreStampa&, const printing::Riga&, const printing::Riga& s) override {
        chiamate << u"soggetto "_s + s[u"Denominazione"].toString();
    }
};

// An application with two sites, each holding one edition; the first edition has two partners.
struct Fixture {
    TestDb db;
    ScriptedUi ui;
    data::DE de;
    core::AppState state;
    core::Services services;
    QString cartella;

    Fixture() {
        cartella = db.folder() + u'/';
        state.PercorsoProgramma = cartella;
        state.NumDomaCorrente = 4711;
        state.GrupOpeCorrente = u"A"_s;
        state.OperatoreCorrente = u"123"_s;
        state.DenominazioneOPCorrente = u"Ente Formazione Prova"_s;
        state.ProvCorrente = u"015"_s;
        state.StampaPDF = true;
        services.ui = &ui;
        services.de = &de;
    }

    bool prepara() {
        const QString origine = qEnvironmentVariable("QD_SOURCE_DIR") + u"/templates"_s;
        QDir().mkpath(cartella + u"templates"_s);
        for (const QString& f : QDir(origine).entryList({u"*.html"_s}, QDir::Files)) {
            if (!QFile::copy(origine + u'/' + f, cartella + u"templates/"_s + f))
                return false;
        }
        QFile prova(cartella + u"templates/_prova_edizione.html"_s);
        if (!prova.open(QIODevice::WriteOnly))
            return false;
        prova.write("<html><body><!-- intestazione --><p>Domanda &lt;NumDoma&gt; &lt;Data&gt;</p>"
                    "<!-- fine intestazione --><p>&lt;Voce&gt;</p></body></html>");
        prova.close();
        const bool ok =
            db.insert(u"Domande", {{u"NumDoma", 4711},
                                   {u"GrupOpe", u"A"_s},
                                   {u"Operatore", 123},
                                   {u"Prov", u"015"_s},
                                   {u"IdProgetto", 77},
                                   {u"DenominazioneOp", u"Ente Formazione Prova"_s},
                                   {u"DenomPFP", u"A1, A2 e A3"_s}}) &&
            db.insert(u"MacrocorsiProp", {{u"GrupOpe", u"A"_s},
                                          {u"Operatore", 123},
                                          {u"IdAttivita", 77},
                                          {u"NumProtocollo", u"PR-889"_s},
                                          {u"Data_Protocollo", u"2026-03-15"_s},
                                          {u"NumDetermina", u"D-42"_s},
                                          {u"DataDetermina", u"2026-04-02"_s}}) &&
            db.insert(u"Province", {{u"Prov", u"015"_s}, {u"DesProv", u"Milano"_s}, {u"SigProv", u"MI"_s}}) &&
            db.insert(u"ProvinceLoghiIndir", {{u"PROV", u"015"_s},
                                              {u"Settore", u"Settore Formazione"_s},
                                              {u"SottoSettore", u"Ufficio Estero"_s},
                                              {u"Indirizzo", u"Via Roma 1"_s},
                                              {u"CAP", u"20100"_s},
                                              {u"Comune", u"Milano"_s}}) &&
            db.insert(u"Comuni", {{u"CodComune", u"F205"_s}, {u"Denominazione", u"Milano"_s}}) &&
            db.insert(u"CorsiCompo", {{u"GrupOpe", u"A"_s},
                                      {u"Operatore", 123},
                                      {u"Componente", 2},
                                      {u"TipoCompo", u"UL"_s},
                                      {u"Denominazione", u"Sede Nord"_s},
                                      {u"CodComune", u"F205"_s},
                                      {u"Pref", u"02"_s},
                                      {u"Tel", u"1234567"_s},
                                      {u"Email", u"nord@prova.it"_s}}) &&
            db.insert(u"CorsiCompo", {{u"GrupOpe", u"A"_s},
                                      {u"Operatore", 123},
                                      {u"Componente", 1},
                                      {u"TipoCompo", u"SL"_s},
                                      {u"Denominazione", u"Sede Centrale"_s},
                                      {u"Indirizzo", u"Corso Italia 5"_s},
                                      {u"Tel", u"7654321"_s},
                                      {u"PEC", u"sede@pec.prova.it"_s}}) &&
            db.insert(u"CorsiProp", {{u"NumDoma", 4711},
                                     {u"PFA", 1},
                                     {u"GrupOpe", u"A"_s},
                                     {u"Operatore", 123},
                                     {u"SedeInteressata", 2},
                                     {u"Corso", u"0002"_s},
                                     {u"NumAll0", 32760},
                                     {u"CostoTotale", 2000.0}}) &&
            db.insert(u"CorsiProp", {{u"NumDoma", 4711},
                                     {u"PFA", 1},
                                     {u"GrupOpe", u"A"_s},
                                     {u"Operatore", 123},
                                     {u"SedeInteressata", 1},
                                     {u"Corso", u"0001"_s},
                                     {u"NumAll0", 12},
                                     {u"CostoTotale", 1000.5}});
        if (!ok)
            return false;
        for (const char16_t* nome : {u"Zeta Partner", u"Alfa Partner"}) {
            if (!db.insert(u"CorsiPartnerEstero", {{u"NumDoma", 4711},
                                                   {u"PFA", 1},
                                                   {u"GrupOpe", u"A"_s},
                                                   {u"Operatore", 123},
                                                   {u"SedeInteressata", 1},
                                                   {u"Corso", u"0001"_s},
                                                   {u"Denominazione", QString::fromUtf16(nome)}}))
                return false;
        }
        return de.apri(db.path(), db::Connection::Mode::Shared).ok();
    }

    QString pdf() const { return cartella + u"QD58VREL-A123-MI-Domanda4711.pdf"_s; }
};

} // namespace

class TestMotoreStampa : public QObject {
    Q_OBJECT
private slots:
    void fullPrintMakesOnePdf() {
        // Dates and amounts print in the Italian forms whatever the machine's locale.
        const QLocale prima;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const auto ripristina = qScopeGuard([&prima] { QLocale::setDefault(prima); });
        Fixture f;
        QVERIFY(f.prepara());
        f.state.TipoStampa = u"BOZZA"_s;
        f.ui.expectBox(u"E' stato creato il file "_s + f.pdf() + u"."_s, u"Compilazione File di stampa"_s,
                       ui::Answer::Ok);
        EdizioniProva edizioni;
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB(), &edizioni);
        QVERIFY(m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(f.state.TipoStampa, QString());
        QCOMPARE(edizioni.chiamate,
                 (QStringList{u"corso 0001"_s, u"spese 0001"_s, u"partner Alfa Partner"_s,
                              u"partner Zeta Partner"_s, u"corso 0002"_s, u"spese 0002"_s}));
        QCOMPARE(m.contatore(), 8);
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 8);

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
            voci << u"( %1)"_s.arg(p) << u"4711"_s << m.dataStampa();
            if (p <= 4) // the test's own template has no version
                voci << f.state.VersioneInstallazione;
            for (const QString& v : voci)
                QVERIFY2(testo.contains(v), qPrintable(u"page %1 lacks \"%2\":\n"_s.arg(p).arg(v) + testo));
            QVERIFY(!testo.contains(u"<"_s));
        }
        const QString info = testsupport::pdfInfo(f.pdf());
        QVERIFY2(info.contains(u"Author:          VRK Lorvenia"_s), qPrintable(info));
        QVERIFY2(info.contains(u"Title:           Brenvasca"_s), qPrintable(info));
        for (const QString& riga : testsupport::pdfFontLines(f.pdf()))
            QVERIFY2(riga.contains(u" yes "_s), qPrintable(riga));
        // No page file is left: not in the run's folder, which is gone, nor in the program folder.
        QVERIFY(!m.cartellaPagine().isEmpty());
        QVERIFY(!QFileInfo::exists(m.cartellaPagine()));
        QCOMPARE(QDir(f.cartella).entryList({u"Pagina*"_s}, QDir::Files), QStringList());
    }

    // A second run joins its own pages only, never one left from the first.
    void secondRunJoinsOnlyItsOwnPages() {
        Fixture f;
        QVERIFY(f.prepara());
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(m.StampaApplicazione());
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 4);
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
        f.state.StampaPDF = false;
        f.state.StampaSuFile = true;
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QStringList file = QDir(f.cartella).entryList({u"*_QD52VREL_*.odt"_s}, QDir::Files, QDir::Name);
        QCOMPARE(file.size(), 4);
        for (int n = 1; n <= 4; ++n) {
            QVERIFY2(std::any_of(file.begin(), file.end(),
                                 [n](const QString& s) { return s.endsWith(u"_QD52VREL_%1.odt"_s.arg(n)); }),
                     qPrintable(file.join(u' ')));
        }
        QVERIFY(!QFileInfo::exists(f.pdf()));
    }

    void oneSiteInSedeCorrente() {
        Fixture f;
        QVERIFY(f.prepara());
        f.state.SedeCorrente = u"2"_s;
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(m.StampaApplicazione());
        QCOMPARE(m.contatore(), 3);
        QVERIFY(testsupport::pdfPageText(f.pdf(), 3).contains(u"Sede Nord"_s));
    }
};
QD_TEST(TestMotoreStampa)

class TestFinestreStampa : public QObject {
    Q_OBJECT
private slots:
    void applicationWithoutEditionsIsRefused() {
        Fixture f;
        QVERIFY(f.prepara());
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
        f.state.PercorsoAiuto = f.cartella + u"aiuto.html"_s;
        QFile aiuto(f.state.PercorsoAiuto);
        QVERIFY(aiuto.open(QIODevice::WriteOnly));
        aiuto.close();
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
        QCOMPARE(f.ui.helpContexts(), QList<int>{8000});
        QCOMPARE(f.state.PausaStampa, 0);
        QCOMPARE(f.state.TipoStampa, QString());
        QCOMPARE(testsupport::pdfPageCount(f.pdf()), 4);
    }
};
QD_TEST(TestFinestreStampa)

#include "tst_printing.moc"
