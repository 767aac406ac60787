#include "TestRegistry.h"
#include "platform/ui/HelpViewer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

QDir sorgenti() {
    return QDir(qEnvironmentVariable("QD_SOURCE_DIR", QStringLiteral(QD_SOURCE_DIR_FALLBACK)));
}

// The help context numbers the program's windows pass to the help: the numbers on the lines that
// name a help call or a window's help context (ContestoAiuto, IdAiuto, helpContext, ...).
QMap<int, QString> contestiNeiSorgenti() {
    static const QRegularExpression riga(
        u"MostraAiuto|mostraAiuto|showHelp|ContestoAiuto|contestoAiuto|IdAiuto|helpContext|HelpContextID"_s);
    static const QRegularExpression numero(u"\\b([1-9][0-9]{2,4})\\b"_s);
    QMap<int, QString> trovati;
    QDirIterator it(sorgenti().filePath(u"src"_s), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString percorso = it.next();
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int n = 0;
        for (const QString& testo : QString::fromUtf8(f.readAll()).split(u'\n')) {
            ++n;
            if (!riga.match(testo).hasMatch())
                continue;
            for (auto m = numero.globalMatch(testo); m.hasNext();) {
                const int contesto = m.next().captured(1).toInt();
                // Help contexts are whole hundreds; other numbers on such lines are not.
                if (contesto % 100 == 0)
                    trovati.insert(contesto,
                                   sorgenti().relativeFilePath(percorso) + u':' + QString::number(n));
            }
        }
    }
    return trovati;
}

// The contexts of the windows still to come, which open their help too.
const QList<int> ContestiFinestreFuture = {2000, 2500, 3000, 4000, 6000, 8000, 9000, 9100, 18500};

} // namespace

class TestAiuto : public QObject {
    Q_OBJECT
private slots:
    // Every context a window opens, today or later, has its own page: an Italian page with a title,
    // a heading and a way back to the index.
    void ogniContestoHaLaSuaPagina() {
        const QMap<int, QString> usati = contestiNeiSorgenti();
        // The scan must see the windows of today, or it proves nothing.
        for (int c : {900, 1000, 1200, 15000, 16000, 17000, 18000, 20000})
            QVERIFY2(usati.contains(c), qPrintable(u"contesto %1 non trovato nei sorgenti"_s.arg(c)));
        QSet<int> tutti(usati.keyBegin(), usati.keyEnd());
        for (int c : ContestiFinestreFuture)
            tutti.insert(c);

        const QString help = sorgenti().filePath(u"help"_s);
        for (int c : std::as_const(tutti)) {
            const QString dove = usati.value(c, u"finestra futura"_s);
            const QString pagina = ui::HelpViewer::pageFor(help, c);
            QVERIFY2(!pagina.isEmpty(), qPrintable(u"manca help/%1.html (%2)"_s.arg(c).arg(dove)));
            QFile f(pagina);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            QTextDocument doc;
            doc.setHtml(html);
            QVERIFY2(!doc.metaInformation(QTextDocument::DocumentTitle).isEmpty(), qPrintable(pagina));
            QVERIFY2(html.contains(u"<h1>"_s), qPrintable(pagina));
            QVERIFY2(html.contains(u"href=\"indice.html\""_s), qPrintable(pagina));
            QVERIFY2(doc.toPlainText().size() > 150, qPrintable(pagina));
        }
    }

    // The index lists every page, and every link between pages leads to a page that exists.
    void indiceECollegamenti() {
        const QDir help(sorgenti().filePath(u"help"_s));
        QFile f(help.filePath(u"indice.html"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString indice = QString::fromUtf8(f.readAll());
        static const QRegularExpression link(u"href=\"([^\"#:]+)\""_s);
        for (const QString& nome : help.entryList({u"*.html"_s}, QDir::Files)) {
            if (nome != u"indice.html")
                QVERIFY2(indice.contains(u"href=\""_s + nome + u'"'), qPrintable(nome));
            QFile p(help.filePath(nome));
            QVERIFY(p.open(QIODevice::ReadOnly));
            for (auto m = link.globalMatch(QString::fromUtf8(p.readAll())); m.hasNext();) {
                const QString destinazione = m.next().captured(1);
                QVERIFY2(help.exists(destinazione), qPrintable(nome + u" -> "_s + destinazione));
            }
        }
    }
};
QD_TEST(TestAiuto)

#include "tst_aiuto.moc"
