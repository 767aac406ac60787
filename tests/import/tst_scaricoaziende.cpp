/*
 * Tests the company download and the loaders behind it. Each download test builds a
 * ProgrammaAziende, queues on its ScriptedUi the boxes it expects with their answers, and then
 * calls import::ScaricoAziende with a FinestreScarico whose callbacks return a fixed selection. It
 * then checks the boxes shown, the log, the tables, the files archived under CAR and the
 * LastUpdate setting. The last two tests call CaricaTabella, AggCorsiCompoATS and CaricaAziende
 * directly on an importtest::Ambiente. Expectations are always queued before the call, and
 * allDone() is checked after it.
 */
#include "Fixture.h"
#include "RisposteServer.h"
#include "StandInServer.h"
#include "TestRegistry.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "import/ScaricoAziende.h"

#include <QDate>
#include <QtTest>

using namespace Qt::StringLiterals;
using importtest::riga;
using ui::Answer;

namespace {

// A program folder opened as at a real start, its settings pointed at a stand-in server whose
// company registry holds D 1234 (with two components) and D 1235.
struct ProgrammaAziende {
    // utente is built from db.folder(). This works because db is declared before utente, and
    // members are initialised in declaration order, not in the order of the initialiser list.
    ProgrammaAziende()
        : utente(db.folder() + u"/utente.ini"_s) {
        {
            // The braces end the local handle d right after closing the test database's
            // connection, before data::Inizializza runs on the same file.
            QSqlDatabase d = db.database();
            d.close();
        }
        // These settings go into the INI before data::Inizializza is called, because servizi hands
        // that same ini object to it.
        ini.setNomeFile(db.folder() + u"/QD58VREL.INI"_s);
        ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
        ini.scrivi(u"BaseDati"_s, u"Database"_s, db.path());
        ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"QD58VREL.INI"_s);
        ini.scrivi(u"CONNESSIONE"_s, u"NREG"_s, u"https://server.example/nreg.asp"_s);
        // The installation type in the state matches the Tipo written to the INI just above.
        stato.TipoInstallazione = u"StandAlone"_s;
        // servizi keeps raw pointers to members of this object. A ProgrammaAziende must therefore
        // outlive every call made with p.servizi, and it must not be copied.
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.de = &de;
        servizi.userSettings = &utente;
        // avviato is true only when all three steps succeed. The && short-circuits, so a failed
        // initialisation means the server is never started. Every test checks avviato first.
        avviato = data::Inizializza(stato, servizi) && server.start() &&
                  testsupport::StandInServer::installCa(db.folder());
        // These two lines run after start(), so the INI and stato.NomeServer take the server's
        // address as it was when started.
        server.pointIni(ini.NomeFile());
        stato.NomeServer = server.baseUrl();
        // The registry holds companies 1234 and 1235, with two components for 1234 and one for
        // 1235. The first test asks for 1234 and 1236 and expects one operator and two components,
        // so rows of companies that were not requested end up in no table.
        QDir().mkpath(server.dataDir() + u"/aziende"_s);
        files::writeLines(server.dataDir() + u"/aziende/operatori.txt"_s,
                          {riga({u"D"_s, u"1234"_s, QString(80, u'N'), u"PR"_s, u"CF1234"_s, u"PI1234"_s}),
                           riga({u"D"_s, u"1235"_s, u"Altra"_s, u"PR"_s, u"CF1235"_s, u"PI1235"_s})});
        files::writeLines(
            server.dataDir() + u"/aziende/componenti.txt"_s,
            {riga({u"D"_s, u"1234"_s, u"1"_s, u"Sede uno"_s, u"900001"_s, u"Null"_s, u"Via A"_s}),
             riga({u"D"_s, u"1234"_s, u"2"_s, u"Sede due"_s, u"900002"_s, u"3"_s, u"Via B"_s}),
             riga({u"D"_s, u"1235"_s, u"1"_s, u"Sede"_s, u"900003"_s, u"0"_s, u"Via C"_s})});
    }
    // Reads the first value of a query on the CorsiDB connection of de, the connection the
    // download writes to.
    db::Value valore(const QString& sql) { return de.CorsiDB().scalar(sql); }
    // Paths are relative to the program folder, for example "CAR/Componenti.txt".
    bool esiste(const QString& nome) const { return QFile::exists(db.folder() + u'/' + nome); }
    // The leading :: keeps clang-format 14 from taking the line for a module import.
    ::import::FinestreScarico finestre(const QStringList& voci, const QString& parametri) {
        import::FinestreScarico f;
        // voci and parametri are copied into the lambdas, so the caller's lists may go out of
        // scope.
        f.voci = [voci] { return voci; };
        f.parametri = [parametri] { return parametri; };
        // riselezione captures this: it counts its calls and declines by returning false. The
        // returned FinestreScarico must not outlive this object.
        f.riselezione = [this] {
            ++riselezioni;
            return false;
        };
        return f;
    }

    testsupport::TestDb db;
    core::IniFile ini;
    core::UserSettings utente;
    testsupport::ScriptedUi ui;
    data::DE de;
    core::AppState stato;
    core::Services servizi;
    testsupport::StandInServer server;
    // Set once by the constructor; a test that finds it false stops at its first QVERIFY.
    bool avviato = false;
    int riselezioni = 0;
}; // namespace

// The text of the box that closes a successful download. The first test expects it once per run.
const QString Successo = u"Aggiornamento 'Componenti R.T.' effettuato con successo."_s;

} // namespace

class ScaricoAziendeTest final : public QObject {
    Q_OBJECT

private slots:
    // The selection asks for 1234, which the server has, and 1236, which it lacks. So a log box
    // comes first and the success box second, matching the order they are queued in.
    void downloadLoadsLogsTheMissingCompanyAndRecordsTheDate() {
        ProgrammaAziende p;
        QVERIFY(p.avviato);
        // A stale file of an earlier download must not be taken for this one's.
        QVERIFY(files::writeLines(p.db.folder() + u"/COMPONENTIats.TXT"_s, {riga({u"Z"_s, u"1"_s, u"1"_s})}));
        // Each entry has the group letter padded to seven characters, a dash, then the code padded
        // with blanks. parametri repeats one g=&c= pair per entry.
        const QStringList voci{u"D      - 1234 "_s, u"D      - 1236 "_s};
        const QString log = p.db.folder() + u"/Scarico.log"_s;
        // The log path is expected with native separators, since that is how the box shows it.
        p.ui.expectBoxContaining(u"E' stato creato un file di log con nome: "_s +
                                     QDir::toNativeSeparators(log),
                                 u"SCARICO AZIENDE"_s, Answer::Ok);
        p.ui.expectBox(Successo, u"Aggiornamento"_s, Answer::Ok);
        import::ScaricoAziende(p.stato, p.servizi, p.finestre(voci, u"g=D&c=1234&g=D&c=1236"_s));
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QCOMPARE(p.ui.logsShown(), QStringList{log});
        QCOMPARE(*files::readLines(log),
                 QStringList(
                     {u"Le seguenti aziende, indicate da procedura per lo scarico dei dati da Internet:"_s,
                      QString(), u"Azienda: D      - 1236 "_s, QString(),
                      u"non sono presenti nel DataBase centrale."_s,
                      u"Verificare la correttezza dei dati ed effettuare un nuovo scarico da Internet."_s}));
        // The name keeps its 80 characters (the column holds 100).
        QCOMPARE(p.valore(u"SELECT Denominazione FROM Operatori WHERE Operatore = 1234"_s).toString(),
                 QString(80, u'N'));
        // Company 1235 is on the server but not selected, so one operator row is loaded.
        QCOMPARE(p.valore(u"SELECT count(*) FROM Operatori"_s).toInt(), 1);
        QCOMPARE(p.valore(u"SELECT count(*) FROM Componenti"_s).toInt(), 2);
        // The second component's sixth field, 3, lands in Cod_Quartiere.
        QCOMPARE(p.valore(u"SELECT Cod_Quartiere FROM Componenti WHERE Componente = 2"_s).toInt(), 3);
        // The working files are archived under CAR with these names, and the download's own files
        // are gone from the folder.
        QVERIFY(p.esiste(u"CAR/OperatoriATS.txt"_s) && p.esiste(u"CAR/Componenti.txt"_s));
        QVERIFY(!p.esiste(u"OPERATORIats.TXT"_s) && !p.esiste(u"COMPONENTIats.TXT"_s));
        QVERIFY(!p.esiste(u"$tmpFiles.tx1"_s));
        // The date is stored as text in dd/MM/yyyy form, for example 05/03/2024.
        QCOMPARE(p.utente.value(u"LastUpdate"_s), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        // A second download refreshes the rows it returns (upsert).
        QVERIFY(files::writeLines(p.server.dataDir() + u"/aziende/operatori.txt"_s,
                                  {riga({u"D"_s, u"1234"_s, u"Nuovo nome"_s, u"PR"_s, u"CF"_s, u"PI"_s})}));
        // This time every selected company is found, so no log box is queued: only the success
        // box.
        p.ui.expectBox(Successo, u"Aggiornamento"_s, Answer::Ok);
        import::ScaricoAziende(p.stato, p.servizi, p.finestre({u"D      - 1234 "_s}, u"g=D&c=1234"_s));
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QCOMPARE(p.valore(u"SELECT Denominazione FROM Operatori"_s).toString(), u"Nuovo nome"_s);
        // The row for 1234 now has the new name, and there is still one row, not two.
        QCOMPARE(p.valore(u"SELECT count(*) FROM Operatori"_s).toInt(), 1);
    }

    // The refusal is quoted: cut to its first 200 characters, what shows nothing made visible.
    void errorReplyLoadsNothingAndKeepsTheDate_data() {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<QString>("citazione");
        QTest::newRow("ERRORE") << QByteArray("ERRORE: operatore sconosciuto")
                                << u"ERRORE: operatore sconosciuto"_s;
        testsupport::righeErroreIllegibile();
    }
    void errorReplyLoadsNothingAndKeepsTheDate() {
        QFETCH(QByteArray, risposta);
        QFETCH(QString, citazione);
        ProgrammaAziende p;
        QVERIFY(p.avviato);
        p.utente.setValue(u"LastUpdate"_s, u"01/01/2020"_s);
        // The server answers this path with the raw reply. The expected box is built by
        // rifiutoServer from the address with the server's port and the quoted text.
        p.server.setReply(u"/servizi/aziende.asp"_s, risposta);
        p.ui.expectBox(
            testsupport::rifiutoServer(u"127.0.0.1:%1/servizi/aziende.asp"_s.arg(p.server.port()), citazione),
            u"Errore restituito dal Server"_s, Answer::Ok);
        import::ScaricoAziende(p.stato, p.servizi, p.finestre({u"D      - 1234 "_s}, u"g=D&c=1234"_s));
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        // No operator row and the old date show that a refused reply loads nothing and records
        // nothing.
        QCOMPARE(p.valore(u"SELECT count(*) FROM Operatori"_s).toInt(), 0);
        QCOMPARE(p.utente.value(u"LastUpdate"_s), u"01/01/2020"_s);
    }

    // A transfer that fails says so once: no second box blames a server that may never have answered.
    void transportFailureIsShownOnce() {
        ProgrammaAziende p;
        QVERIFY(p.avviato);
        p.utente.setValue(u"LastUpdate"_s, u"01/01/2020"_s);
        p.server.setClosing(u"/servizi/aziende.asp"_s);
        p.ui.expectBoxContaining(
            u"ha chiuso la connessione dopo aver ricevuto la richiesta, senza rispondere"_s,
            u"Errore di trasmissione"_s, Answer::Ok);
        import::ScaricoAziende(p.stato, p.servizi, p.finestre({u"D      - 1234 "_s}, u"g=D&c=1234"_s));
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QCOMPARE(p.ui.shownBoxes().size(), 1);
        QCOMPARE(p.valore(u"SELECT count(*) FROM Operatori"_s).toInt(), 0);
        QCOMPARE(p.utente.value(u"LastUpdate"_s), u"01/01/2020"_s);
    }

    void noCompanyFoundAsksForANewSelection() {
        ProgrammaAziende p;
        QVERIFY(p.avviato);
        // Code 7 is in neither registry file. The log box comes first, then the box saying no
        // valid party was downloaded.
        const QStringList voci{u"D      - 7    "_s};
        p.ui.expectBoxContaining(u"Scarico.log"_s, u"SCARICO AZIENDE"_s, Answer::Ok);
        p.ui.expectBoxContaining(u"Non è stato scaricato nessun soggetto Proponente / Sostenitore valido."_s,
                                 u"Scarico soggetti Proponenti / Sostenitori"_s, Answer::Ok);
        import::ScaricoAziende(p.stato, p.servizi, p.finestre(voci, u"g=D&c=7"_s));
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        // One call to riselezione, which declines, ends the run. LastUpdate was never set in this
        // fresh settings object and stays empty.
        QCOMPARE(p.riselezioni, 1);
        QVERIFY(p.utente.value(u"LastUpdate"_s).isEmpty());
    }

    void companyLoaders() {
        // Each Ambiente gives its own folder and database, with a ScriptedUi in a.ui.
        importtest::Ambiente a;
        // Fax keeps the number after "/", cut to 10; NULL in any case is no value.
        QVERIFY(
            a.scrivi(u"SediOcc.txt"_s, {riga({u"5"_s, u"Sede"_s, u"Via"_s, u"900001"_s, u"12100"_s, u"011"_s,
                                              u"123"_s, u"011"_s, u"011/123456789012"_s, u"null"_s})}));
        // Loads 10 fields into PromotoriSostenitori_SediOcc with the prefix list {"SedeOcc="}.
        QVERIFY(import::CaricaTabella(a.contesto(), a.percorso(u"SediOcc.txt"_s),
                                      u"PromotoriSostenitori_SediOcc"_s, 10, {u"SedeOcc="_s}));
        // The fax field 011/123456789012 keeps 123456789012 after the slash, and that is cut to 10
        // characters: 1234567890.
        QCOMPARE(a.valore(u"SELECT Fax FROM PromotoriSostenitori_SediOcc"_s).toString(), u"1234567890"_s);
        // A missing file loads nothing and says nothing.
        QVERIFY(!import::CaricaTabella(a.contesto(), a.percorso(u"manca.txt"_s), u"Operatori"_s, 6, {}));
        // Components: an empty file is refused; "Null" keeps the stored value.
        QVERIFY(a.scrivi(u"c.txt"_s, {}));
        // An empty components file is refused with a box that names ComponentiATS.txt.
        a.ui.expectBoxContaining(u"ComponentiATS.txt"_s, u"Aggiornamento Base Dati"_s, Answer::Ok);
        QVERIFY(!import::AggCorsiCompoATS(a.contesto(), a.percorso(u"c.txt"_s), u"Componenti"_s));
        // A trailing empty line is accepted along with the record.
        QVERIFY(a.scrivi(u"c.txt"_s,
                         {riga({u"AB"_s, u"1"_s, u"2"_s, u"X"_s, u"900001"_s, u"4"_s, u"Via"_s}), u""_s}));
        QVERIFY(import::AggCorsiCompoATS(a.contesto(), a.percorso(u"c.txt"_s), u"Componenti"_s));
        // The second file changes group and name but has Null in the sixth field.
        QVERIFY(
            a.scrivi(u"c.txt"_s, {riga({u"A"_s, u"1"_s, u"2"_s, u"Y"_s, u"900001"_s, u"Null"_s, u"Via"_s})}));
        QVERIFY(import::AggCorsiCompoATS(a.contesto(), a.percorso(u"c.txt"_s), u"Componenti"_s));
        // AY4 means the second line's group A and name Y were stored, while Cod_Quartiere kept the
        // 4 from the first line.
        QCOMPARE(a.valore(u"SELECT GrupOpe || Denominazione || Cod_Quartiere FROM Componenti"_s).toString(),
                 u"AY4"_s);
        // A field 2 that is not a number fails with the loader's box.
        QVERIFY(a.scrivi(u"c.txt"_s, {riga({u"A"_s, u""_s, u"2"_s})}));
        // The box title names AggCorsiCompo, as a per-record load failure is reported.
        a.ui.expectBoxContaining(u"durante il caricamento dei dati anagrafici del COMPONENTE/I ATS"_s,
                                 u"Aggiornamento Base Dati - AggCorsiCompo"_s, Answer::Ok);
        QVERIFY(!import::AggCorsiCompoATS(a.contesto(), a.percorso(u"c.txt"_s), u"Componenti"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
    // CaricaAziende loads Operatori, Componenti, SediOcc and UtilizzoSediOcc. Each file it loads
    // is moved under CAR, which is why primiTre rewrites the first three before the second run.
    void partiesRegistriesLoadInOrderAndStopAtAFailure() {
        importtest::Ambiente a;
        // The lambda captures a by reference. A failing QVERIFY inside it returns only from the
        // lambda, but the failure is still recorded for the test.
        const auto primiTre = [&] {
            QVERIFY(
                a.scrivi(u"Operatori.txt"_s, {riga({u"D"_s, u"7"_s, u"Ente"_s, u"PR"_s, u"CF"_s, u"PI"_s})}));
            QVERIFY(a.scrivi(
                u"Componenti.txt"_s,
                {riga({u"D"_s, u"7"_s, u"1"_s, u"SL"_s, u"Sede"_s, u"900001"_s, u"12100"_s, u"Via"_s,
                       u"011"_s, u"011/1234"_s, u"011"_s, u"011/5678"_s, u"0"_s, u""_s, u""_s, u"851"_s})}));
            QVERIFY(a.scrivi(u"SediOcc.txt"_s, {riga({u"5"_s, u"Sala"_s, u"Via"_s, u"900001"_s, u"12100"_s,
                                                      u"011"_s, u"1"_s, u"011"_s, u"2"_s, u"0"_s})}));
        };
        primiTre();
        // The last file fails: the three before stay loaded and archived, it stays in place.
        QVERIFY(a.scrivi(u"UtilizzoSediOcc.txt"_s, {riga({u"D"_s, u"x"_s, u"5"_s, u""_s, u""_s})}));
        a.ui.expectBoxContaining(
            u"durante l'aggiornamento della tabella PromotoriSostenitori_SediOccUtil, record 1."_s,
            u"Aggiornamento tabelle di decodifica"_s, Answer::Ok);
        a.ui.expectBoxContaining(u"Durante l'aggiornamento 'Soggetti Proponenti / Sostenitori'"_s,
                                 u"Aggiornamento"_s, Answer::Ok);
        QVERIFY(!import::CaricaAziende(a.contesto()));
        // The first three tables stay loaded after the later failure; nothing is rolled back.
        QCOMPARE(a.conta(u"Operatori"_s), 1);
        QCOMPARE(a.valore(u"SELECT Tel FROM Componenti"_s).toString(), u"1234"_s);
        QCOMPARE(a.conta(u"PromotoriSostenitori_SediOcc"_s), 1);
        QVERIFY(a.esiste(u"CAR/Operatori.txt"_s) && a.esiste(u"CAR/SediOcc.txt"_s));
        // The failing file is neither archived nor removed.
        QVERIFY(a.esiste(u"UtilizzoSediOcc.txt"_s));
        // Every file is needed: a missing one stops the load.
        primiTre();
        // With 7 in field 2 the last file loads, so only the success box is queued and the call
        // returns true.
        QVERIFY(a.scrivi(u"UtilizzoSediOcc.txt"_s, {riga({u"D"_s, u"7"_s, u"5"_s, u""_s, u""_s})}));
        a.ui.expectBox(u"Aggiornamento 'Soggetti Proponenti / Sostenitori' effettuato con successo."_s,
                       u"Aggiornamento"_s, Answer::Ok);
        QVERIFY(import::CaricaAziende(a.contesto()));
        QCOMPARE(a.conta(u"PromotoriSostenitori_SediOccUtil"_s), 1);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};
QD_TEST(ScaricoAziendeTest)

#include "tst_scaricoaziende.moc"
