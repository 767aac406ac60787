#include "TestRegistry.h"
#include "app/CopiaDiRiserva.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void scrivi(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray leggi(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList marcatori(const QString& dir) {
    return QDir(dir).entryList({u"*.lst"_s}, QDir::Files, QDir::Name);
}

} // namespace

class TestCopiaDiRiserva : public QObject {
    Q_OBJECT
private slots:
    // Successive exits cycle 001, 002, 003, 001, always with one marker naming the newest copy.
    void ciclo() {
        QTemporaryDir dir;
        const QString db = dir.filePath(u"dati/QD58VREL.db"_s);
        QDir().mkpath(dir.filePath(u"dati"_s));
        const char* attesi[][2] = {{"backup.001", "001.lst"},
                                   {"backup.002", "002.lst"},
                                   {"backup.003", "003.lst"},
                                   {"backup.001", "001.lst"}};
        for (int i = 0; i < 4; ++i) {
            const QByteArray contenuto = "versione " + QByteArray::number(i);
            scrivi(db, contenuto);
            const app::EsitoCopia e = app::CopiaDiRiserva(dir.path(), db);
            QVERIFY2(e.ok, qPrintable(e.descrizione));
            QCOMPARE(leggi(dir.filePath(QString::fromLatin1(attesi[i][0]))), contenuto);
            QCOMPARE(marcatori(dir.path()), QStringList{QString::fromLatin1(attesi[i][1])});
            QCOMPARE(leggi(dir.filePath(QString::fromLatin1(attesi[i][1]))),
                     QByteArray("\"ultimo backup\"\r\n"));
        }
        // The copy of the first round was overwritten by the fourth.
        QCOMPARE(leggi(dir.filePath(u"backup.002"_s)), QByteArray("versione 1"));
    }

    void marcatoreEsistente_data() {
        QTest::addColumn<QString>("presente");
        QTest::addColumn<QString>("copia");
        QTest::addColumn<QStringList>("marcatoriDopo");
        QTest::newRow("capital letters count")
            << u"002.LST"_s << u"backup.003"_s << QStringList{u"003.lst"_s};
        QTest::newRow("after 003 comes 001") << u"003.lst"_s << u"backup.001"_s << QStringList{u"001.lst"_s};
        QTest::newRow("another digit is no marker and stays")
            << u"005.lst"_s << u"backup.001"_s << QStringList{u"001.lst"_s, u"005.lst"_s};
    }
    void marcatoreEsistente() {
        QFETCH(QString, presente);
        QFETCH(QString, copia);
        QFETCH(QStringList, marcatoriDopo);
        QTemporaryDir dir;
        const QString db = dir.filePath(u"QD58VREL.db"_s);
        scrivi(db, "dati");
        scrivi(dir.filePath(presente), "\"ultimo backup\"\r\n");
        QVERIFY(app::CopiaDiRiserva(dir.path(), db).ok);
        QCOMPARE(leggi(dir.filePath(copia)), QByteArray("dati"));
        QCOMPARE(marcatori(dir.path()), marcatoriDopo);
    }

    // A database that cannot be copied is reported; the old marker is gone, so the next copy is 001.
    void databaseMancante() {
        QTemporaryDir dir;
        scrivi(dir.filePath(u"001.lst"_s), "\"ultimo backup\"\r\n");
        const app::EsitoCopia e = app::CopiaDiRiserva(dir.path(), dir.filePath(u"nessuno.db"_s));
        QVERIFY(!e.ok);
        QCOMPARE(e.numero, 53);
        QVERIFY(marcatori(dir.path()).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(u"backup.002"_s)));
    }
};
QD_TEST(TestCopiaDiRiserva)

#include "tst_copiadiriserva.moc"
