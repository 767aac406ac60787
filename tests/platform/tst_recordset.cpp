/*
 * Exercises db::Recordset and two of its helpers against a small database built afresh for each
 * test. The Fixture creates an empty file in a temporary directory, opens a Connection on it,
 * creates the tables and a view, fills them in one transaction, and registers the view for
 * writing. Each TestRecordset slot then opens a Recordset on a table, a view or a SELECT. It
 * filters, sorts, moves, edits, adds and removes rows, and checks the result against the recordset
 * itself, the connection's scalar and execute calls, or a plain QSqlQuery. Data-driven slots pair
 * a _data slot with the slot of the same name and read their rows with QFETCH. TestCriteria calls
 * db::detail::likeMatch and db::detail::compareValues directly, with no database.
 */
#include "TestRegistry.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <time.h>

using namespace Qt::StringLiterals;
using db::Connection;
using db::ErrorCode;
using db::Recordset;
using db::Status;
using db::Value;

// Registers db::Filter with Qt's metatype system, which QTest::addColumn<db::Filter> and QFETCH
// need in databaseFilterKeepsTheSameRows and deepNestingIsRefused.
Q_DECLARE_METATYPE(db::Filter)

namespace {

// A small database of our own: a table with a two-column key, a table with an autoincrement id,
// and a view written through its base table.
class Fixture {
public:
    // Builds the shared starting state; tests check status before relying on it, and tests that
    // skip that check fail later on their own asserts. The order matters: the file must exist and
    // the connection must be open before the transaction, and the view is registered only after
    // the commit.
    Fixture() {
        // The database lives inside the QTemporaryDir, so it disappears with the directory when
        // the fixture is destroyed.
        path = dir.filePath(u"prova.db"_s);
        // An empty file is created at the path first, so open() is given a path that already
        // exists.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.close();
        conn.setBusyTimeout(200);
        status = conn.open(path, Connection::Mode::Shared);
        // Every statement below runs inside this one transaction, and commit() is reached only if
        // all of them succeeded.
        db::Transaction tr(conn);
        const QStringList ddl = {
            u"CREATE TABLE Operatori (GrupOpe VARCHAR(1) NOT NULL COLLATE NOCASE, Operatore INTEGER NOT "
            u"NULL, "
            u"Denominazione VARCHAR(20) COLLATE NOCASE, Capofila BOOLEAN NOT NULL DEFAULT 0, Importo DOUBLE, "
            u"Nascita DATETEXT, Classe SMALLINT, PRIMARY KEY (GrupOpe, Operatore))"_s,
            u"CREATE TABLE Note (Id INTEGER PRIMARY KEY, Testo VARCHAR(10))"_s,
            u"CREATE TABLE Sedi (NumDoma INTEGER PRIMARY KEY, Prov VARCHAR(3), Cap VARCHAR(5))"_s,
            u"CREATE TABLE Province (Prov VARCHAR(3) PRIMARY KEY, DesProv VARCHAR(30))"_s,
            u"CREATE VIEW QrySedi AS SELECT S.*, S.Cap AS Sedi_CAP, P.DesProv AS DESPROV FROM Sedi S "
            u"LEFT JOIN Province P ON P.Prov = S.Prov ORDER BY S.NumDoma"_s,
        };
        // Each statement runs only while status is still ok, so status keeps the first failure and
        // its text reaches QVERIFY2 in the tests.
        for (const QString& s : ddl)
            if (status.ok())
                status = conn.execute(s);
        // Five rows keyed A1, A2, B3, B12 and C5; Capofila is -1 on A1 and B12; A2 has a Null
        // Importo, B3 a Null Nascita, C5 a Null Denominazione; Classe is never given, so it is
        // Null everywhere. Every expected key list in the tests is computed from these values.
        const QList<QList<Value>> rows = {
            {u"A"_s, 1, u"ROSSI MARIO"_s, -1, 100.5, u"2020-01-15"_s},
            {u"A"_s, 2, u"Bianchi"_s, 0, Value(), u"2021-06-01"_s},
            {u"B"_s, 3, u"rossini"_s, 0, 50, Value()},
            {u"B"_s, 12, u"Verdi"_s, -1, 7, u"2019-12-31"_s},
            {u"C"_s, 5, Value(), 0, 0, u"2020-01-15"_s},
        };
        for (const auto& r : rows)
            if (status.ok())
                status = conn.execute(u"INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, Capofila, "
                                      u"Importo, Nascita) VALUES (?, ?, ?, ?, ?, ?)"_s,
                                      r);
        // The two Province rows feed the view's LEFT JOIN: Sedi row 7 has Prov MI, so its DESPROV
        // reads Milano until the province is changed to RM.
        if (status.ok())
            status = conn.execute(u"INSERT INTO Province VALUES ('RM', 'Roma'), ('MI', 'Milano')"_s);
        if (status.ok())
            status = conn.execute(u"INSERT INTO Sedi VALUES (7, 'MI', '20100')"_s);
        if (status.ok())
            status = tr.commit();
        // Registers QrySedi as written through table Sedi, keyed by NumDoma, with the view column
        // Sedi_CAP mapped onto Cap; writeThroughViewReachesBaseTable relies on this mapping, and a
        // view left unregistered stays read-only.
        conn.registerView(u"QrySedi"_s, {u"Sedi"_s, {u"NumDoma"_s}, {{u"Sedi_CAP"_s, u"Cap"_s}}});
    }

    // Declared before conn, so it is constructed first and destroyed last: members are destroyed
    // in reverse order, so the connection is gone before the directory and its file are removed.
    QTemporaryDir dir;
    QString path;
    Connection conn;
    // Ok after a complete setup, otherwise the first failing step's status with its text.
    Status status;
};

// "A1,B12" for the rows of the recordset, in order.
QString keys(Recordset& rs) {
    // Walks from moveFirst until a move fails or eof() is true, joining GrupOpe and Operatore for
    // each row; an empty recordset gives an empty string. It moves the recordset's current row,
    // which ends past the last row when every move succeeds.
    QStringList out;
    for (Status mv = rs.moveFirst(); mv.ok() && !rs.eof(); mv = rs.moveNext())
        out << rs.value(u"GrupOpe").toString() + rs.value(u"Operatore").toString();
    return out.join(u',');
}

} // namespace

// Each slot builds its own Fixture, so every test starts from the same five Operatori rows and one
// Sedi row, whatever earlier tests wrote.
class TestRecordset : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a filter text, a sort text (empty keeps the order read) and the expected keys
    // in order; filter and sort follow the classic text syntax with wildcards, # dates and True,
    // applied by the recordset to rows already read.
    void filterAndSort_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("expected");
        QTest::newRow("and, number") << u"GrupOpe='A' AND Operatore=2"_s << QString() << u"A2"_s;
        QTest::newRow("blanks around =") << u"Operatore = 12"_s << QString() << u"B12"_s;
        // 'a' selects both A rows because text comparison ignores case; the sort makes their order
        // A1,A2 certain.
        QTest::newRow("text ignores case") << u"GrupOpe='a'"_s << u"Operatore"_s << u"A1,A2"_s;
        // '*' at both ends: ROSSI MARIO and rossini contain ROSS in any case; Bianchi and Verdi do
        // not, and the Null name matches nothing.
        QTest::newRow("like both sides") << u"Denominazione LIKE '*ROSS*'"_s << u"Operatore"_s << u"A1,B3"_s;
        QTest::newRow("like prefix") << u"Denominazione LIKE 'rossi *'"_s << QString() << u"A1"_s;
        // '%' works like '*', and the lowercase keyword is accepted: Bianchi, rossini and Verdi
        // end in i, while ROSSI MARIO ends in O.
        QTest::newRow("like percent") << u"Denominazione like '%i'"_s << u"Operatore"_s << u"A2,B3,B12"_s;
        QTest::newRow("range") << u"Operatore > 2 AND Operatore <= 12"_s << u"Operatore"_s << u"B3,C5,B12"_s;
        QTest::newRow("or with parentheses")
            << u"GrupOpe='A' OR (GrupOpe='B' AND Operatore<>3)"_s << QString() << u"A1,A2,B12"_s;
        // '= Null' selects the rows whose Denominazione is Null, which here is only C5.
        QTest::newRow("= Null") << u"Denominazione = Null"_s << QString() << u"C5"_s;
        QTest::newRow("is not null and >=")
            << u"Denominazione IS NOT NULL AND Importo >= 50"_s << QString() << u"A1,B3"_s;
        // Besides Verdi, the Null row C5 is left out too, because a Null never compares as
        // different.
        QTest::newRow("<> skips Null") << u"Denominazione <> 'Verdi'"_s << QString() << u"A1,A2,B3"_s;
        // A #...# literal is read month first: 01/15/2020 is 15 January 2020, the Nascita of both
        // A1 and C5.
        QTest::newRow("date literal") << u"Nascita = #01/15/2020#"_s << QString() << u"A1,C5"_s;
        // A quoted date is read day first; B12 (31/12/2019 itself) fails the strict '>' and B3 has
        // a Null Nascita, so both drop out.
        QTest::newRow("quoted Italian date") << u"Nascita > '31/12/2019'"_s << QString() << u"A1,A2,C5"_s;
        QTest::newRow("boolean true") << u"Capofila = True"_s << QString() << u"A1,B12"_s;
        // -1 is the stored form of true, so this row gives the same rows as 'Capofila = True'.
        QTest::newRow("boolean -1") << u"Capofila=-1"_s << QString() << u"A1,B12"_s;
        QTest::newRow("not") << u"NOT GrupOpe = 'A'"_s << QString() << u"B3,B12,C5"_s;
        QTest::newRow("dotted own name") << u"Operatori.GrupOpe = 'B'"_s << QString() << u"B3,B12"_s;
        QTest::newRow("bracketed name") << u"[GrupOpe] = 'C'"_s << QString() << u"C5"_s;
        // Two quotes inside a literal stand for one apostrophe; no name is D'Amico, so the
        // expected list is empty and recordCount must be 0.
        QTest::newRow("quote in text") << u"Denominazione = 'D''Amico'"_s << QString() << QString();
        // Capofila DESC puts A1 and B12 (stored -1) before the rows with 0, and then GrupOpe and
        // Operatore order each group: A1,B12 then A2,B3,C5.
        QTest::newRow("lead body first")
            << QString() << u"Capofila desc, GrupOpe, Operatore"_s << u"A1,B12,A2,B3,C5"_s;
        // Worked order: Null (A2), 0 (C5), 7 (B12), 50 (B3), 100.5 (A1).
        QTest::newRow("numbers, Null first") << QString() << u"Importo"_s << u"A2,C5,B12,B3,A1"_s;
        // Compared without case: Verdi > rossini > ROSSI MARIO > Bianchi ('rossi mario' precedes
        // 'rossini' because a blank sorts before n); C5's Null goes last when descending.
        QTest::newRow("text desc, Null last") << QString() << u"Denominazione DESC"_s << u"B12,B3,A1,A2,C5"_s;
        QTest::newRow("two keys asc/desc")
            << QString() << u"GrupOpe ASC, Operatore DESC"_s << u"A2,A1,B12,B3,C5"_s;
        // A1 and C5 share 2020-01-15, so the second key decides between them (1 before 5); B3 is
        // filtered out for its Null.
        QTest::newRow("dates") << u"Nascita <> Null"_s << u"Nascita, Operatore"_s << u"B12,A1,C5,A2"_s;
    }
    // Filter and sort are set after open, so both apply to rows already read.
    void filterAndSort() {
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        QFETCH(QString, expected);
        Fixture fx;
        QVERIFY2(fx.status.ok(), qPrintable(fx.status.text));
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        const Status fs = rs.setFilter(filter);
        QVERIFY2(fs.ok(), qPrintable(fs.text));
        const Status ss = rs.setSort(sort);
        QVERIFY2(ss.ok(), qPrintable(ss.text));
        QCOMPARE(keys(rs), expected);
        // The expected count is derived from the list: no text means 0 rows, otherwise commas plus
        // one, e.g. "A1,B12" gives 2.
        QCOMPARE(rs.recordCount(), expected.isEmpty() ? 0 : int(expected.count(u',')) + 1);
    }

    // Filter and sort set on a closed recordset are kept and applied at each open, and they
    // survive close(); the source name is given in backquotes.
    void filterAndSortPersistAcrossReopen() {
        Fixture fx;
        Recordset rs(&fx.conn, u"`Operatori`"_s);
        QVERIFY(rs.setFilter(u"GrupOpe='B'"_s).ok()); // set while closed: applied at open
        QVERIFY(rs.setSort(u"Operatore desc"_s).ok());
        QVERIFY(rs.open().ok());
        QCOMPARE(keys(rs), u"B12,B3"_s);
        // close() keeps filter and sort, so the second open shows the same two rows in the same
        // order.
        rs.close();
        QVERIFY(rs.open().ok());
        QCOMPARE(keys(rs), u"B12,B3"_s);
        QVERIFY(rs.setFilter(QString()).ok());
        // Clearing the filter on an open recordset brings back all five rows straight away.
        QCOMPARE(rs.recordCount(), 5);
    }

    // Italian alphabetical order: accents sort with their letter, case is ignored, a text that
    // begins another comes first, equal keys keep the order read; Null first, last when descending.
    void sortTexts_data() {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("expected");
        // Worked: Null (5), abaco (4), àbaco (8), Forli (9), forlì (2), FORLÌ (6), Forlimpopoli
        // (1), Zeta (3), €uro (7): each accent follows its plain twin, 2 and 6 differ only in case
        // and keep the order read, and Forli precedes Forlimpopoli because it begins it.
        QTest::newRow("ascending") << u"Nome"_s << u"5,4,8,9,2,6,1,3,7"_s;
        // Reversed except for the tie: 2 still comes before 6, since equal keys keep the order
        // read in either direction, and the Null goes last.
        QTest::newRow("descending") << u"Nome DESC"_s << u"7,3,1,2,6,9,8,4,5"_s;
        // Gruppo 1 (ids 1,3,5,6,8) comes first, names descending: Zeta, Forlimpopoli, FORLÌ,
        // àbaco, then Null; Gruppo 2 follows: €uro, forlì, Forli, abaco.
        QTest::newRow("number, then text descending") << u"Gruppo, Nome DESC"_s << u"3,1,6,8,5,7,2,9,4"_s;
        // Gruppo 2 holds ids 9,7,4,2 and Gruppo 1 holds 8,6,5,3,1, each listed by Id descending.
        QTest::newRow("two numbers descending") << u"Gruppo DESC, Id DESC"_s << u"9,7,4,2,8,6,5,3,1"_s;
    }
    void sortTexts() {
        QFETCH(QString, sort);
        QFETCH(QString, expected);
        Fixture fx;
        QVERIFY(
            fx.conn.execute(u"CREATE TABLE Nomi (Id INTEGER PRIMARY KEY, Nome VARCHAR(20), Gruppo INTEGER)"_s)
                .ok());
        // Pairs that differ only by accent (4 and 8), only by case (2 and 6), or by both (9 and
        // 2), plus a Null and a name starting with a symbol.
        const QList<QList<Value>> rows = {
            {1, u"Forlimpopoli"_s, 1}, {2, u"forlì"_s, 2}, {3, u"Zeta"_s, 1},
            {4, u"abaco"_s, 2},        {5, Value(), 1},    {6, u"FORLÌ"_s, 1},
            {7, u"€uro"_s, 2},         {8, u"àbaco"_s, 1}, {9, u"Forli"_s, 2},
        };
        for (const auto& r : rows)
            QVERIFY(fx.conn.execute(u"INSERT INTO Nomi VALUES (?, ?, ?)"_s, r).ok());
        Recordset rs(&fx.conn, u"Nomi"_s);
        QVERIFY(rs.open().ok());
        QVERIFY(rs.setSort(sort).ok());
        QStringList ids;
        for (Status mv = rs.moveFirst(); mv.ok() && !rs.eof(); mv = rs.moveNext())
            ids << rs.value(u"Id").toString();
        QCOMPARE(ids.join(u','), expected);
    }

    // Many texts, some read and some stored through the recordset, against a plain comparison:
    // the texts without accents and case, then the texts without case, then the order read.
    void sortAgreesWithTextComparison() {
        Fixture fx;
        QVERIFY(
            fx.conn.execute(u"CREATE TABLE Nomi (Id INTEGER PRIMARY KEY, Nome VARCHAR(40), Gruppo INTEGER)"_s)
                .ok());
        // Also letters whose folded form sorts before their base (Greek with an accent), that fold
        // to a plain letter (the kelvin sign, the long s), and a lone combining accent.
        const QStringList parts =
            u"a|à|B|È|e|ö|€|😀|z| |Zz|Ά|α|\u212A|k|ſ|s|\u0301|ente di formazione "_s.split(u'|');
        // The fixed seed makes the 3000 rows the same on every run, so a failure can be repeated.
        QRandomGenerator rng(7);
        std::vector<std::pair<int, Value>> rows;
        {
            // All 3000 inserts are committed together in one transaction.
            db::Transaction tr(fx.conn);
            for (int id = 1; id <= 3000; ++id) {
                QString nome;
                for (int k = 1 + int(rng.bounded(4)); k > 0; --k)
                    nome += parts.at(int(rng.bounded(int(parts.size()))));
                // About one name in twenty is Null (bounded(20) is 0 once in 20 on average).
                const Value v = rng.bounded(20) == 0 ? Value() : Value(nome);
                // rows[id - 1] keeps the group (0 to 2) and the name given to that id, for the
                // reference sort.
                rows.emplace_back(int(rng.bounded(3)), v);
                QVERIFY(
                    fx.conn.execute(u"INSERT INTO Nomi VALUES (?, ?, ?)"_s, {id, v, rows.back().first}).ok());
            }
            QVERIFY(tr.commit().ok());
        }
        Recordset rs(&fx.conn, u"Nomi"_s);
        QVERIFY(rs.open().ok());
        // Rows stored through the recordset are kept apart from those read.
        for (int p = 1; p <= 3000; p += 7) {
            QVERIFY(rs.setAbsolutePosition(p).ok());
            QVERIFY(rs.setValue(u"Gruppo", rows[size_t(p - 1)].first).ok());
            QVERIFY(rs.update().ok());
        }
        // NFD splits an accented letter into its base and a combining mark, and dropping the
        // non-spacing marks leaves the base: à becomes a; a lone U+0301 vanishes entirely; case
        // folding then makes K and k equal.
        const auto base = [](const QString& t) {
            QString b;
            for (const QChar c : t.normalized(QString::NormalizationForm_D))
                if (c.category() != QChar::Mark_NonSpacing)
                    b.append(c);
            return b.toCaseFolded();
        };
        // Null sorts before every text and two Nulls are equal. Texts compare first by base form,
        // then by their case-folded full text, so àbaco follows abaco.
        const auto textLess = [&](const Value& a, const Value& b) {
            if (a.isNull() || b.isNull())
                return a.isNull() && !b.isNull();
            const int c = base(a.toString()).compare(base(b.toString()));
            if (c != 0)
                return c < 0;
            return a.toString().toCaseFolded().compare(b.toString().toCaseFolded()) < 0;
        };
        // Ids 1 to 3000 in insertion order; stable_sort keeps that order among equal keys,
        // matching the rule that equal keys keep the order read.
        std::vector<int> ids(rows.size());
        std::iota(ids.begin(), ids.end(), 1);
        std::stable_sort(ids.begin(), ids.end(), [&](int x, int y) {
            const auto& a = rows[size_t(x - 1)];
            const auto& b = rows[size_t(y - 1)];
            // Gruppo descending, as in the sort text set below.
            if (a.first != b.first)
                return a.first > b.first;
            return textLess(a.second, b.second);
        });
        // The sort is set after the writes, so rows stored through the recordset are sorted
        // together with the rows read.
        QVERIFY(rs.setSort(u"Gruppo DESC, Nome"_s).ok());
        std::vector<int> got;
        // valueAt takes a 0-based position and does not move the current row.
        for (int p = 0; p < rs.recordCount(); ++p)
            got.push_back(int(rs.valueAt(p, rs.fieldIndex(u"Id")).toInt()));
        QCOMPARE(got, ids);
    }

    // A time inside the hour skipped when daylight saving starts is kept as written, read or stored.
    void timeInDaylightSavingGapKept() {
        // The C library reads TZ, and tzset() makes its local-time functions follow the new zone;
        // in Europe/Rome the clocks jump from 02:00 to 03:00 on 31 March 2024, so 02:30 that day
        // does not exist as a local time.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Rome");
        tzset();
        // Runs on every exit, including an early return from a failed QVERIFY. A null QByteArray
        // means TZ was not set before, so the variable is removed rather than set to an empty
        // value.
        const auto restore = qScopeGuard([&] {
            if (zone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
            tzset();
        });
        Fixture fx;
        QVERIFY(fx.conn.execute(u"CREATE TABLE Orari (Id INTEGER PRIMARY KEY, Ts DATETIME)"_s).ok());
        QVERIFY(fx.conn.execute(u"INSERT INTO Orari VALUES (1, '2024-03-31 02:30:00')"_s).ok());
        Recordset rs(&fx.conn, u"Orari"_s);
        QVERIFY(rs.open().ok());
        // Read back shown day first with seconds, with the same 02:30 as stored and no shift to
        // 03:30.
        QCOMPARE(rs.value(u"Ts").toString(), u"31/03/2024 02:30:00"_s);
        // Given without seconds; the stored text must come back with :00 added and still be 02:15.
        QVERIFY(rs.setValue(u"Ts", u"31/03/2024 02:15"_s).ok());
        QVERIFY(rs.update().ok());
        Status st;
        QCOMPARE(fx.conn.scalar(u"SELECT Ts FROM Orari"_s, {}, &st).toString(), u"2024-03-31 02:15:00"_s);
    }

    // Every kind of value reads back as written, from the rows read and from a row just stored.
    void valuesReadBackAsWritten_data() {
        // Field names select the Tipi column of the matching kind: T text, D double, Dt date, Ts
        // date and time, B yes/no, N integer.
        QTest::addColumn<QString>("field");
        QTest::addColumn<Value>("value");
        QTest::newRow("empty text") << u"T"_s << Value(u""_s);
        QTest::newRow("Latin-1 text") << u"T"_s << Value(u"Città d'Àosta ÿ"_s);
        QTest::newRow("text beyond Latin-1") << u"T"_s << Value(u"€ 10 – “citato”"_s);
        QTest::newRow("surrogate pair") << u"T"_s << Value(u"😀 ok"_s);
        QTest::newRow("Null text") << u"T"_s << Value();
        QTest::newRow("double") << u"D"_s << Value(-1234.5678);
        QTest::newRow("date") << u"Dt"_s << Value(QDate(2024, 2, 29));
        QTest::newRow("date and time") << u"Ts"_s << Value(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
        // Yes/no is written as -1, the stored form of true.
        QTest::newRow("yes/no") << u"B"_s << Value(qint64(-1));
        QTest::newRow("negative integer") << u"N"_s << Value(qint64(-2000000000));
    }
    void valuesReadBackAsWritten() {
        QFETCH(QString, field);
        QFETCH(Value, value);
        Fixture fx;
        QVERIFY(
            fx.conn
                .execute(u"CREATE TABLE Tipi (Id INTEGER PRIMARY KEY, T VARCHAR(50), D DOUBLE, Dt DATETEXT, "
                         u"Ts DATETIME, B BOOLEAN, N INTEGER)"_s)
                .ok());
        Recordset rs(&fx.conn, u"Tipi"_s);
        QVERIFY(rs.open().ok());
        // The new row is given its Id explicitly, so the check at each pass can find it.
        QVERIFY(rs.addNew().ok());
        QVERIFY(rs.setValue(u"Id", 1).ok());
        QVERIFY(rs.setValue(field, value).ok());
        QVERIFY(rs.update().ok());
        // Pass 0 checks the row just stored; requery() then reads it again from the database, and
        // pass 1 checks it as read.
        for (int pass = 0; pass < 2; ++pass) {
            const Value got = rs.value(field);
            // Type, text form and numeric form must all match, so a date coming back as plain text
            // would fail even when the text is the same.
            QCOMPARE(int(got.type()), int(value.type()));
            QCOMPARE(got.toString(), value.toString());
            QCOMPARE(got.toDouble(), value.toDouble());
            QCOMPARE(rs.value(u"Id").toInt(), 1);
            QVERIFY(rs.requery().ok());
        }
    }

    // Texts stored by other programs in a date column: what reads as a date becomes one, the rest
    // stays the text it is.
    void storedDateTexts_data() {
        // Each row is stored by a plain INSERT with a parameter, bypassing the recordset, and is
        // then read through it.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Value>("expected");
        QTest::newRow("ISO day") << u"2024-02-29"_s << Value(QDate(2024, 2, 29));
        QTest::newRow("ISO day and time")
            << u"2024-02-29 13:45:10"_s << Value(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
        QTest::newRow("ISO with T") << u"1999-12-31T23:59:59"_s
                                    << Value(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
        QTest::newRow("ISO short time")
            << u"2024-02-29 9:05"_s << Value(QDateTime(QDate(2024, 2, 29), QTime(9, 5)));
        QTest::newRow("blanks around") << u" 2024-02-29 "_s << Value(QDate(2024, 2, 29));
        QTest::newRow("Italian") << u"29/02/2024"_s << Value(QDate(2024, 2, 29));
        QTest::newRow("compact") << u"20240229"_s << Value(QDate(2024, 2, 29));
        // 2023 is not a leap year, so 29 February does not exist and the text is kept unchanged.
        QTest::newRow("no such day") << u"2023-02-29"_s << Value(u"2023-02-29"_s);
        // Hour 24 is out of range, so the text is kept as stored rather than rolled over to the
        // next day.
        QTest::newRow("no such hour") << u"2024-02-29 24:00:00"_s << Value(u"2024-02-29 24:00:00"_s);
        QTest::newRow("no such minute") << u"2024-02-29 10:60:00"_s << Value(u"2024-02-29 10:60:00"_s);
        // A date needs a two-digit month; a one-digit month leaves the text as it is.
        QTest::newRow("one-digit month") << u"2024-2-29"_s << Value(u"2024-2-29"_s);
        QTest::newRow("other separator") << u"2024/02/29"_s << Value(u"2024/02/29"_s);
        QTest::newRow("letters") << u"abcd-ef-gh"_s << Value(u"abcd-ef-gh"_s);
        QTest::newRow("time without colon") << u"2024-02-29 10-30-00"_s << Value(u"2024-02-29 10-30-00"_s);
    }
    // The database keeps whatever text was given; only the value read through the recordset is
    // turned into a date.
    void storedDateTexts() {
        QFETCH(QString, stored);
        QFETCH(Value, expected);
        Fixture fx;
        QVERIFY(fx.conn.execute(u"CREATE TABLE Giorni (Id INTEGER PRIMARY KEY, Dt DATETEXT)"_s).ok());
        QVERIFY(fx.conn.execute(u"INSERT INTO Giorni VALUES (1, ?)"_s, {stored}).ok());
        Recordset rs(&fx.conn, u"Giorni"_s);
        QVERIFY(rs.open().ok());
        const Value got = rs.value(u"Dt");
        QCOMPARE(int(got.type()), int(expected.type()));
        QCOMPARE(got.toString(), expected.toString());
        // Besides type and text, Value's own equality must hold too.
        QVERIFY(got == expected);
    }

    void badFilterShowsNoStaleRows_data() {
        // UnknownField for a name that is not a column, Sql for any text that cannot be parsed.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown field") << u"Nessuno = 1"_s << int(ErrorCode::UnknownField);
        QTest::newRow("missing value") << u"GrupOpe ="_s << int(ErrorCode::Sql);
        QTest::newRow("open quote") << u"GrupOpe = 'A"_s << int(ErrorCode::Sql);
        QTest::newRow("open parenthesis") << u"(GrupOpe = 'A'"_s << int(ErrorCode::Sql);
        QTest::newRow("trailing word") << u"GrupOpe = 'A' Operatore"_s << int(ErrorCode::Sql);
    }
    // A good filter is applied first, so rows kept from it by mistake would show up as two rows.
    void badFilterShowsNoStaleRows() {
        QFETCH(QString, filter);
        QFETCH(int, code);
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        QVERIFY(rs.setFilter(u"GrupOpe='A'"_s).ok());
        const Status st = rs.setFilter(filter);
        QCOMPARE(int(st.code), code);
        // The earlier filter's rows would be taken for this one's answer.
        QCOMPARE(rs.filter(), filter);
        // After a refused filter no row is shown, and the position is both BOF and EOF.
        QCOMPARE(rs.recordCount(), 0);
        QVERIFY(rs.eof() && rs.bof());
        // requery() applies the same bad filter again and fails with the same code.
        QCOMPARE(rs.requery().code, st.code);
        QCOMPARE(rs.recordCount(), 0);
        // A valid filter clears the failure: A1 and A2 come back.
        QVERIFY(rs.setFilter(u"GrupOpe='A'"_s).ok());
        QCOMPARE(rs.recordCount(), 2);
    }

    // find searches forward from the current row, includes that row, and does not wrap round to
    // the start.
    void findForwardFromBookmark() {
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        QVERIFY(rs.setSort(u"Operatore"_s).ok());
        // Right after the sort the current row is the first, A1, which already matches.
        QVERIFY(rs.find(u"Denominazione LIKE '*ross*'"_s).ok());
        QCOMPARE(rs.value(u"Operatore").toInt(), 1);
        const Recordset::Bookmark first = rs.bookmark();
        // Moves to A2, so the next find must skip it and stop at B3.
        QVERIFY(rs.moveNext().ok());
        QVERIFY(rs.find(u"Denominazione LIKE '*ross*'"_s).ok());
        QCOMPARE(rs.value(u"Operatore").toInt(), 3);
        // The current row itself is looked at first.
        QVERIFY(rs.find(u"Denominazione LIKE '*ross*'"_s).ok());
        QCOMPARE(rs.value(u"Operatore").toInt(), 3);
        QVERIFY(rs.moveNext().ok());
        // From C5 only B12 is left and it does not match, so find ends at EOF rather than
        // returning to A1.
        QVERIFY(rs.find(u"Denominazione LIKE '*ross*'"_s).ok());
        QVERIFY(rs.eof());
        Status st;
        QVERIFY(rs.value(u"Operatore", &st).isNull());
        QCOMPARE(st.code, ErrorCode::NoCurrentRow);
        // A bookmark taken earlier brings the row back whatever the current position is.
        QVERIFY(rs.setBookmark(first).ok());
        QCOMPARE(rs.value(u"Denominazione").toString(), u"ROSSI MARIO"_s);
        // A bookmark survives a requery for a row that keeps its key.
        QVERIFY(rs.moveLast().ok());
        const Recordset::Bookmark last = rs.bookmark();
        QVERIFY(rs.requery().ok());
        QVERIFY(rs.setBookmark(last).ok());
        QCOMPARE(rs.value(u"Operatore").toInt(), 12);
    }

    void movesAndEdges() {
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        Status st;
        // Before open() even reading a value fails, with NotOpen.
        rs.value(u"GrupOpe", &st);
        QCOMPARE(st.code, ErrorCode::NotOpen);
        QVERIFY(rs.open().ok());
        // No row has GrupOpe Z, so every move and every write reports NoCurrentRow.
        QVERIFY(rs.setFilter(u"GrupOpe='Z'"_s).ok());
        QVERIFY(rs.bof() && rs.eof());
        QCOMPARE(rs.recordCount(), 0);
        QCOMPARE(rs.moveNext().code, ErrorCode::NoCurrentRow);
        QCOMPARE(rs.setValue(u"Denominazione", u"x"_s).code, ErrorCode::NoCurrentRow);
        QVERIFY(rs.setFilter(QString()).ok());
        QVERIFY(rs.setSort(u"Operatore"_s).ok());
        // After clearing the filter and sorting, the first row is current and BOF is false.
        QVERIFY(!rs.bof());
        // Moving before the first row is not an error: it sets BOF and leaves EOF false.
        QVERIFY(rs.movePrevious().ok());
        QVERIFY(rs.bof() && !rs.eof());
        QVERIFY(rs.move(3).ok());
        QCOMPARE(rs.value(u"Operatore").toInt(), 3); // from BOF, three rows on: the third
        QCOMPARE(rs.absolutePosition(), 3);
        // Moving beyond the end is not an error either: it stops at EOF.
        QVERIFY(rs.move(10).ok());
        QVERIFY(rs.eof());
        // At EOF a known name (given in lowercase) yields an empty Value.
        QCOMPARE(rs.value(u"operatore", &st), Value());
        QCOMPARE(rs.value(u"NonCe", &st), Value());
        // An unknown name reports UnknownField even at EOF.
        QCOMPARE(st.code, ErrorCode::UnknownField);
    }

    // Walks one recordset through add, edit, cancel, implicit save on move, add-then-cancel,
    // delete, and requery, checking each step in the database too.
    void addUpdateDeleteRequery() {
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        QVERIFY(rs.addNew().ok());
        QCOMPARE(rs.value(u"Capofila").toInt(), 0); // the column's default shows at once
        QVERIFY(rs.setValue(u"GrupOpe", u"D"_s).ok());
        QVERIFY(rs.setValue(u"Operatore", 40).ok());
        QVERIFY(rs.setValue(u"Denominazione", u"Neri"_s).ok());
        QVERIFY(rs.setValue(u"Capofila", true).ok());
        // Italian number text: the dot groups thousands and the comma marks decimals, so 1.234,5
        // is stored as 1234.5.
        QVERIFY(rs.setValue(u"Importo", u"1.234,5"_s).ok());
        // A QDate is stored as ISO text (checked below) and shown day first when read back.
        QVERIFY(rs.setValue(u"Nascita", QDate(2001, 2, 3)).ok());
        const Status up = rs.update();
        QVERIFY2(up.ok(), qPrintable(up.text));
        QCOMPARE(rs.value(u"Denominazione").toString(), u"Neri"_s); // the new row stays current
        QCOMPARE(rs.recordCount(), 6);
        // true is stored as -1.
        QCOMPARE(fx.conn.scalar(u"SELECT Capofila FROM Operatori WHERE Operatore = 40"_s), Value(-1));
        QCOMPARE(fx.conn.scalar(u"SELECT Importo FROM Operatori WHERE Operatore = 40"_s), Value(1234.5));
        QCOMPARE(fx.conn.scalar(u"SELECT Nascita FROM Operatori WHERE Operatore = 40"_s),
                 Value(u"2001-02-03"_s));
        QCOMPARE(rs.value(u"Nascita").toString(), u"03/02/2001"_s);

        // Update of an existing row.
        QVERIFY(rs.setFilter(u"Operatore = 2"_s).ok());
        // Writing a value on the current row enters Edit mode with no separate edit call.
        QVERIFY(rs.setValue(u"Denominazione", u"Bianchi Srl"_s).ok());
        QCOMPARE(rs.editMode(), Recordset::EditMode::Edit);
        QVERIFY(rs.update().ok());
        QCOMPARE(fx.conn.scalar(u"SELECT Denominazione FROM Operatori WHERE Operatore = 2"_s),
                 Value(u"Bianchi Srl"_s));

        // Cancel discards; a move stores a pending change first.
        QVERIFY(rs.setValue(u"Denominazione", u"Annullato"_s).ok());
        // cancelUpdate drops the pending Annullato and restores the value stored last.
        rs.cancelUpdate();
        QCOMPARE(rs.value(u"Denominazione").toString(), u"Bianchi Srl"_s);
        QVERIFY(rs.setValue(u"Importo", 9).ok());
        // The move first stores the pending Importo, so A2's Importo becomes 9 in the database.
        QVERIFY(rs.moveNext().ok());
        QCOMPARE(fx.conn.scalar(u"SELECT Importo FROM Operatori WHERE Operatore = 2"_s), Value(9));

        // AddNew then cancel returns to the row current before.
        QVERIFY(rs.setFilter(u"GrupOpe = 'B'"_s).ok());
        QVERIFY(rs.setSort(u"Operatore"_s).ok());
        // With the B filter and Operatore sort the rows are B3,B12, so the last one is B12.
        QVERIFY(rs.moveLast().ok());
        // Cancelling an addNew makes the row that was current before (B12) current again.
        QVERIFY(rs.addNew().ok());
        rs.cancelUpdate();
        QCOMPARE(rs.value(u"Operatore").toInt(), 12);

        // Delete: the next MoveNext reaches the row after the deleted one.
        QVERIFY(rs.moveFirst().ok());
        // Deletes B3, the first row; one row is left in the recordset.
        QVERIFY(rs.remove().ok());
        QCOMPARE(rs.recordCount(), 1);
        Status st;
        // Right after the delete there is no current row until a move.
        rs.value(u"Operatore", &st);
        QCOMPARE(st.code, ErrorCode::NoCurrentRow);
        // moveNext goes from the deleted row's place to the row that followed it, B12.
        QVERIFY(rs.moveNext().ok());
        QCOMPARE(rs.value(u"Operatore").toInt(), 12);
        // Six rows after the insert, minus B3.
        QCOMPARE(fx.conn.scalar(u"SELECT count(*) FROM Operatori"_s), Value(5));

        // Requery reads what another statement wrote.
        QVERIFY(fx.conn.execute(u"INSERT INTO Operatori (GrupOpe, Operatore) VALUES ('B', 99)"_s).ok());
        // The recordset keeps the rows it has read, so B99 inserted by another statement shows
        // only after requery; filter and sort still apply.
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(rs.requery().ok());
        QCOMPARE(keys(rs), u"B12,B99"_s);
    }

    // The Id comes from the database, since the column is INTEGER PRIMARY KEY and is never set;
    // after each update the new row stays current carrying the id the database gave it.
    void autoincrementIdStaysOnTheNewRow() {
        Fixture fx;
        Recordset rs(&fx.conn, u"Note"_s);
        QVERIFY(rs.open().ok());
        for (const QString& t : {u"uno"_s, u"due"_s}) {
            QVERIFY(rs.addNew().ok());
            QVERIFY(rs.setValue(u"Testo", t).ok());
            QVERIFY(rs.update().ok());
        }
        QCOMPARE(rs.value(u"Testo").toString(), u"due"_s);
        QCOMPARE(rs.value(u"Id"), fx.conn.scalar(u"SELECT Id FROM Note WHERE Testo = 'due'"_s));
        QVERIFY(!rs.value(u"Id").isNull());
    }

    // Each value breaks a column's rule: declared width, number text, integer range, real date, or
    // yes/no word.
    void badValuesAreRefusedBeforeWriting_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Value>("value");
        // Denominazione is VARCHAR(20) and this text has 21 characters.
        QTest::newRow("text too long") << u"Denominazione"_s << Value(u"123456789012345678901"_s);
        QTest::newRow("key text too long") << u"GrupOpe"_s << Value(u"AB"_s);
        QTest::newRow("not a number") << u"Operatore"_s << Value(u"abc"_s);
        // An empty text is not taken as Null for a numeric column; it is refused.
        QTest::newRow("empty text for a number") << u"Importo"_s << Value(u""_s);
        // 40000 exceeds the largest SMALLINT value, 32767.
        QTest::newRow("smallint overflow") << u"Classe"_s << Value(40000);
        // 2^40 (1099511627776) is refused for an INTEGER column, while -2000000000 is accepted in
        // valuesReadBackAsWritten.
        QTest::newRow("integer overflow") << u"Operatore"_s << Value(qint64(1) << 40);
        // February has no 31st, so the text is not a date.
        QTest::newRow("not a date") << u"Nascita"_s << Value(u"31/02/2020"_s);
        QTest::newRow("not yes/no") << u"Capofila"_s << Value(u"forse"_s);
    }
    void badValuesAreRefusedBeforeWriting() {
        QFETCH(QString, field);
        QFETCH(Value, value);
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        QVERIFY(rs.setFilter(u"Operatore = 1"_s).ok());
        // The value A1 holds before the attempt, compared after the refusal, after update and
        // after a requery.
        const Value before = rs.value(field);
        const Status st = rs.setValue(field, value);
        QCOMPARE(st.code, ErrorCode::BadValue);
        QCOMPARE(st.number, db::errnum::BadValue);
        // A refused value does not start an edit and leaves the shown value alone.
        QCOMPARE(rs.editMode(), Recordset::EditMode::None);
        QCOMPARE(rs.value(field), before);
        // With nothing pending, update() succeeds and writes nothing.
        QVERIFY(rs.update().ok());
        QVERIFY(rs.requery().ok());
        QVERIFY(rs.setFilter(u"Operatore = 1"_s).ok());
        QCOMPARE(rs.value(field), before);
    }

    // Each row gives the value passed to setValue and the value and type expected in the database
    // afterwards.
    void valueConversions_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Value>("value");
        QTest::addColumn<Value>("stored");
        // The dot is read as a thousands separator, so 1.234 becomes 1234.0 and not 1.234.
        QTest::newRow("Italian thousands") << u"Importo"_s << Value(u"1.234"_s) << Value(1234.0);
        QTest::newRow("Italian decimals") << u"Importo"_s << Value(u"14,5"_s) << Value(14.5);
        // 2.5 lies exactly halfway, and rounding half to even gives 2.
        QTest::newRow("integer half to even") << u"Classe"_s << Value(2.5) << Value(2);
        QTest::newRow("integer from text") << u"Classe"_s << Value(u"12"_s) << Value(12);
        QTest::newRow("yes/no from true") << u"Capofila"_s << Value(true) << Value(-1);
        QTest::newRow("yes/no from 1") << u"Capofila"_s << Value(1) << Value(-1);
        QTest::newRow("yes/no from false") << u"Capofila"_s << Value(false) << Value(0);
        QTest::newRow("date from Italian text")
            << u"Nascita"_s << Value(u"05/04/2022"_s) << Value(u"2022-04-05"_s);
        QTest::newRow("number into text") << u"Denominazione"_s << Value(42) << Value(u"42"_s);
        QTest::newRow("Null") << u"Denominazione"_s << Value() << Value();
    }
    // Writes to B3 and reads the column back with a direct query; the field name is quoted as an
    // identifier. The stored type is compared too, so 1234.0 must come back as a double.
    void valueConversions() {
        QFETCH(QString, field);
        QFETCH(Value, value);
        QFETCH(Value, stored);
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        QVERIFY(rs.setFilter(u"Operatore = 3"_s).ok());
        const Status st = rs.setValue(field, value);
        QVERIFY2(st.ok(), qPrintable(st.text));
        QVERIFY(rs.update().ok());
        const Value got = fx.conn.scalar(u"SELECT \"%1\" FROM Operatori WHERE Operatore = 3"_s.arg(field));
        QCOMPARE(got, stored);
        QCOMPARE(got.type(), stored.type());
    }

    void duplicateKeyIsReported() {
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        QVERIFY(rs.addNew().ok());
        QVERIFY(rs.setValue(u"GrupOpe", u"a"_s).ok()); // keys compare without case
        QVERIFY(rs.setValue(u"Operatore", 1).ok());
        // Under GrupOpe's NOCASE collation the key (a, 1) equals the existing A1, so the insert
        // clashes.
        const Status st = rs.update();
        QCOMPARE(st.code, ErrorCode::DuplicateKey);
        QCOMPARE(st.number, -2147467259);
        QCOMPARE(rs.editMode(), Recordset::EditMode::Add); // the pending row is kept for a retry
        // Only the key is changed; the other pending values are kept for the retry.
        QVERIFY(rs.setValue(u"Operatore", 77).ok());
        QVERIFY(rs.update().ok());
        QCOMPARE(fx.conn.scalar(u"SELECT count(*) FROM Operatori"_s), Value(6));
    }

    void rowDeletedElsewhereThenReinserted() {
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        // Locates the row by its key alone when writing.
        rs.setUpdateCriteria(Recordset::UpdateCriteria::KeyOnly);
        QVERIFY(rs.setFilter(u"GrupOpe='A' AND Operatore=2"_s).ok());

        // A second connection on the same file deletes A2 behind the recordset; n receives the
        // number of rows deleted.
        Connection other;
        QVERIFY(other.open(fx.path, Connection::Mode::Shared).ok());
        qint64 n = 0;
        QVERIFY(other.execute(u"DELETE FROM Operatori WHERE Operatore = 2"_s, {}, &n).ok());
        QCOMPARE(n, 1);
        // Closed before the recordset writes, so only the recordset's connection is open at that
        // point.
        other.close();

        QVERIFY(rs.setValue(u"Denominazione", u"Nuovo"_s).ok());
        const Status st = rs.update();
        QCOMPARE(st.code, ErrorCode::RowDeletedElsewhere);
        QCOMPARE(st.number, -2147217864);
        // The re-insert: a new row with the same key and the sheet's values.
        rs.cancelUpdate();
        // The deleted row is put back as a new row with the same key and the recordset's values.
        QVERIFY(rs.addNew().ok());
        QVERIFY(rs.setValue(u"GrupOpe", u"A"_s).ok());
        QVERIFY(rs.setValue(u"Operatore", 2).ok());
        QVERIFY(rs.setValue(u"Denominazione", u"Nuovo"_s).ok());
        QVERIFY(rs.update().ok());
        QCOMPARE(fx.conn.scalar(u"SELECT Denominazione FROM Operatori WHERE Operatore = 2"_s),
                 Value(u"Nuovo"_s));

        // Deleting a row that is already gone is reported the same way.
        QVERIFY(rs.setFilter(u"Operatore = 3"_s).ok());
        // Deleted through the connection outside the recordset, which still shows B3 as current.
        QVERIFY(fx.conn.execute(u"DELETE FROM Operatori WHERE Operatore = 3"_s).ok());
        QCOMPARE(rs.remove().code, ErrorCode::RowDeletedElsewhere);
    }

    void updateCriteria_data() {
        // Each row gives the write mode, whether the other write touches Denominazione, the
        // expected code, and the text that write stores.
        QTest::addColumn<bool>("keyOnly");
        QTest::addColumn<bool>("changeWrittenColumn");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("written"); // what the other program wrote
        QTest::newRow("key and read, written column changed")
            << false << true << int(ErrorCode::RowChangedElsewhere) << u"Altro"_s;
        QTest::newRow("key and read, other column changed")
            << false << false << int(ErrorCode::None) << QString();
        // Rows are located by key only, yet a column changed meanwhile is not overwritten.
        QTest::newRow("key only, written column changed")
            << true << true << int(ErrorCode::RowChangedElsewhere) << u"Altro"_s;
        QTest::newRow("key only, other column changed") << true << false << int(ErrorCode::None) << QString();
        // The other write already stored Mio, the very value the recordset writes, so there is
        // nothing to lose and no conflict.
        QTest::newRow("key only, column already holds the new value")
            << true << true << int(ErrorCode::None) << u"Mio"_s;
    }
    // The recordset reads A1; another statement then changes either Denominazione to the row's
    // text or Importo to 1; finally the recordset writes Denominazione = Mio and the code returned
    // is compared.
    void updateCriteria() {
        QFETCH(bool, keyOnly);
        QFETCH(bool, changeWrittenColumn);
        QFETCH(int, code);
        QFETCH(QString, written);
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        if (keyOnly)
            rs.setUpdateCriteria(Recordset::UpdateCriteria::KeyOnly);
        QVERIFY(rs.setFilter(u"Operatore = 1"_s).ok());
        QVERIFY(fx.conn
                    .execute(changeWrittenColumn
                                 ? u"UPDATE Operatori SET Denominazione = ? WHERE Operatore = 1"_s
                                 : u"UPDATE Operatori SET Importo = 1 WHERE Operatore = 1"_s,
                             changeWrittenColumn ? QList<Value>{written} : QList<Value>{})
                    .ok());
        QVERIFY(rs.setValue(u"Denominazione", u"Mio"_s).ok());
        QCOMPARE(int(rs.update().code), code);
    }

    // Two workstations read the same application row; the second save must not silently undo
    // the first one.
    void secondWorkstationSavingTheSameRowGetsTheConflict() {
        Fixture fx;
        QVERIFY(fx.conn
                    .execute(u"CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY, Prov VARCHAR(3), "
                             u"Riferimento VARCHAR(50), DataDomanda DATETEXT)"_s)
                    .ok());
        QVERIFY(fx.conn.execute(u"INSERT INTO Domande VALUES (7, 'RM', 'Rossi', '2024-01-31')"_s).ok());
        Connection other;
        QVERIFY(other.open(fx.path, Connection::Mode::Shared).ok());
        Recordset first(&fx.conn, u"Domande"_s);
        Recordset second(&other, u"Domande"_s);
        // Both recordsets locate rows by key only and read row 7 before either writes.
        for (Recordset* rs : {&first, &second}) {
            rs->setUpdateCriteria(Recordset::UpdateCriteria::KeyOnly);
            QVERIFY(rs->open().ok());
        }
        QVERIFY(first.setValue(u"Riferimento", u"Bianchi"_s).ok());
        QVERIFY(first.setValue(u"DataDomanda", QDate(2024, 2, 1)).ok());
        // The first save changes both Riferimento and DataDomanda.
        QVERIFY(first.update().ok());
        QVERIFY(second.setValue(u"Riferimento", u"Verdi"_s).ok());
        // The second recordset still holds the Riferimento Rossi it read, which no longer matches
        // the stored Bianchi, so its write is refused.
        const Status st = second.update();
        QCOMPARE(st.code, ErrorCode::RowChangedElsewhere);
        QCOMPARE(st.number, db::errnum::RowDeletedElsewhere);
        // The first workstation's value stays in the database.
        QCOMPARE(fx.conn.scalar(u"SELECT Riferimento FROM Domande"_s), Value(u"Bianchi"_s));
        // Read again, the second workstation may save over the first one's values knowingly.
        second.cancelUpdate();
        // After cancelling the pending change and reading again, Bianchi is the value read, so the
        // write of Verdi no longer conflicts.
        QVERIFY(second.requery().ok());
        QVERIFY(second.setValue(u"Riferimento", u"Verdi"_s).ok());
        QVERIFY(second.update().ok());
        // A date column written and read back compares equal: no false conflict.
        QVERIFY(first.requery().ok());
        // The next update compares against the date this same recordset just wrote and read back.
        QVERIFY(first.setValue(u"DataDomanda", QDate(2024, 3, 1)).ok());
        QVERIFY(first.update().ok());
        QVERIFY(first.setValue(u"DataDomanda", QDate(2024, 3, 2)).ok());
        QVERIFY(first.update().ok());
    }

    void valueWithApostropheFindsItsRow() {
        Fixture fx;
        // Inserted as SQL text with the apostrophe doubled, bypassing the recordset.
        QVERIFY(fx.conn
                    .execute(u"INSERT INTO Operatori (GrupOpe, Operatore, Denominazione) VALUES "
                             u"('D', 9, 'L''Aquila Formazione')"_s)
                    .ok());
        const QString name = u"L'Aquila Formazione"_s;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        // A typed filter holds the text as a value, so the apostrophe needs no quoting.
        QVERIFY(rs.setFilter(db::Filter::eq(u"Denominazione"_s, name)).ok());
        QCOMPARE(keys(rs), u"D9"_s);
        // The classic text of the same filter, quoted by the one helper, means the same.
        QCOMPARE(rs.filter(), u"Denominazione="_s + db::quoteText(name));
        // The text form returned by filter() is fed back as a filter and selects the same row.
        QVERIFY(rs.setFilter(rs.filter()).ok());
        QCOMPARE(keys(rs), u"D9"_s);
        // The filter is cleared so that find searches all six rows.
        QVERIFY(rs.setFilter(QString()).ok());
        // The pattern contains an apostrophe and a lowercase letter; LIKE ignores case, so it
        // still finds L'Aquila.
        QVERIFY(rs.find(db::Filter::like(u"Denominazione"_s, u"*'aquila*"_s)).ok());
        QCOMPARE(rs.value(u"Operatore").toInt(), 9);
        // And in the database: the value travels as a parameter.
        QCOMPARE(rs.count(db::Filter::eq(u"Denominazione"_s, name), nullptr), 1);
    }

    // The same filter kept by the recordset and by the database keeps the same rows.
    void databaseFilterKeepsTheSameRows_data() {
        // Each filter is applied once to rows already read and once by the database through
        // setSourceFilter; the row keys must match.
        QTest::addColumn<db::Filter>("filter");
        using db::Filter;
        // Lowercase a must select A1 and A2 both ways, so the database side must ignore case as
        // well.
        QTest::newRow("text") << Filter::eq(u"GrupOpe"_s, u"a"_s);
        QTest::newRow("number and text")
            << Filter::eq(u"GrupOpe"_s, u"B"_s).and_(Filter::ge(u"Operatore"_s, 4));
        QTest::newRow("or") << Filter::eq(u"Operatore"_s, 1).or_(Filter::eq(u"Operatore"_s, 12));
        QTest::newRow("like") << Filter::like(u"Denominazione"_s, u"*ross*"_s);
        // NOT LIKE must leave out C5's Null name as well as A1 and B3, keeping A2 and B12.
        QTest::newRow("not like skips null") << Filter::like(u"Denominazione"_s, u"*ross*"_s).not_();
        // Whatever the two sides do with A2's Null Importo under NOT must agree.
        QTest::newRow("not over a null") << Filter::gt(u"Importo"_s, 10).not_();
        QTest::newRow("is null") << Filter::isNull(u"Denominazione"_s);
        QTest::newRow("date") << Filter::ge(u"Nascita"_s, QDate(2020, 1, 15));
        QTest::newRow("boolean") << Filter::eq(u"Capofila"_s, true);
        // A classic filter text with a # date written in ISO form, applied on both sides.
        QTest::newRow("classic text")
            << Filter::text(u"(GrupOpe='A' OR GrupOpe='C') AND Nascita = #2020-01-15#"_s);
        // A text filter and a typed one joined with AND.
        QTest::newRow("text and typed")
            << Filter::text(u"GrupOpe <> 'C'"_s).and_(Filter::lt(u"Importo"_s, 60));
    }
    // client filters the rows it has read; server hands the filter to the database at open, so
    // only passing rows are read.
    void databaseFilterKeepsTheSameRows() {
        QFETCH(db::Filter, filter);
        Fixture fx;
        Recordset client(&fx.conn, u"Operatori"_s);
        QVERIFY(client.open().ok());
        QVERIFY(client.setFilter(filter).ok());
        QVERIFY(client.setSort(u"Operatore"_s).ok());
        Recordset server(&fx.conn, u"Operatori"_s);
        server.setSourceFilter(filter);
        QVERIFY(server.open().ok());
        QVERIFY(server.setSort(u"Operatore"_s).ok());
        QCOMPARE(keys(server), keys(client));
        Status st;
        // An empty filter counts with the source filter alone, giving the same number as the
        // client's rows.
        QCOMPARE(server.count({}, &st), qint64(client.recordCount()));
        QVERIFY(st.ok());
        // A temporary recordset that was never opened counts with the filter passed to count.
        QCOMPARE(Recordset(&fx.conn, u"Operatori"_s).count(filter, nullptr), qint64(client.recordCount()));
        // Only the rows passing are read, and they are written back as usual.
        QCOMPARE(server.recordCount(), client.recordCount());
        // Rows read through a source filter are still written back by key like any other row.
        if (server.recordCount() > 0) {
            QVERIFY(server.moveFirst().ok());
            QVERIFY(server.setValue(u"Classe", 3).ok());
            QVERIFY(server.update().ok());
        }
    }

    void databaseFilterOnASelectWithParameters() {
        Fixture fx;
        // No source is given here; the SELECT passed to open() becomes the source.
        Recordset rs(&fx.conn);
        // The qualified name Operatori.Operatore is accepted over a SELECT of that table.
        rs.setSourceFilter(db::Filter::eq(u"Operatori.Operatore"_s, 3));
        QVERIFY(rs.open(u"SELECT * FROM Operatori WHERE GrupOpe = ?"_s, {u"B"_s}).ok());
        // The SELECT alone gives B3 and B12, and the source filter keeps only Operatore 3.
        QCOMPARE(keys(rs), u"B3"_s);
        // Closes and drops the source filter, but keeps the SELECT and its parameter.
        rs.closeUnfiltered();
        QVERIFY(rs.sourceFilter().isEmpty());
        // open() with no arguments reopens the same SELECT with its parameter, now unfiltered:
        // both B rows.
        QVERIFY(rs.open().ok());
        QCOMPARE(rs.recordCount(), 2);
        // An unknown column is an error, not every row.
        rs.setSourceFilter(db::Filter::eq(u"Nessuno"_s, 1));
        // An unknown column fails the requery with UnknownField and leaves the recordset closed
        // rather than showing every row.
        QCOMPARE(rs.requery().code, ErrorCode::UnknownField);
        QVERIFY(!rs.isOpen());
        Status st;
        // count fails the same way, returns 0 and reports the code through st.
        QCOMPARE(rs.count({}, &st), 0);
        QCOMPARE(st.code, ErrorCode::UnknownField);
    }

    void removeWhereDeletesInTheDatabaseAndFromTheRows() {
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        QVERIFY(rs.setSort(u"Operatore"_s).ok());
        qint64 n = 0;
        // Deletes B3 and B12 in the database and drops them from the rows held, keeping the sort.
        QVERIFY(rs.removeWhere(db::Filter::eq(u"GrupOpe"_s, u"B"_s), &n).ok());
        QCOMPARE(n, 2);
        QCOMPARE(keys(rs), u"A1,A2,C5"_s);
        QCOMPARE(fx.conn.scalar(u"SELECT COUNT(*) FROM Operatori"_s), Value(3));
        QCOMPARE(rs.removeWhere({}).code, ErrorCode::Sql); // never "every row" by mistake
        // A filter text that cannot be parsed is refused as well, and nothing is deleted.
        QCOMPARE(rs.removeWhere(db::Filter::text(u"GrupOpe ="_s)).code, ErrorCode::Sql);
        QCOMPARE(fx.conn.scalar(u"SELECT COUNT(*) FROM Operatori"_s), Value(3));
    }

    void deepNestingIsRefused_data() {
        QTest::addColumn<db::Filter>("filter");
        QTest::addColumn<bool>("ok");
        // Wraps one comparison in n pairs of parentheses.
        const auto parens = [](int n) {
            return db::Filter::text(QString(n, u'(') + u"GrupOpe='A'"_s + QString(n, u')'));
        };
        QTest::newRow("a few parentheses") << parens(10) << true;
        // A hundred thousand nested levels must be refused with an error rather than parsed.
        QTest::newRow("deep parentheses") << parens(100000) << false;
        QTest::newRow("deep NOT") << db::Filter::text(QString(u"NOT "_s).repeated(100000) + u"GrupOpe='A'"_s)
                                  << false;
        // A thousand typed NOTs nest the filter a thousand deep.
        db::Filter typed = db::Filter::eq(u"GrupOpe"_s, u"A"_s);
        for (int i = 0; i < 1000; ++i)
            typed = typed.not_();
        QTest::newRow("deep typed NOT") << typed << false;
        // A long chain is flat, not deep.
        db::Filter chain;
        // Starting from an empty Filter, each or_ adds one Operatore term, for 5000 terms in all.
        for (int i = 0; i < 5000; ++i)
            chain = chain.or_(db::Filter::eq(u"Operatore"_s, i));
        QTest::newRow("long OR chain") << chain << true;
    }
    // A refused filter leaves no rows, as in badFilterShowsNoStaleRows.
    void deepNestingIsRefused() {
        QFETCH(db::Filter, filter);
        QFETCH(bool, ok);
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        const Status st = rs.setFilter(filter);
        QCOMPARE(st.ok(), ok);
        if (!ok)
            QCOMPARE(rs.recordCount(), 0);
    }

    void writeThroughViewReachesBaseTable() {
        Fixture fx;
        Recordset rs(&fx.conn, u"QrySedi"_s);
        QVERIFY(rs.open().ok());
        // Sedi row 7 has Prov MI, which the join turns into Milano.
        QCOMPARE(rs.value(u"DESPROV").toString(), u"Milano"_s);
        // Sedi_CAP is mapped to Cap by the registration in the Fixture.
        QVERIFY(rs.setValue(u"Sedi_CAP", u"00100"_s).ok());
        QVERIFY(rs.setValue(u"Prov", u"RM"_s).ok());
        QCOMPARE(rs.value(u"Cap").toString(), u"00100"_s);       // both names show the one column
        QCOMPARE(rs.value(u"Sedi.CAP").toString(), u"00100"_s);  // dotted: "Sedi.CAP" is Sedi_CAP
        QCOMPARE(rs.value(u"QrySedi.Prov").toString(), u"RM"_s); // the view's own name is dropped
        // The write reaches table Sedi through the registered base table and key.
        const Status st = rs.update();
        QVERIFY2(st.ok(), qPrintable(st.text));
        QCOMPARE(fx.conn.scalar(u"SELECT Cap FROM Sedi WHERE NumDoma = 7"_s), Value(u"00100"_s));
        QCOMPARE(rs.value(u"DESPROV").toString(), u"Roma"_s); // the view row is read again
        // DESPROV comes from Province, which the registration does not cover, so it is refused
        // with BadValue.
        QCOMPARE(rs.setValue(u"DESPROV", u"x"_s).code, ErrorCode::BadValue);
        // Cap is VARCHAR(5), so six characters are refused.
        QCOMPARE(rs.setValue(u"Sedi_CAP", u"123456"_s).code, ErrorCode::BadValue);
        QCOMPARE(rs.definedSize(rs.fieldIndex(u"Sedi_CAP")), 5); // the base column's width
        QCOMPARE(rs.definedSize(rs.fieldIndex(u"DESPROV")), 0);  // not written here
        // The column kind is the base table's, INTEGER here.
        QCOMPARE(rs.fieldKind(rs.fieldIndex(u"NumDoma")), db::ColumnKind::Integer);

        // Re-insert through the view.
        QVERIFY(rs.addNew().ok());
        // The new row gets its key, NumDoma 8, explicitly.
        QVERIFY(rs.setValue(u"NumDoma", 8).ok());
        QVERIFY(rs.setValue(u"Prov", u"MI"_s).ok());
        QVERIFY(rs.update().ok());
        // After the insert the row is read through the view, so the join supplies Milano.
        QCOMPARE(rs.value(u"DESPROV").toString(), u"Milano"_s);
        QCOMPARE(fx.conn.scalar(u"SELECT count(*) FROM Sedi"_s), Value(2));

        // A view nobody registered is read-only.
        QVERIFY(fx.conn.execute(u"CREATE VIEW QrySolaLettura AS SELECT * FROM Sedi"_s).ok());
        Recordset ro(&fx.conn, u"QrySolaLettura"_s);
        QVERIFY(ro.open().ok());
        // A view that was never registered refuses both edits and new rows, with Sql.
        QCOMPARE(ro.setValue(u"Cap", u"1"_s).code, ErrorCode::Sql);
        QCOMPARE(ro.addNew().code, ErrorCode::Sql);
    }

    void selectSourceWithParameters() {
        Fixture fx;
        Recordset rs(&fx.conn);
        // Only the two B rows, in the SELECT's order.
        QVERIFY(rs.open(u"SELECT * FROM Operatori WHERE GrupOpe = ? ORDER BY Operatore"_s, {u"B"_s}).ok());
        QCOMPARE(keys(rs), u"B3,B12"_s);
        // A plain one-table SELECT writes its table.
        QVERIFY(rs.moveFirst().ok());
        // B3 is current; the write goes to Operatori by its key.
        QVERIFY(rs.setValue(u"Denominazione", u"Rossini Spa"_s).ok());
        QVERIFY(rs.update().ok());
        QCOMPARE(fx.conn.scalar(u"SELECT Denominazione FROM Operatori WHERE Operatore = 3"_s),
                 Value(u"Rossini Spa"_s));
        // A computed column reads fine and cannot be written.
        QVERIFY(rs.open(u"SELECT count(*) AS NumRec FROM Operatori WHERE Capofila <> 0"_s).ok());
        // A1 and B12 have Capofila <> 0, so the count is 2.
        QCOMPARE(rs.value(u"NumRec").toInt(), 2);
        QVERIFY(!rs.setValue(u"NumRec", 1).ok());
        // The text of a value never becomes SQL.
        QVERIFY(rs.open(u"SELECT * FROM Operatori WHERE Denominazione = ?"_s, {u"x' OR '1'='1"_s}).ok());
        // The text is bound as a parameter and compared with Denominazione as a whole; no name
        // equals it, so no row.
        QCOMPARE(rs.recordCount(), 0);
    }

    void gridReadsRowsAndHearsOfChanges() {
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QStringList heard;
        // The listener is called with the kind of change and a row position (-1 with a reset); the
        // id lets it be removed later.
        const int id = rs.addListener([&](Recordset::Change c, int pos) {
            static const char* const names[] = {"reset", "changed", "added", "removed", "current"};
            heard << QString::fromLatin1(names[int(c)]) + QString::number(pos);
        });
        QVERIFY(rs.open().ok());
        QVERIFY(rs.setSort(u"Operatore"_s).ok());
        // valueAt is 0-based: in the order 1,2,3,5,12 index 4 is Operatore 12.
        QCOMPARE(rs.valueAt(4, rs.fieldIndex(u"Operatore")).toInt(), 12);
        QCOMPARE(rs.absolutePosition(), 1); // reading a row does not move
        // setAbsolutePosition is 1-based: position 2 is Operatore 2, which is 0-based index 1.
        QVERIFY(rs.setAbsolutePosition(2).ok());
        QCOMPARE(rs.value(u"Operatore").toInt(), 2);
        // Position 6 lies beyond the five rows and is refused.
        QVERIFY(!rs.setAbsolutePosition(6).ok());
        QVERIFY(rs.setValue(u"Denominazione", u"Nuovo"_s).ok());
        QCOMPARE(rs.valueAt(1, rs.fieldIndex(u"Denominazione")).toString(), u"Nuovo"_s); // the pending edit
        QVERIFY(rs.update().ok());
        QVERIFY(rs.addNew().ok());
        QVERIFY(rs.setValue(u"GrupOpe", u"E"_s).ok());
        QVERIFY(rs.setValue(u"Operatore", 50).ok());
        QVERIFY(rs.update().ok());
        QVERIFY(rs.moveFirst().ok());
        QVERIFY(rs.remove().ok());
        rs.removeListener(id);
        rs.close();
        // Worked trace: open and setSort each reset; setAbsolutePosition(2) gives current1; the
        // update changed1; the added row appends at index 5 and becomes current; moveFirst gives
        // current0; remove gives removed0. Reads, setValue, the refused position and addNew alone
        // add nothing, and close comes after the listener is removed.
        QCOMPARE(heard.join(u' '), u"reset-1 reset-1 current1 changed1 added5 current5 current0 removed0"_s);
    }

    // The recordset reads below the driver: names, types and values must be the driver's own,
    // for every kind of stored value, and a column's texts must stay right once there are too
    // many different ones to keep each once.
    void rowsReadAsTheDriverReadsThem() {
        Fixture fx;
        // X has no declared type, so each row keeps whatever type it is bound with; F is declared
        // BOOL.
        QVERIFY(fx.conn
                    .execute(u"CREATE TABLE Misti (Id INTEGER PRIMARY KEY, T VARCHAR(50), X, "
                             u"Dt DATETEXT, F BOOL)"_s)
                    .ok());
        {
            db::Transaction tr(fx.conn);
            // Odd texts: empty, accented, a symbol, a surrogate pair, and a phrase that is not a
            // date.
            const QStringList odd = {u""_s, u"Città"_s, u"€ 5"_s, u"😀"_s, u"non è una data"_s};
            // 2600 rows; this count is also checked against the recordset at the end.
            for (int i = 0; i < 2600; ++i) {
                // A plain QSqlQuery on the connection's database binds each value with its own
                // type, bypassing Connection::execute.
                QSqlQuery q(fx.conn.database());
                q.prepare(u"INSERT INTO Misti VALUES (?, ?, ?, ?, ?)"_s);
                q.addBindValue(i);
                // Every third row takes T from the odd texts, the others "Testo" plus the row
                // number.
                q.addBindValue(i % 3 == 0 ? odd.at(i % odd.size()) : u"Testo %1"_s.arg(i));
                // X changes type with i % 6: a nine-byte array, a double, a Null, a text, or (for
                // 4 and 5) an integer shifted 33 bits, past the 32-bit range.
                switch (i % 6) {
                case 0:
                    q.addBindValue(QByteArray("blob \xc3\xa8 ", 9));
                    break;
                case 1:
                    q.addBindValue(2.5 * i);
                    break;
                case 2:
                    // A null QVariant typed as QString binds Null.
                    q.addBindValue(QVariant(QMetaType::fromType<QString>()));
                    break;
                case 3:
                    q.addBindValue(odd.at(i % odd.size()));
                    break;
                default:
                    q.addBindValue(qint64(i) << 33);
                    break;
                }
                // Every fourth row gets a padded ISO day in March 2021, e.g. i = 4 gives 4 % 28 +
                // 1 = 5, so 2021-03-05; the rest get odd texts.
                q.addBindValue(i % 4 == 0 ? u"2021-03-%1"_s.arg(i % 28 + 1, 2, 10, QChar(u'0'))
                                          : odd.at(i % odd.size()));
                // F alternates -1 on odd rows and 0 on even rows.
                q.addBindValue(i % 2 ? -1 : 0);
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            QVERIFY(tr.commit().ok());
        }
        // The alias with doubled quotes names the column Il "testo"; Unito is computed and belongs
        // to no table.
        const QString sql = u"SELECT Id, T AS \"Il \"\"testo\"\"\", X, Dt, F, T || X AS Unito FROM Misti "
                            u"ORDER BY Id DESC"_s;
        Recordset rs(&fx.conn, sql);
        QVERIFY(rs.open().ok());
        // The same SELECT through QSqlQuery gives the reference names, order and values.
        QSqlQuery q(fx.conn.database());
        QVERIFY(q.exec(sql));
        const QSqlRecord rec = q.record();
        QCOMPARE(rs.fieldCount(), rec.count());
        for (int f = 0; f < rec.count(); ++f)
            QCOMPARE(rs.fieldNames().at(f), rec.fieldName(f));
        // The declared BOOL makes F a Boolean column.
        QCOMPARE(rs.fieldKind(rs.fieldIndex(u"F")), db::ColumnKind::Boolean);
        int p = 0;
        for (; q.next(); ++p) {
            for (int f = 0; f < rec.count(); ++f) {
                const Value got = rs.valueAt(p, f);
                const Value want = Value::fromVariant(q.value(f));
                // Column 3 is Dt: where the recordset types a value as a date, the driver holds
                // its ISO text, so the two are compared as text.
                if (f == 3 && got.type() == Value::Type::Date) { // a date column's dates are typed
                    QCOMPARE(got.toDate().toString(Qt::ISODate), want.toString());
                    continue;
                }
                // Every other value must match the driver's in both type and content.
                QCOMPARE(int(got.type()), int(want.type()));
                QCOMPARE(got, want);
            }
        }
        QCOMPARE(p, 2600);
        QCOMPARE(rs.recordCount(), 2600);
    }

    // Rows added one after another with different columns set each write only their own.
    void addedRowsWriteTheirOwnColumns() {
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        // E1 sets both Denominazione and Importo, E2 neither, E3 only Denominazione.
        const QList<QList<Value>> rows = {
            {u"E"_s, 1, u"Uno"_s, 3.5}, {u"E"_s, 2, Value(), Value()}, {u"E"_s, 3, u"Tre"_s, Value()}};
        for (const QList<Value>& r : rows) {
            QVERIFY(rs.addNew().ok());
            QVERIFY(rs.setValue(u"GrupOpe", r[0]).ok());
            QVERIFY(rs.setValue(u"Operatore", r[1]).ok());
            // Only the columns with a value are set, so an unset column must stay Null rather than
            // take the previous row's value.
            if (!r[2].isNull())
                QVERIFY(rs.setValue(u"Denominazione", r[2]).ok());
            if (!r[3].isNull())
                QVERIFY(rs.setValue(u"Importo", r[3]).ok());
            QVERIFY(rs.update().ok());
        }
        for (const QList<Value>& r : rows) {
            QCOMPARE(
                fx.conn.scalar(u"SELECT Denominazione FROM Operatori WHERE GrupOpe = 'E' AND Operatore = ?"_s,
                               {r[1]}),
                r[2]);
            QCOMPARE(fx.conn.scalar(u"SELECT Importo FROM Operatori WHERE GrupOpe = 'E' AND Operatore = ?"_s,
                                    {r[1]}),
                     r[3]);
        }
        QVERIFY(rs.requery().ok());
        // The five fixture rows plus the three added.
        QCOMPARE(rs.recordCount(), 8);
    }

    void closingTheConnectionClosesItsRecordsets() {
        Fixture fx;
        Recordset rs(&fx.conn, u"Operatori"_s);
        QVERIFY(rs.open().ok());
        QVERIFY(rs.setFilter(u"GrupOpe='A'"_s).ok());
        // Closing the connection also closes the recordsets opened on it.
        fx.conn.close();
        QVERIFY(!rs.isOpen());
        // While the connection is closed the recordset cannot open, and reports NotOpen.
        QCOMPARE(rs.open().code, ErrorCode::NotOpen);
        // reopen() opens the same file again, after which the recordset can open and apply its
        // kept filter.
        QVERIFY(fx.conn.reopen().ok());
        QVERIFY(rs.open().ok());
        QCOMPARE(rs.recordCount(), 2); // the filter stayed
    }
};

QD_TEST(TestRecordset)

class TestCriteria : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a text, a pattern and whether likeMatch must accept it; * and % match any
    // run, ? and _ match one character, and case and accents are folded.
    void like_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("match");
        QTest::newRow("contains, other case") << u"ROSSI MARIO"_s << u"*ross*"_s << true;
        // CITTÀ matches Città even though the accented letter differs in case.
        QTest::newRow("accented letters fold") << u"Città di Roma"_s << u"*CITTÀ*"_s << true;
        QTest::newRow("one character ?") << u"abc"_s << u"a?c"_s << true;
        QTest::newRow("one character _") << u"abc"_s << u"a_c"_s << true;
        QTest::newRow("? needs a character") << u"ac"_s << u"a?c"_s << false;
        // An empty text still matches a lone *.
        QTest::newRow("star matches empty") << QString() << u"*"_s << true;
        // The first b is followed by X before c, so the match must back up and retry from the next
        // b.
        QTest::newRow("backtracking") << u"aXbXc"_s << u"*b*c"_s << true;
        QTest::newRow("suffix") << u"abcb"_s << u"*b"_s << true;
        // The text ends in d, so the trailing b is missing.
        QTest::newRow("suffix missing") << u"abcbd"_s << u"*b"_s << false;
        // With no wildcard the whole text must match, ignoring case; Romano has extra letters.
        QTest::newRow("exact") << u"Roma"_s << u"roma"_s << true;
        QTest::newRow("prefix only") << u"Romano"_s << u"roma"_s << false;
        // An empty pattern matches nothing, even a one-letter text.
        QTest::newRow("empty pattern") << u"a"_s << QString() << false;
    }
    void like() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, match);
        QCOMPARE(db::detail::likeMatch(text, pattern), match);
    }

    // compareValues returns -1, 0 or 1 for less, equal or greater, and -2 when either side is
    // Null.
    void compare_data() {
        QTest::addColumn<Value>("a");
        QTest::addColumn<Value>("b");
        QTest::addColumn<int>("result");
        QTest::newRow("numbers") << Value(2) << Value(10.5) << -1;
        QTest::newRow("text ignores case") << Value(u"roma"_s) << Value(u"ROMA"_s) << 0;
        // A text against a number compares as a number, so 0001 equals 1.
        QTest::newRow("text code against number") << Value(u"0001"_s) << Value(1) << 0;
        // Two texts compare as text, and '0' sorts before '1'.
        QTest::newRow("text codes stay text") << Value(u"0001"_s) << Value(u"1"_s) << -1;
        // -1 is the stored form of true, so the two compare equal.
        QTest::newRow("yes/no true is -1") << Value(-1) << Value(true) << 0;
        // The Italian text is read day first as 15 January 2020, equal to the date.
        QTest::newRow("date against Italian text")
            << Value(QDate(2020, 1, 15)) << Value(u"15/01/2020"_s) << 0;
        // A Null against a value gives -2 rather than an order.
        QTest::newRow("Null never compares") << Value() << Value(0) << -2;
    }
    void compare() {
        QFETCH(Value, a);
        QFETCH(Value, b);
        QFETCH(int, result);
        QCOMPARE(db::detail::compareValues(a, b), result);
    }
};

QD_TEST(TestCriteria)
#include "tst_recordset.moc"
