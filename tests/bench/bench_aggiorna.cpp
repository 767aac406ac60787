// Runs the database update on a full bundle of 30,000 operators and 30,000 seats through the
// program's driver (safety copy, registry loaders, correspondence seats, applications, projects)
// and prints rows per second beside the sqlite3 command line's .import of the same rows.
#include "ScriptedUi.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "data/Schema.h"
#include "import/mdAggiornaDB.h"
#include "platform/files/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Wraps each field in '#' and joins them with commas, the record form of the .tx1 files: {"D","1"}
// becomes #D#,#1#.
QString campi(const QStringList& c) {
    QStringList q;
    for (const QString& x : c)
        q << u'#' + x + u'#';
    return q.join(u',');
}

// CSV for sqlite3: each field goes in double quotes with inner quotes doubled, so a"b becomes
// "a""b".
QString csv(const QStringList& c) {
    QStringList q;
    for (const QString& x : c)
        q << u'"' + QString(x).replace(u'"', u"\"\""_s) + u'"';
    return q.join(u',');
}

// The rate is rows*1000/ms, and a 0 ms run prints 0 instead of dividing by zero: 60000 rows in
// 1500 ms prints 40000 righe/s.
void stampa(const char* cosa, qint64 righe, qint64 ms) {
    std::printf("%-48s %8lld righe %8lld ms %12.0f righe/s\n", cosa, static_cast<long long>(righe),
                static_cast<long long>(ms), ms > 0 ? righe * 1000.0 / ms : 0.0);
}

// sqlite3's .import of the CSV files (with a header line) into new tables of a fresh database.
qint64 importSqlite(const QString& cartella, const QStringList& csvFiles) {
    // The database is removed first so every run imports into new tables, one per CSV, named t_
    // plus the file's base name (t_oper, t_compo), with columns named by each file's header line.
    const QString path = QDir(cartella).filePath(u"sqlite.db"_s);
    QFile::remove(path);
    QStringList argomenti{path, u".mode csv"_s};
    for (const QString& f : csvFiles)
        argomenti << u".import "_s + f + u" t_"_s + QFileInfo(f).baseName();
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(u"sqlite3"_s, argomenti);
    // Waits up to ten minutes; a timeout, a missing sqlite3 or a non-zero exit returns -1, which
    // main takes as no reference figure.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::printf("sqlite3 non disponibile o fallito: %s\n",
                    p.readAllStandardError().left(300).constData());
        return -1;
    }
    return t.elapsed();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // BENCH_KEEP keeps the folder, with a copy of the database after each run, for comparing results.
    const bool tieni = !qEnvironmentVariableIsEmpty("BENCH_KEEP");
    dir.setAutoRemove(!tieni);
    const QString dbPath = dir.filePath(u"QD58VREL.db"_s);
    if (!data::schema::createEmptyDatabase(dbPath))
        return 1;
    core::IniFile ini;
    ini.setNomeFile(dir.filePath(u"QD58VREL.INI"_s));
    // The INI describes a stand-alone SQLite installation on the empty database just made; servizi
    // carries it, the scripted UI and DE into Inizializza.
    ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
    ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
    ini.scrivi(u"BaseDati"_s, u"Database"_s, dbPath);
    ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"QD58VREL.INI"_s);
    ini.scrivi(u"CONNESSIONE"_s, u"NREG"_s, u"https://server.example/nreg.asp"_s);
    testsupport::ScriptedUi ui;
    data::DE de;
    core::AppState stato;
    stato.TipoInstallazione = u"StandAlone"_s;
    core::Services servizi;
    servizi.ui = &ui;
    servizi.FileINI = &ini;
    servizi.de = &de;
    if (!data::Inizializza(stato, servizi))
        return 1;

    const int n = 30000;
    // Each CSV list starts with a header line of short column names, and only the first 5 operator
    // fields and first 8 seat fields go into the CSV, so the reference imports fewer columns than
    // the update reads.
    QStringList oper, compo, operCsv{u"g,o,d,t,c"_s}, compoCsv{u"g,o,c,t,d,cc,cap,i"_s};
    for (int i = 0; i < n; ++i) {
        // Operator codes run from 10000 to 39999, one per row, and each seat row carries its
        // operator's code, so seats and operators pair one to one.
        const QString op = QString::number(10000 + i);
        const QStringList o{u"D"_s,
                            op,
                            u"Operatore %1 S.r.l."_s.arg(i),
                            u"PR"_s,
                            u"CF%1"_s.arg(i),
                            u"Nome"_s,
                            u"Comune"_s,
                            u"OV"_s,
                            u"01011970"_s,
                            u"OV"_s,
                            u"123"_s,
                            u"1999"_s,
                            u"2"_s,
                            u"PI%1"_s.arg(i)};
        oper << campi(o);
        operCsv << csv(o.mid(0, 5));
        const QStringList c{u"D"_s,
                            op,
                            u"1"_s,
                            u"SL"_s,
                            u"Sede %1"_s.arg(i),
                            u"900001"_s,
                            u"12100"_s,
                            u"Via %1"_s.arg(i),
                            u"0123"_s,
                            u"0123/456789"_s,
                            u"0123"_s,
                            u"0123/456790"_s,
                            u"0"_s,
                            u""_s,
                            u""_s,
                            u"851"_s};
        compo << campi(c);
        compoCsv << csv(c.mid(0, 8));
    }
    files::writeLines(dir.filePath(u"oper.csv"_s), operCsv);
    files::writeLines(dir.filePath(u"compo.csv"_s), compoCsv);
    // QD_SOURCE_DIR overrides the source root; otherwise it is two folders above this file, and
    // its demo/anagrafe folder supplies the Macrocorsi, Progetti and Partner files copied in
    // before each run.
    const QString sorgenti = qEnvironmentVariable(
        "QD_SOURCE_DIR", QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../.."));
    const QDir demo(QDir(sorgenti).filePath(u"demo/anagrafe"_s));

    int giri = 0;
    // The first run adds every row, the second finds every key and refreshes it.
    for (const char* giro :
         {"aggiornamento completo, righe nuove", "aggiornamento completo, righe esistenti"}) {
        // All input files are rewritten before each run, so both runs start from identical files.
        files::writeLines(dir.filePath(u"oper.tx1"_s), oper);
        files::writeLines(dir.filePath(u"compo.tx1"_s), compo);
        for (const QString& f :
             demo.entryList({u"Macrocorsi*"_s, u"Progetti*"_s, u"Partner*"_s}, QDir::Files)) {
            QFile::remove(dir.filePath(f));
            QFile::copy(demo.filePath(f), dir.filePath(f));
        }
        QElapsedTimer t;
        t.start();
        const import::EsitoAggiornamento esito =
            import::AvviaAggiornamentoBaseDati(stato, servizi, u"QD58VREL ***SERVER***"_s);
        const qint64 ms = t.elapsed();
        if (esito != import::EsitoAggiornamento::Riuscito) {
            std::printf("aggiornamento non riuscito:\n%s\n", qPrintable(ui.shownTexts().join(u"\n"_s)));
            return 1;
        }
        // Rows counted are operators plus seats: 2 × 30000 = 60000.
        stampa(giro, 2 * qint64(n), ms);
        if (tieni) {
            // Copies are numbered by run: QD58VREL.db.giro1, then QD58VREL.db.giro2.
            const QString copia = dbPath + u".giro"_s + QString::number(++giri);
            QFile::remove(copia);
            QFile::copy(dbPath, copia);
            std::printf("copia della base dati: %s\n", qPrintable(copia));
        }
    }
    const qint64 msSqlite =
        importSqlite(dir.path(), {dir.filePath(u"oper.csv"_s), dir.filePath(u"compo.csv"_s)});
    // A -1 means sqlite3 failed, and its line is left out.
    if (msSqlite >= 0)
        stampa("sqlite3 .import delle stesse righe", 2 * qint64(n), msSqlite);
    return 0;
}
