/*
 * Tests data::DE, a registry of named recordsets over one db::Connection, and the start-up
 * routines in data::Connessione. The command tests open DE on a fresh schema database. They check
 * that ids, names, sources and accessors all resolve to one shared recordset, and that writes
 * through views reach their base tables. The start-up tests build an Avvio: a settings file beside
 * the fixture database, a ScriptedUi answering expected boxes, and core::Services pointing at
 * settings, UI and DE. Each calls Inizializza or a connection helper, then checks the boxes shown,
 * the state filled and whether the settings keys were blanked.
 */
#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/General.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "data/Schema.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using data::DE;
using db::Value;
using testsupport::ScriptedUi;

namespace {

// A program folder with its settings file and the schema's database, ready for Inizializza.
struct Avvio {
    // Writes every key Inizializza reads, so the success path shows no box. The password is stored
    // through core::CifraXor, and inizializzaOpensAndFillsTheState expects the plain text back in
    // the state. A small help file is created beside the database so the help check passes.
    // servizi keeps raw pointers to the members, so a copied Avvio would still point at the
    // original's.
    Avvio() {
        ini.setNomeFile(testDb.folder() + u"/QD58VREL.INI"_s);
        ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
        ini.scrivi(u"BaseDati"_s, u"Database"_s, testDb.path());
        ini.scrivi(u"BaseDati"_s, u"NFileDB"_s, u"QD58VREL.db"_s);
        ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"indice.html"_s);
        ini.scrivi(u"CONNESSIONE"_s, u"NREG"_s, u"https://server.example:8443/servizi/nreg.asp"_s);
        QString segreto = u"Segreto1"_s;
        ini.scrivi(u"CONNESSIONE"_s, u"PWD"_s, core::CifraXor(segreto, core::ChiaveCifra));
        QFile help(testDb.folder() + u"/indice.html"_s);
        help.open(QIODevice::WriteOnly);
        help.write("<html></html>");
        help.close();
        stato.TipoInstallazione = u"StandAlone"_s;
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.de = &de;
    }
    // The database the test fixture holds is closed first, so that an exclusive open can take it.
    testsupport::TestDb testDb;
    core::IniFile ini;
    // Holds the boxes a test expects; allDone and failures are checked after each call that may
    // show one.
    ScriptedUi ui;
    DE de;
    core::AppState stato;
    core::Services servizi;

    // True only when all three start-up keys read back empty. The failing start-up rows expect
    // this after a Yes or an error box, and never after a No.
    bool chiaviAzzerate() const {
        return ini.leggi(u"BaseDati"_s, u"Database"_s).isEmpty() &&
               ini.leggi(u"BaseDati"_s, u"NFileDB"_s).isEmpty() &&
               ini.leggi(u"Installazione"_s, u"Tipo"_s).isEmpty();
    }
};

// Needed before any test that expects Inizializza to open the file. databaseMissingBoxText skips
// it because its path names another file.
void closeFixture(testsupport::TestDb& t) {
    QSqlDatabase d = t.database();
    d.close();
}

} // namespace

class TestDE : public QObject {
    Q_OBJECT
private slots:
    // Expects 84 distinct names, from Query to MacrocorsiPartnerEstero. commandSource finds a name
    // in any case and returns the source in its own spelling, e.g. 'qrydomande' gives
    // 'QryDomande'. Query alone has no source.
    void commandsAreTheDesignersOwn() {
        const QStringList& names = DE::commandNames();
        QCOMPARE(names.size(), 84);
        QCOMPARE(names.first(), u"Query"_s);
        QCOMPARE(names.last(), u"MacrocorsiPartnerEstero"_s);
        QStringList copy = names;
        QCOMPARE(copy.removeDuplicates(), 0);
        QCOMPARE(DE::commandSource(u"qUALIFICA"), u"Qualifica"_s);
        QVERIFY(DE::commandSource(u"Query").isEmpty());
        QCOMPARE(DE::commandSource(u"qrydomande"), u"QryDomande"_s);
    }

    // The ids, the accessors and the names are one list: id i is the i-th name's recordset.
    void namedAccessorsAreTheCommandsRecordsets() {
        DE de;
        QCOMPARE(data::NumeroComandi, int(DE::commandNames().size()));
        for (int i = 0; i < data::NumeroComandi; ++i) {
            const auto c = data::Comando(i);
            QCOMPARE(DE::commandName(c), DE::commandNames().at(i));
            // Addresses are compared, so each lookup must hand back the one recordset object, not
            // an equal copy.
            QCOMPARE(&de.rs(c), &de.rsPerNome(DE::commandNames().at(i)));
        }
        QCOMPARE(&de.rsDomande(), &de.rsDomande());
        // Lookup by name ignores case, as 'qrydomande' and 'Qualifica' show. The accessors keep
        // the command's own spelling, rsqUALIFICA included.
        QCOMPARE(&de.rsQryDomande(), &de.rsPerNome(u"qrydomande"));
        QCOMPARE(&de.rsqUALIFICA(), &de.rsPerNome(u"Qualifica"));
        QCOMPARE(&de.rsMacrocorsiPartnerEstero(), &de.rs(data::Comando::MacrocorsiPartnerEstero));
        QVERIFY(&de.rsDomande() != &de.rsQryDomande());
    }

    // On an empty schema database, every command but Query must name an existing table or view,
    // open, have columns and hold no rows.
    void schemaHoldsEveryCommandAndEachOpens() {
        testsupport::TestDb t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        DE de;
        const db::Status st = de.apri(t.path(), db::Connection::Mode::Shared);
        QVERIFY2(st.ok(), qPrintable(st.text));
        for (const QString& name : DE::commandNames()) {
            const QString source = DE::commandSource(name);
            if (name == u"Query") {
                QVERIFY(source.isEmpty());
                continue;
            }
            QVERIFY2(data::schema::findTable(source) || data::schema::findView(source), qPrintable(name));
            db::Recordset& rs = de.rsPerNome(name);
            const db::Status os = rs.open();
            QVERIFY2(os.ok(), qPrintable(name + u": "_s + os.text));
            QVERIFY2(rs.fieldCount() > 0, qPrintable(name));
            QCOMPARE(rs.recordCount(), 0);
            rs.close();
        }
        // rsQuery takes its SELECT at run time.
        QVERIFY(de.rsQuery().open(u"SELECT count(*) AS NumRec FROM Domande"_s).ok());
        QCOMPARE(de.rsQuery().value(u"NumRec").toInt(), 0);
    }

    // Seeds two Province rows. The filter 'mi' finds the one stored as 'MI', so the comparison
    // ignores case here.
    void aCommandsRecordsetIsShared() {
        testsupport::TestDb t;
        QVERIFY(t.insert(u"Province"_s,
                         {{u"Prov"_s, u"058"_s}, {u"SIGPROV"_s, u"RM"_s}, {u"DESPROV"_s, u"Roma"_s}}));
        QVERIFY(t.insert(u"Province"_s,
                         {{u"Prov"_s, u"015"_s}, {u"SIGPROV"_s, u"MI"_s}, {u"DESPROV"_s, u"Milano"_s}}));
        DE de;
        QVERIFY(de.apri(t.path(), db::Connection::Mode::Shared).ok());
        QCOMPARE(&de.rsProvince(), &de.rsPerNome(u"province"));
        QVERIFY(de.rsProvince().setFilter(u"SIGPROV='mi'"_s).ok());
        QVERIFY(de.rsProvince().open().ok());
        // Another window finds the same filter, and the same row.
        db::Recordset& other = de.rsPerNome(u"PROVINCE");
        QCOMPARE(other.recordCount(), 1);
        QCOMPARE(other.value(u"DesProv").toString(), u"Milano"_s);
        // An unknown name still yields a recordset, but its open fails.
        QVERIFY(!de.rsPerNome(u"NonEsiste").open().ok());
        // Reopening the connection keeps every command bound to it.
        de.CorsiDB().close();
        // The recordset closes with its connection, and after apri the same reference reopens with
        // its filter still giving one row.
        QVERIFY(!other.isOpen());
        QVERIFY(de.apri(t.path(), db::Connection::Mode::Shared).ok());
        QVERIFY(other.open().ok());
        QCOMPARE(other.recordCount(), 1);
    }

    // QryDomande's Domande_CAP and Tel are written to Domande.Cap and Domande.Tel, as the scalar
    // read straight from the table shows.
    void writeThroughQryDomandeReachesDomande() {
        testsupport::TestDb t;
        QVERIFY(t.insert(u"Domande"_s, {{u"NumDoma"_s, 7}, {u"GrupOpe"_s, u"A"_s}, {u"Operatore"_s, 12}}));
        DE de;
        QVERIFY(de.apri(t.path(), db::Connection::Mode::Shared).ok());
        db::Recordset& rs = de.rsQryDomande();
        QVERIFY(rs.open().ok());
        rs.setUpdateCriteria(db::Recordset::UpdateCriteria::KeyOnly);
        QVERIFY(rs.setFilter(u"NumDoma = 7"_s).ok());
        QVERIFY(rs.setValue(u"Domande_CAP", u"00184"_s).ok());
        QVERIFY(rs.setValue(u"Tel", u"061234567"_s).ok());
        const db::Status st = rs.update();
        QVERIFY2(st.ok(), qPrintable(st.text));
        QCOMPARE(t.scalar(u"SELECT Cap || '/' || Tel FROM Domande WHERE NumDoma = 7"_s),
                 Value(u"00184/061234567"_s));
        // After update the recordset shows the written value under the base column name Cap too.
        QCOMPARE(rs.value(u"Cap").toString(), u"00184"_s);
        // A column of a joined table is not written.
        QCOMPARE(rs.setValue(u"DESPROV", u"x"_s).code, db::ErrorCode::BadValue);
    }

    // Every view the schema marks writable must pass viewWrite, expose each key column and allow
    // addNew. cancelUpdate drops the new row, so nothing is stored. At least four such views must
    // exist.
    void everyWritableViewShowsItsKey() {
        testsupport::TestDb t;
        DE de;
        QVERIFY(de.apri(t.path(), db::Connection::Mode::Shared).ok());
        int writable = 0;
        for (const data::schema::View& v : data::schema::views()) {
            if (!v.writable())
                continue;
            ++writable;
            QVERIFY2(de.CorsiDB().viewWrite(v.name), qPrintable(v.name));
            db::Recordset rs(&de.CorsiDB(), v.name);
            QVERIFY2(rs.open().ok(), qPrintable(v.name));
            for (const QString& k : v.key)
                QVERIFY2(rs.hasField(k), qPrintable(v.name + u'.' + k));
            QVERIFY2(rs.addNew().ok(), qPrintable(v.name));
            rs.cancelUpdate();
        }
        QVERIFY(writable >= 4);
    }

    // An insert through QryAttEcoPFA lands in SchedePFA_ATECO. DESCR_GRUPPO comes from
    // DB_T_ATECO_2002 through ID_ATECO 55 and cannot be set.
    void insertThroughQryAttEcoPFA() {
        testsupport::TestDb t;
        QVERIFY(t.insert(
            u"DB_T_ATECO_2002"_s,
            {{u"ID_ATECO"_s, 55}, {u"COD_GRUPPO"_s, u"85.3"_s}, {u"DESCR_GRUPPO"_s, u"Formazione"_s}}));
        DE de;
        QVERIFY(de.apri(t.path(), db::Connection::Mode::Shared).ok());
        db::Recordset& rs = de.rsQryAttEcoPFA();
        QVERIFY(rs.open().ok());
        QVERIFY(rs.addNew().ok());
        QVERIFY(rs.setValue(u"NumDoma", 7).ok());
        QVERIFY(rs.setValue(u"PFA", u"0001"_s).ok());
        QVERIFY(rs.setValue(u"ID_ATECO", 55).ok());
        QCOMPARE(rs.setValue(u"DESCR_GRUPPO", u"x"_s).code, db::ErrorCode::BadValue);
        const db::Status st = rs.update();
        QVERIFY2(st.ok(), qPrintable(st.text));
        QCOMPARE(t.scalar(u"SELECT PFA FROM SchedePFA_ATECO WHERE NumDoma = 7 AND ID_ATECO = 55"_s),
                 Value(u"0001"_s));
        QCOMPARE(rs.value(u"DESCR_GRUPPO").toString(), u"Formazione"_s); // the view row read back
        QCOMPARE(rs.recordCount(), 1);
        // The same pair again is refused by the table's key.
        QVERIFY(rs.addNew().ok());
        QVERIFY(rs.setValue(u"NumDoma", 7).ok());
        QVERIFY(rs.setValue(u"ID_ATECO", 55).ok());
        // PFA is left unset on this second row, so the refusal comes from NumDoma and ID_ATECO
        // alone.
        QCOMPARE(rs.update().code, db::ErrorCode::DuplicateKey);
    }

    // Seeds three rows for application 1: B (Capofila 0), A (0) and C (-1). Under 'Capofila desc'
    // the expected order is C, A, B, so the -1 row leads and GrupOpe breaks the tie. The table and
    // QryATSAtt must agree.
    void leadBodyFirstAndRowsWithoutKeyLocatedByTheirValues() {
        testsupport::TestDb t;
        const QList<QList<Value>> rows = {
            {1, u"B"_s, 20, 0, 3}, {1, u"A"_s, 30, 0, 1}, {1, u"C"_s, 10, -1, 2}, {2, u"A"_s, 30, -1, 1}};
        for (const auto& r : rows)
            QVERIFY(t.exec(u"INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) "
                           u"VALUES (?, ?, ?, ?, ?)"_s,
                           r));
        DE de;
        QVERIFY(de.apri(t.path(), db::Connection::Mode::Shared).ok());
        for (const QString& command : {u"CorsiOperAtt"_s, u"QryATSAtt"_s}) {
            db::Recordset& rs = de.rsPerNome(command);
            QVERIFY(rs.setFilter(u"NumDoma=1"_s).ok());
            QVERIFY(rs.setSort(u"Capofila desc, GrupOpe, Operatore, Componente"_s).ok());
            QVERIFY(rs.open().ok());
            QStringList order;
            // Reads GrupOpe row by row until eof or a failed move.
            for (db::Status mv; mv.ok() && !rs.eof(); mv = rs.moveNext())
                order << rs.value(u"GrupOpe").toString();
            QCOMPARE(order.join(u','), u"C,A,B"_s);
        }
        // The table has no key: the values read locate the row.
        db::Recordset& rs = de.rsCorsiOperAtt();
        rs.setUpdateCriteria(db::Recordset::UpdateCriteria::KeyOnly);
        // moveLast lands on B. Setting its Componente to Null and updating must change that row
        // alone, found by the values it was read with.
        QVERIFY(rs.moveLast().ok());
        QVERIFY(rs.setValue(u"Componente", Value()).ok()); // Null: the site was removed
        QVERIFY(rs.update().ok());
        QCOMPARE(t.scalar(u"SELECT count(*) FROM CorsiOperAtt WHERE Componente IS NULL"_s), Value(1));
        QCOMPARE(
            t.scalar(u"SELECT Componente IS NULL FROM CorsiOperAtt WHERE NumDoma = 1 AND GrupOpe = 'B'"_s),
            Value(1));
        // Changes A behind the recordset, which still holds A with Capofila 0, so the next
        // update's values match no row.
        QVERIFY(t.exec(u"UPDATE CorsiOperAtt SET Capofila = -1 WHERE NumDoma = 1 AND GrupOpe = 'A'"_s));
        QVERIFY(rs.moveFirst().ok());
        // moveFirst then moveNext reaches A, the second of C, A, B.
        QVERIFY(rs.moveNext().ok());
        QCOMPARE(rs.value(u"GrupOpe").toString(), u"A"_s);
        QVERIFY(rs.setValue(u"Componente", 9).ok());
        QCOMPARE(rs.update().code, db::ErrorCode::RowDeletedElsewhere); // changed meanwhile
    }

    // Opens two DE on the same file. A row added to CorsiPropSpeseApp through a is counted by a
    // but not by b, and b emptying the table leaves a's row in place.
    void workTablesBelongToTheirConnection() {
        testsupport::TestDb t;
        DE a;
        DE b;
        QVERIFY(a.apri(t.path(), db::Connection::Mode::Shared).ok());
        QVERIFY(b.apri(t.path(), db::Connection::Mode::Shared).ok());
        db::Recordset& rs = a.rsCorsiPropSpeseApp();
        QVERIFY(rs.open().ok());
        QVERIFY(rs.addNew().ok());
        for (const auto& [name, v] : {std::pair{u"NumDoma"_s, Value(1)},
                                      {u"SedeInteressata"_s, Value(1)},
                                      {u"Corso"_s, Value(u"0001"_s)},
                                      {u"CodCentro"_s, Value(42)},
                                      {u"CodSpesa"_s, Value(26)}})
            QVERIFY(rs.setValue(name, v).ok());
        const db::Status st = rs.update();
        QVERIFY2(st.ok(), qPrintable(st.text));
        QCOMPARE(a.CorsiDB().scalar(u"SELECT count(*) FROM CorsiPropSpeseApp"_s), Value(1));
        QCOMPARE(b.CorsiDB().scalar(u"SELECT count(*) FROM CorsiPropSpeseApp"_s), Value(0));
        // Emptying the work table touches only this connection's lines.
        QVERIFY(b.CorsiDB().execute(u"DELETE FROM CorsiPropSpeseApp"_s).ok());
        QCOMPARE(a.CorsiDB().scalar(u"SELECT count(*) FROM CorsiPropSpeseApp"_s), Value(1));
    }

    // NomeServerDa keeps scheme, host and port and drops the path. An address with no scheme, or
    // an empty one, gives an empty name.
    void nomeServer_data() {
        QTest::addColumn<QString>("nreg");
        QTest::addColumn<QString>("server");
        QTest::newRow("https with path") << u"https://a.example/servizi/nreg.asp"_s << u"https://a.example"_s;
        QTest::newRow("http, port") << u"http://a.example:8080/x"_s << u"http://a.example:8080"_s;
        QTest::newRow("no path: the whole address") << u"https://a.example"_s << u"https://a.example"_s;
        QTest::newRow("no scheme") << u"a.example/x"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void nomeServer() {
        QFETCH(QString, nreg);
        QFETCH(QString, server);
        QCOMPARE(data::NomeServerDa(nreg), server);
    }

    // With StandAlone the connection opens Exclusive. The program path is the settings file's
    // folder with a trailing '/', and NomeServer is NREG without its path.
    void inizializzaOpensAndFillsTheState() {
        Avvio a;
        closeFixture(a.testDb);
        QVERIFY(data::Inizializza(a.stato, a.servizi));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.PercorsoProgramma, a.testDb.folder() + u'/');
        QCOMPARE(a.stato.PercorsoDB, a.testDb.path());
        QCOMPARE(a.stato.NomeFileDB, u"QD58VREL.db"_s);
        QCOMPARE(a.stato.CredenzialiServizio, u"Segreto1"_s);
        QCOMPARE(a.stato.PercorsoAiuto, a.testDb.folder() + u"/indice.html"_s);
        QCOMPARE(a.stato.NomeServer, u"https://server.example:8443"_s);
        QVERIFY(a.de.CorsiDB().isOpen());
        QCOMPARE(a.de.CorsiDB().mode(), db::Connection::Mode::Exclusive);
        QVERIFY(a.de.rsDomande().open().ok());
    }

    // Each row changes one setting and gives part of the expected box, its title, the answer and
    // whether the three start-up keys end blank. A missing database answered Yes blanks them, and
    // answered No keeps them. A blank-only path, an unknown driver and an empty NREG blank them
    // after the box.
    void inizializzaStops_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("boxPart");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("blanked");
        QTest::newRow("database missing, Yes") << u"BaseDati"_s << u"Database"_s << u"/nessuna/parte.db"_s
                                               << u"File base dati non presente./nessuna/parte.db\n"_s
                                               << u"Imposta base dati"_s << int(ui::Answer::Yes) << true;
        QTest::newRow("database missing, No")
            << u"BaseDati"_s << u"Database"_s << u"/nessuna/parte.db"_s << u"Premere 'Sì' per procedere"_s
            << u"Imposta base dati"_s << int(ui::Answer::No) << false;
        QTest::newRow("database path only blanks")
            << u"BaseDati"_s << u"Database"_s << u"\"   \""_s << u"Non è possibile utilizzare il programma."_s
            << u"Imposta base dati"_s << int(ui::Answer::Yes) << true;
        QTest::newRow("wrong provider")
            << u"Installazione"_s << u"PROVIDER"_s << u"QNOSUCHDRIVER"_s << u"Errore 3706\n"_s
            << u"Errore di inizializzazione"_s << int(ui::Answer::Ok) << true;
        QTest::newRow("server address empty")
            << u"CONNESSIONE"_s << u"NREG"_s << QString() << u"Errore 5\n"_s
            << u"Errore di inizializzazione"_s << int(ui::Answer::Ok) << true;
    }
    void inizializzaStops() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, boxPart);
        QFETCH(QString, title);
        QFETCH(int, answer);
        QFETCH(bool, blanked);
        Avvio a;
        closeFixture(a.testDb);
        // When scrivi refuses the value, a placeholder is written and then swapped for the value
        // in the file's bytes, so Inizializza reads it as given. The file is truncated and
        // rewritten whole.
        if (!a.ini.scrivi(section, key, value)) {
            // A value the program never writes, as a file edited by hand holds it.
            QVERIFY(a.ini.scrivi(section, key, u"@segnaposto@"_s));
            QFile f(a.ini.NomeFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray testo = f.readAll().replace("@segnaposto@", value.toLatin1());
            QVERIFY(f.resize(0) && f.write(testo) == testo.size());
        }
        a.ui.expectBoxContaining(boxPart, title, ui::Answer(answer));
        // Every stop must leave the connection closed.
        QVERIFY(!data::Inizializza(a.stato, a.servizi));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.chiaviAzzerate(), blanked);
        QVERIFY(!a.de.CorsiDB().isOpen());
    }

    // Compares the whole text, the YesNo buttons and the Critical icon. Answering No leaves
    // Inizializza false.
    void databaseMissingBoxText() {
        Avvio a;
        a.ini.scrivi(u"BaseDati"_s, u"Database"_s, u"/x.db"_s);
        const QString expected =
            u"File base dati non presente./x.db\nNon è possibile utilizzare il programma.\n\n"
            u"La base dati è stata rimossa o spostata oppure alcune impostazioni del file "
            u"QD58VREL.INI sono errate.\n\nE' possibile correggere l'errore reimpostando "
            u"l'installazione del programma, eventuali dati salvati non verranno persi.\n"
            u"Premere 'Sì' per procedere alla correzione automatica, quindi riavviare il "
            u"programma.\nSe il problema persiste contattare l'assistenza tecnica."_s;
        a.ui.expectBox(expected, u"Imposta base dati"_s, ui::Answer::No, ui::Buttons::YesNo,
                       ui::Icon::Critical);
        QVERIFY(!data::Inizializza(a.stato, a.servizi));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A missing help file shows one Exclamation box, and Inizializza still succeeds and keeps the
    // path it was given.
    void missingHelpOnlyWarns() {
        Avvio a;
        closeFixture(a.testDb);
        QFile::remove(a.testDb.folder() + u"/indice.html"_s);
        a.ui.expectBox(u"File di Aiuto non presente"_s, u"Imposta Aiuto"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Exclamation);
        QVERIFY(data::Inizializza(a.stato, a.servizi));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.PercorsoAiuto, a.testDb.folder() + u"/indice.html"_s);
    }

    // holder takes the file Exclusive first. For both installation types Inizializza shows an 'in
    // uso' error and leaves the settings keys as they were.
    void databaseHeldByAnotherProgramKeepsTheSettings() {
        Avvio a;
        closeFixture(a.testDb);
        db::Connection holder;
        QVERIFY(holder.open(a.testDb.path(), db::Connection::Mode::Exclusive).ok());
        for (const QString& tipo : {u"StandAlone"_s, u"Multiutenza"_s}) {
            a.stato.TipoInstallazione = tipo;
            a.ui.expectBoxContaining(u"in uso"_s, u"Errore di inizializzazione"_s, ui::Answer::Ok);
            // Set on the connection Inizializza uses, so each attempt on the held file gives up
            // quickly.
            a.de.CorsiDB().setBusyTimeout(100);
            QVERIFY(!data::Inizializza(a.stato, a.servizi));
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(!a.chiaviAzzerate());
        }
    }

    // In Multiutenza the connection opens Shared. While client keeps an opened recordset,
    // ApriConnessioneEsclusiva shows a box and leaves CorsiDB closed. Once client leaves scope,
    // the exclusive open works, and ApriConnessione returns the connection to Shared.
    void exclusiveReopenFailsWhileAnotherClientIsIn() {
        Avvio a;
        closeFixture(a.testDb);
        a.stato.TipoInstallazione = u"Multiutenza"_s;
        QVERIFY(data::Inizializza(a.stato, a.servizi));
        QCOMPARE(a.de.CorsiDB().mode(), db::Connection::Mode::Shared);
        {
            db::Connection client;
            QVERIFY(client.open(a.testDb.path(), db::Connection::Mode::Shared).ok());
            db::Recordset reader(&client, u"Domande"_s);
            QVERIFY(reader.open().ok()); // read, and now idle: still connected
            a.de.CorsiDB().setBusyTimeout(100);
            a.ui.expectBoxContaining(u"Qualche client potrebbe ancora essere connesso alla base dati. "_s,
                                     u"Quelvaro 2009"_s, ui::Answer::Ok);
            QVERIFY(!data::ApriConnessioneEsclusiva(a.stato, a.servizi));
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(!a.de.CorsiDB().isOpen());
        }
        QVERIFY(data::ApriConnessioneEsclusiva(a.stato, a.servizi));
        QCOMPARE(a.de.CorsiDB().mode(), db::Connection::Mode::Exclusive);
        QVERIFY(data::ApriConnessione(a.stato, a.servizi).ok());
        QCOMPARE(a.de.CorsiDB().mode(), db::Connection::Mode::Shared);
    }

    // CorsiDB_InfoMessage shows one box per status, in order, each as 'Errore <number>' and a
    // newline, then its text, under 'Errore di connessione'.
    void infoMessageShowsEveryError() {
        ScriptedUi ui;
        ui.expectBox(u"Errore 1\nprimo"_s, u"Errore di connessione"_s, ui::Answer::Ok, ui::Buttons::Ok,
                     ui::Icon::Critical);
        ui.expectBox(u"Errore 2\nsecondo"_s, u"Errore di connessione"_s, ui::Answer::Ok);
        data::CorsiDB_InfoMessage(ui, {db::Status::error(db::ErrorCode::Sql, 1, u"primo"_s),
                                       db::Status::error(db::ErrorCode::Sql, 2, u"secondo"_s)});
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
    }
};

QD_TEST(TestDE)
#include "tst_de.moc"
