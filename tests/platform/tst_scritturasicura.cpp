/*
 * Tests the platform's safe-write routines (writing a file, copying one, clearing leftovers of
 * killed writes, joining PDFs) against disk failures. Failures come from a hook set through
 * files::impostaGuastoScrittura, or from a small file system mounted for one test. After each
 * failure a test checks three things: the old file's bytes are unchanged, no other file is left
 * beside it, and the message gives the cause, the folder and what to do. Each class's cleanup
 * clears the hook so no failure carries into the next row. The permission tests set the process
 * umask and restore it with a scope guard.
 */
#include "DiscoPiccolo.h"
#include "TestFiles.h"
#include "TestPdf.h"
#include "TestRegistry.h"
#include "platform/doc/Documento.h"
#include "platform/doc/PdfJoiner.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/files/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// A failure the disk would give: at the creation of the file, or when the file would grow past
// `dopo` bytes.
struct Guasto {
    // The errno value the hook reports, such as ENOSPC or EIO; zero from the hook means no
    // failure.
    int codice = 0;
    qint64 dopo = -1; // -1: at the creation
};

// Installs a hook that gets the target path and the bytes written so far, where a negative count
// marks the creation. With dopo 4096, a report of 4097 bytes fails and 4096 passes. With dopo -1,
// only the creation fails and later growth never does.
void impostaGuasto(const Guasto& g) {
    files::impostaGuastoScrittura([g](const QString&, qint64 scritti) {
        if (g.dopo < 0)
            return scritti < 0 ? g.codice : 0;
        return scritti > g.dopo ? g.codice : 0;
    });
}

// The files in a folder besides those named.
QStringList altriFile(const QString& cartella, const QStringList& noti) {
    // QDir::Hidden is included so that temporaries whose names start with a dot are also counted
    // as leftovers.
    QStringList l = QDir(cartella).entryList(QDir::Files | QDir::Hidden);
    l.removeIf([&noti](const QString& f) { return noti.contains(f); });
    return l;
}

mode_t umaskCorrente() {
    // The umask can only be read by setting it, so it is set to 0 and the old value is put back at
    // once. The mask is process-wide.
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// Three one-page PDFs in `dir`.
QStringList pagine(const QTemporaryDir& dir) {
    QStringList p;
    for (int i = 1; i <= 3; ++i) {
        doc::Documento d;
        d.caricaHtml(u"<p>Documento numero %1</p>"_s.arg(i));
        p << dir.filePath(u"Pagina%1.pdf"_s.arg(i));
        // scriviPdf returns an error text, empty on success. On the first failure the list comes
        // back empty, so the caller's size check of 3 fails.
        if (!d.scriviPdf(p.last()).isEmpty())
            return {};
    }
    return p;
}

} // namespace

class TestScritturaSicura : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and every data row, so an injected failure never reaches the
    // next one.
    void cleanup() { files::impostaGuastoScrittura({}); }

    // Whatever fails, the old file stays as it was, no temporary file is left, and the message
    // says what happened and where.
    void failureKeepsTheOldFile_data() {
        QTest::addColumn<int>("codice");
        QTest::addColumn<qint64>("dopo");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("cosaFare");
        QTest::newRow("disk full at creation")
            << ENOSPC << qint64(-1) << u"disco pieno"_s << u"Liberare spazio"_s;
        QTest::newRow("disk full mid-write")
            << ENOSPC << qint64(4096) << u"disco pieno"_s << u"Liberare spazio"_s;
        QTest::newRow("quota") << EDQUOT << qint64(10) << u"disco pieno"_s << u"Liberare spazio"_s;
        QTest::newRow("read-only file system")
            << EROFS << qint64(-1) << u"cartella di sola lettura"_s << u"Rendere scrivibile la cartella"_s;
        QTest::newRow("folder not writable")
            << EACCES << qint64(-1) << u"cartella di sola lettura"_s << u"Rendere scrivibile la cartella"_s;
        QTest::newRow("I/O error") << EIO << qint64(100) << u"errore di lettura o scrittura sul disco"_s
                                   << u"Verificare la cartella"_s;
    }
    // The 100000-byte payload is larger than each row's dopo (4096, 10, 100), so the mid-write
    // rows fail after part of the data is on disk.
    void failureKeepsTheOldFile() {
        QFETCH(int, codice);
        QFETCH(qint64, dopo);
        QFETCH(QString, motivo);
        QFETCH(QString, cosaFare);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"dati.txt"_s);
        writeBytes(file, "vecchio contenuto");
        impostaGuasto({codice, dopo});
        const QString errore = files::scriviFileSicuro(file, QByteArray(100000, 'n'));
        // The message has the form "Impossibile scrivere il file <path>: <motivo>." followed by
        // the remedy and the folder path.
        QVERIFY(errore.contains(u"Impossibile scrivere il file "_s + file + u": "_s + motivo + u'.'));
        QVERIFY2(errore.contains(cosaFare + u' '), qPrintable(errore));
        QVERIFY2(errore.contains(dir.path()), qPrintable(errore));
        QVERIFY(errore.contains(u"Il file che c'era prima è rimasto invariato."_s));
        QCOMPARE(readBytes(file), QByteArray("vecchio contenuto"));
        // Only the target remains, so the temporary the write used was removed on failure.
        QCOMPARE(altriFile(dir.path(), {u"dati.txt"_s}), QStringList());
    }

    void checkRefusalKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"dati.txt"_s);
        writeBytes(file, "vecchio");
        QString visto;
        // The check gets the path of the written temporary before it replaces the target.
        // Returning a non-empty text refuses the replacement, and that text appears in the error.
        const QString errore = files::scriviFileSicuro(file, "nuovo", [&](const QString& t) {
            visto = QString::fromLatin1(readBytes(t));
            return u"contenuto non valido"_s;
        });
        QCOMPARE(visto, u"nuovo"_s); // the check reads what reached the disk
        QVERIFY2(errore.contains(u"contenuto non valido"_s), qPrintable(errore));
        QCOMPARE(readBytes(file), QByteArray("vecchio"));
        QCOMPARE(altriFile(dir.path(), {u"dati.txt"_s}), QStringList());
    }

    // A new file gets what the user's umask gives any file, not owner-only access.
    void permissionsFollowTheUmask_data() {
        QTest::addColumn<int>("maschera");
        QTest::addColumn<int>("attesi");
        // The expected mode is 0666 with the umask bits cleared, e.g. 0666 & ~022 = 0644, and 0666
        // & ~077 = 0600.
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("002") << 002 << 0664;
        QTest::newRow("077") << 077 << 0600;
    }
    void permissionsFollowTheUmask() {
        QFETCH(int, maschera);
        QFETCH(int, attesi);
        // umask returns the previous mask. The guard restores it even when a QCOMPARE returns
        // early.
        const mode_t prima = ::umask(mode_t(maschera));
        const auto ripristina = qScopeGuard([prima] { ::umask(prima); });
        QTemporaryDir dir;
        const QString file = dir.filePath(u"nuovo.txt"_s);
        QCOMPARE(files::scriviFileSicuro(file, "x"), QString());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), attesi);
        // A copy as well.
        const QString copia = dir.filePath(u"copia.txt"_s);
        QCOMPARE(files::copiaFileSicura(file, copia), QString());
        QCOMPARE(::stat(QFile::encodeName(copia).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), attesi);
    }

    void copyReplacesOnlyWhenWhole() {
        QTemporaryDir dir;
        const QString sorgente = dir.filePath(u"sorgente.bin"_s);
        const QString copia = dir.filePath(u"copia.bin"_s);
        // The size is odd (3145728 + 17 bytes) so a last partial block is also copied, and the
        // single 'z' makes a shifted or truncated copy unequal.
        QByteArray dati(3 * 1024 * 1024 + 17, 'a');
        dati[12345] = 'z';
        writeBytes(sorgente, dati);
        writeBytes(copia, "vecchia copia");
        // Failing past 2 MiB lets part of the copy reach the disk before the refusal.
        impostaGuasto({ENOSPC, 2 * 1024 * 1024});
        QVERIFY(files::copiaFileSicura(sorgente, copia).contains(u"disco pieno"_s));
        // The boolean copyFile goes through the same hook and also leaves the old copy intact.
        QVERIFY(!files::copyFile(sorgente, copia));
        QCOMPARE(readBytes(copia), QByteArray("vecchia copia"));
        // Clears the hook mid-test so the next copy runs without failures and must replace the old
        // copy whole.
        files::impostaGuastoScrittura({});
        QVERIFY(files::copyFile(sorgente, copia));
        QCOMPARE(readBytes(copia), dati);
        QCOMPARE(altriFile(dir.path(), {u"sorgente.bin"_s, u"copia.bin"_s}), QStringList());
    }

    // What a killed write left goes; what another program is still writing stays, and so does
    // any file that only looks alike.
    void leftoversOfKilledWritesAreRemoved() {
        QTemporaryDir dir;
        // Only the first two names have ".parziale-" plus exactly six letters or digits; "lungo"
        // has five, "Ab 3.z" holds a space and a dot, and ".backup" is another suffix.
        const QString abbandonato = dir.filePath(u"Domanda.pdf.parziale-Ab3xYz"_s);
        const QString inCorso = dir.filePath(u"Domanda.pdf.parziale-Qw12Er"_s);
        const QString simile = dir.filePath(u"Domanda.pdf.parziale-lungo"_s);
        const QString quasi = dir.filePath(u"Domanda.pdf.parziale-Ab 3.z"_s); // not six letters or digits
        const QString altro = dir.filePath(u"Domanda.pdf.backup"_s);
        for (const QString& f : {abbandonato, inCorso, simile, quasi, altro})
            writeBytes(f, "x");
        const int fd = ::open(QFile::encodeName(inCorso).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        // A shared flock marks the file as still being written. Skipping it, the routine removes
        // only abbandonato, so it returns 1.
        QCOMPARE(::flock(fd, LOCK_SH), 0); // as a writer holds it
        QCOMPARE(files::rimuoviScrittureInterrotte(dir.path()), 1);
        QVERIFY(!QFileInfo::exists(abbandonato));
        QVERIFY(QFileInfo::exists(inCorso));
        QVERIFY(QFileInfo::exists(simile));
        QVERIFY(QFileInfo::exists(quasi));
        QVERIFY(QFileInfo::exists(altro));
        ::close(fd);
        // Once close has released the lock, a second pass removes inCorso and again counts 1.
        QCOMPARE(files::rimuoviScrittureInterrotte(dir.path()), 1);
        QVERIFY(!QFileInfo::exists(inCorso));
    }

    // A real full disk, where the test may mount a small one.
    void realFullDisk() {
        QTemporaryDir dir;
        const QString punto = dir.filePath(u"piccolo"_s);
        // A 64 KiB file system cannot hold the 200 KiB payload, so the real kernel's ENOSPC is
        // tested, not the hook.
        const testsupport::DiscoPiccolo disco(punto, 64 * 1024);
        if (!disco.montato())
            QSKIP("No small file system can be mounted here; the injected failures cover the same paths.");
        const QString file = punto + u"/dati.txt"_s;
        writeBytes(file, "vecchio contenuto");
        const QString errore = files::scriviFileSicuro(file, QByteArray(200 * 1024, 'n'));
        QVERIFY2(errore.contains(u"disco pieno"_s), qPrintable(errore));
        QCOMPARE(readBytes(file), QByteArray("vecchio contenuto"));
        QCOMPARE(altriFile(punto, {u"dati.txt"_s}), QStringList());
    }
};
QD_TEST(TestScritturaSicura)

class TestPdfSicuro : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { files::impostaGuastoScrittura({}); }

    // A disk that fills up while the joined PDF is written: the old PDF stays whole and readable.
    void fullDiskKeepsTheOldPdf_data() {
        QTest::addColumn<int>("codice");
        QTest::addColumn<qint64>("dopo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("full at 4 KB") << ENOSPC << qint64(4096) << u"disco pieno"_s;
        QTest::newRow("full at creation") << ENOSPC << qint64(-1) << u"disco pieno"_s;
        QTest::newRow("read-only folder") << EROFS << qint64(-1) << u"cartella di sola lettura"_s;
    }
    void fullDiskKeepsTheOldPdf() {
        QFETCH(int, codice);
        QFETCH(qint64, dopo);
        QFETCH(QString, motivo);
        QTemporaryDir dir;
        const QStringList p = pagine(dir);
        QCOMPARE(p.size(), 3);
        const QString uscita = dir.filePath(u"unito.pdf"_s);
        // Joining a single page first creates the old PDF whose bytes and page count must survive
        // the failed join.
        QCOMPARE(doc::unisciPdf(p.mid(0, 1), uscita, {}), QString());
        const QByteArray vecchio = readBytes(uscita);
        impostaGuasto({codice, dopo});
        const QString errore = doc::unisciPdf(p, uscita, {});
        QVERIFY2(errore.contains(motivo), qPrintable(errore));
        QVERIFY(errore.contains(uscita));
        QCOMPARE(readBytes(uscita), vecchio);
        QCOMPARE(testsupport::pdfPageCount(uscita), 1);
        // The pattern catches any temporary named after the target, so only the final file may
        // match.
        QCOMPARE(QDir(dir.path()).entryList({u"unito.pdf*"_s}, QDir::Files), QStringList{u"unito.pdf"_s});
    }

    void joinedPdfHasTheUsersPermissions() {
        const mode_t prima = ::umask(022);
        const auto ripristina = qScopeGuard([prima] { ::umask(prima); });
        QTemporaryDir dir;
        const QString uscita = dir.filePath(u"unito.pdf"_s);
        QCOMPARE(doc::unisciPdf(pagine(dir), uscita, {}), QString());
        // Only these four bits are compared. Under umask 022 the joined PDF must be at least
        // rw-r--r--, not owner-only.
        QCOMPARE(QFileInfo(uscita).permissions() &
                     (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // The join must leave the process umask as it found it, read here before the guard
        // restores it.
        QVERIFY(umaskCorrente() == 022);
    }
};
QD_TEST(TestPdfSicuro)

#include "tst_scritturasicura.moc"
