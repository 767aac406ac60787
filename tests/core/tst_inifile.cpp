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
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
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
        QCOMPARE(ini.leggi(u"connessione"_s, u"nreg"_s), lungo);
    }

    void storesWindows1252() {
        QTemporaryDir dir;
        core::IniFile ini(dir.path());
        ini.setNomeFile(u"QD58VREL.INI"_s); // the file does not exist yet
        ini.setSezione(u"BaseDati"_s);
        QCOMPARE(ini.Leggi(u"Database"_s, u"d"_s), u"d"_s);
        QVERIFY(ini.Scrivi(u"Database"_s, u"/home/perché/QD58VREL.db"_s) != 0);
        QCOMPARE(readBytes(dir.filePath(u"QD58VREL.INI"_s)),
                 QByteArray("[BaseDati]\r\nDatabase=/home/perch\xE9/QD58VREL.db\r\n"));
        QCOMPARE(ini.Leggi(u"DATABASE"_s), u"/home/perché/QD58VREL.db"_s);
    }

    // A value that the file would give back changed is refused, and the message names the
    // character and says why; the file, and the other keys of the same write, stay as they were.
    void refusesWhatItWouldGiveBackChanged_data() {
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
        QCOMPARE(ini.Scrivi(u"Database"_s, valore), 0L);
        QCOMPARE(readBytes(path), prima);
        QVERIFY(ini.Scrivi(u"Database"_s, u"/home/lukasz/QD58VREL.db"_s) != 0);
        QCOMPARE(ini.ErroreScrittura(), QString());
    }

    // Every value that the class takes comes back as it was written.
    void acceptedValuesReadBackAsWritten() {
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
        QTest::newRow("a folder in its place") << 0 << false << true << u"al suo posto c'è una cartella"_s;
    }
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
        auto via = qScopeGuard([] { files::impostaGuastoLettura({}); });
        core::IniFile ini(dir.path());
        ini.setNomeFile(path);
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"Database"_s, u"<predefinito>"_s), u"<predefinito>"_s);
        QVERIFY(!ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"7"_s));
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
        QTemporaryDir dir;
        core::IniFile ini(dir.path());
        ini.setNomeFile(dir.filePath(u"QD58VREL.INI"_s));
        QCOMPARE(ini.NonLeggibile(), QString());
        QVERIFY(ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"7"_s));
        QCOMPARE(readBytes(dir.filePath(u"QD58VREL.INI"_s)), QByteArray("[BaseDati]\r\nNumDoma=7\r\n"));
    }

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
        const QString file = collegamento ? dir.filePath(u"dati/QD58VREL.INI"_s) : impostazioni;
        writeBytes(file, "[BaseDati]\r\nDatabase=/dati/QD58VREL.db\r\n");
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        if (collegamento)
            QVERIFY(QFile::link(u"../dati/QD58VREL.INI"_s, impostazioni));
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
        auto ferma = qScopeGuard([seconda] {
            ::kill(seconda, SIGKILL);
            testsupport::fineDi(seconda, 120000);
        });
        // The second either waits for the lock or goes ahead and ends: whichever comes first.
        std::optional<int> finita;
        QElapsedTimer tempo;
        tempo.start();
        while (!testsupport::attendeUnBlocco(seconda) && !(finita = testsupport::fineDi(seconda, 0))) {
            QVERIFY2(tempo.elapsed() < 120000, "the second write neither waits nor ends");
            QTest::qWait(10);
        }
        QVERIFY2(!finita,
                 "the second write went ahead while the first was between its reading and its rename");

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

        core::IniFile::impostaAttesaBlocco(std::chrono::milliseconds(300));
        auto predefinita = qScopeGuard([] { core::IniFile::impostaAttesaBlocco({}); });
        core::IniFile ini;
        ini.setNomeFile(file);
        QVERIFY(!ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"7"_s));
        QVERIFY2(ini.ErroreScrittura().contains(u"un altro programma lo sta scrivendo da più di"_s),
                 qPrintable(ini.ErroreScrittura()));
        QVERIFY(ini.ErroreScrittura().contains(u"il file è rimasto invariato"_s));
        QCOMPARE(readBytes(file), QByteArray("[BaseDati]\r\nDatabase=/dati/QD58VREL.db\r\n"));

        predefinita.dismiss();
        core::IniFile::impostaAttesaBlocco({});
        prima.rilascia();
        QCOMPARE(prima.fine(120000), std::optional<int>(0));
        QVERIFY(ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"7"_s));
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"FileBackup"_s), u"/copie/a.zip"_s);
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"NumDoma"_s), u"7"_s);
    }

    void failedWriteReportsZero() {
        QTemporaryDir dir;
        core::IniFile ini(dir.path());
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
};
QD_TEST(TestUserSettings)

#include "tst_inifile.moc"
