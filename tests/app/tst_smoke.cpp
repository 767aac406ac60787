/*
 * Starts the built program offscreen, and runs the bash script that fixes a copied clone's
 * settings, against temporary program folders, then checks the results on disk. preparaCartella
 * fills a folder from the source tree named by QD_SOURCE_DIR and writes the installation and
 * database keys into its settings. avvia runs the program with environment variables naming the
 * folder, the per-user file and the screenshot path. correggiClone runs clone-ini.sh on a folder.
 * Tests that start the program skip when it is not found under QD_PROGRAM_DIR. The lock tests hold
 * a program-style write with ScritturaFerma and check that the script waits for it.
 */
#include "ScritturaFerma.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "core/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A child process is waited for up to this, far beyond what a loaded machine needs.
constexpr int AttesaProcessoMs = 120000;

// Reads the variable on each call; if it is unset, QDir of an empty string is the current
// directory.
QDir sorgenti() {
    return QDir(qEnvironmentVariable("QD_SOURCE_DIR"));
}

// A ready program folder whose settings name the given database (application 101 selected).
bool preparaCartella(const QDir& cartella, const QString& database) {
    // QFile::copy does not overwrite, so the folder must not already hold a settings file.
    const QString nome = cartella.filePath(u"QD58VREL.INI"_s);
    if (!QFile::copy(sorgenti().filePath(u"dist/QD58VREL.INI"_s), nome))
        return false;
    // Gives the owner read and write access, so IniFile can rewrite the copy whatever the source
    // file's permissions are.
    QFile::setPermissions(nome, QFile::ReadOwner | QFile::WriteOwner);
    core::IniFile ini(cartella.path());
    ini.setNomeFile(nome);
    // && stops at the first write that fails, and the whole function then returns false.
    const bool scritte = ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s) &&
                         ini.scrivi(u"Installazione"_s, u"Versione"_s, u"SERVER"_s) &&
                         ini.scrivi(u"BaseDati"_s, u"Database"_s, database) &&
                         ini.scrivi(u"BaseDati"_s, u"NFileDB"_s, u"QD58VREL.db"_s) &&
                         ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"101"_s);
    return scritte && cartella.mkpath(u"help"_s) &&
           QFile::copy(sorgenti().filePath(u"help/indice.html"_s), cartella.filePath(u"help/indice.html"_s));
}

// Starts the real program offscreen in the folder; it saves its main window as png and ends.
bool avvia(const QString& programma, const QDir& cartella, const QString& png, QString& out) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program build and save its window with no display.
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"QD58VREL_CARTELLA"_s, cartella.path());
    env.insert(u"QD58VREL_UTENTE"_s, cartella.filePath(u"utente.ini"_s));
    env.insert(u"QD58VREL_SCHERMATA"_s, png);
    p.setProcessEnvironment(env);
    p.start(programma, {});
    // On timeout it returns false; the QProcess destructor then ends the child.
    if (!p.waitForFinished(AttesaProcessoMs))
        return false;
    // Only standard output is kept; the check looks for the main-window line the program prints
    // there.
    out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           out.contains(u"QD58VREL main \"QD58VREL - Ver. "_s);
}

// The start script's settings fix for a copied clone; its terminal output in out.
bool correggiClone(const QString& prog, QString& out) {
    QProcess p;
    p.start(u"bash"_s, {sorgenti().filePath(u"tools/scripts/clone-ini.sh"_s), prog});
    if (!p.waitForFinished(AttesaProcessoMs))
        return false;
    // Both streams are joined, so altriPercorsiRestano's check for empty output covers errors too.
    out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray contenuto(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Recursive copy that includes hidden entries. It stops at the first failure, and a target file
// that already exists fails because QFile::copy does not overwrite.
bool copiaCartella(const QDir& da, const QDir& a) {
    if (!a.mkpath(u"."_s))
        return false;
    const auto voci = da.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& v : voci) {
        const bool ok = v.isDir() ? copiaCartella(QDir(v.filePath()), QDir(a.filePath(v.fileName())))
                                  : QFile::copy(v.filePath(), a.filePath(v.fileName()));
        if (!ok)
            return false;
    }
    return true;
}

// The connection name includes the file, so it does not clash with other connections. The inner
// block destroys the database handle and the query before removeDatabase, which needs them gone.
// The result is empty if the file does not open or has no row 101.
QString denominazione(const QString& file) {
    const QString nome = u"lettura-"_s + file;
    QString valore;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, nome);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(u"SELECT DenominazioneOP FROM Domande WHERE NumDoma = 101"_s, db);
            if (q.next())
                valore = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return valore;
}

} // namespace

class TestSmoke : public QObject {
    Q_OBJECT
private slots:
    // The real program, started offscreen in a ready program folder, reaches its main window.
    void finestraPrincipale() {
        const QString programma = QDir(qEnvironmentVariable("QD_PROGRAM_DIR")).filePath(u"qd58vrel"_s);
        if (!QFile::exists(programma))
            QSKIP("the program is not built");
        testsupport::TestDb db;
        QVERIFY(db.isValid());
        // Adds application 101, the one preparaCartella writes as NumDoma, so the program has an
        // application to select.
        QVERIFY(db.insert(
            u"CorsiOper"_s,
            {{u"GrupOpe"_s, u"A"_s}, {u"Operatore"_s, 7}, {u"Denominazione"_s, u"FORMAZIONE EUROPA SRL"_s}}));
        QVERIFY(db.insert(u"Domande"_s, {{u"NumDoma"_s, 101},
                                         {u"GrupOpe"_s, u"A"_s},
                                         {u"Operatore"_s, 7},
                                         {u"DenominazioneOP"_s, u"FORMAZIONE EUROPA SRL"_s},
                                         {u"Domanda"_s, 1}}));
        // The settings point at the test database inside its own folder.
        const QDir cartella(db.folder());
        QVERIFY(preparaCartella(cartella, db.path()));

        // The old screenshot is removed first, so an image left from an earlier run cannot pass.
        const QString png = QDir(qEnvironmentVariable("QD_BINARY_DIR")).filePath(u"smoke_main.png"_s);
        QFile::remove(png);
        QString out;
        QVERIFY(avvia(programma, cartella, png, out));
        // The "SERVER" version written by preparaCartella must appear in the printed title.
        QVERIFY2(out.contains(u" ***SERVER***\""_s), qPrintable(out));
        const QImage img(png);
        QVERIFY(!img.isNull());
        QVERIFY(img.width() > 600 && img.height() > 400);
        // The exit of a SERVER took its rotating copy.
        QVERIFY(cartella.exists(u"backup.001"_s));
    }

    // A clone copied with its build folder keeps the first clone's settings, which name that clone's
    // database: the start script points them at the copy's own, and the program opens that one.
    void cloneCopiatoApreLaPropriaBaseDati() {
        const QString programma = QDir(qEnvironmentVariable("QD_PROGRAM_DIR")).filePath(u"qd58vrel"_s);
        if (!QFile::exists(programma))
            QSKIP("the program is not built");
        testsupport::TestDb db;
        QVERIFY(db.isValid());
        QVERIFY(db.insert(u"CorsiOper"_s, {{u"GrupOpe"_s, u"A"_s}, {u"Operatore"_s, 7}}));
        QVERIFY(db.insert(u"Domande"_s, {{u"NumDoma"_s, 101},
                                         {u"GrupOpe"_s, u"A"_s},
                                         {u"Operatore"_s, 7},
                                         {u"DenominazioneOP"_s, u"PRIMA COPIA"_s},
                                         {u"Domanda"_s, 1}}));
        QTemporaryDir radice;
        // Both clones have the same build/prog layout under one root; only the top folder differs.
        const QDir uno(radice.filePath(u"uno/build/prog"_s));
        QVERIFY(uno.mkpath(u"."_s));
        QVERIFY(QFile::copy(db.path(), uno.filePath(u"QD58VREL.db"_s)));
        QVERIFY(preparaCartella(uno, uno.filePath(u"QD58VREL.db"_s)));
        const QDir due(radice.filePath(u"due/build/prog"_s));
        QVERIFY(copiaCartella(uno, due));
        // Changed after uno got its copy, so the two clones' databases differ in DenominazioneOP,
        // and the backup shows which one the program opened.
        QVERIFY(db.exec(u"UPDATE Domande SET DenominazioneOP = 'SECONDA COPIA'"_s));
        // Removed first because QFile::copy does not overwrite the database that copiaCartella
        // brought over.
        QFile::remove(due.filePath(u"QD58VREL.db"_s));
        QVERIFY(QFile::copy(db.path(), due.filePath(u"QD58VREL.db"_s)));

        QString out;
        QVERIFY2(correggiClone(due.path(), out), qPrintable(out));
        // The copied settings still named uno's database; the script reports the path it switched
        // them to.
        QVERIFY2(out.contains(u"ora indicano quella di questa cartella ("_s + due.filePath(u"QD58VREL.db"_s)),
                 qPrintable(out));
        core::IniFile ini(due.path());
        ini.setNomeFile(due.filePath(u"QD58VREL.INI"_s));
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"Database"_s), due.filePath(u"QD58VREL.db"_s));
        QCOMPARE(ini.leggi(u"Installazione"_s, u"Tipo"_s), u"StandAlone"_s);
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"NumDoma"_s), u"101"_s);
        // The settings keep their code page and line ends.
        QVERIFY(contenuto(due.filePath(u"QD58VREL.INI"_s)).contains("\r\nDatabase="));

        QVERIFY2(avvia(programma, due, due.filePath(u"main.png"_s), out), qPrintable(out));
        // The exit's rotating copy is of the database the program opened.
        QCOMPARE(denominazione(due.filePath(u"backup.001"_s)), u"SECONDA COPIA"_s);
        // Nothing was written into uno's folder: the program worked only on due's files.
        QVERIFY(!uno.exists(u"backup.001"_s));
        QCOMPARE(denominazione(uno.filePath(u"QD58VREL.db"_s)), u"PRIMA COPIA"_s);
    }

    // The script takes the lock of the program's settings writes: started while one of them stands
    // between its reading and its rename, it waits, then changes its line on what the write left.
    // Where the settings file is a link, both lock for the file it leads to, and it stays a link.
    void cloneAttendeLaScritturaDelProgramma_data() {
        QTest::addColumn<bool>("collegamento");
        QTest::newRow("il file") << false;
        QTest::newRow("un collegamento") << true;
    }
    void cloneAttendeLaScritturaDelProgramma() {
        QFETCH(bool, collegamento);
        QTemporaryDir radice;
        const QDir due(radice.filePath(u"due/build/prog"_s));
        QVERIFY(due.mkpath(u"."_s));
        {
            QFile file(due.filePath(u"QD58VREL.db"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The settings name the database in another clone's folder, a path the script rewrites;
        // due's own database is an empty file.
        QVERIFY(preparaCartella(due, radice.filePath(u"uno/build/prog/QD58VREL.db"_s)));
        const QString nome = due.filePath(u"QD58VREL.INI"_s);
        // In the link rows the real file moves out of the folder and a symbolic link takes its
        // place.
        if (collegamento) {
            const QString altrove = radice.filePath(u"QD58VREL.INI"_s);
            QVERIFY(QFile::rename(nome, altrove));
            QVERIFY(QFile::link(altrove, nome));
        }
        // The held write sets FileBackup; after release it must survive alongside the script's
        // change to Database.
        testsupport::ScritturaFerma scrittura(nome, [nome] {
            core::IniFile ini;
            ini.setNomeFile(nome);
            return ini.scrivi(u"BaseDati"_s, u"FileBackup"_s, u"/copie/a.zip"_s);
        });
        QVERIFY(scrittura.ferma());

        QProcess p;
        p.start(u"bash"_s, {sorgenti().filePath(u"tools/scripts/clone-ini.sh"_s), due.path()});
        QVERIFY(p.waitForStarted(120000));
        QElapsedTimer tempo;
        tempo.start();
        bool finito = false;
        // Polls every 10 ms until the script is seen waiting on a lock or it exits. finito is only
        // assigned when no wait is seen, so an exit first means the script did not wait.
        while (!testsupport::attendeUnBlocco(pid_t(p.processId())) && !(finito = p.waitForFinished(10)))
            QVERIFY2(tempo.elapsed() < 120000, "the script neither waits nor ends");
        QVERIFY2(!finito,
                 "the script changed the settings while a write stood between its reading and its rename");

        // Releasing lets the held write finish; its exit code must be 0 before the script's result
        // is checked.
        scrittura.rilascia();
        QCOMPARE(scrittura.fine(120000), std::optional<int>(0));
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        core::IniFile ini;
        ini.setNomeFile(nome);
        // Both changes are present: the script's Database on top of the program's FileBackup, with
        // NumDoma kept.
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"Database"_s), due.filePath(u"QD58VREL.db"_s));
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"FileBackup"_s), u"/copie/a.zip"_s);
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"NumDoma"_s), u"101"_s);
        QCOMPARE(QFileInfo(nome).isSymLink(), collegamento);
    }

    // Any path but another clone's program folder stays as it is, byte for byte.
    void altriPercorsiRestano_data() {
        QTest::addColumn<QString>("database");
        // None of these rows is another clone's program folder: a shared folder, due's own folder,
        // another file name, and a similar but different folder name.
        QTest::newRow("scelta altrove") << u"condivisa/QD58VREL.db"_s;
        QTest::newRow("la propria") << u"due/build/prog/QD58VREL.db"_s;
        QTest::newRow("un altro nome") << u"uno/build/prog/ALTRA.db"_s;
        QTest::newRow("cartella simile") << u"uno/build/prog2/QD58VREL.db"_s;
    }
    void altriPercorsiRestano() {
        QFETCH(QString, database);
        QTemporaryDir radice;
        const QDir due(radice.filePath(u"due/build/prog"_s));
        QVERIFY(due.mkpath(u"."_s));
        QVERIFY(QDir(radice.path()).mkpath(u"condivisa"_s));
        // Only these two files are created; the uno paths used in the rows need not exist.
        for (const QString& f : {u"condivisa/QD58VREL.db"_s, u"due/build/prog/QD58VREL.db"_s}) {
            QFile file(radice.filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(preparaCartella(due, radice.filePath(database)));
        const QByteArray prima = contenuto(due.filePath(u"QD58VREL.INI"_s));
        QString out;
        QVERIFY2(correggiClone(due.path(), out), qPrintable(out));
        // When nothing needs changing, the script prints nothing on either stream and leaves the
        // file byte for byte as it was.
        QCOMPARE(out, QString());
        QCOMPARE(contenuto(due.filePath(u"QD58VREL.INI"_s)), prima);
    }
};
QD_TEST(TestSmoke)

#include "tst_smoke.moc"
