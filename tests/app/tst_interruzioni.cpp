// kill -9 at random moments of a bundle split, a backup, an exit copy and a restore: what is left
// behind is always the old file or the new one, whole, and never a damaged copy taken for good.
#include "TestDb.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/CopiaDiRiserva.h"
#include "app/frmBackup.h"
#include "core/Cancelletto.h"
#include "platform/files/Zip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// How long each test goes on killing; the whole file stays within a few seconds.
constexpr int DurataMs = 1200;

// Runs lavoro over and over in a child process and kills it with SIGKILL after dopoMs.
void interrompi(const std::function<void(int)>& lavoro, int dopoMs) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int giro = 0;; ++giro)
            lavoro(giro);
    }
    QVERIFY(pid > 0);
    ::usleep(useconds_t(dopoMs) * 1000);
    ::kill(pid, SIGKILL);
    int stato = 0;
    ::waitpid(pid, &stato, 0);
    QVERIFY(WIFSIGNALED(stato));
}

// -1 when the file is no sound database; else its rows of Domande.
int domandeSeIntegro(const QString& path) {
    const QString nome = u"interruzioni_verifica"_s;
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, nome);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        QSqlQuery q(db);
        if (db.open() && q.exec(u"PRAGMA integrity_check"_s) && q.next() && q.value(0).toString() == u"ok" &&
            q.exec(u"SELECT count(*) FROM Domande"_s) && q.next())
            n = q.value(0).toInt();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return n;
}

// A bundle of the files f0..f4, each of many lines marked with the version.
QByteArray pacchetto(char versione, QList<QByteArray>& contenuti) {
    QByteArray b;
    contenuti.clear();
    for (int f = 0; f < 5; ++f) {
        QByteArray c;
        for (int r = 0; r < 3000; ++r)
            c += "#" + QByteArray(1, versione) + "#,#" + QByteArray::number(r) +
                 "#,#riga di prova del pacchetto#\r\n";
        contenuti << c;
        b += "f" + QByteArray::number(f) + ".tx1\r\n" + c + "EOF\r\n";
    }
    return b;
}

int casuale(int da, int a) {
    return int(QRandomGenerator::global()->bounded(da, a));
}

} // namespace

class TestInterruzioni : public QObject {
    Q_OBJECT
private slots:
    void bundleSplit() {
        QTemporaryDir dir;
        QList<QByteArray> a, b;
        writeBytes(dir.filePath(u"$a.tx1"_s), pacchetto('A', a));
        writeBytes(dir.filePath(u"$b.tx1"_s), pacchetto('B', b));
        const QStringList nomi{u"f0.tx1"_s, u"f1.tx1"_s, u"f2.tx1"_s, u"f3.tx1"_s, u"f4.tx1"_s};
        QElapsedTimer tempo;
        tempo.start();
        int interruzioni = 0;
        while (tempo.elapsed() < DurataMs) {
            interrompi(
                [&](int giro) {
                    core::SeparaFileDati(dir.path(), giro % 2 ? u"$b.tx1"_s : u"$a.tx1"_s, nomi);
                },
                casuale(1, 40));
            ++interruzioni;
            for (int f = 0; f < nomi.size(); ++f) {
                const QString p = dir.filePath(nomi[f]);
                if (!QFile::exists(p))
                    continue;
                const QByteArray c = readBytes(p);
                QVERIFY2(c == a[f] || c == b[f],
                         qPrintable(nomi[f] + u" is cut short after %1 kills"_s.arg(interruzioni)));
            }
        }
        // The next split clears what the killed ones left.
        QVERIFY(core::SeparaFileDati(dir.path(), u"$a.tx1"_s, nomi).ok);
        QVERIFY(QDir(dir.path()).entryList({u".scarico*"_s}, QDir::Files | QDir::Hidden).isEmpty());
        for (int f = 0; f < nomi.size(); ++f)
            QCOMPARE(readBytes(dir.filePath(nomi[f])), a[f]);
    }

    void backupAndExitCopy() {
        testsupport::TestDb db;
        QVERIFY(
            db.exec(u"INSERT INTO Domande (NumDoma) SELECT i FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                    u"ALL SELECT i + 1 FROM n WHERE i < 2000) SELECT i FROM n)"_s));
        QTemporaryDir archivi;
        const QString archivio = archivi.filePath(u"copia.zip"_s);
        const QString estratto = archivi.filePath(u"estratto.db"_s);
        QElapsedTimer tempo;
        tempo.start();
        while (tempo.elapsed() < DurataMs) {
            interrompi(
                [&](int giro) {
                    if (giro % 2)
                        app::CopiaDiRiserva(archivi.path(), db.path());
                    else
                        app::EseguiBackup(db.path(), archivio);
                },
                casuale(1, 60));
            if (QFile::exists(archivio)) {
                QVERIFY(files::unzipEntry(archivio, u"QD58VREL.db"_s, estratto));
                QCOMPARE(domandeSeIntegro(estratto), 2000);
            }
            for (const QString& copia : {u"backup.001"_s, u"backup.002"_s, u"backup.003"_s})
                if (QFile::exists(archivi.filePath(copia)))
                    QCOMPARE(domandeSeIntegro(archivi.filePath(copia)), 2000);
        }
        QVERIFY(app::CopiaDiRiserva(archivi.path(), db.path()).ok);
        QVERIFY(app::EseguiBackup(db.path(), archivio).ok);
    }

    void restore() {
        testsupport::TestDb db;
        QTemporaryDir archivi;
        const QString vecchio = archivi.filePath(u"vecchio.zip"_s);
        const QString nuovo = archivi.filePath(u"nuovo.zip"_s);
        QVERIFY(db.exec(u"INSERT INTO Domande (NumDoma) VALUES (1)"_s));
        QVERIFY(app::EseguiBackup(db.path(), vecchio).ok);
        QVERIFY(
            db.exec(u"INSERT INTO Domande (NumDoma) SELECT i FROM (WITH RECURSIVE n(i) AS (SELECT 2 UNION "
                    u"ALL SELECT i + 1 FROM n WHERE i < 2000) SELECT i FROM n)"_s));
        QVERIFY(app::EseguiBackup(db.path(), nuovo).ok);
        {
            QSqlDatabase d = db.database();
            d.close();
        }
        QElapsedTimer tempo;
        tempo.start();
        while (tempo.elapsed() < DurataMs) {
            interrompi([&](int giro) { app::EseguiRecupero(giro % 2 ? nuovo : vecchio, db.path(), {}); },
                       casuale(1, 60));
            const int n = domandeSeIntegro(db.path());
            QVERIFY2(n == 1 || n == 2000, qPrintable(QString::number(n)));
        }
        QVERIFY(app::EseguiRecupero(vecchio, db.path(), {}).esito == app::EsitoRecupero::Ok);
        QCOMPARE(domandeSeIntegro(db.path()), 1);
        QStringList resti = QDir(db.folder()).entryList(QDir::Files | QDir::Hidden);
        resti.removeIf([](const QString& n) { return n.endsWith(u"-lock"_s); });
        QCOMPARE(resti, QStringList{u"QD58VREL.db"_s});
    }
};
QD_TEST(TestInterruzioni)

#include "tst_interruzioni.moc"
