/*
 * Tests the database-update command of a SERVER installation. A Server fixture builds an installed
 * program folder with its INI, opens the program's connection through data::Inizializza and seeds
 * operator D 1234 with old data. The demo bundle copied into the folder is then loaded, either
 * directly by import::AvviaAggiornamentoBaseDati or through cmdAggInst with scripted or real
 * windows. Each test queues the message boxes it expects on ScriptedUi, in order, and afterwards
 * checks that all were shown, then inspects the tables, the CAR and BAD folders, the log, the
 * backup copy and the connection mode. Failing cases check that an update is stored whole or not
 * at all; the note tests check what the next start does with an unfinished update.
 */
#include "Demo.h"
#include "Fixture.h"
#include "StandInServer.h"
#include "TestRegistry.h"
#include "UiConSonda.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "import/NotaAggiornamento.h"
#include "import/mdAggiornaDB.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using importtest::riga;
using ui::Answer;

namespace {

// Main window title of a SERVER installation; refusalsLeaveEverythingAsItWas shows that a title
// with ___CLIENT___ is refused as a client and one with neither marker as an unknown installation.
const QString TitoloServer = u"QD58VREL - Ver. ***SERVER***"_s;
// Text of the box shown after the database has been put back following a failed load; every
// failure test expects it as its last box.
const QString Ripristino = u"Ripristino della base dati riuscito"_s;

// An installed SERVER program folder whose connection was opened as at a real start.
struct Server {
    // The default type StandAlone leaves the connection Exclusive after an update;
    // commandEndsInTheNormalMode passes Multiutenza and expects Shared both before and after the
    // command.
    explicit Server(const QString& tipo = u"StandAlone"_s) {
        {
            // The test database's own handle is closed before start-up opens the file through the
            // program's connection; the inner block ends the handle copy's life right away.
            QSqlDatabase d = db.database();
            d.close();
        }
        // The INI points Database at the test file with the QSQLITE provider, so start-up reaches
        // the same file the test later queries through de.CorsiDB().
        ini.setNomeFile(db.folder() + u"/QD58VREL.INI"_s);
        ini.scrivi(u"Installazione"_s, u"Tipo"_s, tipo);
        ini.scrivi(u"Installazione"_s, u"Versione"_s, u"SERVER"_s);
        ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
        ini.scrivi(u"BaseDati"_s, u"Database"_s, db.path());
        ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"QD58VREL.INI"_s);
        ini.scrivi(u"CONNESSIONE"_s, u"NREG"_s, u"https://server.example/nreg.asp"_s);
        stato.TipoInstallazione = tipo;
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.de = &de;
        // Start-up's result; tests that rely on the opened connection verify it first, and the
        // rows below are written through that connection.
        avviato = data::Inizializza(stato, servizi);
        // Seed data: two SpeseViaggi rows and operator D 1234 named 'Vecchio nome' with
        // Corrispondenza 0, the values a restore must bring back and a successful update must
        // replace.
        esegui(u"INSERT INTO SpeseViaggi (CodStato, DesStato, CodStato2) VALUES ('FR', 'Francia', '7'), "
               u"('ES', 'Spagna', '9')"_s);
        esegui(u"INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione, Corrispondenza) VALUES "
               u"('D', 1234, 'Vecchio nome', 0)"_s);
    }
    // Writes through the program's connection, not the test handle. QVERIFY2 inside a void helper
    // only returns from the helper, so a failed insert is recorded but the calling test goes on.
    void esegui(const QString& sql, const QList<db::Value>& p = {}) {
        const db::Status st = de.CorsiDB().execute(sql, p);
        QVERIFY2(st.ok(), qPrintable(st.text));
    }
    db::Value valore(const QString& sql) { return de.CorsiDB().scalar(sql); }
    QString percorso(const QString& nome) const { return QDir(db.folder()).filePath(nome); }
    bool esiste(const QString& nome) const { return QFile::exists(percorso(nome)); }
    // Copies each demo/anagrafe file not named in tranne. QFile::copy does not overwrite an
    // existing file, so a test that wants its own version of a file leaves it out here and writes
    // it itself.
    void bundle(const QStringList& tranne = {}) {
        const QDir d(demo(u"anagrafe"_s));
        for (const QString& f : d.entryList(QDir::Files))
            if (!tranne.contains(f))
                QVERIFY(QFile::copy(d.filePath(f), percorso(f)));
    }
    // An application of operator D 1234 whose legal seat is component 1.
    void domanda(int numero, bool stampata, const QString& legNome = {}) {
        // A printed application is stored with DomandaStampata -1, which the update treats as
        // locked; an empty legNome is stored as NULL. Cap '99999' and Tel NULL let the full-bundle
        // test show that an entered value stays while a NULL takes the registry's.
        esegui(u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, DenominazioneOp, Componente, "
               u"DomandaStampata, "
               u"LegNome, Cap, Tel) VALUES (?, 'D', 1234, 'Vecchio nome', 1, ?, ?, '99999', NULL)"_s,
               {numero, stampata ? -1 : 0, legNome.isEmpty() ? db::Value() : db::Value(legNome)});
    }
    // Mode of the program's connection, compared with Exclusive or Shared after each command.
    db::Connection::Mode modo() { return de.CorsiDB().mode(); }

    // servizi holds pointers to ui, ini and de of this same object, set in the constructor; all
    // members exist before the constructor body runs.
    testsupport::TestDb db;
    core::IniFile ini;
    testsupport::ScriptedUi ui;
    data::DE de;
    core::AppState stato;
    core::Services servizi;
    bool avviato = false;
};

// True when the connection holds a transaction open.
bool transazioneAperta(db::Connection& c) {
    // SQLite refuses a BEGIN inside an open transaction, so a failed BEGIN is read as an open one;
    // any other failure of BEGIN is counted the same way.
    if (!c.execute(u"BEGIN"_s).ok())
        return true;
    (void)c.execute(u"ROLLBACK"_s);
    return false;
}

} // namespace

class AggiornaTest final : public QObject {
    Q_OBJECT

private slots:
    // Application 10 is unlocked and already has a LegNome; application 11 is printed. The log
    // question is answered Yes, so the log must be shown exactly once.
    void fullBundleUpdatesArchivesAndLogsTheLockedApplication() {
        Server s;
        QVERIFY(s.avviato);
        s.domanda(10, false, u"Già presente"_s);
        s.domanda(11, true);
        s.bundle();
        const QString log = s.percorso(u"AggiornaDB.LOG"_s);
        // The expected text carries the log path in native separators, as the user would see it.
        s.ui.expectBox(
            u"E' stato creato un file di log con nome: "_s + QDir::toNativeSeparators(log) +
                u", contenente alcune note all'aggiornamento. E' possibile leggerlo usando il Blocco "
                u"Note di Windows.\n\nVisualizzare subito il file di log?"_s,
            u"Aggiornamento Base Dati"_s, Answer::Yes);
        QCOMPARE(import::AvviaAggiornamentoBaseDati(s.stato, s.servizi, TitoloServer),
                 import::EsitoAggiornamento::Riuscito);
        QVERIFY2(s.ui.allDone(), qPrintable(s.ui.failures()));
        QCOMPARE(s.ui.logsShown(), QStringList{log});
        QVERIFY(!s.esiste(u"QD58VREL.db_BAK"_s));
        // Each update file leaves the folder and reappears in CAR under its complete base name
        // with .car, so oper.tx1 becomes CAR/oper.car.
        for (const QString& f : import::FileAggiornamento()) {
            QVERIFY2(!s.esiste(f), qPrintable(f));
            QVERIFY2(s.esiste(u"CAR/"_s + QFileInfo(f).completeBaseName() + u".car"_s), qPrintable(f));
        }
        QCOMPARE(s.valore(u"SELECT Denominazione || '|' || Corrispondenza FROM CorsiOper"_s).toString(),
                 u"Formazione Orvelia Demo S.r.l.|1"_s);
        // The unlocked application takes the registry; a value already entered stays.
        QCOMPARE(s.valore(u"SELECT DenominazioneOp || '|' || LegNome || '|' || LegGGNasc || LegMMNasc || "
                          u"LegAAAANasc || '|' || PIVA || '|' || Cap || '|' || Tel || '|' || Indirizzo FROM "
                          u"Domande WHERE NumDoma = 10"_s)
                     .toString(),
                 u"Formazione Orvelia Demo S.r.l.|Già presente|12031975|01234560123|99999|456789|Via dei "
                 u"Mestieri 12"_s);
        QCOMPARE(s.valore(u"SELECT DenominazioneOp FROM Domande WHERE NumDoma = 11"_s).toString(),
                 u"Vecchio nome"_s);
        // The log holds exactly two lines, both for the locked application 11: one for the
        // operator data and one for the legal seat; application 10 was updated and is not logged.
        const auto righe = files::readLines(log);
        QVERIFY(righe);
        QCOMPARE(*righe, QStringList({import::RigaLogOperatore(11, u"D"_s, u"1234"_s),
                                      import::RigaLogSedeLegale(11, u"D"_s, u"1234"_s)}));
        QCOMPARE(righe->first(), u"- Proposta N. 11 dell'Operatore D-1234 non aggiornata perchè bloccata "
                                 u"(stampata in definitivo)"_s);
        // Called directly on a StandAlone installation, the connection stays Exclusive after the
        // update; endToEndAgainstTheStandInServer ends the same way.
        QCOMPARE(s.modo(), db::Connection::Mode::Exclusive);
    }

    // An empty MacrocorsiProp.tx1 makes its loader fail, after the Province row XYZ has already
    // been applied, so the restore keeps the reference table while operators, applications and
    // components return to the seed.
    void failingLoaderRestoresTheDatabaseAfterTheReferenceTables() {
        Server s;
        QVERIFY(s.avviato);
        s.domanda(10, false);
        s.bundle({u"MacrocorsiProp.tx1"_s});
        QVERIFY(files::writeLines(s.percorso(u"MacrocorsiProp.tx1"_s), {}));
        // The reference tables are applied before the copy: the restore keeps them.
        QVERIFY(files::writeLines(s.percorso(u"aggiorna.tab"_s), {}));
        QVERIFY(files::writeLines(s.percorso(u"Province.txt"_s),
                                  {u"AGGIORNAMENTO"_s, u"#XYZ#,#Nuova#,#NU#,#01#"_s}));
        // The loader's box names the file with an upper-case extension; it is matched as a
        // substring of the text.
        s.ui.expectBoxContaining(u"MacrocorsiProp.TX1"_s, u"Aggiornamento Macrocorsi"_s, Answer::Ok);
        s.ui.expectBox(Ripristino, u"Aggiornamento Base Dati"_s, Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Information);
        QCOMPARE(import::AvviaAggiornamentoBaseDati(s.stato, s.servizi, TitoloServer),
                 import::EsitoAggiornamento::Fallito);
        QVERIFY2(s.ui.allDone(), qPrintable(s.ui.failures()));
        QCOMPARE(s.valore(u"SELECT DesProv FROM Province WHERE Prov = 'XYZ'"_s).toString(), u"Nuova"_s);
        QCOMPARE(s.valore(u"SELECT Denominazione FROM CorsiOper"_s).toString(), u"Vecchio nome"_s);
        QCOMPARE(s.valore(u"SELECT DenominazioneOp FROM Domande"_s).toString(), u"Vecchio nome"_s);
        QCOMPARE(s.valore(u"SELECT count(*) FROM CorsiCompo"_s).toInt(), 0);
        QVERIFY(!s.esiste(u"QD58VREL.db_BAK"_s));
        QVERIFY(!s.esiste(u"AggiornaDB.LOG"_s));
        // The failing files end in BAD with .bad, and oper.tx1 is moved there too rather than left
        // in the folder.
        QVERIFY(s.esiste(u"BAD/oper.bad"_s) && s.esiste(u"BAD/MacrocorsiProp.bad"_s));
        QVERIFY(!s.esiste(u"oper.tx1"_s));
    }

    // The log question waits for the user with the update already stored, not inside its
    // transaction; a later failure would have undone the operators too.
    void logQuestionComesAfterTheCommit() {
        // Only the locked application 11 exists, so the update writes a log and asks the log
        // question, answered No here.
        Server s;
        QVERIFY(s.avviato);
        s.domanda(11, true);
        s.bundle();
        QStringList aperte;
        // The probe is called with each text the update shows; it records the first 60 characters
        // of any text shown while the program's connection holds a transaction.
        testsupport::UiConSonda sonda(s.ui, [&](const QString& testo) {
            if (transazioneAperta(s.de.CorsiDB()))
                aperte << testo.left(60);
        });
        // Only servizi.ui is swapped; the expectations stay on s.ui, and allDone below shows they
        // are met through the probe.
        s.servizi.ui = &sonda;
        s.ui.expectBoxContaining(u"Visualizzare subito il file di log?"_s, u"Aggiornamento Base Dati"_s,
                                 Answer::No);
        QCOMPARE(import::AvviaAggiornamentoBaseDati(s.stato, s.servizi, TitoloServer),
                 import::EsitoAggiornamento::Riuscito);
        QVERIFY2(s.ui.allDone(), qPrintable(s.ui.failures()));
        QVERIFY2(aperte.isEmpty(), qPrintable(aperte.join(u'\n')));
        // After success the update note is back to Nessuna, so the next start finds nothing to
        // finish.
        QCOMPARE(import::LeggiNotaAggiornamento(s.de.CorsiDB()).stato, import::StatoNota::Nessuna);
    }

    // A failing project file undoes what the registry loaders before it wrote: one update, stored
    // whole or not at all.
    void failingLastLoaderUndoesTheWholeUpdate() {
        Server s;
        QVERIFY(s.avviato);
        s.domanda(10, false);
        s.domanda(11, true);
        // MacrocorsiPropSpese.tx1 is left out and rewritten with one record; its loader refuses it
        // with a box containing the field value uno, whatever its title.
        s.bundle({u"MacrocorsiPropSpese.tx1"_s});
        QVERIFY(files::writeLines(s.percorso(u"MacrocorsiPropSpese.tx1"_s), {u"#7101#,#uno#,#14#"_s}));
        s.ui.expectBoxContaining(u"uno"_s, {}, Answer::Ok);
        s.ui.expectBox(Ripristino, u"Aggiornamento Base Dati"_s, Answer::Ok);
        QCOMPARE(import::AvviaAggiornamentoBaseDati(s.stato, s.servizi, TitoloServer),
                 import::EsitoAggiornamento::Fallito);
        QVERIFY2(s.ui.allDone(), qPrintable(s.ui.failures()));
        // All six project tables loaded before the failure must be empty again, showing that the
        // whole update was undone.
        for (const QString& t : {u"CorsiCompo"_s, u"PromotoriSostenitori_Oper"_s, u"CorsiSediOcc"_s,
                                 u"CorsiSediOccUtil"_s, u"MacrocorsiProp"_s, u"MacrocorsiPropSpese"_s})
            QVERIFY2(s.valore(u"SELECT count(*) FROM "_s + t).toInt() == 0, qPrintable(t));
        QCOMPARE(s.valore(u"SELECT Denominazione || '|' || Corrispondenza FROM CorsiOper"_s).toString(),
                 u"Vecchio nome|0"_s);
        QCOMPARE(s.valore(u"SELECT DenominazioneOp FROM Domande WHERE NumDoma = 10"_s).toString(),
                 u"Vecchio nome"_s);
        QVERIFY(!s.esiste(u"AggiornaDB.LOG"_s));
        QVERIFY(!s.esiste(u"QD58VREL.db_BAK"_s));
        QVERIFY(s.esiste(u"BAD/MacrocorsiPropSpese.bad"_s));
        // The failure also clears the update note, so a later start does not report this update as
        // unfinished.
        QCOMPARE(import::LeggiNotaAggiornamento(s.de.CorsiDB()).stato, import::StatoNota::Nessuna);
    }

    // What the next start finds of an update the program did not finish.
    void startFinishesAnUnfinishedUpdate_data() {
        // The note state is carried as an int and cast back to StatoNota in the test.
        QTest::addColumn<int>("stato");
        QTest::newRow("data not stored") << int(import::StatoNota::InCorso);
        QTest::newRow("data stored, files not archived") << int(import::StatoNota::Caricato);
        QTest::newRow("no update") << int(import::StatoNota::Nessuna);
    }
    void startFinishesAnUnfinishedUpdate() {
        QFETCH(int, stato);
        const auto nota = import::StatoNota(stato);
        // Uses the bare fixture, with no start-up, so the note is set directly on the connection
        // before ControllaAggiornamentoInterrotto runs, as if a start found it.
        importtest::Ambiente a;
        const QDir demo(::demo(u"anagrafe"_s));
        for (const QString& f : demo.entryList(QDir::Files))
            QVERIFY(QFile::copy(demo.filePath(f), a.percorso(f)));
        // A log and a fake backup are written so the test can see which of them each note state
        // removes.
        QVERIFY(a.scrivi(u"AggiornaDB.LOG"_s, {u"- una nota"_s}));
        QVERIFY(a.scrivi(u"QD58VREL.db_BAK"_s, {u"copia"_s}));
        a.stato.PercorsoDB = a.db.path();
        if (nota != import::StatoNota::Nessuna)
            QVERIFY(import::ApriNotaAggiornamento(a.conn, a.stato.PercorsoProgramma).ok());
        if (nota == import::StatoNota::Caricato)
            QVERIFY(import::NotaCaricato(a.conn).ok());
        // The box names CAR when the data had been stored and BAD otherwise, in native separators.
        const QString cartella =
            QDir::toNativeSeparators(a.percorso(nota == import::StatoNota::Caricato ? u"CAR"_s : u"BAD"_s));
        if (nota == import::StatoNota::InCorso)
            a.ui.expectBoxContaining(
                u" non è stato completato: il programma si è interrotto prima della fine.\nLa base dati è "
                u"rimasta com'era prima dell'aggiornamento: nessun dato dell'aggiornamento è stato salvato. "
                u"I "
                u"file scaricati sono stati spostati nella cartella "_s +
                    cartella + u".\nRipetere l'aggiornamento con il comando \"Aggiorna base dati\"."_s,
                u"Aggiornamento Base Dati"_s, Answer::Ok);
        if (nota == import::StatoNota::Caricato)
            a.ui.expectBoxContaining(
                u"è stato completato, ma il programma si è interrotto prima di concluderlo."_s
                u"\nI dati aggiornati sono stati salvati. I file dell'aggiornamento sono "
                u"stati archiviati ora nella cartella "_s +
                    cartella + u".\nLe note dell'aggiornamento sono nel file "_s,
                u"Aggiornamento Base Dati"_s, Answer::Ok);
        import::ControllaAggiornamentoInterrotto(a.contesto());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        if (nota != import::StatoNota::Nessuna) {
            const QString testo = a.ui.shownTexts().value(0);
            // The first text starts with the date the note was opened; the note is opened within
            // this test, so that is today's date in dd/MM/yyyy.
            QVERIFY2(testo.startsWith(u"L'aggiornamento della base dati iniziato il "_s +
                                      QDate::currentDate().toString(u"dd/MM/yyyy"_s) + u" alle "_s),
                     qPrintable(testo));
            // Exclamation icon when nothing was stored, Information when the data had been stored.
            QCOMPARE(a.ui.shownBoxes().value(0).icon,
                     nota == import::StatoNota::InCorso ? ui::Icon::Exclamation : ui::Icon::Information);
        }
        QCOMPARE(import::LeggiNotaAggiornamento(a.conn).stato, import::StatoNota::Nessuna);
        // Expected files, traced per row: InCorso moves oper.tx1 to BAD/oper.bad and removes the
        // backup and the log; Caricato archives to CAR, removes the backup and keeps the log;
        // Nessuna leaves every file where it was.
        const bool finita = nota != import::StatoNota::Nessuna;
        QCOMPARE(a.esiste(u"oper.tx1"_s), !finita);
        QCOMPARE(a.esiste(u"BAD/oper.bad"_s), nota == import::StatoNota::InCorso);
        QCOMPARE(a.esiste(u"CAR/MacrocorsiProp.car"_s), nota == import::StatoNota::Caricato);
        QCOMPARE(a.esiste(u"QD58VREL.db_BAK"_s), !finita);
        QCOMPARE(a.esiste(u"AggiornaDB.LOG"_s), nota != import::StatoNota::InCorso);
    }

    // Missing compo.tx1 is reported under the update title, missing sediutil.tx1 under the
    // installation title; both move the bundle to BAD and leave the operator unchanged.
    void incompleteBundleGoesToBadWithoutCopy_data() {
        QTest::addColumn<QStringList>("tranne");
        QTest::addColumn<QString>("titolo");
        QTest::newRow("no compo") << QStringList{u"compo.tx1"_s} << u"Aggiornamento Base Dati"_s;
        QTest::newRow("one seat file") << QStringList{u"sediutil.tx1"_s} << u"Installazione Base Dati"_s;
    }
    void incompleteBundleGoesToBadWithoutCopy() {
        QFETCH(QStringList, tranne);
        QFETCH(QString, titolo);
        Server s;
        s.bundle(tranne);
        s.ui.expectBox(
            u"ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari."_s, titolo,
            Answer::Ok);
        QCOMPARE(import::AvviaAggiornamentoBaseDati(s.stato, s.servizi, TitoloServer),
                 import::EsitoAggiornamento::Fallito);
        QVERIFY2(s.ui.allDone(), qPrintable(s.ui.failures()));
        QVERIFY(s.esiste(u"BAD/oper.bad"_s));
        QCOMPARE(s.valore(u"SELECT Denominazione FROM CorsiOper"_s).toString(), u"Vecchio nome"_s);
    }

    // Without oper.tx1 the command says nothing was loaded and leaves the other files in place,
    // unlike an incomplete bundle, which goes to BAD.
    void bundleWithoutOperatorsSaysNothingWasLoaded() {
        Server s;
        s.bundle({u"oper.tx1"_s});
        s.ui.expectBoxContaining(u"nessun dato è stato caricato"_s, u"Aggiornamento Base Dati"_s, Answer::Ok);
        QCOMPARE(import::AvviaAggiornamentoBaseDati(s.stato, s.servizi, TitoloServer),
                 import::EsitoAggiornamento::Fallito);
        QVERIFY2(s.ui.allDone(), qPrintable(s.ui.failures()));
        QVERIFY(s.esiste(u"compo.tx1"_s));
    }

    // Corrispondenza 0 or NULL takes component 1, the SL component inserted below; any other value
    // is kept.
    void correspondenceSeat_data() {
        QTest::addColumn<db::Value>("prima");
        QTest::addColumn<int>("dopo");
        QTest::newRow("zero takes the legal seat") << db::Value(0) << 1;
        QTest::newRow("null takes the legal seat") << db::Value() << 1;
        QTest::newRow("a chosen seat stays") << db::Value(3) << 3;
    }
    void correspondenceSeat() {
        QFETCH(db::Value, prima);
        QFETCH(int, dopo);
        importtest::Ambiente a;
        QVERIFY(
            a.db.insert(u"CorsiOper", {{u"GrupOpe", u"D"}, {u"Operatore", 12}, {u"Corrispondenza", prima}}));
        QVERIFY(
            a.db.insert(u"CorsiCompo",
                        {{u"GrupOpe", u"D"}, {u"Operatore", 12}, {u"Componente", 1}, {u"TipoCompo", u"SL"}}));
        // Blank lines are skipped; an operator number with leading zeros is the same operator.
        QVERIFY(a.scrivi(u"oper.tx1"_s, {u""_s, riga({u"D"_s, u"0012"_s, u"Nome"_s}), u"   "_s}));
        // Only the operator file is read here; no box may be shown for the blank lines.
        QVERIFY(import::AggCorsiOperCorrisp(a.contesto(), a.percorso(u"oper.tx1"_s), u"CorsiOper"_s, {}));
        QCOMPARE(a.valore(u"SELECT Corrispondenza FROM CorsiOper"_s).toInt(), dopo);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // An operator written with leading zeros is the application's operator: its data reach it;
    // an application of an operator the files do not name stays as it was.
    void applicationsOfTheFilesOperatorsAreRefreshed() {
        // Application 1 belongs to operator 12, named in the files as 0012; application 2 belongs
        // to operator 13, absent from the files. Operator 14 in the file has no application and
        // changes nothing.
        importtest::Ambiente a;
        QVERIFY(a.db.insert(u"Domande", {{u"NumDoma", 1},
                                         {u"GrupOpe", u"D"},
                                         {u"Operatore", 12},
                                         {u"Componente", 1},
                                         {u"DomandaStampata", 0},
                                         {u"DenominazioneOp", u"Vecchio"},
                                         {u"DenominazioneSL", u"Vecchia"}}));
        QVERIFY(a.db.insert(u"Domande", {{u"NumDoma", 2},
                                         {u"GrupOpe", u"D"},
                                         {u"Operatore", 13},
                                         {u"Componente", 1},
                                         {u"DomandaStampata", 0},
                                         {u"DenominazioneOp", u"Altro"},
                                         {u"DenominazioneSL", u"Altra"}}));
        QVERIFY(a.scrivi(u"oper.tx1"_s,
                         {riga({u"D"_s, u"0012"_s, u"Nuovo"_s}), riga({u"D"_s, u"14"_s, u"X"_s})}));
        // The component record writes the operator as 12.0 and the component as 01; both must
        // match application 1's operator 12 and component 1 for DenominazioneSL to change.
        QVERIFY(a.scrivi(u"compo.tx1"_s, {riga({u"D"_s, u"12.0"_s, u"01"_s, u"SL"_s, u"Nuova"_s})}));
        QVERIFY(import::AggDomandeOper(a.contesto(), a.percorso(u"AggiornaDB.LOG"_s)));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(
            a.valore(u"SELECT DenominazioneOp || '|' || DenominazioneSL FROM Domande WHERE NumDoma = 1"_s)
                .toString(),
            u"Nuovo|Nuova"_s);
        QCOMPARE(
            a.valore(u"SELECT DenominazioneOp || '|' || DenominazioneSL FROM Domande WHERE NumDoma = 2"_s)
                .toString(),
            u"Altro|Altra"_s);
    }

    void refusalsLeaveEverythingAsItWas_data() {
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("titoloBox");
        QTest::newRow("client") << u"QD58VREL ___CLIENT___"_s
                                << u"La funzione di Aggiornamento Base Dati è disponibile solo dalle "
                                   u"installazioni di tipo SERVER."_s
                                << u"Funzione non disponibile"_s;
        QTest::newRow("unknown")
            << u"QD58VREL"_s
            << u"ATTENZIONE: impossibile rilevare tipo di installazione in uso "
               u"(SERVER/CLIENT). \n\nContattare il servizio di assistenza V.R.K. riportando "
               u"questo messaggio."_s
            << u"Anomalia"_s;
    }
    // The title alone decides the refusal; the bundle is left untouched, so oper.tx1 is still in
    // the folder.
    void refusalsLeaveEverythingAsItWas() {
        QFETCH(QString, titolo);
        QFETCH(QString, testo);
        QFETCH(QString, titoloBox);
        Server s;
        s.bundle();
        s.ui.expectBox(testo, titoloBox, Answer::Ok);
        QCOMPARE(import::AvviaAggiornamentoBaseDati(s.stato, s.servizi, titolo),
                 import::EsitoAggiornamento::Fallito);
        QVERIFY2(s.ui.allDone(), qPrintable(s.ui.failures()));
        QVERIFY(s.esiste(u"oper.tx1"_s));
    }

    // Cancel, refusal and success: the connection is back in the installation's shared mode.
    void commandEndsInTheNormalMode_data() {
        // scelta is the flag window's answer, annullaOperatori cancels the selection window, and
        // rotto empties MacrocorsiProp.tx1 so that a loader fails.
        QTest::addColumn<QString>("scelta");
        QTest::addColumn<bool>("annullaOperatori");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<bool>("rotto");
        QTest::newRow("flag cancelled") << u"annulla"_s << false << TitoloServer << false;
        QTest::newRow("selection cancelled") << u"aggiornamento"_s << true << TitoloServer << false;
        QTest::newRow("client refused") << u"aggiornamento"_s << false << u"X ___CLIENT___"_s << false;
        QTest::newRow("loader error") << u"aggiornamento"_s << false << TitoloServer << true;
        QTest::newRow("success") << u"aggiornamento"_s << false << TitoloServer << false;
    }
    void commandEndsInTheNormalMode() {
        QFETCH(QString, scelta);
        QFETCH(bool, annullaOperatori);
        QFETCH(QString, titolo);
        QFETCH(bool, rotto);
        // A Multiutenza installation starts in Shared mode, the mode every row must end in.
        Server s(u"Multiutenza"_s);
        QVERIFY(s.avviato);
        QCOMPARE(s.modo(), db::Connection::Mode::Shared);
        // A second operator, A 7, so that the selection list has two entries, padded as in the
        // comparison below.
        s.esegui(u"INSERT INTO CorsiOper (GrupOpe, Operatore) VALUES ('A', 7)"_s);
        // Every row first shows the Internet notice and the question about CLIENT installations,
        // answered Yes.
        s.ui.expectBox(
            u"Attivazione collegamento con Internet.\nProcedere solo dopo aver aperto la connessione "
            u"\ncon il vostro Provider"_s,
            u"Trasmissione dati"_s, Answer::Ok);
        s.ui.expectBoxContaining(u"nessuna installazione CLIENT"_s, u"Aggiornamento Base Dati"_s,
                                 Answer::Yes);
        const bool riesce =
            scelta == u"aggiornamento" && !annullaOperatori && titolo == TitoloServer && !rotto;
        // The client refusal comes only after the flag window chose aggiornamento, and after the
        // selection window, whose list is compared below in that row too.
        if (titolo != TitoloServer && scelta == u"aggiornamento")
            s.ui.expectBoxContaining(u"solo dalle installazioni di tipo SERVER"_s,
                                     u"Funzione non disponibile"_s, Answer::Ok);
        if (rotto) {
            s.ui.expectBoxContaining(u"MacrocorsiProp.TX1"_s, u"Aggiornamento Macrocorsi"_s, Answer::Ok);
            s.ui.expectBox(Ripristino, u"Aggiornamento Base Dati"_s, Answer::Ok);
        }
        if (riesce)
            s.ui.expectBox(u"Aggiornamento Base Dati effettuato."_s, u"Aggiorna Base Dati"_s, Answer::Ok);
        QStringList voci;
        QList<bool> pannello;
        import::FinestreAggiornamento f;
        // Records each show or hide of the wait panel; its last call must hide it in every row.
        f.attesa = [&](bool m, const QString&) { pannello << m; };
        // The flag window opens with the connection already Exclusive and EsitoDialogo cleared,
        // although the test left it set to aziende before the command.
        f.frmFlagAgg = [&] {
            QCOMPARE(s.modo(), db::Connection::Mode::Exclusive);
            QVERIFY(s.stato.EsitoDialogo.isEmpty());
            s.stato.EsitoDialogo = scelta;
        };
        // The bundle is copied only when the selection is confirmed, standing for the download;
        // rotto then empties MacrocorsiProp.tx1 after the copy.
        f.frmInstOper = [&](const QStringList& v, const QString&) {
            voci = v;
            if (annullaOperatori)
                s.stato.EsitoDialogo = u"annulla"_s;
            else
                s.bundle();
            if (rotto)
                QVERIFY(files::writeLines(s.percorso(u"MacrocorsiProp.tx1"_s), {}));
        };
        s.stato.EsitoDialogo = u"aziende"_s; // left by an earlier command
        // cmdAggInst returns true in every row, including cancel, refusal and loader failure; the
        // outcome shows only in the boxes and the data.
        QVERIFY(import::cmdAggInst(s.stato, s.servizi, titolo, f));
        QVERIFY2(s.ui.allDone(), qPrintable(s.ui.failures()));
        QCOMPARE(s.modo(), db::Connection::Mode::Shared);
        QVERIFY(s.de.CorsiDB().isOpen());
        QCOMPARE(pannello.last(), false);
        if (scelta == u"aggiornamento")
            QCOMPARE(voci, QStringList({u"A      - 7    "_s, u"D      - 1234 "_s}));
        // The demo bundle adds two CorsiCompo rows, and only the successful row keeps them.
        QCOMPARE(s.valore(u"SELECT count(*) FROM CorsiCompo"_s).toInt(), riesce ? 2 : 0);
    }
    // The main window's command with its real windows, against the stand-in server.
    void endToEndAgainstTheStandInServer() {
        Server s;
        QVERIFY(s.avviato);
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.pointIni(s.ini.NomeFile());
        QVERIFY(testsupport::StandInServer::installCa(s.db.folder()));
        s.stato.NomeServer = server.baseUrl();
        QFile pacchetto(demo(u"server/servizi/aggiornadb.asp"_s));
        QVERIFY(pacchetto.open(QIODevice::ReadOnly));
        server.setReply(u"/servizi/aggiornadb.asp"_s, pacchetto.readAll());
        // The user settings file lives in the program folder.
        core::UserSettings utente(s.db.folder() + u"/utente.ini"_s);
        s.servizi.userSettings = &utente;

        QWidget main;
        main.setWindowTitle(TitoloServer);
        // A wait panel named pnlAttesa, with a label pnlAttesa_testo, under the main window; the
        // test checks it is visible while frmInstOper is open and hidden afterwards.
        auto* pannello = new QFrame(&main);
        pannello->setObjectName(u"pnlAttesa"_s);
        auto* testo = new QLabel(pannello);
        testo->setObjectName(u"pnlAttesa_testo"_s);

        s.ui.expectBoxContaining(u"Attivazione collegamento con Internet."_s, u"Trasmissione dati"_s,
                                 Answer::Ok);
        s.ui.expectBoxContaining(u"nessuna installazione CLIENT"_s, u"Aggiornamento Base Dati"_s,
                                 Answer::Yes);
        // Each modal handler presses the dialog's own buttons and returns OwnResult, so the
        // dialog's own result is the one taken.
        s.ui.onModal(u"frmFlagAgg"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"cmdOK"_s)->click();
            return testsupport::ScriptedUi::OwnResult;
        });
        QStringList prefissati;
        bool attesaVisibile = false;
        // Records the prefilled selection list; with only the seeded operator it must hold D 1234
        // alone.
        s.ui.onModal(u"frmInstOper"_s, [&](QDialog* d) {
            attesaVisibile = pannello->isVisibleTo(&main);
            auto* l = d->findChild<QListWidget*>(u"LstElenco"_s);
            for (int i = 0; i < l->count(); ++i)
                prefissati << l->item(i)->text();
            d->findChild<QAbstractButton*>(u"cmdConferma"_s)->click();
            return testsupport::ScriptedUi::OwnResult;
        });
        // The confirmation window needs an e-mail address before it is confirmed.
        s.ui.onModal(u"frmConferma"_s, [](QDialog* d) {
            d->findChild<QLineEdit*>(u"txtEMail"_s)->setText(u"uffici@orvelia.example"_s);
            d->findChild<QAbstractButton*>(u"cmdConferma"_s)->click();
            return testsupport::ScriptedUi::OwnResult;
        });
        s.ui.expectBox(u"Aggiornamento Base Dati effettuato."_s, u"Aggiorna Base Dati"_s, Answer::Ok);
        QVERIFY(import::cmdAggInst(s.stato, s.servizi, main.windowTitle(),
                                   import::FinestreReali(s.stato, s.servizi, &main)));
        QVERIFY2(s.ui.allDone(), qPrintable(s.ui.failures()));
        QCOMPARE(prefissati, QStringList{u"D      - 1234 "_s});
        QVERIFY(attesaVisibile);
        QVERIFY(!pannello->isVisibleTo(&main));
        // Some request to the server carried g=D&c=1234, the group and number of the selected
        // operator.
        QVERIFY(server.requests().join(u'\n').contains(u"g=D&c=1234"_s));
        // Files of the downloaded bundle end archived in CAR and the operator takes the downloaded
        // name.
        QVERIFY(s.esiste(u"CAR/oper.car"_s) && s.esiste(u"CAR/PartnerIntermediari.car"_s));
        QVERIFY(!s.esiste(u"QD58VREL.db_BAK"_s));
        QCOMPARE(s.valore(u"SELECT Denominazione FROM CorsiOper"_s).toString(),
                 u"Formazione Orvelia Demo S.r.l."_s);
        // On this StandAlone installation the connection is still Exclusive at the end, and open.
        QCOMPARE(s.modo(), db::Connection::Mode::Exclusive);
        QVERIFY(s.de.CorsiDB().isOpen());
    }
};
QD_TEST(AggiornaTest)

#include "tst_aggiorna.moc"
