// Documents drawn by worker threads into parts of one PDF: joined in order, the parts give the
// pages in the order the documents were handed over; a refusal is said at once; a wait can be
// cancelled and leaves no part behind.
#include "TestPdf.h"
#include "TestRegistry.h"
#include "platform/doc/Documento.h"
#include "platform/doc/FilePdfParti.h"
#include "platform/doc/PdfJoiner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString corpo(int numero, int righe) {
    QString html = u"<p>Documento numero %1</p>"_s.arg(numero);
    for (int i = 1; i <= righe; ++i)
        html += u"<p>Riga %1 del documento %2.</p>"_s.arg(i).arg(numero);
    return html;
}

QString testataAlta() {
    QString t = u"<!-- intestazione -->"_s;
    for (int i = 0; i < 80; ++i)
        t += u"<p>Intestazione troppo alta</p>"_s;
    return t + u"<!-- fine intestazione -->"_s;
}

} // namespace

class TestFilePdfParti : public QObject {
    Q_OBJECT
private slots:
    void partsJoinInOrder_data() {
        QTest::addColumn<int>("lavoratori");
        QTest::addColumn<int>("previsti"); // 0: no hint
        QTest::newRow("one worker") << 1 << 0;
        QTest::newRow("three workers, no hint") << 3 << 0;
        QTest::newRow("three workers, even parts") << 3 << 11;
        QTest::newRow("hint far below the documents") << 2 << 2;
    }
    void partsJoinInOrder() {
        QFETCH(int, lavoratori);
        QFETCH(int, previsti);
        QTemporaryDir dir;
        QStringList attese; // the first line of each page, in order
        int dati = 0;
        {
            doc::FilePdfParti file(dir.path(), lavoratori);
            for (int n = 1; n <= 12; ++n) {
                if (n == 2 && previsti > 0)
                    file.prevedi(previsti);
                if (n == 6) { // refused at once, and the file goes on as it was
                    doc::Documento rifiutato;
                    rifiutato.caricaHtml(testataAlta() + corpo(99, 1));
                    QCOMPARE(file.aggiungi(rifiutato),
                             u"L'intestazione del documento non lascia spazio al testo."_s);
                }
                doc::Documento d;
                const bool lungo = n % 5 == 0;
                d.caricaHtml(corpo(n, lungo ? 120 : 2));
                d.ScriviIntestazionePiePagina(doc::PartePiePagina, u" %1"_s.arg(n), doc::AllineaCentro, {});
                const int pagine = d.numeroPagine();
                QVERIFY(!lungo || pagine >= 2);
                for (int p = 0; p < pagine; ++p)
                    attese << u"( %1)"_s.arg(n);
                QCOMPARE(file.aggiungi(d), QString());
                QVERIFY(d.testoCorpo().isEmpty()); // its content went to the worker
                ++dati;
            }
            QCOMPARE(file.chiudi({}), QString());
            QVERIFY(!file.annullata());
            QCOMPARE(file.documenti(), dati);
            QVERIFY(!file.parti().isEmpty());
            doc::Documento tardi;
            tardi.caricaHtml(corpo(100, 1));
            QVERIFY(!file.aggiungi(tardi).isEmpty()); // nothing after the file is complete

            const QString pdf = dir.filePath(u"unito.pdf"_s);
            QCOMPARE(
                doc::unisciPdf(file.parti(), pdf, {u"Autore"_s, u"Titolo"_s, QDateTime::currentDateTime()}),
                QString());
            QCOMPARE(testsupport::pdfPageCount(pdf), attese.size());
            for (qsizetype p = 0; p < attese.size(); ++p) {
                const QString testo = testsupport::pdfPageText(pdf, int(p + 1));
                QVERIFY2(testo.contains(attese.at(p)), qPrintable(u"pagina %1: "_s.arg(p + 1) + testo));
                QVERIFY(!testo.contains(u"numero 99"_s));
            }
        }
    }

    // "Annulla" while the pages are still being drawn: the wait ends, nothing is written, and
    // the workers let go of what they had not drawn yet.
    void waitCanBeCancelled() {
        QTemporaryDir dir;
        QElapsedTimer t;
        t.start();
        {
            doc::FilePdfParti file(dir.path(), 2);
            for (int n = 1; n <= 30; ++n) {
                doc::Documento d;
                d.caricaHtml(corpo(n, 200));
                QCOMPARE(file.aggiungi(d), QString());
            }
            QCOMPARE(file.chiudi([] { return false; }), u"La stampa è stata annullata."_s);
            QVERIFY(file.annullata());
            QVERIFY(file.parti().isEmpty());
        }
        QVERIFY(t.elapsed() < 60000);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // A wait in which no document gets drawn ends at its deadline, with no part written.
    void waitHasADeadline() {
        QTemporaryDir dir;
        doc::FilePdfParti file(dir.path(), 1);
        for (int n = 1; n <= 20; ++n) {
            doc::Documento d;
            d.caricaHtml(corpo(n, 200));
            QCOMPARE(file.aggiungi(d), QString());
        }
        QCOMPARE(file.chiudi({}, 0), u"nessuna pagina è stata composta negli ultimi 0 secondi"_s);
        QVERIFY(!file.annullata());
        QVERIFY(file.parti().isEmpty());
    }

    // A run stopped before its end drops the file without waiting for its pages.
    void droppedWithoutClosing() {
        QTemporaryDir dir;
        {
            doc::FilePdfParti file(dir.path(), 3);
            for (int n = 1; n <= 10; ++n) {
                doc::Documento d;
                d.caricaHtml(corpo(n, 50));
                QCOMPARE(file.aggiungi(d), QString());
            }
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};
QD_TEST(TestFilePdfParti)

#include "tst_fileparti.moc"
