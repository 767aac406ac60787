/*
 * Tests the safety copy of the program's database: `Crea_DB_Backup` writes it beside the database,
 * `Ripristina_DB_Backup` puts it back and consumes it, and `CopiaCoerente` does the copy with a
 * wait bound. The `Programma` fixture runs a real start through `Inizializza`, so `de.CorsiDB()`
 * is the connection the tests write through and whose mode and openness they check after each
 * call. Row counts of Province, read through that connection or through a separate read-only one,
 * show which version of the data is in place. Byte-for-byte file comparisons show that a refused
 * or failed operation left the database or the copy untouched.
 */
#include "ScriptedUi.h"
#include "ScrittoreContinuo.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "data/SafetyCopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using db::Value;
using testsupport::ScriptedUi;

namespace {

// A program folder whose connection was opened by Inizializza, as at a real start.
struct Programma {
    // Members are built in declaration order, `testDb` first, so this body runs with the test
    // database already present.
    explicit Programma(const QString& tipo = u"StandAlone"_s) {
        {
            // The handle closes and leaves scope before `Inizializza` opens the same file.
            QSqlDatabase d = testDb.database();
            d.close();
        }
        ini.setNomeFile(testDb.folder() + u"/QD58VREL.INI"_s);
        ini.scrivi(u"Installazione"_s, u"Tipo"_s, tipo);
        ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
        ini.scrivi(u"BaseDati"_s, u"Database"_s, testDb.path());
        ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"QD58VREL.INI"_s); // any file that is there
        ini.scrivi(u"CONNESSIONE"_s, u"NREG"_s, u"https://server.example/nreg.asp"_s);
        stato.TipoInstallazione = tipo;
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.de = &de;
        // The result is kept rather than asserted, so tests that need a started program check
        // `avviato` themselves.
        avviato = data::Inizializza(stato, servizi);
    }
    qint64 conta() { return de.CorsiDB().scalar(u"SELECT count(*) FROM Province"_s).toInt(); }
    void aggiungi(const QString& prov) {
        const db::Status st = de.CorsiDB().execute(u"INSERT INTO Province (Prov) VALUES (?)"_s, {prov});
        QVERIFY2(st.ok(), qPrintable(st.text));
    }
    // The copy lives beside the database with "_BAK" appended to its path; this is where
    // `Ripristina_DB_Backup` looks for it.
    QString bak() const { return testDb.path() + u"_BAK"_s; }

    testsupport::TestDb testDb;
    core::IniFile ini;
    ScriptedUi ui;
    data::DE de;
    core::AppState stato;
    core::Services servizi;
    bool avviato = false;
};

// The open is not checked, so a path that cannot be read yields an empty array.
QByteArray contenuto(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The rows of Province in a database file, through a connection of its own; -1 when unreadable.
int contaProvince(const QString& path) {
    int n = -1;
    {
        // A fixed connection name with read-only options, so counting never changes the file; it
        // is removed after the scope ends, once no handle to it remains.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"conta_province"_s);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        QSqlQuery q(db);
        if (db.open() && q.exec(u"SELECT count(*) FROM Province"_s) && q.next())
            n = q.value(0).toInt();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"conta_province"_s);
    return n;
}

} // namespace

class TestSafetyCopy : public QObject {
    Q_OBJECT
private slots:
    void copyChangeRestoreGivesBackTheOriginal() {
        // Trace: "001" is added before the copy, so the copy holds 1 row; "002" and "003" make 3;
        // after the restore the count is back to 1.
        Programma p;
        QVERIFY(p.avviato);
        p.aggiungi(u"001"_s);
        // Other workstations must still open the file once the copy is back.
        const QFileDevice::Permissions condiviso = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup;
        // Group read/write is set before the copy, and the last check shows that the restored file
        // keeps group write.
        QVERIFY(QFile::setPermissions(p.testDb.path(), condiviso));
        const data::EsitoCopia copia = data::Crea_DB_Backup(p.stato, p.servizi, p.testDb.path());
        QVERIFY(copia.ok);
        QVERIFY(QFile::exists(p.bak()));
        QVERIFY(p.de.CorsiDB().isOpen());
        p.aggiungi(u"002"_s);
        p.aggiungi(u"003"_s);
        QCOMPARE(p.conta(), 3);
        const data::EsitoCopia ripristino = data::Ripristina_DB_Backup(p.stato, p.servizi, p.testDb.path());
        QVERIFY(ripristino.ok);
        QVERIFY(!QFile::exists(p.bak())); // consumed by the restore
        QVERIFY(p.de.CorsiDB().isOpen());
        QCOMPARE(p.conta(), 1);
        QVERIFY(p.de.rsProvince().open().ok());
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QVERIFY(QFile::permissions(p.testDb.path()) & QFileDevice::WriteGroup);
    }

    void aSecondCopyReplacesTheFirst() {
        Programma p;
        QVERIFY(data::Crea_DB_Backup(p.stato, p.servizi, p.testDb.path()).ok);
        p.aggiungi(u"001"_s);
        QVERIFY(data::Crea_DB_Backup(p.stato, p.servizi, p.testDb.path()).ok);
        p.de.CorsiDB().close();
        // A single row means the second copy, taken after "001" was added, replaced the first; the
        // file count shows no second `_BAK` file was kept beside it.
        QCOMPARE(contaProvince(p.bak()), 1);
        QCOMPARE(QDir(p.testDb.folder()).entryList({u"*_BAK*"_s}, QDir::Files).size(), 1);
    }

    void restoreWithoutACopyKeepsTheDatabase() {
        Programma p;
        p.aggiungi(u"001"_s);
        // No copy was ever made here, so the restore must fail with this box.
        p.ui.expectBoxContaining(u"Ripristina_DB_Backup - 53 - "_s,
                                 u"Installazione/Aggiornamento Base Dati"_s, ui::Answer::Ok);
        const data::EsitoCopia r = data::Ripristina_DB_Backup(p.stato, p.servizi, p.testDb.path());
        QVERIFY(!r.ok);
        // A failed restore leaves the program running, with its database and connection as they
        // were.
        QVERIFY(!r.terminaProgramma);
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QVERIFY(QFile::exists(p.testDb.path()));
        QVERIFY(p.de.CorsiDB().isOpen());
        QCOMPARE(p.conta(), 1);
    }

    void anUnreadableCopyIsNotPutBack() {
        Programma p;
        p.aggiungi(u"001"_s);
        QFile junk(p.bak());
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // 8192 bytes of one repeated value make a `_BAK` that is no database, so the restore must
        // refuse it.
        junk.write(QByteArray(8192, '\x5a'));
        junk.close();
        p.ui.expectBoxContaining(u"Ripristina_DB_Backup - "_s, u"Installazione/Aggiornamento Base Dati"_s,
                                 ui::Answer::Ok);
        QVERIFY(!data::Ripristina_DB_Backup(p.stato, p.servizi, p.testDb.path()).ok);
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QVERIFY(p.de.CorsiDB().isOpen());
        QCOMPARE(p.conta(), 1);
    }

    void copyThatCannotBeWrittenReopensAsBefore() {
        Programma p(u"Multiutenza"_s);
        // The connection is held exclusive first, and a folder is put at the copy's path so the
        // copy cannot be written; afterwards the connection must be exclusive again and the
        // database bytes unchanged.
        QVERIFY(data::ApriConnessioneEsclusiva(p.stato, p.servizi));
        QVERIFY(QDir().mkpath(p.bak())); // a folder where the copy should go
        const QByteArray before = contenuto(p.testDb.path());
        p.ui.expectBoxContaining(u"Crea_DB_Backup - "_s, u"Installazione/Aggiornamento Base Dati"_s,
                                 ui::Answer::Ok);
        const data::EsitoCopia r = data::Crea_DB_Backup(p.stato, p.servizi, p.testDb.path());
        QVERIFY(!r.ok);
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QVERIFY(p.de.CorsiDB().isOpen());
        QCOMPARE(p.de.CorsiDB().mode(), db::Connection::Mode::Exclusive);
        // Closed before reading the file so the comparison sees it with no open connection.
        p.de.CorsiDB().close();
        QCOMPARE(contenuto(p.testDb.path()), before);
    }

    // Another workstation writing in a loop never spoils the copy.
    void copyWhileAnotherWorkstationWrites() {
        Programma p(u"Multiutenza"_s);
        QVERIFY(p.avviato);
        testsupport::ScrittoreContinuo scrittore(p.testDb.path());
        QVERIFY2(scrittore.avvia(), qPrintable(scrittore.errore()));
        QElapsedTimer tempo;
        tempo.start();
        // Until the writer has committed during the copies too, however slowly a loaded machine
        // lets it write: the bound only ends a writer that stopped.
        for (int i = 0;
             i < 4 || tempo.elapsed() < 1000 || (scrittore.transazioni() < 2 && tempo.elapsed() < 60000);
             ++i) {
            {
                // The object lives only across the copy call, ending when the inner scope closes.
                const testsupport::ScrittoreContinuo::Turno turno(scrittore);
                QVERIFY2(data::Crea_DB_Backup(p.stato, p.servizi, p.testDb.path()).ok,
                         qPrintable(p.ui.failures()));
            }
            // An empty string from `verificaCopia` means the copy checked good; otherwise it holds
            // the reason.
            const QString esito = testsupport::ScrittoreContinuo::verificaCopia(p.bak());
            QVERIFY2(esito.isEmpty(), qPrintable(esito));
        }
        scrittore.ferma();
        QVERIFY2(scrittore.errore().isEmpty(), qPrintable(scrittore.errore()));
        QVERIFY(scrittore.transazioni() > 1);
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
    }

    // A writer that keeps the database past the wait: the copy gives up and says so, the previous
    // copy stays and no temporary file is left behind.
    void copyGivesUpWhileAWriterHoldsTheDatabase() {
        Programma p(u"Multiutenza"_s);
        QVERIFY(p.avviato);
        QVERIFY(data::Crea_DB_Backup(p.stato, p.servizi, p.testDb.path()).ok);
        // The bytes of a good copy, to show that the failed copy below leaves them unchanged.
        const QByteArray prima = contenuto(p.bak());
        db::Connection scrittore;
        QVERIFY(scrittore.open(p.testDb.path(), db::Connection::Mode::Shared).ok());
        // `BEGIN EXCLUSIVE` on a separate connection keeps the database held while `CopiaCoerente`
        // runs.
        QVERIFY(scrittore.execute(u"BEGIN EXCLUSIVE"_s).ok());
        QElapsedTimer tempo;
        tempo.start();
        const db::Status st = data::CopiaCoerente(p.testDb.path(), p.bak(), 300);
        QVERIFY(!st.ok());
        QCOMPARE(st.code, db::ErrorCode::Locked);
        QVERIFY2(st.text.contains(u"occupata"_s), qPrintable(st.text));
        // With a bound of 300, an elapsed time of at least 250 ms shows the copy waited for the
        // writer rather than failing at once.
        QVERIFY(tempo.elapsed() >= 250);
        QVERIFY(scrittore.execute(u"ROLLBACK"_s).ok());
        QCOMPARE(contenuto(p.bak()), prima);
        // No hidden ".copia-*" temporary file may remain in the database's folder after the
        // give-up.
        QCOMPARE(QDir(p.testDb.folder()).entryList({u".copia-*"_s}, QDir::Files | QDir::Hidden).size(), 0);
        // Once the writer is gone the copy goes through.
        QVERIFY(data::CopiaCoerente(p.testDb.path(), p.bak(), 300).ok());
    }

    // While another workstation has the database open, or when the copy is damaged, the restore
    // changes nothing and says why.
    void restoreRefusedWhileInUseOrDamaged_data() {
        QTest::addColumn<bool>("inUso");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("another workstation") << true << u"aperta da un altro programma"_s;
        QTest::newRow("damaged copy") << false << u"non è una base dati valida"_s;
    }
    void restoreRefusedWhileInUseOrDamaged() {
        QFETCH(bool, inUso);
        QFETCH(QString, messaggio);
        Programma p(u"Multiutenza"_s);
        QVERIFY(p.avviato);
        QVERIFY(data::Crea_DB_Backup(p.stato, p.servizi, p.testDb.path()).ok);
        p.aggiungi(u"001"_s);
        db::Connection altra;
        if (inUso) {
            // A shared connection held by this test stands for another workstation that has the
            // database open.
            QVERIFY(altra.open(p.testDb.path(), db::Connection::Mode::Shared).ok());
        } else {
            // Pages past the first hold the tables: the file still opens and lists them.
            QFile f(p.bak());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Over three pages long, so the overwritten last 4096 bytes are never the first page.
            QVERIFY(f.size() > 3 * 4096);
            f.seek(f.size() - 4096);
            f.write(QByteArray(4096, '\xff'));
        }
        // Captured after any damage, so the final compare shows the restore did not alter the
        // copy.
        const QByteArray copia = contenuto(p.bak());
        p.ui.expectBoxContaining(messaggio, u"Installazione/Aggiornamento Base Dati"_s, ui::Answer::Ok);
        const data::EsitoCopia r = data::Ripristina_DB_Backup(p.stato, p.servizi, p.testDb.path());
        QVERIFY(!r.ok);
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QVERIFY(p.de.CorsiDB().isOpen());
        // One row, "001", was added after the copy, so a count of 1 shows the database was not
        // replaced.
        QCOMPARE(p.conta(), 1);
        QCOMPARE(contenuto(p.bak()), copia);
    }

    void connectionComesBackInTheCallersMode_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("esclusivaPrima");
        // The mode is carried as an int and compared through int casts.
        QTest::addColumn<int>("modoDopo");
        QTest::newRow("Multiutenza, update holds it exclusive")
            << u"Multiutenza"_s << true << int(db::Connection::Mode::Exclusive);
        QTest::newRow("Multiutenza, shared")
            << u"Multiutenza"_s << false << int(db::Connection::Mode::Shared);
        // StandAlone expects Exclusive without `ApriConnessioneEsclusiva` ever being called.
        QTest::newRow("StandAlone") << u"StandAlone"_s << false << int(db::Connection::Mode::Exclusive);
    }
    void connectionComesBackInTheCallersMode() {
        QFETCH(QString, tipo);
        QFETCH(bool, esclusivaPrima);
        QFETCH(int, modoDopo);
        Programma p(tipo);
        QVERIFY(p.avviato);
        if (esclusivaPrima)
            QVERIFY(data::ApriConnessioneEsclusiva(p.stato, p.servizi));
        QVERIFY(data::Crea_DB_Backup(p.stato, p.servizi, p.testDb.path()).ok);
        QCOMPARE(int(p.de.CorsiDB().mode()), modoDopo);
        QVERIFY(data::Ripristina_DB_Backup(p.stato, p.servizi, p.testDb.path()).ok);
        QCOMPARE(int(p.de.CorsiDB().mode()), modoDopo);
        // The mode is real: an exclusive connection keeps another one out.
        db::Connection other;
        // The other open succeeds only when the program's connection is shared; the short timeout
        // keeps the failing case quick.
        other.setBusyTimeout(100);
        QCOMPARE(other.open(p.testDb.path(), db::Connection::Mode::Shared).ok(),
                 modoDopo == int(db::Connection::Mode::Shared));
    }
};

QD_TEST(TestSafetyCopy)
#include "tst_safetycopy.moc"
