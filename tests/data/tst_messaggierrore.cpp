/*
 * Checks that failures met at start-up reach the user as Italian messages that name the file, and
 * that a start cleans up what a killed restore left behind. `data::MessaggioErrore` is tested
 * directly on a failed `db::Connection::open` status. The other two tests go through
 * `data::Inizializza`. For those, each test builds a temporary folder, an `IniFile`, a
 * `ScriptedUi`, a `DE` and an `AppState`, and wires them into `core::Services` by pointer. Any box
 * the start may show is registered on the `ScriptedUi` beforehand, and `allDone()` afterwards
 * tells whether every expected box was shown.
 */
#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "data/MessaggiErrore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMessaggiErrore : public QObject {
    Q_OBJECT
private slots:
    // The failures a user meets are told in Italian, with what to do, never with the engine's
    // English text or a Windows error number.
    void failuresInTheUsersWords_data() {
        // "caso" chooses how the file is prepared: "testo" writes a file of junk, anything else
        // copies the test database and holds it open exclusively. "atteso" is the phrase the
        // message must contain.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("not a database") << u"testo"_s << u"non è una base dati del programma"_s;
        QTest::newRow("held by another program")
            << u"in uso"_s << u"è in uso da parte di un altro programma"_s;
    }
    void failuresInTheUsersWords() {
        QFETCH(QString, caso);
        QFETCH(QString, atteso);
        QTemporaryDir dir;
        const QString percorso = dir.filePath(u"QD58VREL.db"_s);
        // Declared outside the branch so the exclusive hold lasts until the shared open below is
        // tried; declared inside the else it would be closed at that brace.
        db::Connection detentore;
        if (caso == u"testo") {
            QFile f(percorso);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A 2048-byte file of 'x' exists and has content, so the open must fail on its header
            // rather than create a new database.
            f.write(QByteArray(2048, 'x'));
        } else {
            testsupport::TestDb t;
            QVERIFY(QFile::copy(t.path(), percorso));
            QVERIFY(detentore.open(percorso, db::Connection::Mode::Exclusive).ok());
        }
        db::Connection c;
        // A short busy timeout keeps the "in uso" row from waiting long on the exclusive holder
        // before the open fails.
        c.setBusyTimeout(100);
        const db::Status st = c.open(percorso, db::Connection::Mode::Shared);
        QVERIFY(!st.ok());
        const QString testo = data::MessaggioErrore(st, percorso);
        QVERIFY2(testo.contains(atteso), qPrintable(testo));
        QVERIFY(testo.contains(percorso));
        // The message must carry neither the English word nor the generic error code as a number.
        QVERIFY(!testo.contains(u"database"_s));
        QVERIFY(!testo.contains(QString::number(db::errnum::Generic)));
    }

    // A file that is no database, chosen at the first start, ends the start with a message that
    // says so, that the program closes and what happens at the next start.
    void notADatabaseAtStart() {
        QTemporaryDir dir;
        const QString percorso = dir.filePath(u"documento.db"_s);
        {
            QFile f(percorso);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        core::IniFile ini(dir.path());
        ini.setNomeFile(dir.filePath(u"QD58VREL.INI"_s));
        ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
        ini.scrivi(u"BaseDati"_s, u"Database"_s, percorso);
        testsupport::ScriptedUi ui;
        data::DE de;
        core::AppState stato;
        stato.TipoInstallazione = u"StandAlone"_s;
        core::Services servizi;
        // `Services` keeps raw pointers to these locals, so they must outlive every call that
        // receives `servizi`.
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.de = &de;
        // The box is registered before `Inizializza` runs; the scripted answer Ok lets the start
        // go on to return false.
        ui.expectBoxContaining(u"non è una base dati del programma"_s, u"Errore di inizializzazione"_s,
                               ui::Answer::Ok);
        QVERIFY(!data::Inizializza(stato, servizi));
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        // The text checked is that of the last box shown, the one that ends the start.
        const QString testo = ui.shownBoxes().last().text;
        QVERIFY2(testo.contains(u"Il programma ora verrà chiuso"_s), qPrintable(testo));
        QVERIFY(!testo.contains(u"file is not a database"_s));
        QVERIFY(!testo.contains(u"-2147467259"_s));
        QCOMPARE(ini.leggi(u"BaseDati"_s, u"Database"_s), QString()); // asked again at the next start
    }

    // A restore killed half-way leaves a hidden extract of the database's size: the next start
    // removes it.
    void startRemovesTheLeftoversOfAKilledRestore() {
        testsupport::TestDb t;
        {
            // The handle is dropped at the end of this scope, after close, so the test database is
            // not held when `Inizializza` opens it.
            QSqlDatabase d = t.database();
            d.close();
        }
        // A dot-named hidden file of 64 KiB stands for the extract a killed restore leaves in the
        // database's folder.
        const QString resto = t.folder() + u"/.recuperoXyZ123"_s;
        {
            QFile f(resto);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(64 * 1024, 'x'));
        }
        core::IniFile ini(t.folder());
        ini.setNomeFile(t.folder() + u"/QD58VREL.INI"_s);
        ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
        ini.scrivi(u"BaseDati"_s, u"Database"_s, t.path());
        ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"QD58VREL.INI"_s);
        ini.scrivi(u"CONNESSIONE"_s, u"NREG"_s, u"https://server.example/nreg.asp"_s);
        testsupport::ScriptedUi ui;
        data::DE de;
        core::AppState stato;
        stato.TipoInstallazione = u"Multiutenza"_s;
        core::Services servizi;
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.de = &de;
        // The leftover must not stop the start: `Inizializza` succeeds and, by the next check, has
        // deleted the file.
        QVERIFY(data::Inizializza(stato, servizi));
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QVERIFY(!QFile::exists(resto));
    }
};
QD_TEST(TestMessaggiErrore)

#include "tst_messaggierrore.moc"
