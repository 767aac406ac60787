// Recordset throughput on 100,000 rows, beside SQLite's own command-line .import of the same rows.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 100000;

const QString Ddl =
    u"CREATE TABLE Bench (GrupOpe VARCHAR(1) NOT NULL COLLATE NOCASE, Operatore INTEGER NOT NULL, "
    u"Componente SMALLINT NOT NULL, Denominazione VARCHAR(100) COLLATE NOCASE, Importo DOUBLE, "
    u"Capofila BOOLEAN NOT NULL DEFAULT 0, PRIMARY KEY (GrupOpe, Operatore, Componente))"_s;

struct Riga {
    QString grupOpe;
    int operatore;
    int componente;
    QString denominazione;
    double importo;
    bool capofila;
};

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

bool makeFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

void print(const char* what, int rows, qint64 ms, double reference = 0) {
    const double perSecond = ms > 0 ? rows * 1000.0 / double(ms) : 0;
    if (reference > 0)
        std::printf("%-46s %8lld ms %12.0f rows/s  (%.2f of .import)\n", what, ms, perSecond,
                    perSecond / reference);
    else
        std::printf("%-46s %8lld ms %12.0f rows/s\n", what, ms, perSecond);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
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
        p.start(sqlite, {importDb});
        p.waitForStarted();
        p.write((Ddl + u";\n.mode csv\n.import "_s + csv + u" Bench\n.quit\n"_s).toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(120000);
        const qint64 ms = t.elapsed();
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
        t.start();
        db::Transaction tr(conn);
        st = rs.open();
        const int fGrup = rs.fieldIndex(u"GrupOpe");
        const int fOper = rs.fieldIndex(u"Operatore");
        const int fComp = rs.fieldIndex(u"Componente");
        const int fDen = rs.fieldIndex(u"Denominazione");
        const int fImp = rs.fieldIndex(u"Importo");
        const int fCap = rs.fieldIndex(u"Capofila");
        for (const Riga& r : data) {
            if (!st.ok())
                break;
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
    st = rs.open(u"Bench"_s);
    const qint64 openMs = t.elapsed();
    print("Open (read every row)", rs.recordCount(), openMs, importRate);
    t.start();
    st = rs.setFilter(u"GrupOpe='B' AND Operatore >= 1000 OR Denominazione LIKE '*numero 99*'"_s);
    const qint64 filterMs = t.elapsed();
    std::printf("  filter keeps %d rows\n", rs.recordCount());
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
    return 0;
}
