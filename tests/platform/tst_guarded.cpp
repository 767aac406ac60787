/*
 * Checks the guarded writes of db against a second writer. Two connections opened in shared mode
 * on one file stand for two workstations: b changes the row behind a's back. updateGuarded writes
 * only the columns whose write value differs from the read value. It refuses when such a column
 * was changed elsewhere to another value, and reports a row deleted elsewhere. insertRow and
 * checkRowsUnchanged cover rewriting a deleted row and comparing a whole result set.
 */
#include "TestRegistry.h"
#include "platform/db/Connection.h"
#include "platform/db/Guarded.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using db::Connection;
using db::ErrorCode;
using db::Fields;
using db::GuardedRow;
using db::Value;

namespace {

// Two workstations on one file.
struct Two {
    // dir is declared before the connections, so it is destroyed after them and the file is
    // removed only once both are gone.
    QTemporaryDir dir;
    Connection a, b;
    bool open() {
        const QString path = dir.filePath(u"base.db"_s);
        // The file is created empty first, so both connections open a file that already exists.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.close();
        // a creates the table and the row with K 1 (Nome 'uno', Tel NULL, N 5) before b opens. The
        // && chain stops at the first failure.
        return a.open(path, Connection::Mode::Shared).ok() &&
               a.execute(
                    u"CREATE TABLE T (K INTEGER PRIMARY KEY, Nome VARCHAR(20), Tel VARCHAR(20), N INTEGER)"_s)
                   .ok() &&
               a.execute(u"INSERT INTO T VALUES (1, 'uno', NULL, 5)"_s).ok() &&
               b.open(path, Connection::Mode::Shared).ok();
    }
    // Reads through a, which also sees what b has written.
    Value at(const QString& col) { return a.scalar(u"SELECT %1 FROM T WHERE K = 1"_s.arg(col)); }
};

// The key is K = 1. read holds what the window loaded, write holds what it would store.
GuardedRow row(Fields read, Fields write) {
    return {u"T"_s, {{u"K"_s, 1}}, std::move(read), std::move(write)};
}

} // namespace

class TestGuarded : public QObject {
    Q_OBJECT
private slots:
    void unchangedRowWritesNothing() {
        Two t;
        QVERIFY(t.open());
        // The window shows the Null telephone as empty text and the stored row as read.
        const Fields shown{{u"Nome"_s, u"uno"_s}, {u"Tel"_s, u""_s}, {u"N"_s, 5}};
        QVERIFY(t.b.execute(u"UPDATE T SET Nome = 'altro'"_s).ok());
        // wrote starts true, so seeing it false proves updateGuarded cleared it.
        bool wrote = true;
        // Nothing changed on this window: its stale name must not come back.
        QVERIFY(db::updateGuarded(t.a, row(shown, shown), &wrote).ok());
        QVERIFY(!wrote);
        QCOMPARE(t.at(u"Nome"_s).toString(), u"altro"_s);
        // The "" read for Tel matched the stored Null, and since nothing was written the Null
        // stays.
        QVERIFY(t.at(u"Tel"_s).isNull());
    }

    void differentColumnsBothKept() {
        Two t;
        QVERIFY(t.open());
        const Fields read{{u"Nome"_s, u"uno"_s}, {u"Tel"_s, u""_s}};
        QVERIFY(t.b.execute(u"UPDATE T SET Nome = 'altro'"_s).ok());
        bool wrote = false;
        QVERIFY(
            db::updateGuarded(t.a, row(read, {{u"Nome"_s, u"uno"_s}, {u"Tel"_s, u"0612"_s}}), &wrote).ok());
        QVERIFY(wrote);
        // Nome was not among the changed columns, so b's "altro" survives beside a's new Tel.
        QCOMPARE(t.at(u"Nome"_s).toString(), u"altro"_s);
        QCOMPARE(t.at(u"Tel"_s).toString(), u"0612"_s);
    }

    void sameColumnChangedElsewhereIsRefused_data() {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("refused");
        QTest::newRow("another value") << u"due"_s << true;
        // If the other writer already stored the value being written, the write is accepted
        // instead of refused.
        QTest::newRow("the very value written") << u"tre"_s << false;
    }
    void sameColumnChangedElsewhereIsRefused() {
        QFETCH(QString, other);
        QFETCH(bool, refused);
        Two t;
        QVERIFY(t.open());
        QVERIFY(t.b.execute(u"UPDATE T SET Nome = ?"_s, {other}).ok());
        const db::Status st = db::updateGuarded(t.a, row({{u"Nome"_s, u"uno"_s}}, {{u"Nome"_s, u"tre"_s}}));
        QCOMPARE(st.code == ErrorCode::RowChangedElsewhere, refused);
        QCOMPARE(t.at(u"Nome"_s).toString(), refused ? other : u"tre"_s);
    }

    void deletedRowAndReinsertion() {
        Two t;
        QVERIFY(t.open());
        QVERIFY(t.b.execute(u"DELETE FROM T"_s).ok());
        const Fields shown{{u"Nome"_s, u"uno"_s}, {u"Tel"_s, u"06"_s}, {u"N"_s, 5}};
        QCOMPARE(db::updateGuarded(t.a, row(shown, shown)).code, ErrorCode::RowDeletedElsewhere);
        QCOMPARE(db::checkUnchanged(t.a, u"T"_s, {{u"K"_s, 1}}, shown).code, ErrorCode::RowDeletedElsewhere);
        // Written again with everything the window shows, not only the key.
        QVERIFY(db::insertRow(t.a, u"T"_s, {{u"K"_s, 1}}, shown).ok());
        QCOMPARE(t.at(u"Nome"_s).toString(), u"uno"_s);
        QCOMPARE(t.at(u"Tel"_s).toString(), u"06"_s);
        QCOMPARE(db::insertRow(t.a, u"T"_s, {{u"K"_s, 1}}, shown).code, ErrorCode::DuplicateKey);
    }

    void childRowsComparedAsASet() {
        Two t;
        QVERIFY(t.open());
        const QString sel = u"SELECT K, Nome, N FROM T ORDER BY K"_s;
        db::Rows read;
        // read is the snapshot that checkRowsUnchanged later compares with a fresh run of the same
        // query.
        QVERIFY(db::readRows(t.a, sel, {}, read).ok());
        QCOMPARE(read.size(), size_t(1));
        QVERIFY(db::checkRowsUnchanged(t.a, sel, {}, read).ok());
        QVERIFY(t.b.execute(u"INSERT INTO T VALUES (2, 'due', NULL, 1)"_s).ok());
        // An extra row counts as a change, as does a changed value once that row is gone again.
        QCOMPARE(db::checkRowsUnchanged(t.a, sel, {}, read).code, ErrorCode::RowChangedElsewhere);
        QVERIFY(t.b.execute(u"DELETE FROM T WHERE K = 2"_s).ok());
        QVERIFY(t.b.execute(u"UPDATE T SET N = 6"_s).ok());
        QCOMPARE(db::checkRowsUnchanged(t.a, sel, {}, read).code, ErrorCode::RowChangedElsewhere);
    }
};

QD_TEST(TestGuarded)
#include "tst_guarded.moc"
