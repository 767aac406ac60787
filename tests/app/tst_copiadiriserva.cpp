#include "ScrittoreContinuo.h"
#include "TestRegistry.h"
#include "app/CopiaDiRiserva.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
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

// Runs one statement on a database file (created when missing); the first value of its result.
QString sql(const QString& path, const QString& statement) {
    QString v;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"copia_test"_s);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (db.open() && q.exec(statement) && q.next())
            v = q.value(0).toString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"copia_test"_s);
    return v;
}

// A database whose one row holds the text.
void scriviDb(const QString& path, const QString& testo) {
    sql(path, u"CREATE TABLE IF NOT EXISTS t (v TEXT)"_s);
    sql(path, u"DELETE FROM t"_s);
    sql(path, u"INSERT INTO t VALUES ('"_s + testo + u"')"_s);
}

QString leggiDb(const QString& path) {
    return QFile::exists(path) ? sql(path, u"SELECT v FROM t"_s) : QString();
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
            const QString contenuto = u"versione "_s + QString::number(i);
            scriviDb(db, contenuto);
            const app::EsitoCopia e = app::CopiaDiRiserva(dir.path(), db);
            QVERIFY2(e.ok, qPrintable(e.descrizione));
            QCOMPARE(leggiDb(dir.filePath(QString::fromLatin1(attesi[i][0]))), contenuto);
            QCOMPARE(marcatori(dir.path()), QStringList{QString::fromLatin1(attesi[i][1])});
            QCOMPARE(leggi(dir.filePath(QString::fromLatin1(attesi[i][1]))),
                     QByteArray("\"ultimo backup\"\r\n"));
        }
        // The copy of the first round was overwritten by the fourth.
        QCOMPARE(leggiDb(dir.filePath(u"backup.002"_s)), u"versione 1"_s);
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
        scriviDb(db, u"dati"_s);
        scrivi(dir.filePath(presente), "\"ultimo backup\"\r\n");
        QVERIFY(app::CopiaDiRiserva(dir.path(), db).ok);
        QCOMPARE(leggiDb(dir.filePath(copia)), u"dati"_s);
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

    // A damaged database gives no copy: the old copy of that slot stays as it was.
    void damagedDatabaseReplacesNoCopy() {
        QTemporaryDir dir;
        const QString db = dir.filePath(u"QD58VREL.db"_s);
        scriviDb(db, u"buona"_s);
        QVERIFY(app::CopiaDiRiserva(dir.path(), db).ok); // backup.001
        QVERIFY(app::CopiaDiRiserva(dir.path(), db).ok); // backup.002
        QVERIFY(app::CopiaDiRiserva(dir.path(), db).ok); // backup.003
        scrivi(db, "not a database at all, but long enough to look like a file header....");
        const app::EsitoCopia e = app::CopiaDiRiserva(dir.path(), db);
        QVERIFY(!e.ok);
        QVERIFY2(e.descrizione.contains(u"non è una base dati"_s), qPrintable(e.descrizione));
        QCOMPARE(leggiDb(dir.filePath(u"backup.001"_s)), u"buona"_s);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(u".copia"_s).size(), 0);
    }

    // Copies taken while another workstation writes in a loop are sound every time.
    void copyWhileAnotherWorkstationWrites() {
        QTemporaryDir dir;
        const QString db = dir.filePath(u"QD58VREL.db"_s);
        scriviDb(db, u"dati"_s);
        testsupport::ScrittoreContinuo scrittore(db);
        QVERIFY2(scrittore.avvia(), qPrintable(scrittore.errore()));
        QElapsedTimer tempo;
        tempo.start();
        // Until the writer has committed during the copies too, however slowly a loaded machine
        // lets it write: the bound only ends a writer that stopped.
        for (int i = 0;
             i < 6 || tempo.elapsed() < 1500 || (scrittore.transazioni() < 2 && tempo.elapsed() < 60000);
             ++i) {
            {
                const testsupport::ScrittoreContinuo::Turno turno(scrittore);
                const app::EsitoCopia e = app::CopiaDiRiserva(dir.path(), db);
                QVERIFY2(e.ok, qPrintable(e.descrizione));
            }
            const QString copia = dir.filePath(u"backup.00"_s + QString::number(i % 3 + 1));
            const QString esito = testsupport::ScrittoreContinuo::verificaCopia(copia);
            QVERIFY2(esito.isEmpty(), qPrintable(esito));
        }
        scrittore.ferma();
        QVERIFY2(scrittore.errore().isEmpty(), qPrintable(scrittore.errore()));
        QVERIFY(scrittore.transazioni() > 1);
    }
};
QD_TEST(TestCopiaDiRiserva)

#include "tst_copiadiriserva.moc"
