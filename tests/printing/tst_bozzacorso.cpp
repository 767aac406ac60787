/*
 * Tests the course-draft print: StampaBozzaCorso run with injected actions, the engine's draft in
 * PDF and file mode, the stop when the lock cannot be read, the filling of the earlier-funding
 * page, and that page's number inside an edition PDF. Each test prepares a Scheda fixture with an
 * application, a province and edition "0003", then sets the AppState fields the code reads.
 * Expected message boxes are queued on the fixture's UI before the call, and allDone checks
 * afterwards that they were met.
 */
#include "ProgrammaStampa.h"
#include "TestPdf.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "data/DE.h"
#include "data/DomandaBloccata.h"
#include "platform/db/Connection.h"
#include "platform/doc/Documento.h"
#include "printing/MotoreStampa.h"
#include "printing/SchedeEdizione.h"
#include "printing/StampaBozzaCorso.h"
#include "printing/StampaEdizione.h"

#include <QDir>
#include <QFont>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The closing message; draftSteps expects it only for rows whose outcome is Effettuata.
const QString Effettuata = u"Stampa Bozza del Corso effettuata."_s;

struct Scheda : testsupport::ProgrammaStampa {
    // The && chain stops at the first failing step, so a false return means the fixture is
    // incomplete; trasmessa becomes the application's DomandaTrasmessa column.
    bool prepara(bool trasmessa) {
        return copiaModelli() && rigaDomanda({{u"DomandaTrasmessa"_s, trasmessa}}) && rigaProvincia() &&
               rigaEdizione(1, u"0003"_s) && apri();
    }
};

// DataScadenza is null, so the placeholder test also covers a field filled from a null value.
printing::Riga precedente(const db::Value& pre) {
    printing::Riga r;
    r.imposta(u"Corso"_s, u"0003"_s);
    r.imposta(u"pre"_s, pre);
    r.imposta(u"Bando"_s, u"Bando Mobilità 2024"_s);
    r.imposta(u"Autorita"_s, u"Regione Lombardia"_s);
    r.imposta(u"Misura"_s, u"C3"_s);
    r.imposta(u"DataPresentazione"_s, u"15/03/2024"_s);
    r.imposta(u"DataScadenza"_s, db::Value());
    return r;
}

} // namespace

class TestBozzaCorso : public QObject {
    Q_OBJECT
private slots:
    // What the draft runs, in which order, and what it says: the save never on a locked
    // application, the final message only after a print that ran to its end.
    void draftSteps_data() {
        QTest::addColumn<bool>("bloccata");
        QTest::addColumn<bool>("trasmessa");
        QTest::addColumn<bool>("verificaOk");
        QTest::addColumn<bool>("salvaOk");
        QTest::addColumn<bool>("stampaOk");
        QTest::addColumn<QStringList>("passi");
        QTest::addColumn<int>("esito");
        // The esito column is an int, so enum values are stored and compared as ints.
        const auto e = [](printing::EsitoBozzaCorso x) { return int(x); };
        QTest::newRow("printed") << false << false << true << true << true
                                 << QStringList{u"verifica"_s, u"salva"_s, u"stampa"_s, u"ricarica"_s}
                                 << e(printing::EsitoBozzaCorso::Effettuata);
        QTest::newRow("engine cancelled")
            << false << false << true << true << false
            << QStringList{u"verifica"_s, u"salva"_s, u"stampa"_s, u"ricarica"_s}
            << e(printing::EsitoBozzaCorso::NonRiuscita);
        // A failed check stops the flow after verifica; a failed save stops it after salva, with
        // no print.
        QTest::newRow("checks fail") << false << false << false << true << true << QStringList{u"verifica"_s}
                                     << e(printing::EsitoBozzaCorso::NonVerificata);
        QTest::newRow("save fails") << false << false << true << false << true
                                    << QStringList{u"verifica"_s, u"salva"_s}
                                    << e(printing::EsitoBozzaCorso::NonSalvata);
        // A locked or transmitted application skips the save but still prints and reloads, and the
        // outcome is still Effettuata.
        QTest::newRow("locked application")
            << true << true << true << true << true << QStringList{u"verifica"_s, u"stampa"_s, u"ricarica"_s}
            << e(printing::EsitoBozzaCorso::Effettuata);
        QTest::newRow("transmitted by another workstation")
            << false << true << true << true << true << QStringList{u"verifica"_s, u"stampa"_s, u"ricarica"_s}
            << e(printing::EsitoBozzaCorso::Effettuata);
    }
    void draftSteps() {
        QFETCH(bool, bloccata);
        QFETCH(bool, trasmessa);
        QFETCH(bool, verificaOk);
        QFETCH(bool, salvaOk);
        QFETCH(bool, stampaOk);
        QFETCH(QStringList, passi);
        QFETCH(int, esito);
        Scheda f;
        QVERIFY(f.prepara(trasmessa));
        f.state.DomandaBloccata = bloccata;
        f.state.SedeCorrente = u"1"_s;
        f.state.CorsoCorrente = u"0003"_s;
        f.state.TipoStampa = u"BOZZA INTERVENTO"_s;
        // The sheet's filter includes the site. During the print the state must instead hold the
        // engine's filter without it, and the reload must see the sheet's filter again.
        const QString filtroScheda = u"NumDoma=4711 AND SedeInteressata=1 AND Corso = '0003'"_s;
        f.state.FiltroCorso = filtroScheda;
        QStringList fatti;
        printing::AzioniBozzaCorso azioni;
        // Each action records its name. stampa and ricarica also record a line when the state is
        // wrong, so a wrong state makes the QCOMPARE on fatti fail.
        azioni.verifica = [&] {
            fatti << u"verifica"_s;
            return verificaOk;
        };
        azioni.salva = [&] {
            fatti << u"salva"_s;
            return salvaOk;
        };
        azioni.stampa = [&] {
            fatti << u"stampa"_s;
            // What the engine's window reads when it becomes active.
            if (f.state.TipoStampa != u"BOZZA CORSO"_s ||
                f.state.FiltroCorso != u"NumDoma=4711  AND Corso = '0003'"_s)
                fatti << u"stato errato: "_s + f.state.TipoStampa + u" / "_s + f.state.FiltroCorso;
            return stampaOk;
        };
        // The sheet reloads the printed edition under its own filter again.
        azioni.ricarica = [&](const QString& corso) {
            fatti << u"ricarica"_s;
            if (corso != u"0003"_s || f.state.FiltroCorso != filtroScheda)
                fatti << u"ricarica errata: "_s + corso + u" / "_s + f.state.FiltroCorso;
            return true;
        };
        // The locked-application notice is expected only for an application transmitted elsewhere,
        // not locked in the state, whose checks passed.
        if (trasmessa && !bloccata && verificaOk)
            f.ui.expectBox(data::messaggioDomandaBloccata() +
                               u"\r\nIl corso viene stampato come è memorizzato."_s,
                           u"Stampa Corso"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        if (esito == int(printing::EsitoBozzaCorso::Effettuata))
            f.ui.expectBox(Effettuata, u"Stampa Corso"_s, ui::Answer::Ok, ui::Buttons::Ok,
                           ui::Icon::Information);
        const auto ottenuto = printing::StampaBozzaCorso(f.state, f.ui, f.de.CorsiDB(), u"0003"_s, azioni);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(fatti, passi);
        QCOMPARE(int(ottenuto), esito);
        // When no print ran, TipoStampa must still hold the sheet's value.
        if (!passi.contains(u"stampa"_s))
            QCOMPARE(f.state.TipoStampa, u"BOZZA INTERVENTO"_s);
    }

    // The engine's draft joins no file: printed "to PDF" it makes nothing and says so, never
    // success. On file it makes the edition's documents.
    void engineDraftInPdfModeSaysNoPdf_data() {
        QTest::addColumn<bool>("pdf");
        QTest::newRow("pdf") << true;
        QTest::newRow("file") << false;
    }
    // In PDF mode the engine's draft returns false with a warning and writes nothing. In file mode
    // it returns true and writes at least one .odt. In neither mode may a .pdf appear.
    void engineDraftInPdfModeSaysNoPdf() {
        QFETCH(bool, pdf);
        Scheda f;
        QVERIFY(f.prepara(false));
        f.state.SedeCorrente = u"1"_s;
        f.state.CorsoCorrente = u"0003"_s;
        f.state.TipoStampa = u"BOZZA CORSO"_s;
        f.state.StampaPDF = pdf;
        f.state.StampaSuFile = !pdf;
        if (pdf)
            f.ui.expectBox(
                u"La bozza del corso non viene stampata in PDF: nessun file PDF è stato creato.\r\n"
                u"Scegliere la stampa su stampante o su file e ripetere la stampa."_s,
                u"Stampa Corso"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        printing::SchedeEdizione schede;
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB(), &schede);
        QCOMPARE(m.StampaCorsoBozza(), !pdf);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QDir cartella(f.cartella);
        QCOMPARE(cartella.entryList({u"*.pdf"_s}, QDir::Files).size(), 0);
        QCOMPARE(cartella.entryList({u"*.odt"_s}, QDir::Files).isEmpty(), pdf);
    }

    // A failed read of the application's state stops the draft before anything is written.
    void draftStopsWhenTheLockCannotBeRead() {
        Scheda f;
        QVERIFY(f.prepara(false));
        // Dropping Domande makes the read of the application's state fail. The expected outcome is
        // NonSalvata, with an error box and neither salva nor stampa run.
        QVERIFY(f.de.CorsiDB().execute(u"DROP TABLE Domande"_s).ok());
        bool salvata = false;
        bool stampata = false;
        printing::AzioniBozzaCorso azioni;
        // The assignment both records the call and returns true.
        azioni.salva = [&] { return salvata = true; };
        azioni.stampa = [&] { return stampata = true; };
        f.ui.expectBoxContaining(u"Impossibile verificare lo stato della domanda"_s, u"Stampa Corso"_s,
                                 ui::Answer::Ok);
        QCOMPARE(printing::StampaBozzaCorso(f.state, f.ui, f.de.CorsiDB(), u"0003"_s, azioni),
                 printing::EsitoBozzaCorso::NonSalvata);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(!salvata);
        QVERIFY(!stampata);
    }

    // The earlier funding page: every placeholder filled, the box marked only when the edition
    // was funded before, the edition code in bold and the rest plain.
    void earlierFundingFilling_data() {
        QTest::addColumn<QVariant>("pre");
        QTest::addColumn<QString>("casella");
        // Only a true value marks the box; false and null both leave it empty.
        QTest::newRow("funded before") << QVariant(true) << u"\u2612"_s;
        QTest::newRow("not funded") << QVariant(false) << u"\u2610"_s;
        QTest::newRow("not said") << QVariant() << u"\u2610"_s;
    }
    void earlierFundingFilling() {
        QFETCH(QVariant, pre);
        QFETCH(QString, casella);
        Scheda f;
        QVERIFY(f.copiaModelli());
        doc::Documento d;
        QString motivo;
        // The template comes from the fixture's copied templates folder; motivo carries the load
        // error into the failure message.
        QVERIFY2(d.carica(f.cartella + u"templates/_HW52VREL_05b.html"_s, &motivo), qPrintable(motivo));
        printing::riempiPrecedenti(d, precedente(db::Value::fromVariant(pre)));
        const QString testo = d.testoCorpo();
        for (const QString& segnaposto :
             {u"<Corso>"_s, u"<chkAltro>"_s, u"<BandoRif>"_s, u"<BandoAutorita>"_s, u"<bandoMisura>"_s,
              u"<bandoDataPres>"_s, u"<bandoDataScad>"_s})
            QVERIFY2(!testo.contains(segnaposto, Qt::CaseInsensitive), qPrintable(segnaposto));
        QVERIFY2(testsupport::contieneInOrdine(testo, {u"0003"_s, casella, u"Bando Mobilità 2024"_s,
                                                       u"Regione Lombardia"_s, u"C3"_s, u"15/03/2024"_s}),
                 qPrintable(testo));
        // Exactly one box character must remain, so the marked and empty forms never both appear.
        QCOMPARE(testo.count(u'\u2612') + testo.count(u'\u2610'), 1);
        // The edition code is bold, other values are lighter, and values use the Arial family.
        QCOMPARE(d.formatoDi(u"0003"_s).fontWeight(), int(QFont::Bold));
        QVERIFY(d.formatoDi(u"Regione Lombardia"_s).fontWeight() < int(QFont::Bold));
        QCOMPARE(d.formatoDi(u"C3"_s).fontFamilies().toStringList().value(0), u"Arial"_s);
    }

    // In the sheet's own print the page takes its own number after the pages before it.
    void earlierFundingPageInTheEditionPdf() {
        Scheda f;
        QVERIFY(f.prepara(false));
        f.state.CorsoCorrente = u"0003"_s;
        printing::StampaEdizione stampa(f.state, f.ui, f.de.CorsiDB());
        stampa.inizia();
        // One page printed first shows that the earlier-funding page continues the count rather
        // than restarting it.
        QVERIFY(stampa.pagina(u"_QD52VREL_05.html"_s, [](doc::Documento&) {}));
        QVERIFY(printing::StampaPrecedenti(stampa, precedente(true)));
        // Two pages so far: the first page and the earlier-funding page.
        QCOMPARE(stampa.ContatorePagine(), 2);
        const QString file = f.cartella + u"QD58VREL-A123-MI-Domanda4711Corso0003.pdf"_s;
        // concludi writes the PDF under this name in the fixture folder and confirms it with this
        // box.
        f.ui.expectBox(u"E' stato creato il file "_s + file + u"."_s, u"Compilazione File di stampa"_s,
                       ui::Answer::Ok);
        QVERIFY(stampa.concludi());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(testsupport::pdfPageCount(file), 2);
        const QString pagina = testsupport::pdfPageText(file, 2);
        // The second page carries the print type, the application number, its own page number "(
        // 2)" and a funded value.
        for (const QString& v : {u"BOZZA INTERVENTO"_s, u"4711"_s, u"( 2)"_s, u"Regione Lombardia"_s})
            QVERIFY2(pagina.contains(v), qPrintable(v + u"\n"_s + pagina));
    }
};
QD_TEST(TestBozzaCorso)

#include "tst_bozzacorso.moc"
