/*
 * Tests the database connection class against a SQLite file in a temporary directory: exclusive
 * and shared open modes, refusal of missing or bad files, nested transactions, the prepared
 * statement cache, error codes and the mapping of declared column types. Each test builds its own
 * database with makeDatabase and opens one or more Connection objects on it. The mode passed to
 * open decides whether a second Connection, or a separate sqlite3 process, can reach the file.
 * Busy timeouts are set low so that a held lock comes back quickly as ErrorCode::Locked instead of
 * a long wait.
 */
#include "TestRegistry.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using db::Connection;
using db::ErrorCode;
using db::Status;
using db::Value;

namespace {

// Writes an empty file first because open refuses a path that does not exist
// (openRefusesWhatIsNotThere checks this). On any failure it returns an empty string, so callers
// check isEmpty. Table T starts with the single row K=1, which later counts such as 1 and "1,2,4"
// rely on.
QString makeDatabase(const QTemporaryDir& dir) {
    const QString path = dir.filePath(u"base.db"_s);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.close();
    Connection c;
    if (!c.open(path, Connection::Mode::Shared).ok() ||
        !c.execute(u"CREATE TABLE T (K INTEGER PRIMARY KEY, Testo VARCHAR(10))"_s).ok() ||
        !c.execute(u"INSERT INTO T VALUES (1, 'uno')"_s).ok())
        return {};
    return path;
}

// Reads the database from another process, as a second program would.
int readFromAnotherProcess(const QString& path, QString* errorText) {
    // Returns -1 both when sqlite3 is not installed and when the process does not end. Otherwise
    // it returns the exit code, and errorText holds whatever sqlite3 wrote to standard error.
    const QString sqlite = QStandardPaths::findExecutable(u"sqlite3"_s);
    if (sqlite.isEmpty())
        return -1;
    QProcess p;
    // The ".timeout 200" command makes sqlite3 wait at most 200 ms on a locked file. It then exits
    // non-zero with a "locked" error instead of blocking the test.
    p.start(sqlite, {u"-cmd"_s, u".timeout 200"_s, path, u"SELECT count(*) FROM T;"_s});
    // A bound only, far beyond what a loaded machine needs; one that never ends is no answer.
    if (!p.waitForFinished(120000)) {
        *errorText = u"sqlite3 did not end"_s;
        return -1;
    }
    *errorText = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitCode();
}

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void modeDecidesWhetherAnotherProgramGetsIn_data() {
        QTest::addColumn<bool>("exclusive");
        QTest::newRow("StandAlone: exclusive") << true;
        QTest::newRow("Multiutenza: shared") << false;
    }
    void modeDecidesWhetherAnotherProgramGetsIn() {
        QFETCH(bool, exclusive);
        // Only this test needs the separate process, so only this test is skipped without sqlite3.
        if (QStandardPaths::findExecutable(u"sqlite3"_s).isEmpty())
            QSKIP("the sqlite3 command line is not installed");
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        QVERIFY(!path.isEmpty());
        Connection c;
        const Status st = c.open(path, exclusive ? Connection::Mode::Exclusive : Connection::Mode::Shared);
        QVERIFY2(st.ok(), qPrintable(st.text));
        QString err;
        const int rc = readFromAnotherProcess(path, &err);
        if (exclusive) {
            // While the exclusive connection is open, the separate process must fail and report
            // the lock. In shared mode it must read the table with exit code 0.
            QVERIFY(rc != 0);
            QVERIFY2(err.contains(u"locked"_s), qPrintable(err));
        } else {
            QVERIFY2(rc == 0, qPrintable(err));
        }
        // Our own connection still works in both modes.
        QVERIFY(c.execute(u"INSERT INTO T VALUES (2, 'due')"_s).ok());
        c.close();
        // After close, both modes must let the separate process in again. This shows the lock
        // lives only as long as the open connection.
        QCOMPARE(readFromAnotherProcess(path, &err), 0); // closing releases the lock
    }

    void secondOpenOfAnExclusiveFileReportsLocked() {
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        Connection first;
        QVERIFY(first.open(path, Connection::Mode::Exclusive).ok());
        for (auto mode : {Connection::Mode::Shared, Connection::Mode::Exclusive}) {
            Connection second;
            // The 100 ms timeout bounds each attempt. Whether asked for shared or exclusive, a
            // second open on an exclusively held file returns Locked and leaves that Connection
            // closed.
            second.setBusyTimeout(100);
            const Status st = second.open(path, mode);
            QCOMPARE(st.code, ErrorCode::Locked);
            QVERIFY(!second.isOpen());
        }
        first.close();
        Connection third;
        // A third exclusive open succeeds only because first was closed just above.
        QVERIFY(third.open(path, Connection::Mode::Exclusive).ok());
    }

    void exclusiveWaitsForEveryClientToLeave() {
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        Connection a;
        Connection b;
        QVERIFY(a.open(path, Connection::Mode::Shared).ok());
        QVERIFY(b.open(path, Connection::Mode::Shared).ok()); // clients share the file
        Connection update;
        update.setBusyTimeout(100);
        // An exclusive open needs every shared client gone. With a and b open it fails, and it
        // still fails after a closes; only after b closes does it succeed.
        QCOMPARE(update.open(path, Connection::Mode::Exclusive).code, ErrorCode::Locked);
        a.close();
        QCOMPARE(update.open(path, Connection::Mode::Exclusive).code, ErrorCode::Locked);
        b.close();
        QVERIFY(update.open(path, Connection::Mode::Exclusive).ok());
        Connection late;
        late.setBusyTimeout(100);
        // While the exclusive connection holds the file, even a shared open is refused, until
        // update closes.
        QCOMPARE(late.open(path, Connection::Mode::Shared).code, ErrorCode::Locked);
        update.close();
        QVERIFY(late.open(path, Connection::Mode::Shared).ok());
    }

    void openRefusesWhatIsNotThere() {
        QTemporaryDir dir;
        Connection c;
        const QString missing = dir.filePath(u"manca.db"_s);
        // A missing path is refused and not created. A blank path is refused too. An unknown
        // driver name is refused with the number 3706, and a 4096-byte file of 'x' is not accepted
        // as a database.
        QVERIFY(!c.open(missing, Connection::Mode::Shared).ok());
        QVERIFY(!QFile::exists(missing)); // never created by opening
        QVERIFY(!c.open(u"   "_s, Connection::Mode::Shared).ok());
        const QString path = makeDatabase(dir);
        const Status st = c.open(path, Connection::Mode::Shared, u"QNOSUCHDRIVER"_s);
        QVERIFY(!st.ok());
        QCOMPARE(st.number, 3706);
        QFile junk(dir.filePath(u"junk.db"_s));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        QVERIFY(!c.open(junk.fileName(), Connection::Mode::Shared).ok());
        QVERIFY(!c.isOpen());
    }

    void eachConnectionHasItsOwnName() {
        Connection a;
        Connection b;
        QVERIFY(a.connectionName() != b.connectionName());
    }

    void transactionRollsBackUnlessCommitted() {
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        Connection c;
        QVERIFY(c.open(path, Connection::Mode::Shared).ok());
        {
            // A Transaction destroyed without commit rolls back. Row 2 is gone afterwards, so the
            // count is still 1.
            db::Transaction tr(c);
            QVERIFY(tr.status().ok());
            QVERIFY(c.execute(u"INSERT INTO T VALUES (2, 'due')"_s).ok());
        }
        QCOMPARE(c.scalar(u"SELECT count(*) FROM T"_s), Value(1));
        {
            db::Transaction tr(c);
            QVERIFY(c.execute(u"INSERT INTO T VALUES (2, 'due')"_s).ok());
            {
                // Nested Transactions act as savepoints. The first inner one ends uncommitted and
                // drops only row 3. The second commits row 4, and the outer commit keeps 2 and 4,
                // giving "1,2,4".
                db::Transaction inner(c); // a savepoint of the outer one
                QVERIFY(inner.status().ok());
                QVERIFY(c.execute(u"INSERT INTO T VALUES (3, 'tre')"_s).ok());
            }
            {
                db::Transaction inner(c);
                QVERIFY(c.execute(u"INSERT INTO T VALUES (4, 'quattro')"_s).ok());
                QVERIFY(inner.commit().ok());
            }
            QVERIFY(tr.commit().ok());
        }
        QCOMPARE(c.scalar(u"SELECT group_concat(K) FROM (SELECT K FROM T ORDER BY K)"_s), Value(u"1,2,4"_s));
    }

    // A statement someone is still reading is neither handed out again nor freed by the cache.
    void heldStatementIsNeverResetOrFreed() {
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        QVERIFY(!path.isEmpty());
        Connection c;
        QVERIFY(c.open(path, Connection::Mode::Shared).ok());
        QVERIFY(c.execute(u"INSERT INTO T VALUES (2, 'due'), (3, 'tre')"_s).ok());
        const QString sql = u"SELECT K FROM T ORDER BY K"_s;
        // While this shared_ptr is held, the cache must hand out a different statement for the
        // same SQL text.
        std::shared_ptr<QSqlQuery> held = c.prepared(sql);
        QVERIFY(held && held->exec() && held->next());
        QCOMPARE(held->value(0).toInt(), 1);
        // The same text again while the first is being read: another statement.
        QCOMPARE(c.scalar(sql), Value(1));
        std::shared_ptr<QSqlQuery> again = c.prepared(sql);
        QVERIFY(again && again != held);
        again.reset();
        // Enough other statements to empty the cache.
        for (int i = 0; i < 300; ++i)
            QVERIFY(c.scalar(u"SELECT %1"_s.arg(i)) == Value(i));
        QVERIFY(held->next());
        QCOMPARE(held->value(0).toInt(), 2);
        held->finish();
        held.reset();
        // Once held is finished and released, the same SQL can be prepared again.
        QVERIFY(c.prepared(sql));
    }

    void aGuardNeverReachesALaterConnection() {
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        Connection c;
        QVERIFY(c.open(path, Connection::Mode::Shared).ok());
        {
            db::Transaction stale(c);
            QVERIFY(c.execute(u"INSERT INTO T VALUES (2, 'due')"_s).ok());
            // reopen rolls back the work of stale. A new Transaction on the reopened connection
            // then works on its own.
            QVERIFY(c.reopen().ok()); // closing rolled the open work back
            {
                db::Transaction fresh(c);
                QVERIFY(fresh.status().ok());
                QVERIFY(c.execute(u"INSERT INTO T VALUES (3, 'tre')"_s).ok());
                QVERIFY(fresh.commit().ok());
            }
            // The stale guard's commit fails and does not touch the committed work of fresh. The
            // guard opened after it starts cleanly, and the rows end as "1,3".
            QVERIFY(!stale.commit().ok());
        }
        db::Transaction next(c);
        QVERIFY(next.status().ok());
        QVERIFY(next.commit().ok());
        QCOMPARE(c.scalar(u"SELECT group_concat(K) FROM (SELECT K FROM T ORDER BY K)"_s), Value(u"1,3"_s));
    }

    void errorsAreTold_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        // Row 1 already exists in T. Table N, created in the test, takes A NOT NULL with A < 3, so
        // NULL and 5 both map to BadValue. A cut-off statement maps to Sql.
        QTest::newRow("duplicate") << u"INSERT INTO T VALUES (1, 'x')"_s << int(ErrorCode::DuplicateKey);
        QTest::newRow("not null") << u"INSERT INTO N (A) VALUES (NULL)"_s << int(ErrorCode::BadValue);
        QTest::newRow("check") << u"INSERT INTO N (A) VALUES (5)"_s << int(ErrorCode::BadValue);
        QTest::newRow("syntax") << u"INSERT INTO"_s << int(ErrorCode::Sql);
    }
    void errorsAreTold() {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        Connection c;
        QVERIFY(c.open(path, Connection::Mode::Shared).ok());
        QVERIFY(c.execute(u"CREATE TABLE N (A INTEGER NOT NULL CHECK (A < 3))"_s).ok());
        const Status st = c.execute(sql);
        QCOMPARE(int(st.code), code);
        // Every error must carry a readable text, not only a code.
        QVERIFY(!st.text.isEmpty());
    }

    // A write that waited in vain for another connection's transaction says so in Italian.
    void lockedAfterTheWaitIsTold() {
        QTemporaryDir dir;
        const QString path = makeDatabase(dir);
        Connection altra;
        QVERIFY(altra.open(path, Connection::Mode::Shared).ok());
        // The uncommitted insert in this open transaction keeps the write lock on the file. The
        // later insert through c fails after its 50 ms wait.
        db::Transaction tx(altra);
        QVERIFY(tx.status().ok());
        QVERIFY(altra.execute(u"INSERT INTO T VALUES (2, 'due')"_s).ok());
        Connection c;
        c.setBusyTimeout(50);
        QVERIFY(c.open(path, Connection::Mode::Shared).ok());
        const Status st = c.execute(u"INSERT INTO T VALUES (3, 'tre')"_s);
        QCOMPARE(st.code, ErrorCode::Locked);
        QVERIFY2(st.text.startsWith(u"La base dati è occupata da un'altra postazione"_s),
                 qPrintable(st.text));
        QVERIFY2(st.text.contains(u"Riprovare tra qualche istante"_s), qPrintable(st.text));
    }

    void declaredTypes_data() {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("maximum");
        QTest::newRow("varchar") << u"VARCHAR(50)"_s << int(db::ColumnKind::Text) << 50 << qint64(0);
        QTest::newRow("memo") << u"TEXT"_s << int(db::ColumnKind::Text) << 0 << qint64(0);
        QTest::newRow("boolean") << u"BOOLEAN"_s << int(db::ColumnKind::Boolean) << 0 << qint64(0);
        // describeColumn is case-insensitive here ("smallint"). Integer types carry a maximum,
        // e.g. 32767 for SMALLINT and 255 for TINYINT. Only VARCHAR(n) sets a width, e.g. 50.
        QTest::newRow("smallint") << u"smallint"_s << int(db::ColumnKind::Integer) << 0 << qint64(32767);
        QTest::newRow("tinyint") << u"TINYINT"_s << int(db::ColumnKind::Integer) << 0 << qint64(255);
        QTest::newRow("integer") << u"INTEGER"_s << int(db::ColumnKind::Integer) << 0 << qint64(2147483647);
        QTest::newRow("double") << u"DOUBLE"_s << int(db::ColumnKind::Double) << 0 << qint64(0);
        QTest::newRow("date text") << u"DATETEXT"_s << int(db::ColumnKind::Date) << 0 << qint64(0);
        QTest::newRow("date time") << u"DATETIME"_s << int(db::ColumnKind::DateTime) << 0 << qint64(0);
    }
    void declaredTypes() {
        QFETCH(QString, declared);
        QFETCH(int, kind);
        QFETCH(int, width);
        QFETCH(qint64, maximum);
        const db::ColumnInfo c = db::describeColumn(u"X"_s, declared);
        QCOMPARE(int(c.kind), kind);
        QCOMPARE(c.width, width);
        // Rows with maximum 0 skip this check, so their maximum is not tested.
        if (maximum)
            QCOMPARE(c.maximum, maximum);
    }
};

QD_TEST(TestConnection)
#include "tst_connection.moc"
