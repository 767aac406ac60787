// Start-up of a ready program folder whose database holds 5,000 applications: time from process
// start to the main window shown (after its first activation), over several runs.
#include "TestDb.h"
#include "core/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

// Fills the test database with 50 operators and 5,000 applications, writes the INI the program
// reads, then starts the program seven times. Each run is timed until the line that reports the
// shown main window.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int domande = 5000;
    const int giri = 7;
    // The default looks for the program relative to this benchmark's own folder; a first argument
    // replaces that path.
    QString programma = QDir(QCoreApplication::applicationDirPath()).filePath(u"../../prog/qd58vrel"_s);
    if (argc > 1)
        programma = QString::fromLocal8Bit(argv[1]);
    if (!QFile::exists(programma)) {
        std::fprintf(stderr, "program not found: %s\n", qPrintable(programma));
        return 1;
    }

    testsupport::TestDb db;
    if (!db.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return 1;
    }
    {
        QSqlDatabase d = db.database();
        // One transaction around the 5,050 inserts, so they commit once instead of row by row.
        d.transaction();
        for (int o = 1; o <= 50; ++o)
            db.insert(u"CorsiOper"_s, {{u"GrupOpe"_s, u"A"_s},
                                       {u"Operatore"_s, o},
                                       {u"Denominazione"_s, u"OPERATORE "_s + QString::number(o)}});
        // NumDoma runs from 1001 to 6000, and operators cycle through 1 + i % 50: i = 49 gives 50,
        // i = 50 gives 1. The name always matches the operator's row above.
        for (int i = 1; i <= domande; ++i)
            db.insert(u"Domande"_s, {{u"NumDoma"_s, 1000 + i},
                                     {u"GrupOpe"_s, u"A"_s},
                                     {u"Operatore"_s, 1 + i % 50},
                                     {u"DenominazioneOP"_s, u"OPERATORE "_s + QString::number(1 + i % 50)},
                                     {u"Prov"_s, u"001"_s},
                                     {u"Domanda"_s, i}});
        d.commit();
    }
    const QDir cartella(db.folder());
    core::IniFile ini(db.folder());
    // The INI sets a stand-alone client on SQLite and points BaseDati at the test database file.
    ini.setNomeFile(cartella.filePath(u"QD58VREL.INI"_s));
    ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
    ini.scrivi(u"Installazione"_s, u"Versione"_s, u"CLIENT"_s);
    ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
    ini.scrivi(u"BaseDati"_s, u"Database"_s, db.path());
    ini.scrivi(u"BaseDati"_s, u"NFileDB"_s, u"QD58VREL.db"_s);
    // With many applications the register opens over the main window at its first activation:
    // the figure is taken when it is shown.
    ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"1001"_s);
    ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"help/indice.html"_s);
    ini.scrivi(u"CONNESSIONE"_s, u"NREG"_s, u"https://127.0.0.1:8443/servizi/nreg.asp"_s);
    cartella.mkpath(u"help"_s);
    // Creates the page that FILEHELP names, so the help setting points at an existing file.
    QFile h(cartella.filePath(u"help/indice.html"_s));
    h.open(QIODevice::WriteOnly);
    h.write("<html></html>");
    h.close();

    QList<qint64> esterni;
    QList<qint64> interni;
    // Captures the program's own millisecond figure from its "QD58VREL main ... N ms" line; this
    // is the inside-the-program time.
    static const QRegularExpression riga(u"QD58VREL main \".*\" (\\d+) ms"_s);
    for (int g = 0; g < giri; ++g) {
        QProcess p;
        // Each run gets the offscreen platform, the test folder, a user INI path inside it and
        // QD58VREL_SCHERMATA set to "-".
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"QD58VREL_CARTELLA"_s, db.folder());
        env.insert(u"QD58VREL_UTENTE"_s, cartella.filePath(u"utente.ini"_s));
        env.insert(u"QD58VREL_SCHERMATA"_s, u"-"_s);
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(programma, {});
        qint64 mostrata = -1;
        QByteArray out;
        // Reads until the process has ended and its output is drained. waitForReadyRead returns as
        // soon as data arrives, so mostrata is taken on the first pass that sees a " ms" line end.
        // The loop stops after 60 s regardless.
        while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
            if (mostrata < 0 && out.contains(" ms\n"))
                mostrata = t.elapsed();
            if (t.elapsed() > 60000)
                break;
        }
        // Waits up to 10 more seconds for the process to exit, so its full output can be matched
        // below.
        p.waitForFinished(10000);
        const auto m = riga.match(QString::fromUtf8(out));
        // A run fails unless the outside timestamp was taken and the program's own line matched.
        if (mostrata < 0 || !m.hasMatch()) {
            std::fprintf(stderr, "run %d: main window not reached\n%s\n%s\n", g, out.constData(),
                         p.readAllStandardError().constData());
            return 1;
        }
        esterni << mostrata;
        interni << m.captured(1).toLongLong();
    }
    // Sorts a copy and takes the middle value: with 7 runs this is index 3.
    auto mediana = [](QList<qint64> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("start-up with %d applications, %d runs\n", domande, giri);
    std::printf("  process start -> main window shown: median %lld ms, best %lld ms, worst %lld ms\n",
                mediana(esterni), *std::min_element(esterni.begin(), esterni.end()),
                *std::max_element(esterni.begin(), esterni.end()));
    std::printf("  inside the program (from main()): median %lld ms\n", mediana(interni));
    return 0;
}
