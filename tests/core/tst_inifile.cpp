/*
 * Tests for core::IniFile and core::UserSettings run on real files in temporary folders. IniFile
 * is pointed at a file with setNomeFile, then used either through setSezione plus Leggi/Scrivi or
 * through leggi/scrivi, which name the section on each call. The checks cover the exact bytes
 * written (CRLF lines, Windows-1252 text), case-insensitive lookup, refusal of values that would
 * read back changed, all-or-nothing writes of several keys, owner-only permissions, and the lock
 * between concurrent writers. UserSettings is compared with QSettings: it must read what QSettings
 * reads and change only the line of the key it writes. Faults are injected with
 * files::impostaGuastoLettura, testsupport::LimiteFile and testsupport::ScritturaFerma.
 */
#include "LimiteFile.h"
#include "ScritturaFerma.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "core/IniFile.h"
#include "core/UserSettings.h"
#include "platform/files/TextFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    // A bare name is joined to the folder, without doubling a trailing slash, and gets ".ini" only
    // when it has no dot. An absolute path ignores the folder and keeps its own extension. An
    // absolute path without a dot still gets ".ini".
    void nomeFile_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare name") << u"/opt/qd"_s << u"QD58VREL"_s << u"/opt/qd/QD58VREL.ini"_s;
        QTest::newRow("folder with trailing slash")
            << u"/opt/qd/"_s << u"QD58VREL"_s << u"/opt/qd/QD58VREL.ini"_s;
        QTest::newRow("name with dot") << u"/opt/qd"_s << u"QD58VREL.INI"_s << u"/opt/qd/QD58VREL.INI"_s;
        QTest::newRow("full path unchanged") << u"/opt/qd"_s << u"/etc/x/QD.INI"_s << u"/etc/x/QD.INI"_s;
        QTest::newRow("path without dot gets .ini") << u"/opt/qd"_s << u"/etc/x/QD"_s << u"/etc/x/QD.ini"_s;
    }
    void nomeFile() {
        QFETCH(QString, folder);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        core::IniFile ini(folder);
        ini.setNomeFile(value);
        QCOMPARE(ini.NomeFile(), expected);
    }

    // The expected bytes show that a write rewrites only the line it changes. The comment line,
    // the blank lines and "PROVIDER = QSQLITE " with its blanks all come back byte for byte.
    void roundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"QD58VREL.INI"_s);
        writeBytes(path, "; installation\r\n"
                         "[Installazione]\r\n"
                         "Tipo=StandAlone\r\n"
                         "PROVIDER = QSQLITE \r\n"
                         "\r\n"
                         "[BaseDati]\r\n"
                         "Database=/data/QD58VREL.db\r\n"
                         "Estraneo=tenuto\r\n"
                         "\r\n");
        core::IniFile ini(dir.path());
        ini.setNomeFile(u"QD58VREL.INI"_s);

        ini.setSezione(u"installazione"_s);
        QCOMPARE(ini.Leggi(u"tipo"_s), u"StandAlone"_s);                  // other case of section and key
        QCOMPARE(ini.Leggi(u"PROVIDER"_s), u"QSQLITE"_s);                 // blanks round the value dropped
        QCOMPARE(ini.Leggi(u"Versione"_s, u"def"_s), u"def"_s);           // missing key
        // The lowercase leggi names its section per call; a section that is not there gives the
        // default like a missing key does.
        QCOMPARE(ini.leggi(u"Nessuna"_s, u"Tipo"_s, u"def"_s), u"def"_s); // missing section

        // Empty write keeps "key=" and reads back as empty, not as the default.
        QVERIFY(ini.Scrivi(u"Tipo"_s, QString()) != 0);
        QCOMPARE(ini.Leggi(u"Tipo"_s, u"def"_s), QString());
        // A new key goes at the end of its own section, before the blank line.
        ini.setSezione(u"BaseDati"_s);
        QVERIFY(ini.Scrivi(u"NumDoma"_s, u"12"_s) != 0);
        // A new section goes at the end of the file.
        QVERIFY(ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"help/indice.html"_s));
        // Values may be much longer than the old 255-character buffer.
        const QString lungo(600, u'x');
        QVERIFY(ini.scrivi(u"CONNESSIONE"_s, u"NREG"_s, lungo));
        QCOMPARE(ini.Sezione(), u"BaseDati"_s); // the convenience form leaves the section alone

        // The new sections [Help] and [CONNESSIONE] are appended with no blank line before them,
        // while NumDoma goes in before the blank line that ends [BaseDati].
        QCOMPARE(readBytes(path), QByteArray("; installation\r\n"
                                             "[Installazione]\r\n"
                                             "Tipo=\r\n"
                                             "PROVIDER = QSQLITE \r\n"
                                             "\r\n"
                                             "[BaseDati]\r\n"
                                             "Database=/data/QD58VREL.db\r\n"
                                             "Estraneo=tenuto\r\n"
                                             "NumDoma=12\r\n"
                                             "\r\n"
                                             "[Help]\r\n"
                                             "FILEHELP=help/indice.html\r\n"
                                             "[CONNESSIONE]\r\n"
                                             "NREG=" +
                                             QByteArray(600, 'x') + "\r\n"));
        // Section and key are found regardless of case, also for a section that this same object
        // appended.
        QCOMPARE(ini.leggi(u"connessione"_s, u"nreg"_s), lungo);
    }

    void storesWindows1252() {
        QTemporaryDir dir;
        core::IniFile ini(dir.path());
        // Reading a file that is not there gives the default, and the first Scrivi creates it with
        // only its section and key.
        ini.setNomeFile(u"QD58VREL.INI"_s); // the file does not exist yet
        ini.setSezione(u"BaseDati"_s);
        QCOMPARE(ini.Leggi(u"Database"_s, u"d"_s), u"d"_s);
        QVERIFY(ini.Scrivi(u"Database"_s, u"/home/perché/QD58VREL.db"_s) != 0);
        // The accented letter is stored as its single Windows-1252 byte, and reading it back with
        // the key in another case restores it.
        QCOMPARE(readBytes(dir.filePath(u"QD58VREL.INI"_s)),
                 QByteArray("[BaseDati]\r\nDatabase=/home/perch\xE9/QD58VREL.db\r\n"));
        QCOMPARE(ini.Leggi(u"DATABASE"_s), u"/home/perché/QD58VREL.db"_s);
    }

    // A value that the file would give back changed is refused, and the message names the
    // character and says why; the file, and the other keys of the same write, stay as they were.
    void refusesWhatItWouldGiveBackChanged_data() {
        // motivo is the expected text after "contiene " in the message, compared by prefix.
        // Characters outside Windows-1252 are named with their code point, and only the first
        // reason clause is fixed for rows after the first of a kind. In the last row the value
        // starts and ends with quotes and also holds a letter outside the code page; the quotes
        // are the reason named.
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("letter outside the code page")
            << u"/home/łukasz/QD58VREL.db"_s
            << u"il carattere \"ł\" (U+0142), che il file delle impostazioni non può contenere (è scritto "
               u"nella codifica Windows-1252)"_s;
        QTest::newRow("beyond the basic plane")
            << u"/dati/\U0001F600/QD58VREL.db"_s << u"il carattere \"\U0001F600\" (U+1F600)"_s;
        QTest::newRow("line break") << u"a\r\n[Altra]"_s << u"un a capo"_s;
        // Reading drops the blanks around a value and one pair of quotes around it.
        QTest::newRow("blank at the start")
            << u" QD58VREL.db"_s
            << u"uno spazio all'inizio, che il file delle impostazioni non conserva (alla lettura toglie "
               u"gli spazi all'inizio e alla fine di ogni voce)"_s;
        QTest::newRow("blank at the end") << u"/dati/QD58VREL.db "_s << u"uno spazio alla fine"_s;
        QTest::newRow("tab at the end") << u"/dati/QD58VREL.db\t"_s << u"una tabulazione alla fine"_s;
        QTest::newRow("in double quotes")
            << u"\"/dati/QD58VREL.db\""_s
            << u"delle virgolette all'inizio e alla fine, che il file delle impostazioni toglie alla lettura"_s;
        QTest::newRow("the first of two is named")
            << u"\"/home/łukasz/a.db\""_s << u"delle virgolette all'inizio e alla fine"_s;
    }
    // The first entry alone would be valid, but the bad Database value makes the whole two-key
    // write fail, and the file bytes stay as they were.
    void refusesWhatItWouldGiveBackChanged() {
        QFETCH(QString, valore);
        QFETCH(QString, motivo);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"QD58VREL.INI"_s);
        writeBytes(path, "[Installazione]\r\nTipo=StandAlone\r\n[BaseDati]\r\nDatabase=/vecchio.db\r\n");
        const QByteArray prima = readBytes(path);
        core::IniFile ini(dir.path());
        ini.setNomeFile(path);
        QVERIFY(!ini.scrivi(
            {{u"Installazione"_s, u"Tipo"_s, u"Multiutenza"_s}, {u"BaseDati"_s, u"Database"_s, valore}}));
        QVERIFY2(ini.ErroreScrittura().startsWith(u"Impossibile scrivere nel file "_s + path +
                                                  u" la voce Database: il valore \""_s + valore +
                                                  u"\" contiene "_s + motivo),
                 qPrintable(ini.ErroreScrittura()));
        QVERIFY(ini.ErroreScrittura().endsWith(u".\r\nIl file è rimasto invariato."_s));
        QCOMPARE(readBytes(path), prima);
        ini.setSezione(u"BaseDati"_s);
        // Scrivi reports a refusal as 0L, again without touching the file. A later accepted write
        // clears ErroreScrittura.
        QCOMPARE(ini.Scrivi(u"Database"_s, valore), 0L);
        QCOMPARE(readBytes(path), prima);
        QVERIFY(ini.Scrivi(u"Database"_s, u"/home/lukasz/QD58VREL.db"_s) != 0);
        QCOMPARE(ini.ErroreScrittura(), QString());
    }

    // Every value that the class takes comes back as it was written.
    void acceptedValuesReadBackAsWritten() {
        // The values are chosen to look like file syntax: a quote at one end, inner quotes, '=',
        // ';' and '#' at the start, a section header, double blanks, and letters inside
        // Windows-1252. Each must read back identical straight after its write over the same key.
        QTemporaryDir dir;
        core::IniFile ini(dir.path());
        ini.setNomeFile(dir.filePath(u"QD58VREL.INI"_s));
        const QStringList valori{QString(),        u"\""_s,         u"\"abc"_s,         u"abc\""_s,
                                 u"a \"b\" c"_s,   u"a=b"_s,        u";non commento"_s, u"#x"_s,
                                 u"[Sezione]"_s,   u"due  spazi"_s, u"x \" y \" z"_s,   u"é € “”"_s,
                                 u"/dati/ a.db"_s, u"\" a\"b"_s};
        for (const QString& v : valori) {
            QVERIFY2(ini.scrivi(u"BaseDati"_s, u"Valore"_s, v),
                     qPrintable(v + u": "_s + ini.ErroreScrittura()));
            QCOMPARE(ini.leggi(u"BaseDati"_s, u"Valore"_s, u"<mancante>"_s), v);
        }
    }

    // A file that is there but cannot be read is never replaced: it may hold keys that this program
    // never writes again. The write is refused, naming the file and the cause; the defaults are read.
    void unreadableFileIsNeverReplaced_data() {
        QTest::addColumn<int>("guasto");    // the system error the read fails with; 0: none
        QTest::addColumn<bool>("aMeta");    // the failure comes once the file was read
        QTest::addColumn<bool>("cartella"); // a folder stands where the file should be
        QTest::addColumn<QString>("motivo");
        QTest::newRow("no permission") << int(EACCES) << false << false << u"permesso di lettura negato"_s;
        QTest::newRow("read error part-way") << int(EIO) << true << false << u"errore di lettura sul disco"_s;
        QTest::newRow("a folder in its place") << 0 << false << true << u"è una cartella"_s;
    }
    // The hook gets the path and the bytes read so far, negative before any data. It injects
    // guasto only for this file, and only before reading or only once reading started, as aMeta
    // selects. With a folder in place of the file, guasto is 0 and the folder itself makes the
    // read fail.
    void unreadableFileIsNeverReplaced() {
        QFETCH(int, guasto);
        QFETCH(bool, aMeta);
        QFETCH(bool, cartella);
        QFETCH(QString, motivo);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"QD58VREL.INI"_s);
        const QByteArray contenuto =
            "[BaseDati]\r\nDatabase=/dati/QD58VREL.db\r\n[Opzioni]\r\nEmail=a@b.it\r\n";
        if (cartella)
            QVERIFY(QDir().mkpath(path));
        else
            writeBytes(path, contenuto);
        files::impostaGuastoLettura([&](const QString& percorso, qint64 letti) {
            return percorso == path && (letti >= 0) == aMeta ? guasto : 0;
        });
        // The guard clears the hook if a check returns early, so later tests read normally.
        auto via = qScopeGuard([] { files::impostaGuastoLettura({}); });
        core::IniFile ini(dir.path());
        ini.setNomeFile(path);
        // An unreadable file reads as if empty, giving the default, and the write is refused
        // instead of replacing the file.
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"Database"_s, u"<predefinito>"_s), u"<predefinito>"_s);
        QVERIFY(!ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"7"_s));
        // The message names the file and the cause. With EACCES it advises about owner and
        // permissions; with any other fault it points at the disk or network folder.
        QCOMPARE(ini.ErroreScrittura(),
                 u"Impossibile scrivere il file "_s + path + u": esiste ma non può essere letto ("_s +
                     motivo +
                     u") e riscriverlo ne perderebbe le altre impostazioni. Il file è "
                     u"rimasto invariato.\r\n"_s +
                     (guasto == EACCES ? u"Controllare il proprietario e i permessi del "
                                         u"file: l'utente che usa il programma deve "
                                         u"poterlo leggere e scrivere."_s
                                       : u"Controllare il disco o la cartella di rete "
                                         u"che contiene il file."_s) +
                     u" Poi ripetere l'operazione."_s);
        QVERIFY2(ini.NonLeggibile().startsWith(u"Il file "_s + path + u" esiste ma non può essere letto: "_s +
                                               motivo + u".\r\n"_s),
                 qPrintable(ini.NonLeggibile()));
        if (cartella) {
            QVERIFY(QFileInfo(path).isDir());
            return;
        }
        QCOMPARE(readBytes(path), contenuto);
        // Only the settings file and its "-lock" companion are in the folder, so the refused write
        // left no other file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{u"QD58VREL.INI"_s, u"QD58VREL.INI-lock"_s}));

        // Readable again, the write keeps every other key.
        via.dismiss();
        files::impostaGuastoLettura({});
        QCOMPARE(ini.NonLeggibile(), QString());
        QVERIFY(ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"7"_s));
        QCOMPARE(ini.leggi(u"Opzioni"_s, u"Email"_s), u"a@b.it"_s);
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"Database"_s), u"/dati/QD58VREL.db"_s);
    }

    // A file that is not there is no fault: it is made.
    void missingFileIsMade() {
        // A missing file is not reported as unreadable, and the first write creates it holding
        // only the new section and key.
        QTemporaryDir dir;
        core::IniFile ini(dir.path());
        ini.setNomeFile(dir.filePath(u"QD58VREL.INI"_s));
        QCOMPARE(ini.NonLeggibile(), QString());
        QVERIFY(ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"7"_s));
        QCOMPARE(readBytes(dir.filePath(u"QD58VREL.INI"_s)), QByteArray("[BaseDati]\r\nNumDoma=7\r\n"));
    }

    // The file has LF line ends. The commented key is skipped and, of two K lines, the first is
    // read. "[S]" and "[s]" both match "S", and only the first of them is used. The write replaces
    // that first K line with the key spelled as given ("k=nuovo") and rewrites every line with
    // CRLF.
    void readsLfOnlyFilesAndFirstSectionOnly() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.ini"_s);
        writeBytes(path, "[S]\n;K=commented\nK=first\nK=second\n[s]\nK=other section\n");
        core::IniFile ini(dir.path());
        ini.setNomeFile(path);
        ini.setSezione(u"S"_s);
        QCOMPARE(ini.Leggi(u"K"_s), u"first"_s);
        QVERIFY(ini.Scrivi(u"k"_s, u"nuovo"_s) != 0);
        QCOMPARE(readBytes(path),
                 QByteArray("[S]\r\n;K=commented\r\nk=nuovo\r\nK=second\r\n[s]\r\nK=other section\r\n"));
    }

    // Blanks round the value are dropped first, then one pair of quotes enclosing the whole value.
    // A lone quote, inner quotes and an unclosed quote are kept as they stand.
    void quotedValuesReadWithoutQuotes_data() {
        QTest::addColumn<QByteArray>("riga");
        QTest::addColumn<QString>("valore");
        QTest::newRow("double quotes")
            << QByteArray("K = \"C:\\Dati\\QD58VREL.db\" ") << u"C:\\Dati\\QD58VREL.db"_s;
        QTest::newRow("empty quotes") << QByteArray("K=\"\"") << QString();
        QTest::newRow("one quote alone") << QByteArray("K=\"") << u"\""_s;
        QTest::newRow("quote inside") << QByteArray("K=a \"b\" c") << u"a \"b\" c"_s;
        QTest::newRow("not closed") << QByteArray("K=\"abc") << u"\"abc"_s;
    }
    void quotedValuesReadWithoutQuotes() {
        QFETCH(QByteArray, riga);
        QFETCH(QString, valore);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.ini"_s);
        writeBytes(path, "[S]\r\n" + riga + "\r\n");
        core::IniFile ini(dir.path());
        ini.setNomeFile(path);
        QCOMPARE(ini.leggi(u"S"_s, u"K"_s, u"def"_s), valore);
    }

    // The file keeps the scrambled service password: nobody but its owner reads it.
    void writtenForItsOwnerOnly() {
        // Group and other get read permission first, so the check proves that the write takes them
        // away and leaves only the owner able to read.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"QD58VREL.INI"_s);
        writeBytes(path, "[CONNESSIONE]\r\n");
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther |
                                                QFileDevice::ReadGroup));
        core::IniFile ini(dir.path());
        ini.setNomeFile(path);
        QVERIFY(ini.scrivi(u"CONNESSIONE"_s, u"PWD"_s, u"x#y"_s));
        const QFileDevice::Permissions p = QFile::permissions(path);
        QVERIFY(p & QFileDevice::ReadOwner);
        QVERIFY(!(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                       QFileDevice::WriteOther)));
    }

    // Several keys go in with one replacement of the file: all of them, or none when it fails.
    void severalKeysInOneWrite() {
        // Each Voce is section, key and value, matched without regard to case. An existing key
        // line takes the spelling given, so "Database=" becomes "database=".
        QTemporaryDir dir;
        const QString path = dir.filePath(u"QD58VREL.INI"_s);
        writeBytes(path, "[Installazione]\r\n"
                         "Tipo=StandAlone\r\n"
                         "\r\n"
                         "[BaseDati]\r\n"
                         "Database=/vecchio.db\r\n");
        const QByteArray prima = readBytes(path);
        core::IniFile ini(dir.path());
        ini.setNomeFile(path);
        const QList<core::IniFile::Voce> voci{
            {u"Installazione"_s, u"Tipo"_s, u"Multiutenza"_s},
            {u"basedati"_s, u"database"_s, u"/una/cartella/lunga/QD58VREL.db"_s},
            {u"BaseDati"_s, u"NFileDB"_s, u"QD58VREL.db"_s},
            {u"Help"_s, u"FILEHELP"_s, u"help/indice.html"_s}};
        {
            // Room for the first change alone.
            const testsupport::LimiteFile limite(rlim_t(prima.size() + 1));
            // With the file size capped at the old size plus one byte, the write fails. The
            // original bytes and no extra file remain; QDir::Hidden lists hidden files too.
            QVERIFY(limite.ok());
            QVERIFY(!ini.scrivi(voci));
        }
        QCOMPARE(readBytes(path), prima);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{u"QD58VREL.INI"_s, u"QD58VREL.INI-lock"_s}));
        // A key without a name spoils the whole write.
        QVERIFY(!ini.scrivi({voci.first(), {u"BaseDati"_s, u" "_s, u"x"_s}}));
        QCOMPARE(readBytes(path), prima);
        QVERIFY(ini.scrivi(voci));
        // In one replacement, Tipo and database are changed in place, NFileDB is added after
        // database, and [Help] is appended at the end.
        QCOMPARE(readBytes(path), QByteArray("[Installazione]\r\n"
                                             "Tipo=Multiutenza\r\n"
                                             "\r\n"
                                             "[BaseDati]\r\n"
                                             "database=/una/cartella/lunga/QD58VREL.db\r\n"
                                             "NFileDB=QD58VREL.db\r\n"
                                             "[Help]\r\n"
                                             "FILEHELP=help/indice.html\r\n"));
    }

    // Two programs write at once: the second waits until the first, held between its reading and its
    // rename, has replaced the file, then changes its own key on what the first left, so both keys
    // are there. A first one killed midway lets the second through and leaves nothing of its own.
    void concurrentWritesKeepEachOthersKeys_data() {
        // uccisa kills the held first writer instead of letting it finish.
        QTest::addColumn<bool>("collegamento"); // the first writes through a link, the second by its file
        QTest::addColumn<bool>("uccisa");
        QTest::newRow("one after the other") << false << false;
        QTest::newRow("through a link and by the file") << true << false;
        QTest::newRow("the first one killed") << false << true;
    }
    void concurrentWritesKeepEachOthersKeys() {
        QFETCH(bool, collegamento);
        QFETCH(bool, uccisa);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"prog"_s) && QDir(dir.path()).mkpath(u"dati"_s));
        const QString impostazioni = dir.filePath(u"prog/QD58VREL.INI"_s);
        // With collegamento the real file lives in dati/ and prog/ holds a relative symbolic link
        // to it. The first writer goes through the link and the second writes the real file, so
        // both must contend for the same file.
        const QString file = collegamento ? dir.filePath(u"dati/QD58VREL.INI"_s) : impostazioni;
        writeBytes(file, "[BaseDati]\r\nDatabase=/dati/QD58VREL.db\r\n");
        // Mode 0600 is set here and checked again at the end, as is the link itself, so replacing
        // the file must keep both its mode and the link.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        if (collegamento)
            QVERIFY(QFile::link(u"../dati/QD58VREL.INI"_s, impostazioni));
        // Each call yields a callable that builds its own default IniFile, so it can run in the
        // ScritturaFerma helper or in a child process without sharing state with the test.
        const auto scrittura = [](const QString& nome, const QString& chiave, const QString& valore) {
            return [=] {
                core::IniFile ini;
                ini.setNomeFile(nome);
                return ini.scrivi(u"BaseDati"_s, chiave, valore);
            };
        };

        testsupport::ScritturaFerma prima(file, scrittura(impostazioni, u"FileBackup"_s, u"/copie/a.zip"_s));
        QVERIFY(prima.ferma());
        const pid_t seconda = testsupport::inProcessoFiglio(scrittura(file, u"NumDoma"_s, u"7"_s));
        QVERIFY(seconda > 0);
        // If a check fails, the guard kills the child and waits for it, so no process outlives the
        // test.
        auto ferma = qScopeGuard([seconda] {
            ::kill(seconda, SIGKILL);
            testsupport::fineDi(seconda, 120000);
        });
        // The second either waits for the lock or goes ahead and ends: whichever comes first.
        std::optional<int> finita;
        QElapsedTimer tempo;
        tempo.start();
        // The loop polls every 10 ms until the child is seen waiting for the lock or has ended,
        // giving up after 120 s. Ending first means the second write did not wait.
        while (!testsupport::attendeUnBlocco(seconda) && !(finita = testsupport::fineDi(seconda, 0))) {
            QVERIFY2(tempo.elapsed() < 120000, "the second write neither waits nor ends");
            QTest::qWait(10);
        }
        QVERIFY2(!finita,
                 "the second write went ahead while the first was between its reading and its rename");

        // Whether the first writer is killed or released, the second must then end with status 0.
        if (uccisa) {
            prima.uccidi();
        } else {
            prima.rilascia();
            QCOMPARE(prima.fine(120000), std::optional<int>(0));
        }
        QCOMPARE(testsupport::fineDi(seconda, 120000), std::optional<int>(0));
        ferma.dismiss();
        core::IniFile ini;
        ini.setNomeFile(impostazioni);
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"NumDoma"_s), u"7"_s);
        // The killed first writer leaves no FileBackup key, while NumDoma and the original
        // Database are always present.
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"FileBackup"_s, u"-"_s), uccisa ? u"-"_s : u"/copie/a.zip"_s);
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"Database"_s), u"/dati/QD58VREL.db"_s);
        QCOMPARE(QFileInfo(impostazioni).isSymLink(), collegamento);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    // A write that holds the lock far beyond a write's moment is a program that hangs: the next
    // write gives up with the reason and changes nothing, and once the holder lets go the lock is
    // free again, also of the wait that gave up.
    void writeHeldTooLongGivesUp() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"QD58VREL.INI"_s);
        writeBytes(file, "[BaseDati]\r\nDatabase=/dati/QD58VREL.db\r\n");
        const auto scrittura = [file](const QString& chiave, const QString& valore) {
            core::IniFile ini;
            ini.setNomeFile(file);
            return ini.scrivi(u"BaseDati"_s, chiave, valore);
        };
        testsupport::ScritturaFerma prima(file,
                                          [&] { return scrittura(u"FileBackup"_s, u"/copie/a.zip"_s); });
        QVERIFY(prima.ferma());

        // The wait limit is set for the whole class, so the guard puts it back to the default ({})
        // if a check fails.
        core::IniFile::impostaAttesaBlocco(std::chrono::milliseconds(300));
        auto predefinita = qScopeGuard([] { core::IniFile::impostaAttesaBlocco({}); });
        core::IniFile ini;
        ini.setNomeFile(file);
        // The wait is capped at 300 ms while the first writer is held, so this write gives up. The
        // message gives the reason and says the file is unchanged, and the bytes confirm it.
        QVERIFY(!ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"7"_s));
        QVERIFY2(ini.ErroreScrittura().contains(u"un altro programma lo sta scrivendo da più di"_s),
                 qPrintable(ini.ErroreScrittura()));
        QVERIFY(ini.ErroreScrittura().contains(u"il file è rimasto invariato"_s));
        QCOMPARE(readBytes(file), QByteArray("[BaseDati]\r\nDatabase=/dati/QD58VREL.db\r\n"));

        predefinita.dismiss();
        core::IniFile::impostaAttesaBlocco({});
        prima.rilascia();
        QCOMPARE(prima.fine(120000), std::optional<int>(0));
        // Once the holder ends, the same object can write; the lock is not left taken by the wait
        // that gave up, and both writers' keys are there.
        QVERIFY(ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"7"_s));
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"FileBackup"_s), u"/copie/a.zip"_s);
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"NumDoma"_s), u"7"_s);
    }

    void failedWriteReportsZero() {
        QTemporaryDir dir;
        core::IniFile ini(dir.path());
        // The folder does not exist, so the write cannot create the file: Scrivi returns 0L and
        // reading falls back to the default.
        ini.setNomeFile(dir.filePath(u"missing/folder/x.ini"_s));
        ini.setSezione(u"S"_s);
        QCOMPARE(ini.Scrivi(u"K"_s, u"v"_s), 0L);
        QCOMPARE(ini.Leggi(u"K"_s, u"def"_s), u"def"_s);
    }
};
QD_TEST(TestIniFile)

class TestUserSettings : public QObject {
    Q_OBJECT
private slots:
    // With the key missing, OptSottolinea defaults to false and OptCambia to true. "1", "-1" and
    // "True" read as true; "0" and "False" read as false. OptAumenta is never set and reads false
    // in every row.
    void options_data() {
        QTest::addColumn<QString>("stored"); // "<none>": key missing
        QTest::addColumn<bool>("sottolinea");
        QTest::addColumn<bool>("cambia");
        QTest::newRow("missing: defaults") << u"<none>"_s << false << true;
        QTest::newRow("0") << u"0"_s << false << false;
        QTest::newRow("1") << u"1"_s << true << true;
        QTest::newRow("-1") << u"-1"_s << true << true;
        QTest::newRow("True") << u"True"_s << true << true;
        QTest::newRow("False") << u"False"_s << false << false;
    }
    void options() {
        QFETCH(QString, stored);
        QFETCH(bool, sottolinea);
        QFETCH(bool, cambia);
        QTemporaryDir dir;
        core::UserSettings s(dir.filePath(u"user.ini"_s));
        if (stored != u"<none>"_s) {
            s.setValue(u"OptSottolinea"_s, stored);
            s.setValue(u"OptCambia"_s, stored);
        }
        QCOMPARE(s.OptSottolinea(), sottolinea);
        QCOMPARE(s.OptCambia(), cambia);
        QCOMPARE(s.OptAumenta(), false);
    }

    // Values set through one object are on disk once it is gone: a new object on the same file
    // reads them, and the file holds a [QD58VREL] section.
    void valuesPersistInTheirSection() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"user.ini"_s);
        {
            core::UserSettings s(file);
            QCOMPARE(s.value(u"LastUpdate"_s, u"__/__/____"_s), u"__/__/____"_s);
            s.setValue(u"E-Mail"_s, u"mario@example.org"_s);
            s.setValue(u"LastUpdate"_s, u"01/02/2026"_s);
        }
        core::UserSettings again(file);
        QCOMPARE(again.value(u"E-Mail"_s), u"mario@example.org"_s);
        QCOMPARE(again.value(u"LastUpdate"_s), u"01/02/2026"_s);
        QVERIFY(readBytes(file).contains("[QD58VREL]"));
    }

    // Saving the address changes its own line and nothing else: the options and the date read
    // before read the same after, whatever the file held.
    void writeChangesItsLineOnly_data() {
        // Each row gives the file before the write, the address written under E-Mail, and the
        // exact bytes expected after.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("found by the fuzzer: a section that sorts between ours and its keys")
            << QByteArray("[QD58VREL]\r\nE5Mail=utEQ\x8d"
                          "e@\r\nOptSottolinea=!=b;c\\d ='1=1\n[QD58VREL\\\nNptBambia=026\r\n")
            << u"nuo\nLastUvo@esempio.it"_s
            << QByteArray("[QD58VREL]\r\nE5Mail=utEQ\x8d"
                          "e@\r\nOptSottolinea=!=b\nE-Mail=nuo\\nLastUvo@esempio.it;c\\d ='1=1\n"
                          "[QD58VREL\\\nNptBambia=026\r\n");
        // E%2DMail is the percent-escaped spelling of the key and is still found. The blanks
        // before '=' stay, the old value with its trailing blank is replaced, and "; nota" follows
        // the new value.
        QTest::newRow("only what follows the key's '=' changes; a comment after ';' stays")
            << QByteArray("[QD58VREL]\r\nE%2DMail = vecchio@x.it ; nota\r\nLastUpdate=01/02/2026\r\n")
            << u"nuovo@x.it"_s
            << QByteArray("[QD58VREL]\r\nE%2DMail =nuovo@x.it; nota\r\nLastUpdate=01/02/2026\r\n");
        // The new key goes after the section's last key and before its blank line, ending in CRLF
        // like the file's other lines.
        QTest::newRow("a new key after the section's last line, with the file's line ends")
            << QByteArray("; utente\r\n[QD58VREL]\r\nLastUpdate=01/02/2026\r\n\r\n[Altro]\r\nx=1\r\n")
            << u"a@b.it"_s
            << QByteArray("; utente\r\n[QD58VREL]\r\nLastUpdate=01/02/2026\r\nE-Mail=a@b.it\r\n\r\n"
                          "[Altro]\r\nx=1\r\n");
        // Of several E-Mail lines, only the last one in the last [QD58VREL] section is rewritten,
        // since that is the one read.
        QTest::newRow("of a key written more than once, the one that is read")
            << QByteArray("[QD58VREL]\nE-Mail=a\n[General]\nQD58VREL\\E-Mail=b\n[QD58VREL]\nE-Mail=c\n"
                          "E-Mail=d\nOptCambia=0\n")
            << u"x@y.it"_s
            << QByteArray("[QD58VREL]\nE-Mail=a\n[General]\nQD58VREL\\E-Mail=b\n[QD58VREL]\nE-Mail=c\n"
                          "E-Mail=x@y.it\nOptCambia=0\n");
        QTest::newRow("the line before ends in an escaped line break")
            << QByteArray("[QD58VREL]\r\nOptCambia=0\\\r;x\r\n") << u"a@b.it"_s
            << QByteArray("[QD58VREL]\r\nOptCambia=0\\\r\rE-Mail=a@b.it;x\r\n");
        // With no section of ours, a missing final line end is added, then a blank line and the
        // new section, all with LF.
        QTest::newRow("no section of ours, no line end at the end")
            << QByteArray("[Altro]\nk=v") << u"a@b.it"_s
            << QByteArray("[Altro]\nk=v\n\n[QD58VREL]\nE-Mail=a@b.it\n");
        // When the file ends inside quotes or an escape, appending would be swallowed, so the new
        // section goes first, after the byte order mark. A "[General]" line follows it, so keys
        // that sat before any section stay outside ours.
        QTest::newRow("the file ends inside quotes: the section goes in front")
            << QByteArray("\xef\xbb\xbf[QD58VREL]\nOptCambia=0\nLastUpdate=\"01/02") << u"a@b.it"_s
            << QByteArray("\xef\xbb\xbf[QD58VREL]\nE-Mail=a@b.it\n[General]\n[QD58VREL]\nOptCambia=0\n"
                          "LastUpdate=\"01/02");
        QTest::newRow("the file ends in an escape")
            << QByteArray("OptAumenta=1\n[QD58VREL]\nOptAumenta=1\\\r") << u"a@b.it"_s
            << QByteArray("[QD58VREL]\nE-Mail=a@b.it\n[General]\nOptAumenta=1\n[QD58VREL]\nOptAumenta=1\\\r");
        // An empty file gets the section and a quoted value: the leading blank and ';' force the
        // quotes, '"', '\' and the tab are escaped, and è is written as UTF-8.
        QTest::newRow("an empty file; quotes and escapes where the value needs them")
            << QByteArray() << u" a;b \"c\" \\ è\t"_s
            << QByteArray("[QD58VREL]\nE-Mail=\" a;b \\\"c\\\" \\\\ \xc3\xa8\\t\"\n");
    }
    void writeChangesItsLineOnly() {
        QFETCH(QByteArray, file);
        QFETCH(QString, address);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"utente.ini"_s);
        writeBytes(path, file);
        // read collects the three options and the raw values of the other keys; the write of
        // E-Mail must leave all of them as they were.
        const auto read = [&path] {
            const core::UserSettings s(path);
            QStringList values{QString::number(s.OptSottolinea()), QString::number(s.OptAumenta()),
                               QString::number(s.OptCambia())};
            for (const QString& key : {u"LastUpdate"_s, u"OptSottolinea"_s, u"OptAumenta"_s, u"OptCambia"_s})
                values << s.value(key, u"<none>"_s);
            return values;
        };
        const QStringList before = read();
        {
            core::UserSettings s(path);
            QVERIFY(s.setValue(u"E-Mail"_s, address));
        }
        QCOMPARE(read(), before);
        QCOMPARE(core::UserSettings(path).value(u"E-Mail"_s), address);
        QCOMPARE(readBytes(path), expected);
    }

    // A file reads as QSettings reads it once it has read the whole file. (Asked for one key,
    // QSettings read one section only, and a section whose name sorts between ours and the key hid
    // the key: the last row.)
    void readsWhatQSettingsReads_data() {
        // Each row lists the keys whose values UserSettings must give exactly as QSettings gives
        // them.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("keys");
        const QStringList email{u"E-Mail"_s};
        QTest::newRow("quotes keep ';', ',', '=' and blanks")
            << QByteArray("[QD58VREL]\nE-Mail=\" a;b,c=d \"\n") << email;
        QTest::newRow("an unquoted ';' starts a comment")
            << QByteArray("[QD58VREL]\nE-Mail=a@b.it ; nota\n") << email;
        QTest::newRow("escapes") << QByteArray("[QD58VREL]\nE-Mail=\\x41\\102\\n\\t\\\"\\\\\\z\\x4g\\0\n")
                                 << email;
        QTest::newRow("an escape at the end keeps the blanks")
            << QByteArray("[QD58VREL]\nE-Mail=a  \\") << email;
        QTest::newRow("a backslash continues the line")
            << QByteArray("[QD58VREL]\nE-Mail=ab\\\r\ncd\n") << email;
        QTest::newRow("a quote runs to its end") << QByteArray("[QD58VREL]\nE-Mail=\"a\nLastUpdate=b")
                                                 << QStringList{u"E-Mail"_s, u"LastUpdate"_s};
        QTest::newRow("a comma makes a list, which has no text")
            << QByteArray("[QD58VREL]\nE-Mail=a,b\n") << email;
        QTest::newRow("values of other types")
            << QByteArray("[QD58VREL]\nE-Mail=@@x\nLastUpdate=@ByteArray(01/02)\nOptCambia=@Invalid()\n"
                          "ServerMail=@Size(1 2)\nOptAumenta=@Rect(1 2)\nOptSottolinea=@String(0)\n")
            << QStringList{u"E-Mail"_s,     u"LastUpdate"_s, u"OptCambia"_s,
                           u"ServerMail"_s, u"OptAumenta"_s, u"OptSottolinea"_s};
        QTest::newRow("byte order marks and UTF-8")
            << QByteArray("\xef\xbb\xbf[QD58VREL]\nE-Mail=\xef\xbb\xbf\xc3\xa8@x.it\n") << email;
        QTest::newRow("escaped section and key names")
            << QByteArray("[%51D58VREL]\nE%2DMail=a\n[%General]\nx=1\n") << email;
        QTest::newRow("the same key: the last in the section of greatest name")
            << QByteArray("[QD58VREL]\nE-Mail=a\n[General]\nQD58VREL\\E-Mail=b\n[QD58VREL]\nE-Mail=c\n"
                          "E-Mail=d\n")
            << email;
        QTest::newRow("found by the fuzzer: a section that sorts between ours and its keys")
            << QByteArray("[QD58VREL]\r\nOptSottolinea=!=b;c\n[QD58VREL\\\nN=0\r\n")
            << QStringList{u"OptSottolinea"_s, u"E-Mail"_s};
    }
    void readsWhatQSettingsReads() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, keys);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"utente.ini"_s);
        writeBytes(path, file);
        QStringList values;
        const core::UserSettings s(path);
        for (const QString& key : keys)
            values << s.value(key, u"<none>"_s);
        // On a copy: QSettings keeps what it read of a file by its name.
        const QString copy = dir.filePath(u"copia.ini"_s);
        QVERIFY(QFile::copy(path, copy));
        QSettings qt(copy, QSettings::IniFormat);
        (void)qt.allKeys(); // reads every section
        for (qsizetype i = 0; i < keys.size(); ++i)
            QCOMPARE(values[i], qt.value(u"QD58VREL/"_s + keys[i], u"<none>"_s).toString());
    }

    // A file that QSettings wrote, as earlier versions did: it reads the same, and after writes of
    // the address and of the date QSettings reads every other key in it as before, and the
    // address as written.
    void qsettingsFilesKeepEveryOtherValue_data() {
        // QSettings writes the file first, with lists, byte arrays, dates, sizes, odd key names,
        // subgroups, another group and keys outside any group. Each row is one address then
        // written by UserSettings.
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << u"mario.rossi@example.org"_s;
        QTest::newRow("blanks, quotes and separators") << u" a;b,c=\"d\" \\ "_s;
        QTest::newRow("starting with @") << u"@Invalid()"_s;
        QTest::newRow("controls and line breaks") << u"a\tb\r\nc\x01"
                                                     "2"_s;
        QTest::newRow("a NUL") << QStringView(u"a\0"
                                              "1",
                                              3)
                                      .toString();
        QTest::newRow("beyond ASCII") << u"è€\U0001F600"_s;
        QTest::newRow("a byte order mark first") << u"\uFEFFa@b.it"_s;
        QTest::newRow("a lone surrogate") << QString(QChar(0xd83d)) + u"1"_s;
    }
    void qsettingsFilesKeepEveryOtherValue() {
        QFETCH(QString, address);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"utente.ini"_s);
        {
            QSettings qt(path, QSettings::IniFormat);
            qt.setValue(u"QD58VREL/LastUpdate"_s, u"01/02/2026"_s);
            qt.setValue(u"QD58VREL/ServerMail"_s, u"smtp.example.org;587"_s);
            qt.setValue(u"QD58VREL/OptCambia"_s, 0);
            qt.setValue(u"QD58VREL/Nota"_s, u" a=b, \"c\"\\ d\tè "_s);
            qt.setValue(u"QD58VREL/Elenco"_s, QStringList{u"a"_s, u"b c"_s});
            qt.setValue(u"QD58VREL/Dati"_s, QByteArray("\x01\xff"));
            qt.setValue(u"QD58VREL/Data"_s, QDate(2026, 2, 1));
            qt.setValue(u"QD58VREL/Misura"_s, QSize(3, 4));
            qt.setValue(u"QD58VREL/chiave; strana=\\%"_s, u"@valore"_s);
            qt.setValue(u"QD58VREL/Controllo"_s, u"\x01"
                                                 "1\u2028\U0001F600"_s);
            qt.setValue(u"QD58VREL/Sotto/k"_s, u"sotto"_s);
            qt.setValue(u"Altro/E-Mail"_s, u"altro@example.org"_s);
            qt.setValue(u"Altro/Gruppo/k"_s, u"v"_s);
            qt.setValue(u"senza gruppo"_s, u"x"_s);
            qt.setValue(u"General/k"_s, u"g"_s);
        }
        // Read from a copy each time: QSettings keeps what it read of a file by its name.
        int copies = 0;
        const auto readByQt = [&] {
            const QString copy = dir.filePath(u"copia%1.ini"_s.arg(++copies));
            QFile::copy(path, copy);
            QSettings qt(copy, QSettings::IniFormat);
            QMap<QString, QString> values;
            for (const QString& key : qt.allKeys())
                values[key] =
                    QString::fromLatin1(qt.value(key).typeName()) + u": "_s + qt.value(key).toString();
            return values;
        };
        QMap<QString, QString> before = readByQt();
        // Fifteen keys in all, counted in QSettings' own key names.
        QCOMPARE(before.size(), 15);
        const core::UserSettings s(path);
        // For each key of our group, UserSettings gives the text that QSettings converts the value
        // to, taken after its "type: " prefix.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key().startsWith(u"QD58VREL/"_s))
                QCOMPARE(s.value(it.key().mid(9)), it.value().mid(it.value().indexOf(u": "_s) + 2));
        }
        const QByteArray old = readBytes(path);
        QVERIFY(core::UserSettings(path).setValue(u"E-Mail"_s, address));
        QVERIFY(core::UserSettings(path).setValue(u"LastUpdate"_s, u"02/03/2026"_s));
        QCOMPARE(s.value(u"E-Mail"_s), address);
        QMap<QString, QString> after = readByQt();
        // After the two writes, QSettings reads the address and the new date as QString values.
        // Every other key keeps its type and value.
        QCOMPARE(after.take(u"QD58VREL/E-Mail"_s), u"QString: "_s + address);
        QCOMPARE(after.take(u"QD58VREL/LastUpdate"_s), u"QString: 02/03/2026"_s);
        before.remove(u"QD58VREL/LastUpdate"_s);
        QCOMPARE(after, before);
        // Every other line is still there, in its place.
        QList<QByteArray> rest = readBytes(path).split('\n');
        for (const QByteArray& line : old.split('\n')) {
            if (line.startsWith("LastUpdate="))
                continue;
            while (!rest.isEmpty() && rest.first() != line)
                rest.removeFirst();
            QVERIFY2(!rest.isEmpty(), line.constData());
        }
    }

    // A file that is there but cannot be read is not written from nothing: the other settings
    // would be lost.
    void unreadableFileStaysAsItIs() {
        // Permission bits do not stop root from reading, so the case cannot be built there.
        if (::geteuid() == 0)
            QSKIP("root reads any file");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"utente.ini"_s);
        writeBytes(path, "[QD58VREL]\nOptCambia=0\n");
        // Write-only permission makes the file unreadable. setValue must then return false and,
        // once read permission is back, the bytes are unchanged.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QVERIFY(!core::UserSettings(path).setValue(u"E-Mail"_s, u"a@b.it"_s));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readBytes(path), QByteArray("[QD58VREL]\nOptCambia=0\n"));
    }

    // The user's file is where QSettings("QJ", "QD58VREL") kept it; a key it does not have comes, as
    // with QSettings, from the organisation's file, then from the system's.
    void userFileWhereQSettingsKeptIt() {
        // The XDG config variables point into the temporary folder and are restored by the guard.
        QTemporaryDir dir;
        const QByteArray home = qgetenv("XDG_CONFIG_HOME");
        const QByteArray dirs = qgetenv("XDG_CONFIG_DIRS");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_CONFIG_HOME", home);
            qputenv("XDG_CONFIG_DIRS", dirs);
        });
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"home"_s)));
        qputenv("XDG_CONFIG_DIRS",
                QFile::encodeName(dir.filePath(u"sys1"_s) + u':' + dir.filePath(u"sys2"_s)));
        for (const QString& folder : {u"home/QJ"_s, u"sys1/QJ"_s, u"sys2/QJ"_s})
            QVERIFY(QDir(dir.path()).mkpath(folder));
        writeBytes(dir.filePath(u"home/QJ.conf"_s), "[QD58VREL]\nLastUpdate=org\n");
        writeBytes(dir.filePath(u"sys1/QJ/QD58VREL.conf"_s),
                   "[QD58VREL]\nLastUpdate=sys1\nServerMail=sys1\n");
        writeBytes(dir.filePath(u"sys2/QJ.conf"_s), "[QD58VREL]\nServerMail=sys2\nOptCambia=0\n");
        // Built without a path, UserSettings reads home/QJ/QD58VREL.conf, which is not there.
        // LastUpdate comes from the organisation file home/QJ.conf before sys1. ServerMail comes
        // from sys1's program file before sys2's organisation file, and OptCambia from sys2.
        core::UserSettings s;
        QCOMPARE(s.value(u"LastUpdate"_s), u"org"_s);
        QCOMPARE(s.value(u"ServerMail"_s), u"sys1"_s);
        QCOMPARE(s.OptCambia(), false);
        // The write creates the user's own file with only the key written, and from then on that
        // value is read over the system ones.
        QVERIFY(s.setValue(u"ServerMail"_s, u"mio"_s));
        QCOMPARE(readBytes(dir.filePath(u"home/QJ/QD58VREL.conf"_s)),
                 QByteArray("[QD58VREL]\nServerMail=mio\n"));
        QCOMPARE(s.value(u"ServerMail"_s), u"mio"_s);
    }
};
QD_TEST(TestUserSettings)

#include "tst_inifile.moc"
