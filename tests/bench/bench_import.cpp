// Loads a 200,000-line reference table and a 50,000-operator registry through the program's
// loaders and prints lines per second beside the sqlite3 command line's .import of the same rows.
#include "ScriptedUi.h"
#include "core/AppState.h"
#include "data/Schema.h"
#include "import/Anagrafe.h"
#include "import/TabelleDecodifica.h"
#include "platform/db/Connection.h"
#include "platform/files/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Wraps each field in '#' and joins them with commas, the record form of the loader's text files.
QString campi(const QStringList& c) {
    QStringList q;
    for (const QString& x : c)
        q << u'#' + x + u'#';
    return q.join(u',');
}

// Each field is quoted, with inner double quotes doubled, for sqlite3's CSV mode.
QString csv(const QStringList& c) {
    QStringList q;
    for (const QString& x : c)
        q << u'"' + QString(x).replace(u'"', u"\"\""_s) + u'"';
    return q.join(u',');
}

// Elapsed time and processor time (user and system) of a run, in milliseconds. On a machine
// shared with other work the processor time is the steadier measure of the two.
struct Tempo {
    // -1 marks a measure not yet taken, which tieniMigliore replaces with the first run's value.
    qint64 ms = -1;
    qint64 cpu = -1;
};

// Processor time of this process, where the loaders run.
qint64 cpuProcesso() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// User plus system time of children already waited for; the difference around one sqlite3 run
// gives that run's cost.
qint64 cpuFigli() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return (qint64(r.ru_utime.tv_sec) + r.ru_stime.tv_sec) * 1000 +
           (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
}

// Keeps the smaller elapsed and the smaller processor time separately, so best can mix runs: runs
// of 900/700 ms and 800/750 ms give 800/700.
void tieniMigliore(Tempo& best, const Tempo& t) {
    if (best.ms < 0 || t.ms < best.ms)
        best.ms = t.ms;
    if (best.cpu < 0 || t.cpu < best.cpu)
        best.cpu = t.cpu;
}

// The rate uses elapsed time and is 0 when a run took under a millisecond.
void stampa(const char* cosa, qint64 righe, const Tempo& t) {
    std::printf("%-44s %8lld righe %6lld ms %10.0f righe/s (cpu %6lld ms)\n", cosa,
                static_cast<long long>(righe), static_cast<long long>(t.ms),
                t.ms > 0 ? righe * 1000.0 / t.ms : 0.0, static_cast<long long>(t.cpu));
}

// The loader's speed as a share of sqlite3's on the same rows (time of sqlite3 / time of the loader).
void rapporto(const char* cosa, const Tempo& loader, const Tempo& sqlite) {
    // Printed only when all four figures are positive, which also leaves it out after
    // importSqlite's -1 default; 0.50 means the loader took twice sqlite3's time.
    if (loader.ms > 0 && sqlite.ms > 0 && loader.cpu > 0 && sqlite.cpu > 0)
        std::printf("%-44s %.2f della velocità di sqlite3 .import (tempo di cpu: %.2f)\n", cosa,
                    double(sqlite.ms) / double(loader.ms), double(sqlite.cpu) / double(loader.cpu));
}

// Times sqlite3's own .import of a CSV file into a fresh database made from the schema; the best
// of three runs, as for the loaders, so that a busy machine weighs on both sides alike.
Tempo importSqlite(const QString& cartella, const QString& nomeDb, const QString& csvFile,
                   const QString& tabella) {
    Tempo best;
    for (int giro = 0; giro < 3; ++giro) {
        // The database is rebuilt from the schema on every run, so .import adds the rows to an
        // empty table that already has the program's columns, and the CSV needs no header line.
        const QString path = QDir(cartella).filePath(nomeDb);
        QFile::remove(path);
        if (!data::schema::createEmptyDatabase(path))
            return {};
        QProcess p;
        QElapsedTimer t;
        const qint64 cpu = cpuFigli();
        t.start();
        p.start(u"sqlite3"_s, {path, u".mode csv"_s, u".import "_s + csvFile + u' ' + tabella});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::printf("sqlite3 non disponibile o fallito: %s\n",
                        p.readAllStandardError().left(300).constData());
            // A failure returns a default Tempo, -1 in both fields.
            return {};
        }
        tieniMigliore(best, {t.elapsed(), cpuFigli() - cpu});
    }
    return best;
}

// The best of three runs of a load; prima() puts the tables back as they were before each run.
Tempo migliore(const std::function<void()>& prima, const std::function<void()>& carica) {
    Tempo best;
    for (int giro = 0; giro < 3; ++giro) {
        // prima runs before the clocks start, so its cost stays out of the figures.
        prima();
        QElapsedTimer t;
        const qint64 cpu = cpuProcesso();
        t.start();
        carica();
        tieniMigliore(best, {t.elapsed(), cpuProcesso() - cpu});
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP"));
    const QString dbPath = dir.filePath(u"QD58VREL.db"_s);
    if (!data::schema::createEmptyDatabase(dbPath))
        return 1;
    // As a stand-alone installation opens it.
    db::Connection conn;
    if (const db::Status st = conn.open(dbPath, db::Connection::Mode::Exclusive); !st.ok()) {
        std::printf("%s\n", qPrintable(st.text));
        return 1;
    }

    testsupport::ScriptedUi ui;
    core::AppState stato;
    stato.PercorsoProgramma = dir.path() + u'/';
    import::Contesto ctx;
    ctx.conn = &conn;
    ctx.ui = &ui;
    ctx.stato = &stato;

    // Reference table: 200,000 municipalities.
    const int nComuni = 200000;
    {
        // The text file opens with the INSTALLAZIONE line and then one '#'-quoted record per
        // municipality; the CSV holds the same six fields without that line.
        QStringList righe{u"INSTALLAZIONE"_s};
        QStringList righeCsv;
        for (int i = 0; i < nComuni; ++i) {
            const QStringList c{QString::number(100000 + i),
                                u"Comune numero %1"_s.arg(i),
                                u"ORV"_s,
                                QString::number(10000 + i % 90000),
                                u"nota"_s,
                                u""_s};
            righe << campi(c);
            righeCsv << csv(c);
        }
        files::writeLines(dir.filePath(u"Comuni.txt"_s), righe);
        files::writeLines(dir.filePath(u"Comuni.csv"_s), righeCsv);
    }
    import::TabellaDecodifica comuni;
    // Picks the Comuni entry from the loader's table list; if several matched, the last one would
    // win.
    for (const auto& t : import::tabelleDecodifica())
        if (t.tabella == u"Comuni"_s)
            comuni = t;
    const QString fileComuni = dir.filePath(u"Comuni.txt"_s);
    import::ModoTabelle modo = import::ModoTabelle::Installa;
    // prima does nothing here, so runs 2 and 3 load into a table that still holds the rows of run
    // 1.
    const Tempo msComuni =
        migliore([] {}, [&] { import::CaricaTabellaDecodifica(ctx, fileComuni, comuni, modo); });
    stampa("Comuni.txt, installazione (loader)", nComuni, msComuni);
    {
        // Only the first line changes, to AGGIORNAMENTO, so the second timing loads the same rows
        // into the filled table by key.
        QStringList righe = *files::readLines(fileComuni);
        righe[0] = u"AGGIORNAMENTO"_s;
        files::writeLines(fileComuni, righe);
    }
    stampa("Comuni.txt, aggiornamento per chiave (loader)", nComuni,
           migliore([] {}, [&] { import::CaricaTabellaDecodifica(ctx, fileComuni, comuni, modo); }));
    const Tempo msComuniSqlite =
        importSqlite(dir.path(), u"sqlite_comuni.db"_s, dir.filePath(u"Comuni.csv"_s), u"Comuni"_s);
    stampa("Comuni.csv, sqlite3 .import", nComuni, msComuniSqlite);
    rapporto("Comuni.txt, installazione:", msComuni, msComuniSqlite);

    // Registry: 50,000 operators.
    const int nOper = 50000;
    {
        QStringList righe;
        QStringList righeCsv;
        for (int i = 1; i <= nOper; ++i) {
            righe << campi({u"D"_s, QString::number(i), u"Ente di formazione %1"_s.arg(i), u"PR"_s,
                            u"CF"_s + QString::number(i).rightJustified(9, u'0'), u"Mario Rossi"_s,
                            u"Orvelia"_s, u"OV"_s, u"01011970"_s, u"OV"_s, u"123456"_s, u"1990"_s, u"2"_s,
                            u"0123456789"_s});
            // The CSV row has 25 fields laid out for the CorsiOper table's columns, with the date
            // split in three and blank columns between, while the .tx1 record has 14 fields in the
            // loader's order.
            righeCsv << csv({u"D"_s,
                             QString::number(i),
                             u"Ente di formazione %1"_s.arg(i),
                             u"PR"_s,
                             u"CF"_s + QString::number(i).rightJustified(9, u'0'),
                             u"0"_s,
                             u"Mario Rossi"_s,
                             u"Orvelia"_s,
                             u"OV"_s,
                             u"01"_s,
                             u"01"_s,
                             u"1970"_s,
                             u""_s,
                             u""_s,
                             u""_s,
                             u""_s,
                             u""_s,
                             u""_s,
                             u""_s,
                             u""_s,
                             u"OV"_s,
                             u"123456"_s,
                             u"1990"_s,
                             u"2"_s,
                             u"0123456789"_s});
        }
        files::writeLines(dir.filePath(u"oper.tx1"_s), righe);
        files::writeLines(dir.filePath(u"oper.csv"_s), righeCsv);
    }
    const QString fileOper = dir.filePath(u"oper.tx1"_s);
    // Empties CorsiOper and PromotoriSostenitori_Oper before each install run; a failed delete is
    // printed and the run goes on.
    const auto svuota = [&] {
        for (const QString& t : {u"CorsiOper"_s, u"PromotoriSostenitori_Oper"_s})
            if (const db::Status st = conn.execute(u"DELETE FROM "_s + t); !st.ok())
                std::printf("%s\n", qPrintable(st.text));
    };
    const Tempo msOper = migliore(svuota, [&] { import::InstallaCorsiOper(ctx, fileOper, u"CorsiOper"_s); });
    stampa("oper.tx1, installazione (+ copia parti)", nOper, msOper);
    // The update runs start from the rows the last install run left in the table.
    stampa("oper.tx1, aggiornamento (+ copia parti)", nOper,
           migliore([] {}, [&] { import::AggCorsiOper(ctx, fileOper, u"CorsiOper"_s); }));
    const Tempo msOperSqlite =
        importSqlite(dir.path(), u"sqlite_oper.db"_s, dir.filePath(u"oper.csv"_s), u"CorsiOper"_s);
    stampa("oper.csv, sqlite3 .import", nOper, msOperSqlite);
    rapporto("oper.tx1, installazione:", msOper, msOperSqlite);

    // The scripted UI records every box it is shown; any that appeared during the loads is
    // printed, and the exit code stays 0.
    if (!ui.shownBoxes().isEmpty())
        std::printf("messaggi inattesi: %s\n", qPrintable(ui.shownTexts().join(u" | "_s)));
    conn.close();
    return 0;
}
