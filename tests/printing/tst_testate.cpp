// Documents filled from one template and drawn into one file: each page shows its own header,
// whatever the documents before it showed.
#include "TestPdf.h"
#include "TestRegistry.h"
#include "platform/doc/Documento.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a template whose header, between the intestazione markers, holds the escaped placeholders
// <NumDoma> and <Data>, then a <Corpo> body and the given count of numbered filler lines; the test
// uses 3 lines for a short template and 150 for one that must run past a page.
QString modello(int righe) {
    QString html = u"<html><body><!-- intestazione --><p>Domanda n. &lt;NumDoma&gt; del &lt;Data&gt;</p>"
                   "<!-- fine intestazione --><p>Corpo &lt;Corpo&gt;</p>"_s;
    for (int i = 1; i <= righe; ++i)
        html += u"<p>Riga numero %1 del testo di prova.</p>"_s.arg(i);
    return html + u"</body></html>"_s;
}

// Succeeds only if the file opened and at least one byte was written, so an empty text counts as a
// failure.
bool scrivi(const QString& percorso, const QString& testo) {
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(testo.toUtf8()) > 0;
}

// One document of the file: what its header and body get, and what its pages must show.
struct Caso {
    QString numero;      // replaces <NumDoma>, empty: left as it is
    bool grassetto;      // the number in bold
    QString rigaTestata; // a header line of its own, empty: none
    bool numeraTestata;  // a page number in the header
    bool lungo;          // from the template of several pages
    QStringList attese;  // on each of its pages (%1: the page, from 1)
};

} // namespace

class TestTestate : public QObject {
    Q_OBJECT
private slots:
    void eachPageShowsItsOwnHeader() {
        QTemporaryDir dir;
        const QString breve = dir.filePath(u"breve.html"_s);
        const QString lungo = dir.filePath(u"lungo.html"_s);
        QVERIFY(scrivi(breve, modello(3)) && scrivi(lungo, modello(150)));

        // The cases change number, bold, extra header line and page numbering from one document to
        // the next, so a header kept from an earlier document would show up on a later page; the
        // case with no number expects the placeholder text left exactly as written.
        const Caso casi[] = {
            {u"101"_s, true, {}, false, false, {u"Domanda n. 101 del 01/02/2026"_s}},
            {u"101"_s, true, {}, false, false, {u"Domanda n. 101 del 01/02/2026"_s}}, // the same again
            {u"202"_s, true, {}, false, false, {u"Domanda n. 202 del 01/02/2026"_s}},
            {{}, false, {}, false, false, {u"Domanda n. <NumDoma> del 01/02/2026"_s}},
            {u"101"_s, true, u"Copia"_s, false, false, {u"(Copia)"_s, u"Domanda n. 101"_s}},
            {u"101"_s, true, u"Bozza"_s, false, false, {u"(Bozza)"_s, u"Domanda n. 101"_s}},
            {u"303"_s, true, {}, true, true, {u"Pagina %1"_s, u"Domanda n. 303"_s}},
            {u"303"_s, true, {}, false, true, {u"Domanda n. 303 del 01/02/2026"_s}},
        };

        const QString pdf = dir.filePath(u"pagine.pdf"_s);
        // Every document is drawn into this one file, and the same Modelli object loads every
        // template.
        doc::FilePdf file(pdf);
        doc::Modelli modelli;
        // Holds each document's page count in order, so the checking loop can map the file's
        // running page number back to a document and to its own page.
        QList<int> pagineDi;
        for (const Caso& c : casi) {
            doc::Documento d;
            QVERIFY(modelli.carica(d, c.lungo ? lungo : breve));
            if (!c.numero.isEmpty())
                QVERIFY(d.SostituisciSegnaposto(c.numero, u"<NumDoma>"_s, u"Arial"_s, 10, c.grassetto, false,
                                                false));
            QVERIFY(
                d.SostituisciSegnaposto(u"01/02/2026"_s, u"<Data>"_s, u"Arial"_s, 10, false, false, false));
            QVERIFY(
                d.SostituisciSegnaposto(u"presente"_s, u"<Corpo>"_s, u"Arial"_s, 10, false, false, false));
            if (!c.rigaTestata.isEmpty())
                d.ScriviIntestazionePiePagina(doc::ParteIntestazione, c.rigaTestata, doc::AllineaCentro, {});
            if (c.numeraTestata)
                d.NumeraPagine(doc::ParteIntestazione, 1, doc::AllineaDestra, u"Pagina "_s);
            pagineDi << d.numeroPagine();
            QCOMPARE(d.scriviPdf(file), QString());
        }
        QCOMPARE(file.chiudi(), QString());
        // The last document must really span two or more pages; otherwise the per-page header
        // checks would test nothing beyond a first page.
        QVERIFY(pagineDi.last() >= 2);

        // pagina counts pages across the whole file, while p restarts at 1 for each document: if
        // the six documents before it fill one page each, the seventh's second page is file page 8
        // and must show Pagina 2.
        int pagina = 0;
        for (qsizetype i = 0; i < pagineDi.size(); ++i) {
            const Caso& c = casi[i];
            for (int p = 1; p <= pagineDi.at(i); ++p) {
                const QString testo = testsupport::pdfPageText(pdf, ++pagina);
                for (const QString& attesa : c.attese) {
                    // Only "Pagina %1" carries a placeholder, and it is filled with the page
                    // number within the document, not within the file.
                    const QString a = attesa.contains(u"%1"_s) ? attesa.arg(p) : attesa;
                    QVERIFY2(testo.contains(a),
                             qPrintable(u"documento %1 pagina %2: %3\n"_s.arg(i).arg(p).arg(a) + testo));
                }
                // A document without its own header line must show neither marker, which catches a
                // Copia or Bozza line carried over from the documents before it.
                if (c.rigaTestata.isEmpty())
                    QVERIFY2(!testo.contains(u"(Copia)"_s) && !testo.contains(u"(Bozza)"_s),
                             qPrintable(testo));
                if (!c.numeraTestata)
                    QVERIFY2(!testo.contains(u"Pagina "_s), qPrintable(testo));
            }
        }
        // The file must hold exactly the pages the documents reported, with no extra pages.
        QCOMPARE(testsupport::pdfPageCount(pdf), pagina);
    }

    // A document drawn, changed and drawn again shows the change, on as many pages as it now fills.
    void documentChangedAfterDrawingIsDrawnAnew() {
        QTemporaryDir dir;
        doc::Documento d;
        d.caricaHtml(modello(3));
        QVERIFY(d.SostituisciSegnaposto(u"1"_s, u"<NumDoma>"_s, u"Arial"_s, 10, true, false, false));
        const QString prima = dir.filePath(u"prima.pdf"_s);
        QCOMPARE(d.scriviPdf(prima), QString());
        QCOMPARE(testsupport::pdfPageCount(prima), 1);

        QString molte;
        for (int i = 0; i < 100; ++i)
            molte += u"Testo aggiunto dopo la prima stampa, riga dopo riga, fino a riempire una pagina. "_s;
        // <Corpo> is filled only after the first drawing, with 100 long sentences that push the
        // body past one page.
        QVERIFY(d.SostituisciSegnaposto(molte, u"<Corpo>"_s, u"Arial"_s, 10, false, false, false));
        const QString dopo = dir.filePath(u"dopo.pdf"_s);
        QCOMPARE(d.scriviPdf(dopo), QString());
        QVERIFY(d.numeroPagine() >= 2);
        QCOMPARE(testsupport::pdfPageCount(dopo), d.numeroPagine());
        QVERIFY(testsupport::pdfPageText(dopo, 1).contains(u"Testo aggiunto dopo la prima stampa"_s));
        // The earlier file must stay as it was: the change reaches only the new drawing.
        QVERIFY(!testsupport::pdfPageText(prima, 1).contains(u"Testo aggiunto"_s));
    }
};
QD_TEST(TestTestate)

#include "tst_testate.moc"
