/*
 * Checks doc::Documento, doc::FilePdf, doc::Modelli and doc::unisciPdf. Documento loads an HTML
 * template, fills placeholders, bookmarked tables, check boxes and a footer, and writes PDF or
 * ODF. FilePdf gathers several documents into one PDF, Modelli loads templates through a cache,
 * and unisciPdf joins PDF files. Results are read back from the written files through the
 * testsupport helpers: page count, page text, word boxes, font lines and document info. The
 * loading tests write template files into temporary folders and require Documento::carica and
 * Modelli::carica to give the same outcome and the same message for each file.
 */
#include "TestPdf.h"
#include "TestRegistry.h"
#include "platform/doc/Documento.h"
#include "platform/doc/PdfJoiner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace Qt::StringLiterals;

namespace {

// A bookmark followed by a one-column table of two empty rows, then more text. ScriviTestoCelle
// writes into the table that follows the bookmark.
const QString TabellaRuolo = u"<p><a name=\"Ruolo_Svolto\">Ruolo svolto</a></p>"
                             "<table border=\"1\"><tr><td></td></tr><tr><td></td></tr></table><p>fine</p>"_s;

QString lettere(QChar c, int n) {
    return QString(n, c);
}

// A document of about three pages, with a header placeholder and a check box.
QString documentoLungo() {
    // The header sits between the two comment markers. Placeholders are written as &lt;...&gt; so
    // the loaded text shows <NumDoma> literally.
    QString html = u"<html><body><!-- intestazione --><p>Domanda n. &lt;NumDoma&gt; del &lt;Data&gt;</p>"
                   "<!-- fine intestazione --><p>Casella &lt;chk1&gt; e &lt;chk2&gt;</p>"_s;
    // Enough lines to run over several pages. The last line's number is looked for on the last
    // page.
    for (int i = 1; i <= 150; ++i)
        html += u"<p>Riga numero %1 del testo di prova.</p>"_s.arg(i);
    return html + u"</body></html>"_s;
}

// The nesting of tables a template may have.
constexpr int LimiteLivelli = 8;

// `livelli` tables, each in the cell of the one around it.
QString annidate(int livelli) {
    // For livelli 2 this gives two tables, one inside the other's only cell, with &lt;Voce&gt; in
    // the inner cell.
    return u"<p>prima</p>"_s + u"<table border=\"1\"><tr><td>"_s.repeated(livelli) + u"&lt;Voce&gt;"_s +
           u"</td></tr></table>"_s.repeated(livelli) + u"<p>dopo</p>"_s;
}

// How deep Qt nests the tables of an HTML text.
int livelliLetti(const QTextFrame* f) {
    // The depth is the deepest child plus one if this frame is a table. The root frame is not a
    // table, so text without tables gives 0.
    int piu = 0;
    for (const QTextFrame* figlia : f->childFrames())
        piu = std::max(piu, livelliLetti(figlia));
    return piu + (qobject_cast<const QTextTable*>(f) ? 1 : 0);
}
// Counts the nesting Qt builds when it parses the text, which can differ from the nesting its tags
// suggest.
int livelliLetti(const QString& html) {
    QTextDocument d;
    d.setHtml(html);
    return livelliLetti(d.rootFrame());
}

} // namespace

class TestDocumento : public QObject {
    Q_OBJECT
private slots:
    // Bookmarks side by side, between text of the same look, all go and the text stays: freeing one
    // merges its text with its neighbours while the others are still to be walked.
    void adjacentBookmarksAllRemoved() {
        // Three bookmarks, two of them touching, all pointing to the one table after them.
        doc::Documento d;
        d.caricaHtml(u"<p>prima<a name=\"A\">uno</a><a name=\"B\">due</a>in mezzo<a name=\"C\">tre</a>dopo"
                     u"</p><table><tr><td>x</td></tr></table>"_s);
        // Before removal, each bookmark finds the same single-cell table.
        for (const QString& s : {u"A"_s, u"B"_s, u"C"_s})
            QCOMPARE(d.testiCelle(s), QStringList{u"x"_s});
        // After removal no bookmark finds any table, and the bookmarked words join the text around
        // them with nothing lost.
        d.EliminaSegnalibri();
        for (const QString& s : {u"A"_s, u"B"_s, u"C"_s})
            QCOMPARE(d.testiCelle(s), QStringList());
        QVERIFY(d.testoCorpo().startsWith(u"primaunoduein mezzotredopo"_s));
    }
    void scriviTestoCelle_data() {
        // Each row holds a text, the most cells it may fill, and the cells expected. The test
        // passes 100 as the cell width.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("limite");
        QTest::addColumn<QStringList>("celle");

        QTest::newRow("exactly one cell") << lettere(u'a', 100) << 12 << QStringList{lettere(u'a', 100)};
        // This text is 101 characters with a space at position 60. The break falls on the space,
        // which is dropped, giving 59 and 41 characters.
        QTest::newRow("101 with a space at 60") << lettere(u'a', 59) + u' ' + lettere(u'b', 41) << 12
                                                << QStringList{lettere(u'a', 59), lettere(u'b', 41)};
        // With no space, a 150-character text is cut hard at 100.
        QTest::newRow("150 without spaces")
            << lettere(u'c', 150) << 12 << QStringList{lettere(u'c', 100), lettere(u'c', 50)};
        QTest::newRow("CR LF starts a cell")
            << u"prima riga\r\nseconda"_s << 12 << QStringList{u"prima riga"_s, u"seconda"_s};
        // The role box stores LF; a lone CR is a line break too, never a cell eaten.
        QTest::newRow("LF starts a cell") << u"prima riga\nseconda\nterza"_s << 12
                                          << QStringList{u"prima riga"_s, u"seconda"_s, u"terza"_s};
        // A line ending made of CR LF, LF or a lone CR each starts a new cell.
        QTest::newRow("lone CR starts a cell")
            << u"prima\rseconda"_s << 12 << QStringList{u"prima"_s, u"seconda"_s};
        // CR LF, then LF, makes an empty line, and that line is kept as an empty cell.
        QTest::newRow("mixed line ends, empty line kept")
            << u"a\r\n\nb\rc"_s << 12 << QStringList{u"a"_s, QString(), u"b"_s, u"c"_s};
        // 450 characters with a limit of 3 fill three cells of 100, and the last 150 are dropped.
        QTest::newRow("cell limit drops the rest")
            << lettere(u'd', 450) << 3
            << QStringList{lettere(u'd', 100), lettere(u'd', 100), lettere(u'd', 100)};
        // The space at position 0 is the last space within the first 100, so the break falls there
        // and the first cell is empty. Then follow 100 and 20.
        QTest::newRow("leading space gives an empty cell")
            << u' ' + lettere(u'e', 120) << 12
            << QStringList{QString(), lettere(u'e', 100), lettere(u'e', 20)};
        // An empty text still writes one empty cell.
        QTest::newRow("empty text types one empty cell") << QString() << 12 << QStringList{QString()};
        // Each "parola " is 7 characters. Fourteen of them reach 98, and a fifteenth would pass
        // 100, so the first cell ends at the fourteenth space, which is dropped. The other six
        // words follow.
        QTest::newRow("breaks at the last space")
            << u"parola "_s.repeated(20) << 12
            << QStringList{u"parola "_s.repeated(14).trimmed(), u"parola "_s.repeated(6)};
    }

    void scriviTestoCelle() {
        QFETCH(QString, testo);
        QFETCH(int, limite);
        QFETCH(QStringList, celle);
        doc::Documento d;
        d.caricaHtml(TabellaRuolo);
        // The return value is the number of cells written. The table has only two rows, so it must
        // grow for longer texts.
        QCOMPARE(d.ScriviTestoCelle(testo, u"ruolo_svolto"_s, 100, limite), int(celle.size()));
        QStringList scritte = d.testiCelle(u"Ruolo_Svolto"_s);
        // The table may keep more rows than the text fills, and those extra rows must stay empty.
        QVERIFY(scritte.size() >= celle.size());
        for (qsizetype i = celle.size(); i < scritte.size(); ++i)
            QVERIFY(scritte.at(i).isEmpty());
        QCOMPARE(scritte.mid(0, celle.size()), celle);
    }

    // Rows the table grows by look like its template row: same font size, same alignment.
    void addedRowsKeepTheTemplateRowLook() {
        doc::Documento d;
        // The template row has two cells, the second right-aligned, in an 8pt table.
        d.caricaHtml(u"<p><a name=\"Spese\">Voci</a></p><table width=\"100%\" style=\"font-size: 8pt;\">"
                     "<tr><td></td><td align=\"right\"></td></tr></table>"_s);
        // Four lines fill two rows of two cells, so one row is added. The final CR LF adds no
        // fifth cell.
        QCOMPARE(d.ScriviTestoCelle(u"ALFA\r\nUNO\r\nBETA\r\nDUE\r\n"_s, u"Spese"_s, 100, 4), 4);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"righe.pdf"_s);
        QCOMPARE(d.scriviPdf(pdf), QString());
        // Word boxes: the height gives the font size, the left edge the alignment.
        const QString box = testsupport::popplerOutput(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
        // Returns the left edge and the height of the first box for the word, or (-1, -1) when the
        // word is absent.
        const auto parola = [&box](const QString& w) {
            const QRegularExpression re(u"xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                                        "yMax=\"([0-9.]+)\">"_s +
                                        w + u"<"_s);
            const QRegularExpressionMatch m = re.match(box);
            return m.hasMatch() ? QPointF(m.captured(1).toDouble(),
                                          m.captured(3).toDouble() - m.captured(2).toDouble())
                                : QPointF(-1, -1);
        };
        const QPointF alfa = parola(u"ALFA"_s), beta = parola(u"BETA"_s);
        const QPointF uno = parola(u"UNO"_s), due = parola(u"DUE"_s);
        QVERIFY2(alfa.y() > 0 && beta.y() > 0, qPrintable(box));
        // Equal heights in the template row and the added row mean the same font size.
        QVERIFY(qAbs(alfa.y() - beta.y()) < 0.5);
        QVERIFY(qAbs(uno.y() - due.y()) < 0.5);
        // Right-aligned: the shorter word starts further right in both rows.
        QVERIFY(uno.x() > alfa.x() + 100);
        QVERIFY(due.x() > beta.x() + 100);
    }

    void scriviTestoCelleWithoutBookmarkTypesNothing() {
        doc::Documento d;
        d.caricaHtml(u"<p>niente</p><table><tr><td></td></tr></table>"_s);
        // Without the named bookmark nothing is written, and the result is -1.
        QCOMPARE(d.ScriviTestoCelle(u"testo"_s, u"Ruolo_Svolto"_s, 100, 12), -1);
        QVERIFY(!d.testoCorpo().contains(u"testo"_s));
    }

    void placeholderPresentTwiceNeedsTwoCalls() {
        doc::Documento d;
        // The placeholder is found regardless of letter case. Each call replaces only the first
        // match left, so two copies need two calls.
        d.caricaHtml(u"<p>&lt;Nome&gt; e ancora &lt;NOME&gt;.</p>"_s);
        QVERIFY(d.SostituisciSegnaposto(u"Primo"_s, u"<Nome>"_s, u"Arial"_s, 10, true, false, false));
        QCOMPARE(d.testoCorpo(), u"Primo e ancora <NOME>."_s);
        QVERIFY(d.SostituisciSegnaposto(u"Secondo"_s, u"<Nome>"_s, u"Arial"_s, 10, false, false, false));
        QCOMPARE(d.testoCorpo(), u"Primo e ancora Secondo."_s);
        // With no copy left the call returns false and the text stays as it was.
        QVERIFY(!d.SostituisciSegnaposto(u"Terzo"_s, u"<Nome>"_s, u"Arial"_s, 10, false, false, false));
        QCOMPARE(d.testoCorpo(), u"Primo e ancora Secondo."_s);
    }

    void placeholderIgnoresLetterCaseAndTakesTheFont() {
        doc::Documento d;
        d.caricaHtml(u"<p>Via: &lt;indIntermediario&gt; fine</p>"_s);
        // The placeholder differs from the text's form only in letter case. The flags true, false,
        // true give bold and underline here.
        QVERIFY(d.SostituisciSegnaposto(u"Roma 1"_s, u"<IndIntermediario>"_s, u"Times New Roman"_s, 12, true,
                                        false, true));
        QCOMPARE(d.testoCorpo(), u"Via: Roma 1 fine"_s);
        // formatoDi returns the character format found at the given text.
        const QTextCharFormat messo = d.formatoDi(u"Roma 1"_s);
        QVERIFY(messo.isValid());
        QCOMPARE(messo.fontFamilies().toStringList().value(0), u"Times New Roman"_s);
        QCOMPARE(messo.fontPointSize(), 12.0);
        QCOMPARE(messo.fontWeight(), int(QFont::Bold));
        QVERIFY(messo.fontUnderline());
        // The text around it keeps the template's look.
        for (const QString& intorno : {u"Via:"_s, u"fine"_s}) {
            const QTextCharFormat f = d.formatoDi(intorno);
            QVERIFY(f.fontWeight() != int(QFont::Bold));
            QVERIFY(!f.fontUnderline());
            QVERIFY(f.fontFamilies().toStringList().value(0) != u"Times New Roman"_s);
        }
    }

    void checkBoxes() {
        doc::Documento d;
        d.caricaHtml(u"<p>&lt;chk1&gt; sede legale &lt;chk2&gt; sede operativa</p>"_s);
        // A true mark writes the checked box character U+2612, and a false one the empty box
        // U+2610.
        QVERIFY(d.SegnaCasella(u"<chk1>"_s, true));
        QVERIFY(d.SegnaCasella(u"<chk2>"_s, false));
        QCOMPARE(d.testoCorpo(), u"\u2612 sede legale \u2610 sede operativa"_s);
        // A missing placeholder changes nothing (no character is lost).
        QVERIFY(!d.SegnaCasella(u"<chk3>"_s, true));
        QCOMPARE(d.testoCorpo(), u"\u2612 sede legale \u2610 sede operativa"_s);
    }

    void footerNumbersEveryPageAndFontsAreEmbedded() {
        QTemporaryDir dir;
        doc::Documento d;
        d.caricaHtml(documentoLungo());
        QVERIFY(d.SostituisciSegnaposto(u"4711"_s, u"<NumDoma>"_s, u"Arial"_s, 10, true, false, false));
        QVERIFY(d.SostituisciSegnaposto(u"12/12/2026"_s, u"<Data>"_s, u"Arial"_s, 10, false, false, false));
        QVERIFY(d.SegnaCasella(u"<chk1>"_s, true));
        QVERIFY(d.SegnaCasella(u"<chk2>"_s, false));
        // The footer text " 3" appears in the PDF as "( 3)" on every page.
        d.ScriviIntestazionePiePagina(doc::PartePiePagina, u" 3"_s, doc::AllineaCentro, QString());
        const QString pdf = dir.filePath(u"doc.pdf"_s);
        QCOMPARE(d.scriviPdf(pdf), QString());
        // The PDF is written first, and its page count becomes the reference.
        const int pagine = testsupport::pdfPageCount(pdf);
        QVERIFY2(pagine >= 2, qPrintable(QString::number(pagine)));
        // numeroPagine counts without writing and must agree with the written PDF.
        QCOMPARE(d.numeroPagine(), pagine); // counted without writing, as the PDF lays it out
        for (int p = 1; p <= pagine; ++p) {
            const QString testo = testsupport::pdfPageText(pdf, p);
            QVERIFY2(testo.contains(u"( 3)"_s), qPrintable(testo));
            // The filled header repeats on every page.
            QVERIFY2(testo.contains(u"Domanda n. 4711 del 12/12/2026"_s), qPrintable(testo));
        }
        const QString prima = testsupport::pdfPageText(pdf, 1);
        QVERIFY2(prima.contains(u"\u2612"_s) && prima.contains(u"\u2610"_s), qPrintable(prima));
        QVERIFY(testsupport::pdfPageText(pdf, pagine).contains(u"Riga numero 150 "_s));
        const QStringList fonts = testsupport::pdfFontLines(pdf);
        QVERIFY(!fonts.isEmpty());
        // Every font line must read " yes " in its emb column, meaning each font is embedded.
        for (const QString& riga : fonts)
            QVERIFY2(riga.contains(u" yes "_s), qPrintable(riga)); // the "emb" column
    }

    // Documents drawn into one file follow each other from a new page, each with its own footer,
    // and share one copy of each font; a document refused before its first page leaves no page.
    void documentsShareOneFile() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"pagine.pdf"_s);
        // One output file receives several documents in turn.
        doc::FilePdf file(pdf);
        doc::Documento lungo;
        lungo.caricaHtml(documentoLungo());
        lungo.ScriviIntestazionePiePagina(doc::PartePiePagina, u" 1"_s, doc::AllineaCentro, QString());
        // The page count is taken before writing, so the shared file can be checked against it.
        const int pagineLungo = lungo.numeroPagine();
        QVERIFY(pagineLungo >= 2);
        QCOMPARE(lungo.scriviPdf(file), QString());

        // Eighty header paragraphs make a header taller than a page, so this document is refused
        // before it draws a page.
        QString testata = u"<!-- intestazione -->"_s;
        for (int i = 0; i < 80; ++i)
            testata += u"<p>Intestazione troppo alta</p>"_s;
        doc::Documento rifiutato;
        rifiutato.caricaHtml(testata + u"<!-- fine intestazione --><p>Mai stampato</p>"_s);
        QVERIFY(!rifiutato.scriviPdf(file).isEmpty());

        doc::Documento breve;
        breve.caricaHtml(u"<p>Documento breve \u2612</p>"_s);
        breve.ScriviIntestazionePiePagina(doc::PartePiePagina, u" 2"_s, doc::AllineaCentro, QString());
        QCOMPARE(breve.scriviPdf(file), QString());
        // chiudi completes the file. Only the two accepted documents are counted.
        QCOMPARE(file.chiudi(), QString());
        QCOMPARE(file.documenti(), 2);
        // A document written after chiudi is refused.
        QVERIFY(!breve.scriviPdf(file).isEmpty()); // nothing after the file is complete

        // The short document fits on one page after the long one.
        QCOMPARE(testsupport::pdfPageCount(pdf), pagineLungo + 1);
        for (int p = 1; p <= pagineLungo; ++p)
            QVERIFY(testsupport::pdfPageText(pdf, p).contains(u"( 1)"_s));
        QVERIFY(testsupport::pdfPageText(pdf, pagineLungo).contains(u"Riga numero 150 "_s));
        const QString ultima = testsupport::pdfPageText(pdf, pagineLungo + 1);
        QVERIFY2(ultima.contains(u"Documento breve \u2612"_s) && ultima.contains(u"( 2)"_s),
                 qPrintable(ultima));
        QVERIFY(!ultima.contains(u"Mai stampato"_s));
        QStringList nomi;
        for (const QString& riga : testsupport::pdfFontLines(pdf)) {
            QVERIFY2(riga.contains(u" yes "_s), qPrintable(riga));
            // The font name is the first word of each line. A set as large as the list means no
            // font appears twice.
            nomi << riga.section(u' ', 0, 0);
        }
        QVERIFY(!nomi.isEmpty());
        QCOMPARE(QSet<QString>(nomi.begin(), nomi.end()).size(), nomi.size());
    }

    void emptyFileHasNoDocuments() {
        QTemporaryDir dir;
        doc::FilePdf file(dir.filePath(u"vuoto.pdf"_s));
        // Closing a file that got no document succeeds and counts 0.
        QCOMPARE(file.chiudi(), QString());
        QCOMPARE(file.documenti(), 0);
    }

    void odfFileIsWritten() {
        QTemporaryDir dir;
        doc::Documento d;
        d.caricaHtml(documentoLungo());
        d.ScriviIntestazionePiePagina(doc::PartePiePagina, u" 1"_s, doc::AllineaCentro, QString());
        const QString odt = dir.filePath(u"doc.odt"_s);
        QCOMPARE(d.salvaOdf(odt), QString());
        QFile f(odt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray dati = f.readAll();
        // An ODF text file is a zip archive: it starts with PK and holds its mimetype string.
        QVERIFY(dati.startsWith("PK"));
        QVERIFY(dati.contains("application/vnd.oasis.opendocument.text"));
    }

    // A template read again comes back as it is on disk, never with what an earlier document
    // filled in, and a file that changed or went away is not served from memory.
    void templatesReadOnceStayUnfilled() {
        QTemporaryDir dir;
        const QString percorso = dir.filePath(u"modello.html"_s);
        // Rewrites the template file. Returns false if the file cannot be opened or nothing is
        // written.
        auto scrivi = [&](const QString& html) {
            QFile f(percorso);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(html.toUtf8()) > 0;
        };
        QVERIFY(scrivi(u"<!-- intestazione --><p>Domanda &lt;NumDoma&gt;</p><!-- fine intestazione -->"
                       "<p>Nome: &lt;Nome&gt;</p>"_s +
                       TabellaRuolo));
        // One Modelli serves every load below, so later loads may come from its memory.
        doc::Modelli modelli;
        doc::Documento primo;
        QVERIFY(modelli.carica(primo, percorso));
        QVERIFY(primo.SostituisciSegnaposto(u"Primo"_s, u"<Nome>"_s, u"Arial"_s, 10, true, false, false));
        QVERIFY(primo.SostituisciSegnaposto(u"4711"_s, u"<NumDoma>"_s, u"Arial"_s, 10, true, false, false));
        // The first document is filled in every way (placeholders, cells, bookmarks removed), all
        // of which the next load must not show.
        QCOMPARE(primo.ScriviTestoCelle(u"ruolo"_s, u"Ruolo_Svolto"_s, 100, 12), 1);
        primo.EliminaSegnalibri();

        doc::Documento secondo;
        QVERIFY(modelli.carica(secondo, percorso));
        // The second load shows the placeholders, the header and both cells as they are on disk.
        QVERIFY(secondo.testoCorpo().startsWith(u"Nome: <Nome>"_s));
        QCOMPARE(secondo.testoIntestazione(), u"Domanda <NumDoma>"_s);
        QCOMPARE(secondo.testiCelle(u"Ruolo_Svolto"_s), (QStringList{QString(), QString()}));
        QVERIFY(secondo.SostituisciSegnaposto(u"Secondo"_s, u"<Nome>"_s, u"Arial"_s, 10, true, false, false));
        // Filling the second document leaves the first as it was, so the two share no content.
        QVERIFY(primo.testoCorpo().startsWith(u"Nome: Primo"_s));

        // After the file is rewritten, the next load returns the new content, and the old header
        // is gone.
        QVERIFY(scrivi(u"<p>Altro modello</p>"_s));
        doc::Documento terzo;
        QVERIFY(modelli.carica(terzo, percorso));
        QCOMPARE(terzo.testoCorpo(), u"Altro modello"_s);
        QCOMPARE(terzo.testoIntestazione(), QString());

        QVERIFY(QFile::remove(percorso));
        doc::Documento quarto;
        QString errore;
        QVERIFY(!modelli.carica(quarto, percorso, &errore));
        // A removed file is reported with its reason, not served from memory.
        QCOMPARE(errore, u"il file non esiste"_s);
    }

    // A file that is no template is refused with its reason, before anything is parsed.
    void oversizedOrBinaryTemplateIsRefused_data() {
        // Each row holds the file bytes and the reason the error message must contain.
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("motivo");
        // "<p>" plus 1 MB of x is three bytes over the limit.
        QTest::newRow("just over 1 MB")
            << QByteArray("<p>") + QByteArray(1024 * 1024, 'x') << u"oltre il limite di 1 MB"_s;
        QTest::newRow("NUL bytes") << QByteArray(100000, '\0') << u"non è un modello di testo"_s;
        QTest::newRow("NUL inside html")
            << QByteArray("<p>testo\0altro</p>", 19) << u"non è un modello di testo"_s;
    }
    void oversizedOrBinaryTemplateIsRefused() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, motivo);
        QTemporaryDir dir;
        const QString percorso = dir.filePath(u"_QD52VREL_01.html"_s);
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        f.close();
        doc::Documento d;
        QString errore;
        // Documento::carica refuses the file and gives its reason.
        QVERIFY(!d.carica(percorso, &errore));
        QVERIFY2(errore.contains(motivo), qPrintable(errore));
        doc::Modelli modelli;
        QString errore2;
        QVERIFY(!modelli.carica(d, percorso, &errore2));
        // Modelli refuses with exactly the same message.
        QCOMPARE(errore2, errore);
    }

    void templateJustUnderTheLimitLoads() {
        QTemporaryDir dir;
        const QString percorso = dir.filePath(u"grande.html"_s);
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Twenty-two bytes of markup plus 1 MB less 30 blanks stay 8 bytes under the limit. The
        // tab and the CR LF show that control characters other than NUL are accepted.
        f.write("<p>\t&lt;Voce&gt;\r\n</p>");
        f.write(QByteArray(1024 * 1024 - 30, ' '));
        f.close();
        doc::Documento d;
        QString errore;
        QVERIFY2(d.carica(percorso, &errore), qPrintable(errore));
        QVERIFY(d.SostituisciSegnaposto(u"ok"_s, u"<Voce>"_s, u"Arial"_s, 10, false, false, false));
    }

    // Tables nested deeper than the limit are refused before the layout, whose time doubles with
    // each level; the nesting is the one Qt builds, however the HTML writes it.
    void deeplyNestedTablesAreRefused_data() {
        // Each row holds an HTML text and how deep Qt nests its tables.
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("livelli"); // as Qt builds them
        // Eight levels is the largest depth still accepted.
        QTest::newRow("at the limit") << annidate(LimiteLivelli) << LimiteLivelli;
        QTest::newRow("one level over") << annidate(LimiteLivelli + 1) << LimiteLivelli + 1;
        // A deep table inside the page header counts like one in the body.
        QTest::newRow("the page header on its own")
            << u"<!-- intestazione -->"_s + annidate(LimiteLivelli + 1) +
                   u"<!-- fine intestazione --><p>corpo</p>"_s
            << LimiteLivelli + 1;
        // Broken HTML that Qt nests deeper than its tags: a table after the last cell of another
        // goes into the one before it.
        QTest::newRow("tables after the last cell")
            << u"<table><tr><td>a</td></tr>"_s +
                   u"<table><tr><td>b</td></tr></table>"_s.repeated(LimiteLivelli) + u"</table>"_s
            << LimiteLivelli + 1;
        // The deepest table is not always the first one of its level.
        const QString breve = u"<table border=\"1\"><tr><td>breve</td></tr></table>"_s;
        // The depth comes from the deepest table, not from the first table at a level.
        QTest::newRow("a shallow table before a deep one")
            << breve + annidate(LimiteLivelli + 1) << LimiteLivelli + 1;
        // The outer table adds one level to the eight inside it, making nine, after a shallow
        // table in the same cell.
        QTest::newRow("a shallow table before a deep one in a cell")
            << u"<table border=\"1\"><tr><td>"_s + breve + annidate(LimiteLivelli) + u"</td></tr></table>"_s
            << LimiteLivelli + 1;
    }
    void deeplyNestedTablesAreRefused() {
        QFETCH(QString, html);
        QFETCH(int, livelli);
        // First confirms that Qt's own parse gives the depth the row claims.
        QCOMPARE(livelliLetti(html), livelli);
        QTemporaryDir dir;
        const QString percorso = dir.filePath(u"_QD52VREL_01.html"_s);
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(html.toUtf8());
        f.close();
        doc::Documento d;
        // The document already holds text, so a refused load can be seen to leave it untouched.
        d.caricaHtml(u"<p>gia' letto</p>"_s);
        QString errore;
        const bool letto = d.carica(percorso, &errore);
        doc::Modelli modelli;
        doc::Documento copia;
        QString errore2;
        // Both loaders must agree on the outcome and on the message.
        QCOMPARE(modelli.carica(copia, percorso, &errore2), letto);
        QCOMPARE(errore2, errore);
        if (livelli <= LimiteLivelli) {
            QVERIFY2(letto, qPrintable(errore));
            QVERIFY(d.SostituisciSegnaposto(u"ok"_s, u"<Voce>"_s, u"Arial"_s, 10, false, false, false));
            QVERIFY(copia.SostituisciSegnaposto(u"ok"_s, u"<Voce>"_s, u"Arial"_s, 10, false, false, false));
        } else {
            QVERIFY(!letto);
            QCOMPARE(d.testoCorpo(), u"gia' letto"_s); // as it was
            // The message gives the depth found and the limit of 8.
            QCOMPARE(errore,
                     u"il file ha tabelle annidate su %1 livelli, oltre il limite di 8 di un modello di "
                     "documento"_s.arg(livelli));
            // Refused again, not taken from the cache.
            QVERIFY(!modelli.carica(copia, percorso));
        }
    }

    // The templates the program ships nest far below the limit.
    void shippedTemplatesAreRead() {
        // The source folder comes from QD_SOURCE_DIR, or else from two levels above this file. The
        // templates are in its templates folder.
        const QString cartella =
            qEnvironmentVariable("QD_SOURCE_DIR",
                                 QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/../.."_s) +
            u"/templates"_s;
        const QStringList modelli = QDir(cartella).entryList({u"*.html"_s}, QDir::Files);
        // An empty folder would make the loop below pass without checking anything.
        QVERIFY(!modelli.isEmpty());
        for (const QString& m : modelli) {
            doc::Documento d;
            QString errore;
            QVERIFY2(d.carica(cartella + u'/' + m, &errore), qPrintable(m + u": "_s + errore));
        }
    }

    void missingTemplateIsReported() {
        doc::Documento d;
        QString errore;
        // The path's folder does not exist, so loading fails and the error text is filled.
        QVERIFY(!d.carica(u"/nonesiste/_QD52VREL_01.html"_s, &errore));
        QVERIFY(!errore.isEmpty());
    }
};
QD_TEST(TestDocumento)

class TestPdfJoiner : public QObject {
    Q_OBJECT
private slots:
    void joinsInOrderWithPropertiesAndPermissions() {
        QTemporaryDir dir;
        QStringList pagine;
        // Three one-page PDFs, each with its own number, become the inputs to join.
        for (int i = 1; i <= 3; ++i) {
            doc::Documento d;
            d.caricaHtml(u"<p>Documento numero %1</p>"_s.arg(i));
            pagine << dir.filePath(u"Pagina%1.pdf"_s.arg(i));
            QCOMPARE(d.scriviPdf(pagine.last()), QString());
        }
        const QString uscita = dir.filePath(u"unito.pdf"_s);
        const QDateTime quando(QDate(2026, 12, 12), QTime(10, 30));
        // The third argument holds the author, the title and the time written into the joined
        // file's properties.
        QCOMPARE(doc::unisciPdf(pagine, uscita, {u"VRK Lorvenia"_s, u"Brenvasca"_s, quando}), QString());
        // The pages stay in input order: page i holds document i.
        QCOMPARE(testsupport::pdfPageCount(uscita), 3);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(testsupport::pdfPageText(uscita, i).contains(u"Documento numero %1"_s.arg(i)));
        const QString info = testsupport::pdfInfo(uscita);
        QVERIFY2(info.contains(u"Author:          VRK Lorvenia"_s), qPrintable(info));
        QVERIFY2(info.contains(u"Title:           Brenvasca"_s), qPrintable(info));
        QVERIFY2(info.contains(u"2026"_s), qPrintable(info));
        // The joined file is encrypted, allowing printing and copying but not changes or notes.
        QVERIFY2(info.contains(u"Encrypted:       yes (print:yes copy:yes change:no addNotes:no"_s),
                 qPrintable(info));
        // No file named after the output with an extra suffix is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList({u"unito.pdf.*"_s}, QDir::Files), QStringList());
    }

    void missingPageWritesNothing() {
        QTemporaryDir dir;
        const QString uscita = dir.filePath(u"unito.pdf"_s);
        // When an input is missing, an error is returned and no output is created.
        const QString errore = doc::unisciPdf({dir.filePath(u"Pagina1.pdf"_s)}, uscita, {});
        QVERIFY(!errore.isEmpty());
        QVERIFY(!QFile::exists(uscita));
        // The folder stays empty, so no partial file remains.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};
// The class is passed to QD_TEST. The .moc include below is needed for the Q_OBJECT classes in
// this file.
QD_TEST(TestPdfJoiner)

#include "tst_doc.moc"
