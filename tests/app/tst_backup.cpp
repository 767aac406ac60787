#include "ArchiviZip.h"
#include "BaseDatiDanneggiata.h"
#include "DiscoPiccolo.h"
#include "LimiteFile.h"
#include "ScriptedUi.h"
#include "ScrittoreContinuo.h"
#include "ScrittoreInterrotto.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "TestWidgets.h"
#include "app/frmBackup.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"
#include "data/SafetyCopy.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/files/Zip.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;
using testsupport::TestDb;

namespace {

// A program folder whose settings file names the fixture's database.
struct BackupFixture {
    TestDb db;
    QTemporaryDir prog;
    QTemporaryDir archivi;
    ScriptedUi ui;
    core::AppState state;
    core::IniFile ini;
    core::Services services;

    BackupFixture()
        : ini(prog.path()) {
        state.PercorsoProgramma = prog.path() + u'/';
        ini.setNomeFile(u"QD58VREL.INI"_s);
        ini.scrivi(u"BaseDati"_s, u"Database"_s, db.path());
        services.ui = &ui;
        services.FileINI = &ini;
    }
    QString archivio(const QString& name) const { return archivi.filePath(name); }
};

// Read through a connection of its own: the fixture's one still sees the replaced file.
int contaDomande(const QString& path) {
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"conta"_s);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (db.open() && q.exec(u"SELECT COUNT(*) FROM Domande"_s) && q.next())
            n = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(u"conta"_s);
    return n;
}

const QString RecuperoRiuscito =
    u"Recupero eseguito con successo\r\nAlla chiusura di questa finestra il programma "
    u"riaprirà la base dati recuperata."_s;

// The files of a folder, hidden ones included, but for the lock file that every connection leaves.
QStringList fileCartella(const QString& cartella) {
    QStringList f = QDir(cartella).entryList(QDir::Files | QDir::Hidden);
    f.removeIf([](const QString& n) { return n.endsWith(u"-lock"_s); });
    return f;
}

QByteArray contenuto(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using testsupport::child;
using testsupport::click;
using testsupport::LimiteFile;
using testsupport::scriviArchivio;

// Chooses `archivio` in the restore tab (the copy of the current database in "BackupDB" asked for
// when `copiaCorrente`) and confirms: refused with exactly `testo`, and the database file, its
// folder and the program folder stay as they were. `dopo` runs once the box is answered.
void recuperoRifiutato(BackupFixture& f, const QString& archivio, bool copiaCorrente, const QString& testo,
                       const std::function<void()>& dopo = {}) {
    const QByteArray prima = contenuto(f.db.path());
    app::frmBackup w(f.state, f.services);
    w.show();
    child<QTabWidget>(w, u"SSTab1")->setCurrentIndex(1);
    if (copiaCorrente)
        click(w, u"optAll");
    f.ui.expectOpenFile(u"File di Archivio"_s, archivio);
    click(w, u"cmdSfogliaZip");
    f.ui.expectBox(testo, {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
    click(w, u"cmdConfermaZip");
    QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    if (dopo)
        dopo();
    QCOMPARE(contenuto(f.db.path()), prima);
    QCOMPARE(fileCartella(f.db.folder()), QStringList{u"QD58VREL.db"_s});
    QVERIFY(!QFile::exists(QDir(f.prog.path()).filePath(u"BackupDB"_s)));
}

// The applications of a database ("1,2,3"; "+ qd_zavorra" where that table is there too) once it
// passes the full integrity check, else what is wrong. Opened read-write, as the program opens it:
// a journal left beside the file is applied first.
QString domande(const QString& path) {
    QString esito;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"domande"_s);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (!db.open())
            esito = db.lastError().text();
        else if (!q.exec(u"PRAGMA integrity_check"_s) || !q.next())
            esito = q.lastError().text();
        else if (q.value(0).toString() != u"ok")
            esito = u"integrity_check: "_s + q.value(0).toString();
        else if (!q.exec(u"SELECT (SELECT group_concat(NumDoma) FROM (SELECT NumDoma FROM Domande ORDER BY "
                         u"NumDoma)), (SELECT count(*) FROM sqlite_master WHERE name = 'qd_zavorra')"_s) ||
                 !q.next())
            esito = q.lastError().text();
        else
            esito = q.value(0).toString() + (q.value(1).toInt() > 0 ? u" + qd_zavorra"_s : QString());
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"domande"_s);
    return esito;
}

// An archive whose database holds application `numDoma` alone.
QString archivioConDomanda(BackupFixture& f, int numDoma) {
    TestDb altro;
    if (!altro.insert(u"Domande"_s, {{u"NumDoma"_s, numDoma}}))
        return {};
    const QString archivio = f.archivio(u"domanda%1.zip"_s.arg(numDoma));
    return scriviArchivio(archivio, {{u"QD58VREL.db"_s, contenuto(altro.path())}}) ? archivio : QString();
}

// The fixture's database holds application 1, committed; then a workstation dies while it adds
// applications 2 to 300: the file holds pages of that change, the journal beside it their committed
// content.
void modificaInterrotta(BackupFixture& f) {
    QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
    // Its next read would roll the journal back.
    f.db.database().close();
    const QString errore = testsupport::lasciaModificaInterrotta(
        f.db.path(), u"INSERT INTO Domande (NumDoma) SELECT i FROM (WITH RECURSIVE n(i) AS (SELECT 2 UNION "
                     u"ALL SELECT i + 1 FROM n WHERE i < 300) SELECT i FROM n)"_s);
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
}

// The archive with the uncompressed size of its first entry, in the central directory, changed to
// `dimensione`: what an archive says of its entry, not its data.
QByteArray conDimensioneDichiarata(QByteArray zip, quint32 dimensione) {
    const qsizetype centrale = zip.indexOf(QByteArrayLiteral("PK\x01\x02"));
    if (centrale < 0 || centrale + 28 > zip.size())
        return {};
    qToLittleEndian(dimensione, zip.data() + centrale + 24);
    return zip;
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void archiveName_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("archive");
        QTest::newRow("zip") << u"/dati/copia.zip"_s << u"/dati/copia.zip"_s;
        QTest::newRow("other extension") << u"/dati/copia.bak"_s << u"/dati/copia.zip"_s;
        QTest::newRow("no extension") << u"/dati/copia"_s << u"/dati/copia.zip"_s;
        QTest::newRow("dot in folder only") << u"/dati.2026/copia"_s << u"/dati.2026/copia.zip"_s;
        QTest::newRow("two extensions") << u"/dati/copia.db.bak"_s << u"/dati/copia.db.zip"_s;
    }
    void archiveName() {
        QFETCH(QString, chosen);
        QFETCH(QString, archive);
        QCOMPARE(app::NomeArchivioBackup(chosen), archive);
    }

    void backupThenRestore_data() {
        QTest::addColumn<bool>("keepCopy");
        QTest::newRow("replace") << false;
        QTest::newRow("replace and keep a copy") << true;
    }
    void backupThenRestore() {
        QFETCH(bool, keepCopy);
        BackupFixture f;
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        const QString archivio = f.archivio(u"copia.zip"_s);
        {
            app::frmBackup w(f.state, f.services);
            w.show();
            QCOMPARE(child<QLineEdit>(w, u"txtFileBak")->text(), QString());
            f.ui.expectSaveFile(u"File di Archivio"_s, f.archivio(u"copia"_s));
            click(w, u"cmdSfogliaBak");
            QCOMPARE(child<QLineEdit>(w, u"txtFileBak")->text(), archivio);
            f.ui.expectBox(u"Backup eseguito con successo."_s, {}, ui::Answer::Ok, ui::Buttons::Ok,
                           ui::Icon::Information);
            click(w, u"cmdConfermaBak");
            QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
            QCOMPARE(f.ini.leggi(u"BaseDati"_s, u"FileBackup"_s), archivio);
        }
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 2}}));
        const QByteArray changed = contenuto(f.db.path());

        // The connection is closed while the window is open, reopened when it closes, and the
        // current application is loaded again after a restore.
        QStringList chiamate;
        app::ConnessioneBackup conn{[&] { chiamate << u"chiudi"_s; }, [&] { chiamate << u"riapri"_s; },
                                    [&] { chiamate << u"contesto"_s; }};
        app::frmBackup w(f.state, f.services, conn);
        QCOMPARE(chiamate, QStringList{u"chiudi"_s});
        w.show();
        // The last backup fills both boxes; the restore tab selects "replace".
        QCOMPARE(child<QLineEdit>(w, u"txtFileBak")->text(), archivio);
        child<QTabWidget>(w, u"SSTab1")->setCurrentIndex(1);
        QCOMPARE(child<QLineEdit>(w, u"txtFileZip")->text(), archivio);
        QVERIFY(child<QRadioButton>(w, u"optSost")->isChecked());
        if (keepCopy)
            click(w, u"optAll");
        f.ui.expectBox(RecuperoRiuscito, {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        click(w, u"cmdConfermaZip");
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(chiamate, QStringList{u"chiudi"_s});
        click(w, u"cmdEsci_1");
        QCOMPARE(chiamate, (QStringList{u"chiudi"_s, u"riapri"_s, u"contesto"_s}));

        QCOMPARE(contaDomande(f.db.path()), 1);
        const QString copia = QDir(f.prog.path()).filePath(u"BackupDB/QD58VREL.db"_s);
        QCOMPARE(QFile::exists(copia), keepCopy);
        if (keepCopy)
            QCOMPARE(contenuto(copia), changed);
    }

    // Only the database entry is restored, wherever it stands in the archive.
    void restoresDatabaseEntryFromAnyFolder() {
        BackupFixture f;
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        const QByteArray salvato = contenuto(f.db.path());
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 2}}));
        const QString archivio = f.archivio(u"vecchio.zip"_s);
        QVERIFY(scriviArchivio(
            archivio,
            {{u"leggimi.txt"_s, "x"}, {u"C:\\Dati\\qd58vrel.DB"_s, salvato}, {u"../fuori.txt"_s, "y"}}));
        const app::RisultatoRecupero r = app::EseguiRecupero(archivio, f.db.path(), {});
        QVERIFY2(r.esito == app::EsitoRecupero::Ok, qPrintable(r.dettaglio));
        QCOMPARE(contenuto(f.db.path()), salvato);
        QCOMPARE(fileCartella(f.db.folder()), QStringList{u"QD58VREL.db"_s});
        QVERIFY(!QFile::exists(QDir(f.db.folder()).filePath(u"../fuori.txt"_s)));
    }

    // A backup into a folder whose name the settings file cannot hold is done, and the box says that
    // the window will not offer it next time, and why; no older archive is offered as the last one.
    void archiveInAFolderTheSettingsCannotName() {
        BackupFixture f;
        f.ini.scrivi(u"BaseDati"_s, u"FileBackup"_s, f.archivio(u"vecchio.zip"_s));
        const QString cartella = f.archivio(u"łukasz"_s);
        QVERIFY(QDir().mkpath(cartella));
        const QString archivio = cartella + u"/copia.zip"_s;
        app::frmBackup w(f.state, f.services);
        w.show();
        child<QLineEdit>(w, u"txtFileBak")->setText(archivio);
        f.ui.expectBox(
            u"Backup eseguito con successo.\r\n\r\nIl percorso dell'archivio non è stato registrato "
            u"nelle impostazioni: alla prossima apertura questa finestra non lo proporrà.\r\nIl "
            u"percorso contiene il carattere \"ł\" (U+0142), che il file delle impostazioni non può "
            u"contenere (è scritto nella codifica Windows-1252)."_s,
            {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        click(w, u"cmdConfermaBak");
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(QFile::exists(archivio));
        QCOMPARE(f.ini.leggi(u"BaseDati"_s, u"FileBackup"_s, u"x"_s), QString());
    }

    // A failed backup keeps the old archive whole and forgets the last backup's path.
    void failedBackupKeepsOldArchive() {
        BackupFixture f;
        const QString archivio = f.archivio(u"copia.zip"_s);
        QVERIFY(files::zipFiles(archivio, {f.db.path()}));
        const QByteArray vecchio = contenuto(archivio);
        f.ini.scrivi(u"BaseDati"_s, u"FileBackup"_s, archivio);
        f.ini.scrivi(u"BaseDati"_s, u"Database"_s, f.archivio(u"manca.db"_s));
        app::frmBackup w(f.state, f.services);
        w.show();
        QCOMPARE(child<QLineEdit>(w, u"txtFileBak")->text(), archivio);
        f.ui.expectBoxContaining(u"Backup fallito"_s, {}, ui::Answer::Ok);
        click(w, u"cmdConfermaBak");
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(contenuto(archivio), vecchio);
        QCOMPARE(f.ini.leggi(u"BaseDati"_s, u"FileBackup"_s, u"x"_s), QString());
        QCOMPARE(QDir(f.archivi.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"copia.zip"_s});
    }

    // A backup that cannot be written blames the archive's folder, with its cause, never the
    // database's disk.
    void backupFailureNamesTheArchiveFolder_data() {
        QTest::addColumn<int>("guasto"); // 0: the copy's writes refused by a file size limit
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("cosaFare");
        QTest::newRow("copy refused by the disk")
            << 0 << u"errore di lettura o scrittura sul disco"_s << u"Verificare la cartella"_s;
        QTest::newRow("full folder") << ENOSPC << u"disco pieno"_s
                                     << u"Liberare spazio sul disco della cartella"_s;
        QTest::newRow("read-only folder")
            << EROFS << u"cartella di sola lettura"_s << u"Rendere scrivibile la cartella"_s;
        QTest::newRow("no permission")
            << EACCES << u"cartella di sola lettura"_s << u"Rendere scrivibile la cartella"_s;
    }
    void backupFailureNamesTheArchiveFolder() {
        QFETCH(int, guasto);
        QFETCH(QString, motivo);
        QFETCH(QString, cosaFare);
        BackupFixture f;
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        const QString archivio = f.archivio(u"copia.zip"_s);
        f.ini.scrivi(u"BaseDati"_s, u"FileBackup"_s, archivio);
        app::frmBackup w(f.state, f.services);
        w.show();
        f.ui.expectBoxContaining(motivo, {}, ui::Answer::Ok);
        if (guasto != 0) {
            files::impostaGuastoScrittura(
                [&](const QString& destinazione, qint64) { return destinazione == archivio ? guasto : 0; });
            click(w, u"cmdConfermaBak");
            files::impostaGuastoScrittura({});
        } else {
            const testsupport::LimiteFile limite(rlim_t(QFileInfo(f.db.path()).size() / 2 + 100));
            QVERIFY(limite.ok());
            click(w, u"cmdConfermaBak");
        }
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QString testo = f.ui.shownBoxes().last().text;
        QVERIFY2(testo.contains(cosaFare + u' ' + f.archivi.path()), qPrintable(testo));
        QVERIFY2(!testo.contains(u"base dati"_s), qPrintable(testo));
        QVERIFY(!QFile::exists(archivio));
        QCOMPARE(fileCartella(f.archivi.path()), QStringList());
    }

    // The program's connection is closed while the window is open and comes back on the
    // restored file.
    void connectionReopensOnRestoredFile() {
        BackupFixture f;
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        const QString archivio = f.archivio(u"copia.zip"_s);
        QVERIFY(files::zipFiles(archivio, {f.db.path()}));
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 2}}));
        f.ini.scrivi(u"BaseDati"_s, u"FileBackup"_s, archivio);
        data::DE de;
        QVERIFY(de.apri(f.db.path(), db::Connection::Mode::Shared));
        f.services.de = &de;
        bool chiusaDurante = false;
        int contesti = 0;
        app::ConnessioneBackup conn{[&] { de.CorsiDB().close(); },
                                    [&] { QVERIFY(de.apri(f.db.path(), db::Connection::Mode::Shared)); },
                                    [&] { ++contesti; }};
        {
            app::frmBackup w(f.state, f.services, conn);
            w.show();
            chiusaDurante = !de.CorsiDB().isOpen();
            child<QTabWidget>(w, u"SSTab1")->setCurrentIndex(1);
            f.ui.expectBox(RecuperoRiuscito, {}, ui::Answer::Ok);
            click(w, u"cmdConfermaZip");
            QVERIFY(!de.CorsiDB().isOpen());
            click(w, u"cmdEsci_1");
        }
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(chiusaDurante);
        QVERIFY(de.CorsiDB().isOpen());
        QCOMPARE(de.CorsiDB().mode(), db::Connection::Mode::Shared);
        QCOMPARE(de.CorsiDB().scalar(u"SELECT COUNT(*) FROM Domande"_s).toInt(), 1);
        QCOMPARE(contesti, 1);
    }

    // Backups taken while another workstation writes in a loop hold a sound database every time.
    void backupWhileAnotherWorkstationWrites() {
        BackupFixture f;
        testsupport::ScrittoreContinuo scrittore(f.db.path());
        QVERIFY2(scrittore.avvia(), qPrintable(scrittore.errore()));
        const QString archivio = f.archivio(u"copia.zip"_s);
        const QString estratto = f.archivio(u"estratto.db"_s);
        QElapsedTimer tempo;
        tempo.start();
        for (int i = 0; i < 4 || tempo.elapsed() < 1500; ++i) {
            {
                const testsupport::ScrittoreContinuo::Turno turno(scrittore);
                const app::EsitoBackup e = app::EseguiBackup(f.db.path(), archivio);
                QVERIFY2(e.ok, qPrintable(e.dettaglio));
            }
            QVERIFY(files::unzipEntry(archivio, u"QD58VREL.db"_s, estratto));
            const QString esito = testsupport::ScrittoreContinuo::verificaCopia(estratto);
            QVERIFY2(esito.isEmpty(), qPrintable(esito));
        }
        scrittore.ferma();
        QVERIFY2(scrittore.errore().isEmpty(), qPrintable(scrittore.errore()));
        QCOMPARE(fileCartella(f.archivi.path()), (QStringList{u"copia.zip"_s, u"estratto.db"_s}));
    }

    // An archive that cannot be read, or whose database is missing, foreign or damaged, says in
    // Italian what is wrong, with the copy of the current database ticked or not, and leaves the
    // current database as it was. "%a" stands for the archive's path, "%r" for the engine's report.
    void restoreTellsWhatIsWrong_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("copiaCorrente");
        QTest::addColumn<QString>("testo");
        const QString fine =
            u"\r\nLa base dati corrente non è stata modificata. Scegliere un altro archivio di "
            u"salvataggio."_s;
        QTest::newRow("not an archive")
            << u"testo"_s << true << u"Recupero fallito\r\nIl file \"%a\" non è un archivio zip."_s + fine;
        QTest::newRow("cut short") << u"troncato"_s << true
                                   << u"Recupero fallito\r\nL'archivio \"%a\" è incompleto o danneggiato."_s +
                                          fine;
        QTest::newRow("entry altered") << u"alterato"_s << true
                                       << u"Recupero fallito\r\nL'archivio \"%a\" è danneggiato: il file "
                                          u"\"QD58VREL.db\" che contiene non si può estrarre."_s +
                                              fine;
        QTest::newRow("no database in the archive")
            << u"altra voce"_s << false
            << u"Recupero fallito\r\nL'archivio non contiene la base dati QD58VREL.db: la base dati "
               u"corrente non è stata modificata."_s;
        QTest::newRow("not a database")
            << u"non base dati"_s << false
            << u"Recupero fallito\r\nIl file dell'archivio non è una base dati valida o è danneggiato: la "
               u"base dati corrente non è stata modificata."_s;
        QTest::newRow("other columns")
            << u"altre colonne"_s << true
            << u"Recupero fallito\r\nLa base dati dell'archivio non ha le tabelle e le colonne di questo "
               u"programma (viene da un altro programma o è danneggiata):\r\n"
               u"- tabella CorsiProp: manca la colonna CostoTotale\r\n"
               u"- tabella CorsiProp: colonna non prevista CostoAltrove\r\n"
               u"La base dati corrente non è stata modificata. Scegliere un archivio salvato da questo "
               u"programma."_s;
        QTest::newRow("damaged database")
            << u"base dati"_s << false
            << u"Recupero fallito\r\nLa base dati dell'archivio è danneggiata: alcune sue parti non si "
               u"possono leggere."_s +
                   fine + u"\r\nDettaglio tecnico: %r"_s;
    }
    void restoreTellsWhatIsWrong() {
        QFETCH(QString, caso);
        QFETCH(bool, copiaCorrente);
        QFETCH(QString, testo);
        BackupFixture f;
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        const QString copia = f.archivio(u"QD58VREL.db"_s);
        QVERIFY(QFile::copy(f.db.path(), copia));
        QString rapporto;
        if (caso == u"base dati") {
            QVERIFY(testapp::danneggiaBaseDati(copia));
            const data::schema::FileCheck v = data::schema::checkDatabaseFile(copia);
            QCOMPARE(v.state, data::schema::FileState::Damaged);
            rapporto = v.error.trimmed();
            QVERIFY(!rapporto.isEmpty());
        } else if (caso == u"altre colonne") {
            db::Connection c;
            QVERIFY(c.open(copia, db::Connection::Mode::Exclusive).ok());
            QVERIFY(c.execute(u"ALTER TABLE CorsiProp RENAME COLUMN CostoTotale TO CostoAltrove"_s).ok());
        }
        const QString sano = f.archivio(u"sano.zip"_s);
        const QString voce = caso == u"altra voce" ? u"altro.db"_s : u"QD58VREL.db"_s;
        QVERIFY(scriviArchivio(
            sano, {{voce, caso == u"non base dati" ? QByteArray("testo qualsiasi") : contenuto(copia)}}));
        const QByteArray zip = contenuto(sano);
        const QString archivio = f.archivio(u"prova.zip"_s);
        QFile a(archivio);
        QVERIFY(a.open(QIODevice::WriteOnly));
        if (caso == u"testo")
            a.write("questo non è un archivio");
        else if (caso == u"troncato")
            a.write(zip.left(zip.size() / 2));
        else if (caso == u"alterato")
            a.write(testsupport::conDatiAlterati(zip));
        else
            a.write(zip);
        a.close();
        QVERIFY(QFileInfo(archivio).size() > 0);
        recuperoRifiutato(f, archivio, copiaCorrente,
                          testo.replace(u"%a"_s, archivio).replace(u"%r"_s, rapporto));
    }

    // A database another workstation has open is never replaced: the current file stays as it was
    // and the user is told why.
    void restoreRefusedWhileInUse() {
        BackupFixture f;
        const QString archivio = f.archivio(u"prova.zip"_s);
        QVERIFY(scriviArchivio(archivio, {{u"QD58VREL.db"_s, contenuto(f.db.path())}}));
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        db::Connection altra;
        QVERIFY(altra.open(f.db.path(), db::Connection::Mode::Shared).ok());
        recuperoRifiutato(f, archivio, false,
                          u"Recupero fallito\r\n"_s + data::MessaggioBaseDatiInUso(f.db.path()) +
                              u"\r\nLa base dati corrente non è stata modificata."_s,
                          [&altra] { altra.close(); });
    }
    // An extract the disk refuses names the database's folder and why, never the hidden extract.
    void extractRefusedByTheDisk() {
        BackupFixture f;
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        const QByteArray prima = contenuto(f.db.path());
        const QString archivio = f.archivio(u"copia.zip"_s);
        QVERIFY(scriviArchivio(archivio, {{u"QD58VREL.db"_s, prima}}));
        app::RisultatoRecupero r;
        {
            const testsupport::LimiteFile limite(rlim_t(prima.size() / 2));
            QVERIFY(limite.ok());
            r = app::EseguiRecupero(archivio, f.db.path(), {});
        }
        QCOMPARE(int(r.esito), int(app::EsitoRecupero::ErroreScrittura));
        QCOMPARE(r.dettaglio, u"Impossibile estrarre la base dati nella cartella "_s + f.db.folder() +
                                  u": file troppo grande per il disco."_s);
        QCOMPARE(contenuto(f.db.path()), prima);
        QCOMPARE(fileCartella(f.db.folder()), QStringList{u"QD58VREL.db"_s});
    }

    // A workstation died while it wrote, and left its journal beside the database: the restore lets
    // the engine roll that change back first, so the copy kept in "BackupDB" holds the committed
    // database, and the restored file is the archive's whatever happens next.
    void restoreAfterADeadWriter_data() {
        QTest::addColumn<bool>("keepCopy");
        QTest::newRow("replace") << false;
        QTest::newRow("replace and keep a copy") << true;
    }
    void restoreAfterADeadWriter() {
        QFETCH(bool, keepCopy);
        BackupFixture f;
        const QString archivio = archivioConDomanda(f, 5);
        QVERIFY(!archivio.isEmpty());
        modificaInterrotta(f);
        const QString cartellaCopia = QDir(f.prog.path()).filePath(u"BackupDB"_s);
        const app::RisultatoRecupero r =
            app::EseguiRecupero(archivio, f.db.path(), keepCopy ? cartellaCopia : QString());
        QVERIFY2(r.esito == app::EsitoRecupero::Ok, qPrintable(r.dettaglio));
        QCOMPARE(fileCartella(f.db.folder()), QStringList{u"QD58VREL.db"_s});
        QCOMPARE(domande(f.db.path()), u"5"_s);
        if (keepCopy)
            QCOMPARE(domande(QDir(cartellaCopia).filePath(u"QD58VREL.db"_s)), u"1"_s);
    }

    // The restore is the cure for a current file the engine cannot read as a sound database: there
    // is nothing to roll back there, and the file goes, kept as it was in "BackupDB".
    void restoreOverADamagedDatabase_data() {
        QTest::addColumn<QString>("danno");
        QTest::newRow("pages overwritten") << u"pagine"_s;
        QTest::newRow("header overwritten") << u"intestazione"_s;
        QTest::newRow("not a database") << u"testo"_s;
    }
    void restoreOverADamagedDatabase() {
        QFETCH(QString, danno);
        BackupFixture f;
        const QString archivio = archivioConDomanda(f, 5);
        QVERIFY(!archivio.isEmpty());
        f.db.database().close();
        if (danno == u"pagine") {
            QVERIFY(testapp::danneggiaBaseDati(f.db.path()));
        } else {
            QFile d(f.db.path());
            QVERIFY(d.open(QIODevice::ReadWrite));
            if (danno == u"testo")
                QVERIFY(d.resize(0));
            QCOMPARE(d.write(QByteArray(100, 'x')), qint64(100));
        }
        const QByteArray danneggiato = contenuto(f.db.path());
        const QString cartellaCopia = QDir(f.prog.path()).filePath(u"BackupDB"_s);
        const app::RisultatoRecupero r = app::EseguiRecupero(archivio, f.db.path(), cartellaCopia);
        QVERIFY2(r.esito == app::EsitoRecupero::Ok, qPrintable(r.dettaglio));
        QCOMPARE(domande(f.db.path()), u"5"_s);
        QCOMPARE(contenuto(QDir(cartellaCopia).filePath(u"QD58VREL.db"_s)), danneggiato);
    }

    // The same restore ended by a kill right after the restored file took the database's name: the
    // next start opens the archive's database, and no journal of the old file applies to it.
    void restoreKilledRightAfterTheRename() {
        BackupFixture f;
        const QString archivio = archivioConDomanda(f, 5);
        QVERIFY(!archivio.isEmpty());
        modificaInterrotta(f);
        const pid_t pid = ::fork();
        if (pid == 0) {
            app::impostaDopoSostituzione([] { ::raise(SIGKILL); });
            app::EseguiRecupero(archivio, f.db.path(), {});
            ::_exit(0);
        }
        QVERIFY(pid > 0);
        int stato = 0;
        ::waitpid(pid, &stato, 0);
        QVERIFY2(WIFSIGNALED(stato), "the restore ended before it replaced the database");
        QCOMPARE(domande(f.db.path()), u"5"_s);
    }

    // A backup of that database holds the committed state; the engine rolled the dead writer's
    // change back in the database too.
    void backupAfterADeadWriter() {
        BackupFixture f;
        modificaInterrotta(f);
        const QString archivio = f.archivio(u"copia.zip"_s);
        const app::EsitoBackup e = app::EseguiBackup(f.db.path(), archivio);
        QVERIFY2(e.ok, qPrintable(e.dettaglio));
        const QString estratto = f.archivio(u"estratto.db"_s);
        QVERIFY(files::unzipEntry(archivio, u"QD58VREL.db"_s, estratto));
        QCOMPARE(domande(estratto), u"1"_s);
        QCOMPARE(fileCartella(f.db.folder()), QStringList{u"QD58VREL.db"_s});
        QCOMPARE(domande(f.db.path()), u"1"_s);
    }

    // While another program is in the middle of writing the database, its journal is no leftover:
    // the restore is refused, removes nothing and says why; the writer's change then lands whole.
    void restoreRefusedWhileAnotherProgramWrites() {
        BackupFixture f;
        const QString archivio = archivioConDomanda(f, 5);
        QVERIFY(!archivio.isEmpty());
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        {
            // Not a connection of the program: it leaves the program's own lock free.
            QSqlDatabase altra = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"altra"_s);
            altra.setDatabaseName(f.db.path());
            QVERIFY(altra.open());
            QSqlQuery q(altra);
            QVERIFY(q.exec(u"BEGIN IMMEDIATE"_s));
            QVERIFY(q.exec(u"INSERT INTO Domande (NumDoma) VALUES (2)"_s));
            const QByteArray prima = contenuto(f.db.path());
            app::frmBackup w(f.state, f.services);
            w.show();
            child<QTabWidget>(w, u"SSTab1")->setCurrentIndex(1);
            click(w, u"optAll");
            f.ui.expectOpenFile(u"File di Archivio"_s, archivio);
            click(w, u"cmdSfogliaZip");
            f.ui.expectBox(
                u"Recupero fallito\r\nPrima di essere sostituita, la base dati corrente va riportata "
                u"all'ultimo stato salvato (un programma che si è interrotto può avervi lasciato una "
                u"modifica a metà), ma non è stato possibile.\r\nLa base dati \""_s +
                    f.db.path() +
                    u"\" è in uso da parte di un altro programma o di un'altra postazione.\nAttendere "
                    u"qualche istante e riprovare; se il problema persiste, chiudere il programma "
                    u"sulle altre postazioni.\r\nLa base dati corrente non è stata modificata."_s,
                {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
            click(w, u"cmdConfermaZip");
            QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
            QCOMPARE(contenuto(f.db.path()), prima);
            QCOMPARE(fileCartella(f.db.folder()), (QStringList{u"QD58VREL.db"_s, u"QD58VREL.db-journal"_s}));
            QVERIFY(!QFile::exists(QDir(f.prog.path()).filePath(u"BackupDB"_s)));
            QVERIFY(q.exec(u"COMMIT"_s));
            q.finish();
            altra.close();
        }
        QSqlDatabase::removeDatabase(u"altra"_s);
        QCOMPARE(domande(f.db.path()), u"1,2"_s);
    }

    // A sound archive whose database the disk of the database's folder cannot hold beside the
    // current one: the user is told how much is needed and how much is free, not that the archive
    // is invalid. With just the room, the restore goes on.
    void restoreIntoANearlyFullDisk_data() {
        QTest::addColumn<int>("percento"); // the free space, in hundredths of the entry's size
        QTest::addColumn<int>("pagine");   // and so many pages of 4 KB more, or fewer
        QTest::newRow("20 KB free") << 0 << 5;
        QTest::newRow("half the room") << 50 << 0;
        QTest::newRow("one page short") << 100 << -1;
        QTest::newRow("just the room") << 100 << 0;
    }
    void restoreIntoANearlyFullDisk() {
        QFETCH(int, percento);
        QFETCH(int, pagine);
        BackupFixture f;
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        const QByteArray salvato = contenuto(f.db.path());
        const QString archivio = f.archivio(u"copia.zip"_s);
        QVERIFY(scriviArchivio(archivio, {{u"QD58VREL.db"_s, salvato}}));
        const qint64 dimensione = salvato.size();
        const testsupport::DiscoPiccolo disco(f.archivi.filePath(u"disco"_s), 4 * dimensione);
        if (!disco.montato())
            QSKIP("No small file system can be mounted here.");
        // The current database, on that disk, differs from the archive's.
        QVERIFY(QSqlQuery(f.db.database()).exec(u"DELETE FROM Domande"_s));
        const QString database = f.archivi.filePath(u"disco/QD58VREL.db"_s);
        QVERIFY(QFile::copy(f.db.path(), database));
        const qint64 voluto = dimensione * percento / 100 / 4096 * 4096 + pagine * 4096;
        const bool entra = voluto >= dimensione;
        {
            QFile riempitivo(f.archivi.filePath(u"disco/riempitivo"_s));
            QVERIFY(riempitivo.open(QIODevice::WriteOnly));
            QVERIFY(riempitivo.write(QByteArray(QStorageInfo(disco.punto()).bytesAvailable() - voluto, 'x')) >
                    0);
        }
        f.ini.scrivi(u"BaseDati"_s, u"Database"_s, database);
        const qint64 libero = QStorageInfo(QFileInfo(database).absolutePath()).bytesAvailable();
        QCOMPARE(libero, voluto);
        const QByteArray prima = contenuto(database);

        app::frmBackup w(f.state, f.services);
        w.show();
        child<QTabWidget>(w, u"SSTab1")->setCurrentIndex(1);
        f.ui.expectOpenFile(u"File di Archivio"_s, archivio);
        click(w, u"cmdSfogliaZip");
        if (entra)
            f.ui.expectBox(RecuperoRiuscito, {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        else
            f.ui.expectBox(
                u"Recupero fallito\r\nSul disco della cartella "_s + QFileInfo(database).absolutePath() +
                    u" non c'è spazio sufficiente per estrarre la base dati dell'archivio: servono "
                    u"%1 KB, sono liberi %2 KB.\r\nLiberare spazio sul disco e ripetere il recupero."
                    u"\r\nLa base dati corrente non è stata modificata."_s.arg((dimensione + 1023) / 1024)
                        .arg(libero / 1024),
                {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        click(w, u"cmdConfermaZip");
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(contenuto(database), entra ? salvato : prima);
        QCOMPARE(fileCartella(QFileInfo(database).absolutePath()),
                 (QStringList{u"QD58VREL.db"_s, u"riempitivo"_s}));
    }

    // An entry beyond the largest database a restore takes is still an invalid archive, whatever
    // the disk holds.
    void entryBeyondTheLimitIsRefused() {
        BackupFixture f;
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        const QString sano = f.archivio(u"sano.zip"_s);
        QVERIFY(scriviArchivio(sano, {{u"QD58VREL.db"_s, contenuto(f.db.path())}}, true));
        const QString archivio = f.archivio(u"enorme.zip"_s);
        {
            QFile a(archivio);
            QVERIFY(a.open(QIODevice::WriteOnly));
            const QByteArray zip = conDimensioneDichiarata(contenuto(sano), 3000000000U);
            QVERIFY(!zip.isEmpty());
            a.write(zip);
        }
        recuperoRifiutato(
            f, archivio, false,
            u"Recupero fallito\r\nIl file QD58VREL.db dell'archivio è troppo grande (oltre 2048 MB): "
            u"l'archivio non è valido.\r\nLa base dati corrente non è stata modificata. Scegliere "
            u"un altro archivio di salvataggio."_s);
    }

    // A restore cut short leaves its hidden extract behind: the next restore removes it.
    void staleExtractIsRemovedByTheNextRestore() {
        BackupFixture f;
        QVERIFY(f.db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        const QString archivio = f.archivio(u"copia.zip"_s);
        QVERIFY(app::EseguiBackup(f.db.path(), archivio).ok);
        QFile resto(QDir(f.db.folder()).filePath(u".recuperoAbC123"_s));
        QVERIFY(resto.open(QIODevice::WriteOnly));
        resto.write(QByteArray(100000, 'x'));
        resto.close();
        const QFileDevice::Permissions permessi = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(f.db.path(), permessi));
        const app::RisultatoRecupero r = app::EseguiRecupero(archivio, f.db.path(), {});
        QVERIFY2(r.esito == app::EsitoRecupero::Ok, qPrintable(r.dettaglio));
        QCOMPARE(fileCartella(f.db.folder()), QStringList{u"QD58VREL.db"_s});
        // Other workstations open the restored file as they opened the old one.
        QCOMPARE(QFile::permissions(f.db.path()) &
                     ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 permessi);
    }

    void nothingChosen() {
        BackupFixture f;
        int riaperture = 0, contesti = 0;
        app::frmBackup w(f.state, f.services, {{}, [&] { ++riaperture; }, [&] { ++contesti; }});
        w.show();
        f.ui.expectBox(u"Selezionare prima un nome per l'Archivio di Backup."_s, u"Errore"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Critical);
        click(w, u"cmdConfermaBak");
        child<QTabWidget>(w, u"SSTab1")->setCurrentIndex(1);
        QCOMPARE(child<QLineEdit>(w, u"txtFileZip")->text(), QString());
        f.ui.expectBox(u"Nessun file da ripristinare selezionato."_s, u"Errore"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Critical);
        click(w, u"cmdConfermaZip");
        // Leaving the restore tab and coming back selects "replace" again.
        click(w, u"optAll");
        child<QTabWidget>(w, u"SSTab1")->setCurrentIndex(0);
        child<QTabWidget>(w, u"SSTab1")->setCurrentIndex(1);
        QVERIFY(child<QRadioButton>(w, u"optSost")->isChecked());
        click(w, u"cmdEsci_1");
        QVERIFY(!w.isVisible());
        QCOMPARE(riaperture, 1);
        QCOMPARE(contesti, 0);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }
};
QD_TEST(TestBackup)

#include "tst_backup.moc"
