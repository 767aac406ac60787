// Recordset throughput on 100,000 rows, beside SQLite's own command-line .import of the same rows.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Row count of the Bench load, also the modulus that scatters the generated names.
constexpr int Rows = 100000;

// One definition serves both sqlite3's import and the program's connection, so both fill a table
// with the same key, types and NOCASE collations.
const QString Ddl =
    u"CREATE TABLE Bench (GrupOpe VARCHAR(1) NOT NULL COLLATE NOCASE, Operatore INTEGER NOT NULL, "
    u"Componente SMALLINT NOT NULL, Denominazione VARCHAR(100) COLLATE NOCASE, Importo DOUBLE, "
    u"Capofila BOOLEAN NOT NULL DEFAULT 0, PRIMARY KEY (GrupOpe, Operatore, Componente))"_s;

// One Bench row as generated; the rows are kept in memory so the CSV and the Recordset load write
// identical values.
struct Riga {
    QString grupOpe;
    int operatore;
    int componente;
    QString denominazione;
    double importo;
    bool capofila;
};

// Row i gets group i%4 and operator i/4, and that pair differs for every i, so the three-column
// key never repeats. The name number (i*7919)%Rows breaks insertion order (i = 1 gives 7919),
// Importo repeats every 1000 rows in steps of 1.25, and every fifth row is capofila.
std::vector<Riga> righe() {
    std::vector<Riga> r;
    r.reserve(Rows);
    static const char16_t* const gruppi[] = {u"A", u"B", u"C", u"D"};
    for (int i = 0; i < Rows; ++i)
        r.push_back({QString::fromUtf16(gruppi[i % 4]), i / 4, i % 7,
                     u"Ente di formazione numero %1 s.r.l."_s.arg((i * 7919) % Rows), (i % 1000) * 1.25,
                     i % 5 == 0});
    return r;
}

// Creates an empty file at path, truncating any earlier one; main ignores the result.
bool makeFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// With a reference rate it also prints this rate as a share of it: 50000 rows/s against an import
// of 200000 rows/s shows 0.25.
void print(const char* what, int rows, qint64 ms, double reference = 0) {
    const double perSecond = ms > 0 ? rows * 1000.0 / double(ms) : 0;
    if (reference > 0)
        std::printf("%-46s %8lld ms %12.0f rows/s  (%.2f of .import)\n", what, ms, perSecond,
                    perSecond / reference);
    else
        std::printf("%-46s %8lld ms %12.0f rows/s\n", what, ms, perSecond);
}

// 100,000 rows of 20 columns, 50 per application: the shape of the course tables.
constexpr int Wide = 100000;

// Bytes handed out by glibc's allocator, small blocks plus mmapped ones; the difference taken
// around an open gives the memory the recordset holds.
qint64 heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

void line(const char* what, qint64 ms, const char* sqliteWhat, qint64 sqliteMs) {
    std::printf("%-46s %8lld ms   SQLite %-30s %6lld ms\n", what, ms, sqliteWhat, sqliteMs);
}

// Times a statement read to the end through the driver, as SQLite's own figure.
qint64 sqliteMs(db::Connection& conn, const QString& sql, const QList<db::Value>& params = {}) {
    QElapsedTimer t;
    t.start();
    QSqlQuery q(conn.database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i).toSql());
    q.exec();
    while (q.next()) {
    }
    return t.elapsed();
}

// Builds and fills the 20-column Wide table, then times Recordset open, sort, filter,
// per-application opens and a count against plain SQL on the same connection; its return value is
// main's exit code.
int wide(db::Connection& conn) {
    db::Status st = conn.execute(
        u"CREATE TABLE Wide (NumDoma INTEGER NOT NULL, Riga INTEGER NOT NULL, GrupOpe VARCHAR(1), "
        u"Operatore INTEGER, Denominazione VARCHAR(100), Indirizzo VARCHAR(100), Comune VARCHAR(50), "
        u"Prov VARCHAR(2), Cap VARCHAR(5), Telefono VARCHAR(20), Email VARCHAR(80), DataInizio DATETEXT, "
        u"DataFine DATETEXT, Importo DOUBLE, Quota DOUBLE, Ore INTEGER, Allievi SMALLINT, Capofila BOOLEAN, "
        u"Note VARCHAR(200), Codice VARCHAR(16), PRIMARY KEY (NumDoma, Riga))"_s);
    {
        // All 100000 inserts share one transaction; the loop stops at the first failed insert and
        // commit is then skipped.
        db::Transaction tr(conn);
        static const char16_t* const comuni[] = {u"ROMA", u"MILANO", u"NAPOLI", u"TORINO", u"BARI"};
        static const char16_t* const prov[] = {u"RM", u"MI", u"NA", u"TO", u"BA"};
        for (int i = 0; i < Wide && st.ok(); ++i) {
            // k scatters the varying columns (i = 1 gives k = 7919), while NumDoma = i/50+1 and
            // Riga = i%50 give each application exactly 50 rows.
            const int k = (i * 7919) % Wide;
            // Start dates spread over 1500 days from 2020-01-01, and each end date is 30 days
            // after its start.
            const QDate inizio = QDate(2020, 1, 1).addDays(k % 1500);
            st = conn.execute(
                u"INSERT INTO Wide VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {i / 50 + 1,
                 i % 50,
                 i % 2 ? u"A"_s : u"B"_s,
                 1000 + i % 300,
                 u"Ente di formazione %1 s.r.l."_s.arg(k),
                 u"Via delle Industrie %1"_s.arg(k % 700),
                 QString::fromUtf16(comuni[i % 5]),
                 QString::fromUtf16(prov[i % 5]),
                 u"%1"_s.arg(10000 + k % 89999),
                 u"06 %1"_s.arg(1000000 + k),
                 u"ente%1@esempio.it"_s.arg(k),
                 inizio,
                 inizio.addDays(30),
                 (k % 1000) * 1.25,
                 (k % 100) * 0.5,
                 40 + k % 200,
                 5 + k % 25,
                 k % 5 == 0,
                 u"Corso %1"_s.arg(k % 50),
                 u"C%1"_s.arg(k, 10, 10, QChar(u'0'))});
        }
        if (st.ok())
            st = tr.commit();
    }
    if (!st.ok()) {
        std::printf("Wide table failed: %s\n", qPrintable(st.text));
        return 1;
    }
    std::printf("\n%d rows x 20 columns, 50 rows per application\n", Wide);

    db::Recordset rs(&conn, u"Wide"_s);
    QElapsedTimer t;
    const qint64 before = heapInUse();
    t.start();
    st = rs.open();
    const qint64 openMs = t.elapsed();
    // Heap growth across the open, divided below by recordCount, gives the memory per row.
    const qint64 heap = heapInUse() - before;
    line("Open the whole table", openMs, "SELECT *", sqliteMs(conn, u"SELECT * FROM Wide"_s));
    std::printf("  memory: %.2f KB per row (%d rows)\n", double(heap) / 1024.0 / rs.recordCount(),
                rs.recordCount());

    // Each figure is read before SQLite's reference runs.
    t.start();
    st = rs.setSort(u"DataInizio, Denominazione"_s);
    const qint64 sortMs = t.elapsed();
    line("Sort on a date and a text", sortMs, "ORDER BY DataInizio, Den.",
         sqliteMs(conn, u"SELECT * FROM Wide ORDER BY DataInizio, Denominazione"_s));
    // The sort is cleared so the filter is timed without it; a failure to clear ends the run with
    // code 1.
    if (!rs.setSort(QString()).ok())
        return 1;
    t.start();
    st = rs.setFilter(db::Filter::ge(u"DataInizio"_s, QDate(2023, 6, 1)));
    const qint64 filterMs = t.elapsed();
    line("Filter on a date", filterMs, "WHERE DataInizio >= ?",
         sqliteMs(conn, u"SELECT * FROM Wide WHERE DataInizio >= ?"_s, {u"2023-06-01"_s}));
    std::printf("  filter keeps %d rows\n", rs.recordCount());
    rs.closeUnfiltered();

    // One application's rows: the whole table read and filtered, as before, or the database's.
    const int numDoma = 1234;
    t.start();
    st = rs.open();
    if (st.ok())
        st = rs.setFilter(db::Filter::eq(u"NumDoma"_s, numDoma));
    // Covers the full open plus the in-memory filter; wholeRows, 50 for one application, is the
    // count the database-side path must reproduce.
    const qint64 wholeMs = t.elapsed();
    const int wholeRows = rs.recordCount();
    rs.closeUnfiltered();
    QElapsedTimer t2;
    t2.start();
    constexpr int Repeats = 100;
    // Each repeat opens a different application (1234 to 1333), so the figure is the mean of 100
    // distinct opens; the check below compares the last one's row count with wholeRows.
    for (int i = 0; i < Repeats && st.ok(); ++i) {
        rs.setSourceFilter(db::Filter::eq(u"NumDoma"_s, numDoma + i));
        st = rs.open();
    }
    const double sourceMs = double(t2.nsecsElapsed()) / 1e6 / Repeats;
    if (!st.ok() || rs.recordCount() != wholeRows) {
        std::printf("One application failed: %s\n", qPrintable(st.text));
        return 1;
    }
    std::printf("%-46s %8lld ms\n", "One application: whole table, then filter", wholeMs);
    // The speed-up is wholeMs over the mean database-side time, printed as 0 when that mean is 0.
    std::printf("%-46s %8.2f ms   (%.0f times faster; SQLite WHERE NumDoma = ?: %lld ms)\n",
                "One application: database-side filter", sourceMs,
                sourceMs > 0 ? double(wholeMs) / sourceMs : 0.0,
                sqliteMs(conn, u"SELECT * FROM Wide WHERE NumDoma = ?"_s, {numDoma}));
    rs.closeUnfiltered();
    db::Status cst;
    t.start();
    // Counts matching rows in the database without opening them; the state left in cst decides the
    // exit code.
    const qint64 n = rs.count(db::Filter::ge(u"DataInizio"_s, QDate(2023, 6, 1)), &cst);
    std::printf("%-46s %8lld ms   (%lld rows)\n", "Count on a date in the database", t.elapsed(), n);
    return cst.ok() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Generated once so the CSV import and the Recordset load use identical data.
    const std::vector<Riga> data = righe();

    // SQLite's own import of the same rows, as CSV, timed in this run.
    double importRate = 0;
    const QString sqlite = QStandardPaths::findExecutable(u"sqlite3"_s);
    if (sqlite.isEmpty()) {
        std::printf("sqlite3 command line not found: no reference figure\n");
    } else {
        const QString csv = dir.filePath(u"bench.csv"_s);
        QFile f(csv);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        for (const Riga& r : data)
            out << r.grupOpe << ',' << r.operatore << ',' << r.componente << ",\"" << r.denominazione << "\","
                << r.importo << ',' << (r.capofila ? -1 : 0) << '\n';
        out.flush();
        f.close();
        const QString importDb = dir.filePath(u"import.db"_s);
        QProcess p;
        QElapsedTimer t;
        t.start();
        // sqlite3 takes its commands from standard input (the DDL, CSV mode, the import and quit),
        // and closing the write channel ends that input; the timing includes starting the process.
        p.start(sqlite, {importDb});
        p.waitForStarted();
        p.write((Ddl + u";\n.mode csv\n.import "_s + csv + u" Bench\n.quit\n"_s).toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(120000);
        const qint64 ms = t.elapsed();
        // importRate, in rows per second, is the reference for every later print; without sqlite3
        // it stays 0 and print leaves the share out.
        importRate = ms > 0 ? Rows * 1000.0 / double(ms) : 0;
        print("sqlite3 .import (CSV, one process)", Rows, ms);
        if (p.exitCode() != 0)
            std::printf("  sqlite3 failed: %s\n", p.readAllStandardError().constData());
    }

    const QString path = dir.filePath(u"bench.db"_s);
    makeFile(path);
    db::Connection conn;
    db::Status st = conn.open(path, db::Connection::Mode::Exclusive);
    if (st.ok())
        st = conn.execute(Ddl);
    if (!st.ok()) {
        std::printf("cannot prepare the database: %s\n", qPrintable(st.text));
        return 1;
    }

    db::Recordset rs(&conn, u"Bench"_s);
    QElapsedTimer t;
    {
        // The clock starts before the transaction and the open, so both count in the AddNew/Update
        // time.
        t.start();
        db::Transaction tr(conn);
        st = rs.open();
        // Field indexes are looked up once, outside the loop.
        const int fGrup = rs.fieldIndex(u"GrupOpe");
        const int fOper = rs.fieldIndex(u"Operatore");
        const int fComp = rs.fieldIndex(u"Componente");
        const int fDen = rs.fieldIndex(u"Denominazione");
        const int fImp = rs.fieldIndex(u"Importo");
        const int fCap = rs.fieldIndex(u"Capofila");
        for (const Riga& r : data) {
            if (!st.ok())
                break;
            // Each step runs only if the previous one succeeded; the first failure breaks the loop
            // and skips the commit.
            st = rs.addNew();
            if (st.ok())
                st = rs.setValue(fGrup, r.grupOpe);
            if (st.ok())
                st = rs.setValue(fOper, r.operatore);
            if (st.ok())
                st = rs.setValue(fComp, r.componente);
            if (st.ok())
                st = rs.setValue(fDen, r.denominazione);
            if (st.ok())
                st = rs.setValue(fImp, r.importo);
            if (st.ok())
                st = rs.setValue(fCap, r.capofila);
            if (st.ok())
                st = rs.update();
        }
        if (st.ok())
            st = tr.commit();
    }
    if (!st.ok()) {
        std::printf("AddNew/Update failed: %s\n", qPrintable(st.text));
        return 1;
    }
    print("AddNew/Update, one transaction", Rows, t.elapsed(), importRate);

    {
        t.start();
        db::Transaction tr(conn);
        // Walks the rows loaded above, adding 1 to each Importo and updating by key, all in one
        // transaction.
        rs.setUpdateCriteria(db::Recordset::UpdateCriteria::KeyOnly);
        const int fImp = rs.fieldIndex(u"Importo");
        st = rs.moveFirst();
        while (st.ok() && !rs.eof()) {
            st = rs.setValue(fImp, rs.value(fImp).toDouble() + 1);
            if (st.ok())
                st = rs.update();
            if (st.ok())
                st = rs.moveNext();
        }
        if (st.ok())
            st = tr.commit();
    }
    if (!st.ok()) {
        std::printf("Update failed: %s\n", qPrintable(st.text));
        return 1;
    }
    print("Edit/Update by key, one transaction", Rows, t.elapsed(), importRate);

    t.start();
    // Reopens from the table name, so the time covers reading all 100000 rows back.
    st = rs.open(u"Bench"_s);
    const qint64 openMs = t.elapsed();
    print("Open (read every row)", rs.recordCount(), openMs, importRate);
    t.start();
    st = rs.setFilter(u"GrupOpe='B' AND Operatore >= 1000 OR Denominazione LIKE '*numero 99*'"_s);
    const qint64 filterMs = t.elapsed();
    std::printf("  filter keeps %d rows\n", rs.recordCount());
    // The rate is computed over all Rows examined, not over the rows the filter keeps.
    print("Filter (rows examined)", Rows, filterMs, importRate);
    if (!rs.setFilter(QString()).ok())
        return 1;
    t.start();
    st = rs.setSort(u"Capofila desc, Denominazione, Operatore"_s);
    print("Sort (two keys and a yes/no)", Rows, t.elapsed(), importRate);
    if (!st.ok()) {
        std::printf("Open/filter/sort failed: %s\n", qPrintable(st.text));
        return 1;
    }
    rs.close();
    // The Wide part's result becomes the exit code.
    return wide(conn);
}
