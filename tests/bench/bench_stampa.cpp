// The full print of an application with 20 course editions (two foreign partners and twelve expense
// lines each) to one PDF, and the edition sheet's own print of one edition; beside them, where a
// word processor is installed, its headless conversion of the same documents to PDF.
#include "ProgrammaStampa.h"
#include "core/AppState.h"
#include "data/DE.h"
#include "platform/db/Connection.h"
#include "printing/MotoreStampa.h"
#include "printing/SchedeEdizione.h"
#include "printing/StampaCorsoPdf.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// Editions in the fixture, and the timed runs per figure whose median is reported.
constexpr int Edizioni = 20;
constexpr int Volte = 5;

// Fills the application, macro-course, province and site 1, then 20 editions, each with 2 partners
// and 12 expense lines. Every loop tests ok, so filling stops at the first failed insert.
bool riempi(testsupport::ProgrammaStampa& t) {
    bool ok = t.rigaDomanda({{u"DenomPFP"_s, u"A1, A2 e A3"_s}}) && t.rigaMacrocorso() &&
              t.rigaProvincia({{u"CAP"_s, u"20100"_s}}) && t.rigaSede(1, u"SL"_s, u"Sede Centrale"_s);
    for (int e = 1; ok && e <= Edizioni; ++e) {
        // Zero-padded to four digits: e = 7 gives "0007".
        const QString corso = u"%1"_s.arg(e, 4, 10, QChar(u'0'));
        ok = t.rigaEdizione(1, corso,
                            {{u"DenCorso"_s, u"Edizione di prova "_s + corso},
                             {u"CodAsse"_s, u"3.10IV.12"_s},
                             {u"CodMisura"_s, u"03"_s},
                             {u"CodAzione"_s, u"02"_s},
                             {u"NumProtPiano"_s, u"PP-7"_s},
                             {u"NumAll0"_s, 15},
                             {u"NumAll1"_s, 1},
                             {u"DurataAnnOre"_s, 28},
                             {u"NumGGviaggio"_s, 2},
                             {u"GI"_s, 0},
                             {u"CostoTotale"_s, 12000.0}});
        for (int p = 1; ok && p <= 2; ++p)
            ok = t.rigaPartner(1, corso, u"Partner %1"_s.arg(p),
                               {{u"DenomStato"_s, u"Francia"_s}, {u"Citta"_s, u"Lione"_s}});
        // Expense codes 13 + s run from 14 to 25, all under centre 42; Posizione keeps them in
        // order 1 to 12.
        for (int s = 1; ok && s <= 12; ++s)
            ok = t.rigaSpesa(1, corso, 42, 13 + s,
                             {{u"DescrizioneSpesa"_s, u"Voce di spesa %1"_s.arg(s)},
                              {u"EtiGG"_s, u"gg"_s},
                              {u"Giorni"_s, 28},
                              {u"EtiEuro"_s, u"euro"_s},
                              {u"UCS"_s, 35.5},
                              {u"TotaleSpesa"_s, 1000.0 + s},
                              {u"Posizione"_s, s}});
    }
    return ok;
}

// Takes the vector by value, so sorting leaves the caller's list unchanged. With 5 values it
// returns index 2, the middle one; with an even count it returns the upper of the two middle
// values. It needs at least one value.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Returns the full path of the first of the three names found on the executable search path, or an
// empty string if none is found.
QString convertitore() {
    for (const QString& nome : {u"soffice"_s, u"libreoffice"_s, u"lowriter"_s}) {
        const QString p = QStandardPaths::findExecutable(nome);
        if (!p.isEmpty())
            return p;
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when the caller set none, so the print runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::ProgrammaStampa t;
    if (!t.db.isValid() || !riempi(t)) {
        std::fprintf(stderr, "Base dati di prova non preparata: %s\n",
                     qPrintable(t.db.error() + t.db.lastError()));
        return 1;
    }
    // The document templates must be copied into the test folder before anything is printed.
    if (!t.copiaModelli()) {
        std::fprintf(stderr, "Modelli dei documenti non trovati (impostare QD_SOURCE_DIR).\n");
        return 1;
    }
    if (!t.apri())
        return 1;
    const QString& cartella = t.cartella;
    ScriptedUi& ui = t.ui;
    data::DE& de = t.de;
    core::AppState& state = t.state;
    const QString pdf = t.pdf();

    // The full print: front page, summary, one site, four documents per edition.
    std::vector<double> tempi;
    int pagine = 0;
    // Removing the PDF first lets the exists check below prove that this run wrote it. The
    // scripted box is the notice naming the file, answered Ok; allDone then confirms every
    // scripted box was shown.
    for (int i = 0; i < Volte; ++i) {
        QFile::remove(pdf);
        ui.expectBox(u"E' stato creato il file "_s + pdf + u"."_s, u"Compilazione File di stampa"_s,
                     ui::Answer::Ok);
        // A new SchedeEdizione and MotoreStampa each run, so no state from a previous print
        // carries into the next.
        printing::SchedeEdizione schede;
        printing::MotoreStampa m(state, ui, de.CorsiDB(), &schede);
        QElapsedTimer timer;
        timer.start();
        if (!m.StampaApplicazione() || !ui.allDone() || !QFileInfo::exists(pdf)) {
            std::fprintf(stderr, "Stampa non riuscita: %s\n", qPrintable(ui.failures()));
            return 1;
        }
        tempi.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The page count comes from the last run and is used for the time per page.
        pagine = m.contatore();
    }
    const double completa = mediana(tempi);
    // QD_BENCH_PDF=<file> keeps a copy of the joined PDF for a look.
    if (const QString copia = qEnvironmentVariable("QD_BENCH_PDF"); !copia.isEmpty()) {
        QFile::remove(copia);
        QFile::copy(pdf, copia);
    }
    std::printf("Stampa completa di una domanda con %d edizioni (2 partner, 12 righe di spesa ciascuna)\n",
                Edizioni);
    // Per-page time is the median divided by pages: 2000 ms over 100 pages gives 20.0 ms a page.
    std::printf("  %d pagine in un PDF: %8.0f ms (mediana di %d, la migliore %.0f ms), %6.1f ms a pagina; "
                "%lld byte\n",
                pagine, completa, Volte, *std::min_element(tempi.begin(), tempi.end()), completa / pagine,
                qint64(QFileInfo(pdf).size()));

    // The edition sheet's own print of one edition, its work lines loaded as on the sheet.
    state.SedeCorrente = u"1"_s;
    state.CorsoCorrente = u"0001"_s;
    // Copies edition 0001's saved expense lines into CorsiPropSpeseApp, the work table the sheet
    // prints from. The SELECT lists its columns in the order that table expects.
    if (!de.CorsiDB()
             .execute(
                 u"INSERT INTO CorsiPropSpeseApp SELECT NumDoma, PFA, SedeInteressata, Corso, CodCentro, "
                 "CodSpesa, DescrizioneSpesa, EtiGG, Giorni, EtiORE, Ore, EtiTtutorDest, Dest, EtiEuro, "
                 "UCS, EtiTotale, TotaleSpesa, Calcolo, Posizione FROM CorsiPropSpese WHERE Corso='0001'"_s)
             .ok()) {
        std::fprintf(stderr, "Righe di lavoro non caricate.\n");
        return 1;
    }
    tempi.clear();
    for (int i = 0; i < Volte; ++i) {
        // Two boxes are scripted for each run: the confirmation, answered Yes, then the
        // created-file notice, answered Ok.
        ui.expectBoxContaining(u"Confermando"_s, u"Stampa del corso 0001 in PDF"_s, ui::Answer::Yes);
        ui.expectBoxContaining(u"E' stato creato il file "_s, u"Compilazione File di stampa"_s,
                               ui::Answer::Ok);
        printing::StampaCorso stampa(state, ui, de.CorsiDB());
        QElapsedTimer timer;
        timer.start();
        // The run counts only if the sheet reports the PDF as created and both scripted boxes were
        // used.
        if (stampa.cmdStampa_Click({}) != printing::EsitoStampaCorso::Creata || !ui.allDone()) {
            std::fprintf(stderr, "Stampa del corso non riuscita: %s\n", qPrintable(ui.failures()));
            return 1;
        }
        tempi.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("Stampa di un'edizione dalla scheda (4 pagine): %8.0f ms (mediana di %d)\n", mediana(tempi),
                Volte);

    // The same documents as word-processor files, converted by the word processor itself.
    const QString office = convertitore();
    // A missing word processor is not a failure: the comparison is skipped and the program exits
    // with 0.
    if (office.isEmpty()) {
        std::printf(
            "Conversione con un programma di videoscrittura: nessuno installato (soffice, libreoffice, "
            "lowriter), confronto non eseguito.\n");
        return 0;
    }
    const QString odt = cartella + u"odt/"_s;
    QDir().mkpath(odt);
    // Switches the output from PDF to word-processor files under odt/. The templates folder is
    // mirrored under that new program path.
    state.StampaPDF = false;
    state.StampaSuFile = true;
    state.PercorsoProgramma = odt;
    QDir().mkpath(odt + u"templates"_s);
    for (const QString& f : QDir(cartella + u"templates"_s).entryList(QDir::Files))
        QFile::copy(cartella + u"templates/"_s + f, odt + u"templates/"_s + f);
    {
        // This print is not timed; only the converter's run is compared.
        printing::SchedeEdizione schede;
        printing::MotoreStampa m(state, ui, de.CorsiDB(), &schede);
        if (!m.StampaApplicazione() || !ui.allDone())
            return 1;
    }
    QStringList documenti;
    for (const QString& f : QDir(odt).entryList({u"*.odt"_s}, QDir::Files))
        documenti << odt + f;
    const QString uscita = cartella + u"convertiti"_s;
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    // One converter process handles all documents, so the timed figure includes the converter's
    // own start-up.
    p.start(office,
            QStringList{u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, uscita} + documenti);
    // Waits up to 600000 ms (ten minutes). On a timeout or nonzero exit it prints the converter's
    // error output and still returns 0.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::printf("Conversione con %s non riuscita: %s\n", qPrintable(office),
                    qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
        return 0;
    }
    const double conversione = double(timer.nsecsElapsed()) / 1e6;
    // The ratio compares conversion with the full print's median: 6000 ms against 2000 ms prints
    // 3.0.
    std::printf("Conversione headless con %s di %lld documenti: %8.0f ms (%.1f volte la stampa completa)\n",
                qPrintable(QFileInfo(office).fileName()), qint64(documenti.size()), conversione,
                conversione / completa);
    return 0;
}
