/*
 * Checks the schema module against the SQLite databases it builds, using Qt Test. The module's own
 * table and view lists, the fixed name list and reference-table list, and the hand-written column
 * layouts all have to agree with what a fresh database reports. The data-driven slots pair a
 * `_data` function, which adds named rows, with a body that reads them back with QFETCH. Most
 * bodies build a fresh TestDb, insert through it and read back through `scalar` or a QSqlQuery.
 * Slots that open an extra named QSqlDatabase connection must close it and let it go out of scope
 * before calling `removeDatabase`. The last slots run the mkdb build tool and the file-check
 * functions on files in a temporary directory.
 */
#include "TestDb.h"
#include "TestRegistry.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;
using data::schema::ColType;
using data::schema::findTable;
using data::schema::findView;
using testsupport::TestDb;

namespace {

// Returns the names of every `sqlite_master` entry of the given type, in the order SQLite returns
// them. The type is spliced into the SQL text, so it must be a plain word such as "table" or
// "view". If the query fails, `next()` is false at once and the list comes back empty, which the
// callers' count comparisons then catch.
QStringList objectNames(const QSqlDatabase& db, const QString& type) {
    QStringList out;
    QSqlQuery q(db);
    q.exec(u"SELECT name FROM sqlite_master WHERE type = '%1'"_s.arg(type));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Reads a table's or view's column names in declared order without fetching a row. The name is
// double-quoted, so mixed-case names and names with underscores resolve as written.
QStringList columnsOf(const QSqlDatabase& db, const QString& object) {
    QStringList out;
    QSqlQuery q(db);
    q.exec(u"SELECT * FROM \"%1\" LIMIT 0"_s.arg(object));
    // The record of an executed query carries the field names even when LIMIT 0 returns no rows,
    // so an empty database is enough.
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

// The commands of the data designer, in its order.
const QStringList& namedCommands() {
    // Built once on first call by splitting one literal on single spaces, which yields 84 entries,
    // the count `namedCommandsResolve` pins. "Query" has no stored object and is skipped there.
    // The other names must match schema objects: case-insensitively in `namedCommandsResolve`, but
    // exactly in `decodingTablesMatchTheLoader`.
    static const QStringList names =
        QStringLiteral(
            "Query Aree Asse AttEcono Azione AzioneDestin AzioneScolari CentroCosto CentroCostoSpesa Certif "
            "Comparto "
            "Comuni Comuni_Quartieri CorsiCompo CorsiIter CorsiIter_App CorsiOper CorsiProp CorsiSediOcc "
            "CorsiSediOccUtil CorsiStrum CorsiStrum_App DB_T_ATECO_2002 Destin Domande MassimaliPar Misura "
            "PromotoriSostenitori_Compo PromotoriSostenitori_Oper PromotoriSostenitori_SediOcc "
            "PromotoriSostenitori_SediOccUtil Prov_Asse Prov_Azione Prov_Misura Province ProvinceLoghiIndir "
            "Regioni "
            "SchedePFA SchedePFA_ATECO SchedePFA_Comuni SchedePFA_SediAccreditate SchedePromotoriSostenitori "
            "Scolari "
            "Settore StatiEsteri TipoCompo TipoOper QryCompo QryCompoCorsi QryComuniProv QryDomande QryOper "
            "QrySediOccUtil QrySediOccUtilCorsi QrySchedePFA_SediAccreditate QryComuniPFA QryAttEcoPFA "
            "QrySchedePromotoriSostenitori QryCorsi QrySchedePFA qUALIFICA QryAzioneSpese SpeseViaggi "
            "CorsiOperAtt "
            "Componenti Operatori QryATSAtt QryAzioneMassimali CorsiPropSpese AzioneMassimaliPar "
            "MacrocorsiProp "
            "MacrocorsiPropSpese PartnerIntermediario SoggettiInteressati Periodi QryPartnerIntermediario "
            "QrySoggettiInteressati dbVrelMediaOre dbVrelSostegniE1 dbVrelSostegniE2 dbVrelViaggiE3 "
            "CorsiPropSpeseApp "
            "CorsiPartnerEstero MacrocorsiPartnerEstero")
            .split(u' ');
    return names;
}

// One expected reference table: the schema name, its key prefixes, the number of leading columns
// filled by position, and whether the name is in `namedCommands()`.
struct DecodingTable {
    const char* table;
    // Each prefix is a column name followed by '='. A trailing apostrophe makes the key text, for
    // example "Prov='", and no apostrophe makes it an integer, for example "CodDest=".
    QStringList prefixes;
    // Always at least the number of prefixes. The columns from index `prefixes.size()` up to `n -
    // 1` are the non-key columns that must accept Null.
    int n;
    // Compared with `namedCommands().contains(table)` using case-sensitive matching.
    bool command;
};

// The reference-table set: key prefixes (a trailing apostrophe marks a text key) and the number of
// leading columns the loader writes by position.
const QList<DecodingTable>& decodingTables() {
    // Worked example, Periodi: PROV is a text key and Fase and Sottofase are integer keys, making
    // up the whole primary key in that order. With n = 4, only column index 3 is checked for being
    // nullable. Entries with `command == false`, such as AzionePercorsi or Metadati, must also
    // appear in the list of tables without a command in `namedCommandsResolve`.
    static const QList<DecodingTable> all{
        {"Periodi", {u"PROV='"_s, u"Fase="_s, u"Sottofase="_s}, 4, true},
        {"Asse", {u"CodAsse='"_s}, 2, true},
        {"Prov_Asse", {u"Prov='"_s, u"CodAsse='"_s}, 2, true},
        {"AttEcono", {u"AttEcono="_s}, 2, true},
        {"Azione", {u"CodAsse='"_s, u"CodMisura='"_s, u"CodAzione='"_s}, 4, true},
        {"Prov_Azione", {u"Prov='"_s, u"CodAsse='"_s, u"CodMisura='"_s, u"CodAzione='"_s}, 4, true},
        {"AzioneDestin", {u"CodAsse='"_s, u"CodMisura='"_s, u"CodAzione='"_s, u"CodDest="_s}, 4, true},
        {"AzionePercorsi", {u"CodAsse='"_s, u"CodMisura='"_s, u"CodAzione='"_s, u"CodPerc="_s}, 4, false},
        {"AzioneScolari", {u"CodAsse='"_s, u"CodMisura='"_s, u"CodAzione='"_s, u"CodScol="_s}, 4, true},
        {"CentroCosto", {u"CodCentro="_s}, 2, true},
        {"CentroCostoSpesa", {u"CodCentro="_s, u"CodSpesa="_s}, 3, true},
        {"Certif", {u"CodCert="_s}, 2, true},
        {"Comparto", {u"CodSetto="_s, u"CodComp="_s}, 3, true},
        {"Componenti", {u"GrupOpe='"_s, u"Operatore="_s, u"Componente="_s}, 7, true},
        {"Comuni", {u"CodComune='"_s}, 6, true},
        {"Comuni_Quartieri", {u"ComIstat='"_s, u"Cod_Quartiere="_s}, 3, true},
        {"Destin", {u"CodDest="_s}, 2, true},
        {"Metadati", {u"ID="_s}, 3, false},
        {"Legami", {u"PROV='"_s, u"ID="_s}, 5, false},
        {"Misura", {u"CodAsse='"_s, u"CodMisura='"_s}, 3, true},
        {"Prov_Misura", {u"Prov='"_s, u"CodAsse='"_s, u"CodMisura='"_s}, 3, true},
        {"Operatori", {u"GrupOpe='"_s, u"Operatore="_s}, 6, true},
        {"Orari", {u"CodOra="_s}, 2, false},
        {"OreParamVoucher", {u"PROV='"_s, u"MinOre="_s, u"MaxOre="_s}, 4, false},
        {"Percorsi", {u"CodPerc="_s}, 3, false},
        {"Province", {u"Prov='"_s}, 4, true},
        {"ProvinceLoghiIndir", {u"Prov='"_s}, 7, true},
        {"Regioni", {u"Regione='"_s}, 2, true},
        {"Scolari", {u"CodScol="_s}, 2, true},
        {"Settore", {u"CodSetto="_s}, 2, true},
        {"StatiEsteri", {u"CodStato='"_s}, 3, true},
        {"TipoCompo", {u"TipoCompo='"_s}, 2, true},
        {"TipoFormazione", {u"CodAzi="_s}, 2, false},
        {"TipoFormazioneParamAC", {u"Prov='"_s, u"CodAzi="_s}, 6, false},
        {"TipoOper", {u"GrupOpe='"_s, u"TipoOper='"_s}, 3, true},
    };
    return all;
}

using Row = QList<std::pair<QString, db::Value>>;

} // namespace

// Each private slot is a test function run by QtTest. A slot named X_data feeds rows to slot X,
// which runs once per row.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // Compares the created database with the schema description: the same number of tables and
    // views, the fixed totals, each table's columns in exactly the described order and spelling,
    // and each view runnable with usable column names.
    void everyObjectIsCreated() {
        TestDb tdb;
        QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
        const QSqlDatabase db = tdb.database();
        const QStringList tables = objectNames(db, u"table"_s);
        const QStringList views = objectNames(db, u"view"_s);
        // Equal counts together with the per-name `contains` checks below mean the created set and
        // the described set hold the same names, given that described names are distinct.
        QCOMPARE(tables.size(), data::schema::tables().size());
        QCOMPARE(views.size(), data::schema::views().size());
        // The inventory: 78 tables and 18 stored queries.
        QCOMPARE(tables.size(), 78);
        // Fixed totals, so adding or dropping a table or view in the description also needs this
        // count changed.
        QCOMPARE(views.size(), 18);
        for (const auto& t : data::schema::tables()) {
            QVERIFY2(tables.contains(t.name), qPrintable(t.name));
            // QStringList comparison is order- and case-sensitive, so a reordered or respelt
            // column fails here even where SQLite itself would accept the name.
            QCOMPARE(columnsOf(db, t.name), t.columnNames());
        }
        for (const auto& v : data::schema::views()) {
            QVERIFY2(views.contains(v.name), qPrintable(v.name));
            QSqlQuery q(db);
            // Running the view on the empty database makes SQLite resolve every table and column
            // it references, so a broken reference shows up as the error text.
            QVERIFY2(q.exec(u"SELECT * FROM \"%1\" LIMIT 1"_s.arg(v.name)), qPrintable(q.lastError().text()));
            // A repeated name would come back renamed ("Cap:1") and be unreachable by name.
            const QStringList cols = columnsOf(db, v.name);
            QSet<QString> seen;
            for (const QString& c : cols) {
                QVERIFY2(!c.contains(u':') && !c.contains(u'.'), qPrintable(v.name + u" "_s + c));
                // Names are compared lowercased because SQLite matches column names without letter
                // case, so "Cap" and "CAP" in one view would collide.
                QVERIFY2(!seen.contains(c.toLower()), qPrintable(v.name + u" repeats "_s + c));
                seen.insert(c.toLower());
            }
        }
    }

    // Checks the two ways round. Each command name resolves to exactly one kind of object and
    // selects without error. Every view is a command, and the tables outside the list are exactly
    // a fixed set.
    void namedCommandsResolve() {
        // 84 is the number of space-separated words in the literal of `namedCommands()`.
        QCOMPARE(namedCommands().size(), 84);
        TestDb tdb;
        QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
        for (const QString& name : namedCommands()) {
            if (name == u"Query")
                continue; // its text is set at run time
            // startsWith is case-sensitive here, so a name such as "qUALIFICA" takes the table
            // branch.
            const bool isView = name.startsWith(u"Qry");
            QVERIFY2(isView ? findView(name) != nullptr : findTable(name) != nullptr, qPrintable(name));
            // Second check: the name must not also exist as the other kind of object, so a table
            // and a view never share a command name.
            QVERIFY2(isView ? findTable(name) == nullptr : findView(name) == nullptr, qPrintable(name));
            QSqlQuery q(tdb.database());
            // No LIMIT is needed: the database is fresh and holds no rows.
            QVERIFY2(q.exec(u"SELECT * FROM \"%1\""_s.arg(name)), qPrintable(name + q.lastError().text()));
        }
        // Every view is a command; the only tables without one are those reached by SQL alone.
        for (const auto& v : data::schema::views())
            QVERIFY2(namedCommands().contains(v.name), qPrintable(v.name));
        // Tables are matched case-insensitively against the command list, so a table whose name
        // appears in a different letter case still counts as having a command.
        QStringList withoutCommand;
        for (const auto& t : data::schema::tables())
            if (!namedCommands().contains(t.name, Qt::CaseInsensitive))
                withoutCommand << t.name;
        // Sorting makes the comparison independent of the order of `tables()`. The expected list
        // below is written already sorted.
        withoutCommand.sort();
        // A new table added to the description without a command name must be added to this list,
        // or the comparison fails.
        QCOMPARE(withoutCommand,
                 QStringList({u"AzioneCentroCostoSpesa"_s, u"AzionePercorsi"_s, u"CorsiOperAziende"_s,
                              u"CorsiPropAziende"_s, u"CorsiPropSpeseModelli"_s, u"Legami"_s, u"Metadati"_s,
                              u"Orari"_s, u"OreParamVoucher"_s, u"Percorsi"_s, u"TipoFormazione"_s,
                              u"TipoFormazioneParamAC"_s, u"U_SchedeSedi"_s}));
    }

    void decodingTablesMatchTheLoader_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("prefixes");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("command");
        // Each row is named after the table, so a failure report names the reference table at
        // fault.
        for (const DecodingTable& d : decodingTables())
            QTest::newRow(d.table) << QString::fromLatin1(d.table) << d.prefixes << d.n << d.command;
    }
    // Worked example, Comparto with prefixes {"CodSetto=", "CodComp="} and n = 3. Columns 0 and 1
    // must be CodSetto and CodComp, both integers. The primary key must be exactly [CodSetto,
    // CodComp]. Column 2 must not be NOT NULL.
    void decodingTablesMatchTheLoader() {
        QFETCH(QString, table);
        QFETCH(QStringList, prefixes);
        QFETCH(int, n);
        QFETCH(bool, command);
        const auto* t = findTable(table);
        QVERIFY(t);
        // Unlike the case-insensitive check in `namedCommandsResolve`, this one is case-sensitive,
        // so the entry's spelling must match the command list exactly.
        QCOMPARE(namedCommands().contains(table), command);
        // A loader writing n fields by position into a table with fewer columns would fail, so the
        // count is checked before any column is indexed.
        QVERIFY2(t->columns.size() >= n, "fewer columns than the loader writes");
        QStringList key;
        for (int i = 0; i < prefixes.size(); ++i) {
            const QString& p = prefixes.at(i);
            // "CodAsse='" ends with an apostrophe, so its column must be text. "CodDest=" does
            // not, so its column must be an integer.
            const bool textKey = p.endsWith(u'\'');
            // The column name is everything before the first '=': "CodAsse='" gives "CodAsse".
            const QString name = p.left(p.indexOf(u'='));
            // The key fields are the first fields of the line: the key columns lead, in prefix order.
            QVERIFY2(t->columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0,
                     qPrintable(u"column %1 is %2"_s.arg(i).arg(t->columns.at(i).name)));
            QCOMPARE(t->columns.at(i).isText(), textKey);
            // A non-text key column must be an integer type specifically; a double or date column
            // fails even though it is not text.
            if (!textKey)
                QVERIFY(t->columns.at(i).isInteger());
            // The key is built from the schema's own spelling, so the next comparison checks the
            // primary key's exact names as well as its order and length.
            key << t->columns.at(i).name;
        }
        // Comparing whole lists also rules out a primary key with more columns than the prefixes
        // name.
        QCOMPARE(t->primaryKey, key);
        // Nothing among the loaded columns may be required beyond the key: an empty field arrives as text.
        for (int k = prefixes.size(); k < n; ++k)
            QVERIFY2(!t->columns.at(k).notNull, qPrintable(t->columns.at(k).name));
    }

    void loadedLayoutsKeepTheirOrder_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("leading");
        // The expected names are the table's leading columns; any columns after them are left
        // unchecked.
        QTest::newRow("Operatori, 6 by position")
            << u"Operatori"_s << QStringList{u"GrupOpe"_s, u"Operatore"_s,  u"Denominazione"_s, u"TipoOper"_s,
                                             u"CodFisc"_s, u"PartitaIVA"_s, u"ProgrSedeLeg"_s};
        // The literal pieces are joined before splitting, so each piece must end in a space where
        // a name boundary falls.
        QTest::newRow("expense lines, the INSERT column list")
            << u"CorsiPropSpese"_s
            << u"NumDoma PFA SedeInteressata Corso CodCentro CodSpesa DescrizioneSpesa EtiGG Giorni EtiORE "
               u"Ore "
               "EtiTtutorDest Dest EtiEuro UCS EtiTotale TotaleSpesa Calcolo posizione Sett"_s.split(u' ');
        QTest::newRow("work lines, the same list")
            << u"CorsiPropSpeseApp"_s
            << u"NumDoma PFA SedeInteressata Corso CodCentro CodSpesa DescrizioneSpesa EtiGG Giorni EtiORE "
               u"Ore "
               "EtiTtutorDest Dest EtiEuro UCS EtiTotale TotaleSpesa Calcolo posizione"_s.split(u' ');
        QTest::newRow("editions, the save order")
            << u"CorsiProp"_s
            << u"NumDoma PFA GrupOpe Operatore SedeInteressata Corso CompoResp idMacrocorso CodQualif "
               u"DenCorso "
               "DenSottotitolo ProgrCodMacrocorso ProgrAccMacrocorso NumProtPiano DataProtPiano CodAsse "
               "CodMisura "
               "CodAzione CodStato FasciaKM NumGGviaggio CodDest CodCert GI SL pre NumAll0 NumAll1 NumAll2 "
               "NumAll3 "
               "NumAllSostLing DurataAnnOre DurataAnnOreFAD Percorso Bando Autorita Misura DataPresentazione "
               "DataScadenza CostoTotale chkPOC_0 chkPOC_1 chkPOC_2 EstremiAccordo"_s.split(u' ');
        QTest::newRow("foreign partners, the dialog's order")
            << u"CorsiPartnerEstero"_s
            << u"NumDoma PFA GrupOpe Operatore SedeInteressata Corso Denominazione CodStato DenomStato Citta "
               "Indirizzo prefTel Telefono prefFax Fax Email PersonaRif"_s.split(u' ');
        QTest::newRow("other subjects, the dialog's order")
            << u"SoggettiInteressati"_s
            << u"NumDoma GrupOpe Operatore SedeInteressata Corso Denominazione Cod_Stato Citta Indirizzo "
               u"EMail "
               "AttivitaSvolta"_s.split(u' ');
        QTest::newRow("partners of the earlier sheet") << u"PartnerIntermediario"_s
                                                       << u"NumDoma GrupOpe Operatore SedeInteressata Corso "
                                                          u"Denominazione Cod_Stato Citta Indirizzo Telefono "
                                                          "Fax EMail PersonaRiferimento"_s.split(u' ');
    }
    // For each row, the table's first columns must carry the given names, in that order, ignoring
    // letter case. Columns past the listed ones may be anything.
    void loadedLayoutsKeepTheirOrder() {
        QFETCH(QString, table);
        QFETCH(QStringList, leading);
        const auto* t = findTable(table);
        QVERIFY(t);
        // Checked first so the indexed loop below cannot read past the column list.
        QVERIFY(t->columns.size() >= leading.size());
        for (int i = 0; i < leading.size(); ++i)
            QVERIFY2(t->columns.at(i).name.compare(leading.at(i), Qt::CaseInsensitive) == 0,
                     qPrintable(u"%1: %2 instead of %3"_s.arg(i).arg(t->columns.at(i).name, leading.at(i))));
    }

    // The register copies the operator and its legal seat into a new application by column position.
    void positionalCopyIntoDomandeLinesUpTwins() {
        // The copy works by position: CorsiOper column i lands in Domande column i + 4, and
        // CorsiCompo column j lands in Domande column j + 40. Corresponding columns must share
        // name, type and width.
        const auto* oper = findTable(u"CorsiOper");
        const auto* compo = findTable(u"CorsiCompo");
        const auto* dom = findTable(u"Domande");
        QVERIFY(oper && compo && dom);
        // Names are compared ignoring letter case. When the source column is `renamedFrom`, the
        // target must be called `to` instead; for example, Denominazione in CorsiOper must face
        // DenominazioneOp in Domande.
        const auto twin = [](const QString& a, const QString& b, const QString& renamedFrom,
                             const QString& to) {
            if (a.compare(renamedFrom, Qt::CaseInsensitive) == 0)
                return b.compare(to, Qt::CaseInsensitive) == 0;
            return a.compare(b, Qt::CaseInsensitive) == 0;
        };
        const int n = oper->columns.size();
        const int m = compo->columns.size();
        // The applicant block fills Domande indices 6 through n + 2, and the seat block starts at
        // index 42 (j = 2). So n + 2 must stay below 42 for the blocks not to overlap.
        QVERIFY2(n + 2 < 42, "the applicant block runs into the legal-seat block");
        // The seat block ends at index (m − 5) + 40 = m + 35, which must be an existing Domande
        // column.
        QVERIFY(m + 35 < dom->columns.size());
        // The first two and the last CorsiOper columns are not copied. The line after the loop
        // pins that last column to PIVA.
        for (int i = 2; i <= n - 2; ++i) {
            const auto& a = oper->columns.at(i);
            const auto& b = dom->columns.at(i + 4);
            QVERIFY2(twin(a.name, b.name, u"Denominazione"_s, u"DenominazioneOp"_s),
                     qPrintable(a.name + u"/"_s + b.name));
            // Type and width must also match, so a value copied by position fits its target
            // column.
            QCOMPARE(b.type, a.type);
            QCOMPARE(b.width, a.width);
        }
        QCOMPARE(oper->columns.last().name, u"PIVA"_s);
        // The first two and the last four CorsiCompo columns are not copied.
        for (int j = 2; j <= m - 5; ++j) {
            const auto& a = compo->columns.at(j);
            const auto& b = dom->columns.at(j + 40);
            // PEC is the one other pair whose names differ: it must face PECSL.
            const bool ok = twin(a.name, b.name, u"Denominazione"_s, u"DenominazioneSL"_s) ||
                            (a.name == u"PEC" && b.name == u"PECSL");
            QVERIFY2(ok, qPrintable(a.name + u"/"_s + b.name));
            QCOMPARE(b.type, a.type);
            QCOMPARE(b.width, a.width);
        }
        // The pairs named by the applicant sheet all lie inside the copied blocks.
        for (const QString& name :
             u"TipoOper CodFisc Corrispondenza LegNome LegComNasc LegProvNasc LegGGNasc "
             "LegMMNasc LegAAAANasc ContIBAN ContDesBanca ContAge ContIndirAge ContNumCC "
             "ContIntCC ProvCCIAA CodCCIAA AnnoCCIAA AttEcono"_s.split(u' ')) {
            // Each named column must fall inside the copied range and sit exactly four places
            // later in Domande. For example, CorsiOper index 5 must be Domande index 9.
            const int i = oper->columnIndex(name);
            QVERIFY2(i >= 2 && i <= n - 2 && dom->columnIndex(name) == i + 4, qPrintable(name));
        }
        for (const QString& name :
             u"Componente TipoCompo CodComune Cap Indirizzo Pref Tel PrefFax Fax Cod_Quartiere "
             "StatoEstero CittaEstero"_s.split(u' ')) {
            // The same rule for the seat block with an offset of 40: CorsiCompo index 3 must be
            // Domande index 43.
            const int j = compo->columnIndex(name);
            QVERIFY2(j >= 2 && j <= m - 5 && dom->columnIndex(name) == j + 40, qPrintable(name));
        }
    }

    // The copies the program runs as INSERT ... SELECT: every target column takes whatever its source can
    // hold.
    void copiesBetweenTablesFit_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        // For "CodStato=Cod_Stato", the source column is CodStato and the target is Cod_Stato. A
        // bare name such as "Citta" must exist under that name on both sides.
        QTest::addColumn<QStringList>("pairs"); // "source=target", or a name common to both
        QTest::newRow("template partners into foreign partners")
            << u"MacrocorsiPartnerEstero"_s << u"CorsiPartnerEstero"_s
            << u"Denominazione CodStato Citta Indirizzo prefTel Telefono prefFax Fax Email PersonaRif "
               u"DenomStato "
               "CodStato2"_s.split(u' ');
        QTest::newRow("template partners into other subjects")
            << u"MacrocorsiPartnerEstero"_s << u"SoggettiInteressati"_s
            << u"Denominazione CodStato=Cod_Stato Citta Indirizzo PersonaRif=AttivitaSvolta Email=EMail"_s
                   .split(u' ');
        // The expense-line columns shared by templates, work lines and stored lines. Three rows
        // reuse them, two of them after the four identifying columns.
        const QStringList line =
            u"CodCentro CodSpesa DescrizioneSpesa EtiGG Giorni EtiORE Ore EtiTtutorDest Dest "
            "EtiEuro UCS EtiTotale TotaleSpesa Calcolo posizione"_s.split(u' ');
        QTest::newRow("expense templates into work lines")
            << u"CorsiPropSpeseModelli"_s << u"CorsiPropSpeseApp"_s << line;
        // This row and the next run the copy in both directions, so the two tables' shared columns
        // must have the same declared sizes for both rows to pass.
        QTest::newRow("work lines into stored lines")
            << u"CorsiPropSpeseApp"_s << u"CorsiPropSpese"_s
            << (QStringList{u"NumDoma"_s, u"PFA"_s, u"SedeInteressata"_s, u"Corso"_s} + line);
        QTest::newRow("stored lines into work lines")
            << u"CorsiPropSpese"_s << u"CorsiPropSpeseApp"_s
            << (QStringList{u"NumDoma"_s, u"PFA"_s, u"SedeInteressata"_s, u"Corso"_s} + line);
        QTest::newRow("operator into the company registry")
            << u"CorsiOper"_s << u"Operatori"_s
            << u"GrupOpe Operatore Denominazione TipoOper CodFisc"_s.split(u' ');
        QTest::newRow("sites into the grouping components")
            << u"CorsiCompo"_s << u"Componenti"_s
            << u"GrupOpe Operatore Componente Denominazione CodComune Indirizzo"_s.split(u' ');
        QTest::newRow("operator into the party registry")
            << u"CorsiOper"_s << u"PromotoriSostenitori_Oper"_s
            << u"GrupOpe Operatore Denominazione TipoOper CodFisc"_s.split(u' ');
        QTest::newRow("plan protocol into the edition")
            << u"MacrocorsiProp"_s << u"CorsiProp"_s
            << u"NumProtocollo=NumProtPiano DenCorso CodAsse CodMisura CodAzione CodStato"_s.split(u' ');
    }
    // For each listed pair, both columns must exist and agree on being text. A VarChar target
    // needs a VarChar source no wider than itself; for example, width 50 into width 40 fails. An
    // integer target needs an integer source whose range lies within its own.
    void copiesBetweenTablesFit() {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QStringList, pairs);
        const auto* from = findTable(source);
        const auto* to = findTable(target);
        QVERIFY(from && to);
        for (const QString& p : pairs) {
            // `section(u'=', 0, 0)` returns the whole string when there is no '=', so a bare name
            // serves as both source and target.
            const QString a = p.section(u'=', 0, 0);
            const QString b = p.contains(u'=') ? p.section(u'=', 1, 1) : a;
            const auto* ca = from->column(a);
            const auto* cb = to->column(b);
            QVERIFY2(ca && cb, qPrintable(p));
            QVERIFY2(ca->isText() == cb->isText(), qPrintable(p));
            // Only VarChar and integer targets get the extra checks. A Memo, Double or date target
            // passes once text-ness matches.
            if (cb->type == ColType::VarChar)
                QVERIFY2(ca->type == ColType::VarChar && ca->width <= cb->width, qPrintable(p));
            if (cb->isInteger())
                QVERIFY2(ca->isInteger() && ca->minimum() >= cb->minimum() && ca->maximum() <= cb->maximum(),
                         qPrintable(p));
        }
    }

    // Fills every VarChar column of MacrocorsiPartnerEstero with 'x' up to its full width, then
    // runs the two INSERT ... SELECT copies the program uses. If a target column were narrower
    // than its source, the width check would refuse the row and the expected counts would fail.
    void templatePartnersCopyAtFullWidth() {
        TestDb tdb;
        const auto* t = findTable(u"MacrocorsiPartnerEstero");
        // IdAttivita 100001 identifies the rows that the WHERE clauses of both copies select.
        Row r{{u"IdAttivita"_s, 100001}};
        // Only VarChar columns are filled. Every other column except IdAttivita is left out of the
        // insert.
        for (const auto& c : t->columns)
            if (c.type == ColType::VarChar)
                r << std::pair{c.name, db::Value(QString(c.width, u'x'))};
        // Changes only entries already in `r`, so TipoPartner and Denominazione take their new
        // values only because they were added as VarChar columns above.
        const auto set = [&r](const QString& column, const db::Value& v) {
            for (auto& [name, value] : r)
                if (name == column)
                    value = v;
        };
        // The two rows differ in Denominazione as well as TipoPartner, because the duplicate-key
        // test below shows that two rows with the same IdAttivita and Denominazione are refused.
        for (const QString& kind : {u"I"_s, u"A"_s}) {
            set(u"TipoPartner"_s, kind);
            set(u"Denominazione"_s, u"Partner "_s + kind);
            QVERIFY(tdb.insert(u"MacrocorsiPartnerEstero"_s, r));
        }
        // The constants fill the target's identifying columns; the row chosen is the one with
        // TipoPartner 'I'.
        QVERIFY(tdb.exec(
            u"INSERT INTO CorsiPartnerEstero ( NumDoma, PFA, GrupOpe, Operatore, SedeInteressata, Corso, "
            "Denominazione, CodStato, Citta, Indirizzo, prefTel, Telefono, prefFax, Fax, Email, PersonaRif, "
            "DenomStato, CodStato2 ) SELECT 7, 1, 'A', 12, 1, '0001', Denominazione, CodStato, Citta, "
            "Indirizzo, prefTel, Telefono, prefFax, Fax, Email, PersonaRif, DenomStato, CodStato2 From "
            "MacrocorsiPartnerEstero WHERE TipoPartner='I' AND IdAttivita=100001"_s));
        // Uses the renamings listed for the same copy in `copiesBetweenTablesFit`: CodStato into
        // Cod_Stato and PersonaRif into AttivitaSvolta.
        QVERIFY(tdb.exec(
            u"INSERT INTO SoggettiInteressati ( NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, "
            "Denominazione, Cod_Stato, Citta, Indirizzo, AttivitaSvolta, Email) SELECT 7, 'A', 12, 1, "
            "'0001', Denominazione, CodStato, Citta, Indirizzo, PersonaRif, Email From "
            "MacrocorsiPartnerEstero WHERE TipoPartner='A' AND IdAttivita=100001"_s));
        // Exactly one row in each target shows that each copy picked its one matching source row
        // and that the full-width values were accepted.
        QCOMPARE(tdb.scalar(u"SELECT COUNT(*) FROM CorsiPartnerEstero"_s), db::Value(1));
        QCOMPARE(tdb.scalar(u"SELECT COUNT(*) FROM SoggettiInteressati"_s), db::Value(1));
    }

    void duplicateKeysAreRefused_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<Row>("first");
        QTest::addColumn<Row>("second");
        QTest::addColumn<bool>("refused");
        // Both inserts of a row pair use the same value lists. The `refused` flag says whether the
        // second insert must fail.
        const Row dom{{u"NumDoma"_s, 7}};
        QTest::newRow("application number") << u"Domande"_s << dom << dom << true;
        const Row ed{{u"NumDoma"_s, 7}, {u"PFA"_s, 1}, {u"SedeInteressata"_s, 1}, {u"Corso"_s, u"0001"_s}};
        QTest::newRow("edition") << u"CorsiProp"_s << ed << ed << true;
        // Differs only in SedeInteressata yet is still refused, so a course code may not repeat
        // within one application even at another site. The next row shows that a new code, 0002,
        // is accepted.
        QTest::newRow("edition code at another site")
            << u"CorsiProp"_s << ed
            << Row{{u"NumDoma"_s, 7}, {u"PFA"_s, 1}, {u"SedeInteressata"_s, 2}, {u"Corso"_s, u"0001"_s}}
            << true;
        QTest::newRow("next edition code")
            << u"CorsiProp"_s << ed
            << Row{{u"NumDoma"_s, 7}, {u"PFA"_s, 1}, {u"SedeInteressata"_s, 2}, {u"Corso"_s, u"0002"_s}}
            << false;
        // Builds rows that differ only in Denominazione, so each partner case tests that one
        // column's part in the key.
        const auto partner = [](const QString& name) {
            return Row{{u"NumDoma"_s, 7},
                       {u"SedeInteressata"_s, 1},
                       {u"Corso"_s, u"0001"_s},
                       {u"Denominazione"_s, name}};
        };
        // Refused although the names differ in letter case, so uniqueness here ignores case.
        QTest::newRow("foreign partner, other letter case")
            << u"CorsiPartnerEstero"_s << partner(u"Rossi Ltd"_s) << partner(u"ROSSI LTD"_s) << true;
        QTest::newRow("foreign partner, other name")
            << u"CorsiPartnerEstero"_s << partner(u"Rossi Ltd"_s) << partner(u"Bianchi Ltd"_s) << false;
        QTest::newRow("other subject")
            << u"SoggettiInteressati"_s << partner(u"Ente"_s) << partner(u"ente"_s) << true;
        QTest::newRow("earlier partner")
            << u"PartnerIntermediario"_s << partner(u"X"_s) << partner(u"X"_s) << true;
        const Row party{{u"NumDoma"_s, 7}, {u"GrupOpe"_s, u"A"_s}, {u"Operatore"_s, 12}};
        QTest::newRow("party of an application") << u"SchedePromotoriSostenitori"_s << party << party << true;
        const Row line{{u"NumDoma"_s, 7},
                       {u"SedeInteressata"_s, 1},
                       {u"Corso"_s, u"0001"_s},
                       {u"CodCentro"_s, 42},
                       {u"CodSpesa"_s, 14}};
        QTest::newRow("expense line") << u"CorsiPropSpese"_s << line << line << true;
        const Row seat{{u"GrupOpe"_s, u"A"_s}, {u"Operatore"_s, 12}, {u"Componente"_s, 1}};
        // Refused with GrupOpe "a" against "A": the site key also ignores letter case.
        QTest::newRow("site, other letter case")
            << u"CorsiCompo"_s << seat
            << Row{{u"GrupOpe"_s, u"a"_s}, {u"Operatore"_s, 12}, {u"Componente"_s, 1}} << true;
        QTest::newRow("macrocourse partner")
            << u"MacrocorsiPartnerEstero"_s << Row{{u"IdAttivita"_s, 100001}, {u"Denominazione"_s, u"P"_s}}
            << Row{{u"IdAttivita"_s, 100001}, {u"Denominazione"_s, u"P"_s}} << true;
        // The same body may hold two seats in a grouping: no key there.
        const Row member{
            {u"NumDoma"_s, 7}, {u"GrupOpe"_s, u"A"_s}, {u"Operatore"_s, 12}, {u"Componente"_s, 1}};
        // Identical rows are both accepted, and the body then expects a count of 2.
        QTest::newRow("grouping member twice") << u"CorsiOperAtt"_s << member << member << false;
    }
    // The first insert must always succeed. The second must succeed exactly when it is not
    // refused, and the row count must be 1 or 2 to match.
    void duplicateKeysAreRefused() {
        QFETCH(QString, table);
        QFETCH(Row, first);
        QFETCH(Row, second);
        QFETCH(bool, refused);
        TestDb tdb;
        QVERIFY(tdb.insert(table, first));
        // QtTest fails the function if an ignored message never arrives, so a refused row must
        // also produce the warning.
        if (refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"UNIQUE constraint failed"_s));
        QCOMPARE(tdb.insert(table, second), !refused);
        // The count confirms that a failed insert left nothing behind and that an accepted one
        // really added a row.
        QCOMPARE(tdb.scalar(u"SELECT COUNT(*) FROM \"%1\""_s.arg(table)).toInt(), refused ? 1 : 2);
    }

    void valuesAreCheckedLikeTheOriginalDatabase_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<db::Value>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<db::Value>("stored");
        // When the row is accepted and no `stored` value is given, the expected stored value is
        // the input itself. Rejected rows carry an empty `stored` value, which the body never
        // reads. For example, "number into text column" sends 20100 and expects the text "20100".
        const auto row = [](const char* name, const char* table, const char* column, db::Value v, bool ok,
                            db::Value stored = {}) {
            QTest::newRow(name) << QString::fromLatin1(table) << QString::fromLatin1(column) << v << ok
                                << (ok && stored.isNull() ? v : stored);
        };
        row("text at its width", "Domande", "Prov", u"ABC"_s, true);
        row("text past its width", "Domande", "Prov", u"ABCD"_s, false);
        // 35 characters that each take two bytes in UTF-8 are accepted, so this row relies on the
        // width limit counting characters.
        row("accented text counts characters", "Domande", "LegNome", QString(35, QChar(0xE8)), true);
        row("leading zeros kept", "Domande", "CodComune", u"001234"_s, true);
        // The column's own type decides what is stored: a number written into a text column comes
        // back as text.
        row("number into text column", "Domande", "Cap", 20100, true, u"20100"_s);
        row("integer from its text", "Domande", "Operatore", u"12"_s, true, 12);
        row("integer from a whole double", "Domande", "Operatore", 12.0, true, 12);
        row("integer from a fraction", "Domande", "Operatore", 12.5, false);
        row("integer from words", "Domande", "Operatore", u"abc"_s, false);
        // Empty text is not taken as zero or Null: it is refused in an integer column.
        row("integer from empty text", "Domande", "Domanda", u""_s, false);
        row("16-bit overflow", "Domande", "Domanda", 40000, false);
        row("byte overflow", "Domande", "Fase", 256, false);
        row("byte", "Domande", "Fase", 255, true);
        row("32-bit overflow", "Domande", "Operatore", qint64(3000000000LL), false);
        // A yes/no column stores true as -1, and a plain 1 is refused, so only the values a yes/no
        // takes pass the check.
        row("yes is -1", "Domande", "DomandaTrasmessa", true, true, -1);
        row("1 is not a yes", "Domande", "DomandaTrasmessa", 1, false);
        // Null is refused for DomandaTrasmessa but accepted for DomandaStampata, so nullability is
        // set column by column.
        row("yes/no never Null", "Domande", "DomandaTrasmessa", db::Value(), false);
        row("printed flag may be Null", "Domande", "DomandaStampata", db::Value(), true);
        // A decimal comma is not converted during the insert; a text value in a Double column is
        // refused.
        row("double from Italian text is not parsed here", "CorsiProp", "CostoTotale", u"1.234,50"_s, false);
        row("double", "CorsiProp", "CostoTotale", 1234.5, true);
        row("memo has no width", "CorsiProp", "EstremiAccordo", QString(5000, u'x'), true);
        // Dates are stored as year-month-day text. An impossible day and a day-first format are
        // both refused.
        row("date", "MacrocorsiProp", "Data_Protocollo", QDate(2026, 2, 28), true, u"2026-02-28"_s);
        row("impossible date", "MacrocorsiProp", "Data_Protocollo", u"2026-02-30"_s, false);
        row("date in another format", "MacrocorsiProp", "Data_Protocollo", u"28/02/2026"_s, false);
    }
    // Inserts one row holding just the table's identifying columns plus the tested value, so any
    // refusal comes from the tested column alone. Then, when the row is accepted, it reads that
    // value back.
    void valuesAreCheckedLikeTheOriginalDatabase() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(db::Value, value);
        QFETCH(bool, accepted);
        QFETCH(db::Value, stored);
        TestDb tdb;
        Row r;
        // The identifying columns differ by table: CorsiProp needs NumDoma, SedeInteressata and
        // Corso, MacrocorsiProp needs IdAttivita, and Domande needs NumDoma.
        if (table == u"CorsiProp")
            r = {{u"NumDoma"_s, 7}, {u"SedeInteressata"_s, 1}, {u"Corso"_s, u"0001"_s}};
        else if (table == u"MacrocorsiProp")
            r = {{u"IdAttivita"_s, 100001}};
        else
            r = {{u"NumDoma"_s, 7}};
        r << std::pair{column, value};
        // The pattern "constraint failed" covers the CHECK and NOT NULL warnings alike, so one
        // expectation serves every refused row.
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"constraint failed"_s));
        QCOMPARE(tdb.insert(table, r), accepted);
        if (accepted) {
            const db::Value got = tdb.scalar(u"SELECT \"%1\" FROM \"%2\""_s.arg(column, table));
            // The kinds are compared separately, because a number and its text could otherwise
            // pass the equality below when they print the same.
            QCOMPARE(got.type() == db::Value::Type::Text, stored.type() == db::Value::Type::Text);
            QVERIFY2(got == stored, qPrintable(got.toString()));
        }
    }

    // A row without its key column must be refused with a NOT NULL error rather than being given a
    // generated number.
    void missingKeyIsRefusedNotNumbered() {
        TestDb tdb;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"NOT NULL constraint failed"_s));
        QVERIFY(!tdb.insert(u"Domande"_s, {{u"Prov"_s, u"MI"_s}}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"NOT NULL constraint failed"_s));
        QVERIFY(!tdb.insert(u"MacrocorsiProp"_s, {{u"TipoAttivita"_s, u"P"_s}}));
    }

    // Columns left out of an insert take their defaults: yes/no columns read 0, while
    // DomandaStampata stays Null.
    void yesNoColumnsStartAsNo() {
        TestDb tdb;
        QVERIFY(tdb.insert(u"Domande", {{u"NumDoma", 7}}));
        QCOMPARE(tdb.scalar(u"SELECT DomandaTrasmessa FROM Domande"_s), db::Value(0));
        QCOMPARE(tdb.scalar(u"SELECT Allega_6 FROM Domande"_s), db::Value(0));
        QVERIFY(tdb.scalar(u"SELECT DomandaStampata FROM Domande"_s).isNull());
        QVERIFY(tdb.insert(u"CorsiProp"_s,
                           {{u"NumDoma"_s, 7}, {u"SedeInteressata"_s, 1}, {u"Corso"_s, u"0001"_s}}));
        // A single count checks three yes/no columns of the new edition at once.
        QCOMPARE(
            tdb.scalar(u"SELECT COUNT(*) FROM CorsiProp WHERE chkPOC_3 = 0 AND chkB4_3 = 0 AND GI = 0"_s),
            db::Value(1));
    }

    // Filters through QryCompo written in other letter case still find the inserted site, both on
    // key columns and on the prefixed description column.
    void textComparesWithoutLetterCase() {
        TestDb tdb;
        QVERIFY(tdb.insert(u"CorsiCompo"_s, {{u"GrupOpe"_s, u"A"_s},
                                             {u"Operatore"_s, 12},
                                             {u"Componente"_s, 1},
                                             {u"TipoCompo"_s, u"SL"_s},
                                             {u"Denominazione"_s, u"Sede Rossi"_s}}));
        QCOMPARE(tdb.scalar(u"SELECT COUNT(*) FROM QryCompo WHERE TipoCompo = 'sl' AND GrupOpe = 'a'"_s),
                 db::Value(1));
        QCOMPARE(tdb.scalar(u"SELECT COUNT(*) FROM QryCompo WHERE CorsiCompo_Denominazione = 'SEDE ROSSI'"_s),
                 db::Value(1));
    }

    // Every view column that maps to a base column shows that column's value, so a write through
    // the view by that mapping lands where the view reads it.
    void writableViewsMapToTheirBaseTable() {
        // Counts the writable views and, for each, stores one base row with a distinct value per
        // column. It then checks that every mapped view column shows exactly its base column's
        // value, and that the key and alias columns are present.
        TestDb tdb;
        int writable = 0;
        for (const auto& v : data::schema::views()) {
            if (!v.writable())
                continue;
            ++writable;
            const auto* base = findTable(v.baseTable);
            QVERIFY2(base, qPrintable(v.baseTable));
            // The view's key must be the base table's primary key, in the same order.
            QCOMPARE(v.key, base->primaryKey);
            // One row in the base table with a distinct value in every column.
            Row r;
            QList<db::Value> values;
            // Values are offset by the column index, so a view column mapped to the wrong base
            // column would show another column's value.
            for (int i = 0; i < base->columns.size(); ++i) {
                const auto& c = base->columns.at(i);
                db::Value x;
                switch (c.type) {
                case ColType::Boolean:
                    x = true;
                    break;
                case ColType::TinyInt:
                    // Column index 3 gets 103, and an Integer column at index 3 would get 1003.
                    x = 100 + i;
                    break;
                case ColType::SmallInt:
                case ColType::Integer:
                    x = 1000 + i;
                    break;
                case ColType::Double:
                    x = 0.5 + i;
                    break;
                case ColType::VarChar:
                    // Trimmed to the column's width so the insert passes the width check: index 12
                    // with width 1 gives "2".
                    x = QString::number(i).right(c.width);
                    break;
                case ColType::Memo:
                    x = u"memo %1"_s.arg(i);
                    break;
                case ColType::DateText:
                case ColType::DateTime:
                    // Each date column gets a different day, shifted from a fixed start by the
                    // column index.
                    x = QDate(2026, 1, 1).addDays(i);
                    break;
                // Blob columns keep a Null value.
                case ColType::Blob:
                    break;
                }
                r << std::pair{c.name, x};
                values << x;
            }
            QVERIFY2(tdb.insert(base->name, r), qPrintable(base->name));
            // This view joins inner to DB_T_ATECO_2002, so without a row matching the base table's
            // third-column value the view would show nothing and `q.next()` would fail.
            if (v.name == u"QryAttEcoPFA") // an inner join: the activity must exist
                QVERIFY(tdb.insert(u"DB_T_ATECO_2002"_s, {{u"ID_ATECO"_s, r.at(2).second}}));
            QSqlQuery q(tdb.database());
            // `next()` must succeed: the view has to show the one base row just inserted.
            QVERIFY2(q.exec(u"SELECT * FROM \"%1\""_s.arg(v.name)) && q.next(), qPrintable(v.name));
            const QSqlRecord rec = q.record();
            QStringList mapped;
            for (int i = 0; i < rec.count(); ++i) {
                // An empty result means the view column shows something other than a base column,
                // such as a description from another table, and it is skipped.
                const QString b = v.baseColumn(rec.fieldName(i));
                if (b.isEmpty())
                    continue;
                mapped << b.toLower();
                const db::Value got = db::Value::fromVariant(q.value(i));
                const db::Value want = values.at(base->columnIndex(b));
                // Two forms pass: the view text equals the value's SQL form, as for dates stored
                // as text or yes stored as -1, or the values compare equal directly.
                QVERIFY2(got.toString() == want.toSql().toString() || got == want,
                         qPrintable(u"%1.%2: %3"_s.arg(v.name, rec.fieldName(i), got.toString())));
            }
            // Every key column must be mapped, compared lowercased, or a write through the view
            // could not locate its row.
            for (const QString& k : v.key)
                QVERIFY2(mapped.contains(k.toLower()), qPrintable(v.name + u" lacks key "_s + k));
            for (const auto& [alias, column] : v.aliases)
                QVERIFY2(rec.indexOf(alias) >= 0 && base->column(column),
                         qPrintable(v.name + u" "_s + alias));
        }
        // Exactly four views are writable; a change in that set needs this count changed.
        QCOMPARE(writable, 4);
        // Spot checks: a prefixed view column maps to its plain base name, and description columns
        // such as DESPROV map to nothing.
        QCOMPARE(findView(u"QryDomande")->baseColumn(u"Domande_CAP"), u"Cap"_s);
        QCOMPARE(findView(u"QryCompo")->baseColumn(u"CorsiCompo_Denominazione"), u"Denominazione"_s);
        QVERIFY(findView(u"QryDomande")->baseColumn(u"DESPROV").isEmpty());
        QVERIFY(findView(u"QryCorsi")->baseColumn(u"DesStato").isEmpty());
    }

    // Views must keep rows whose codes have no matching description row, and must choose between
    // two description sources in a fixed order.
    void viewsKeepRowsWithoutDescriptions() {
        TestDb tdb;
        // An application without plan, province, type or seat still appears.
        QVERIFY(tdb.insert(u"Domande"_s, {{u"NumDoma"_s, 7},
                                          {u"GrupOpe"_s, u"A"_s},
                                          {u"Operatore"_s, 12},
                                          {u"Prov"_s, u"XX"_s},
                                          {u"TipoOper"_s, u"Z"_s}}));
        // Prov "XX" and TipoOper "Z" have no lookup rows, yet the application still appears once.
        QCOMPARE(tdb.scalar(u"SELECT COUNT(*) FROM QryDomande"_s), db::Value(1));
        // A party just added has no correspondence seat and must still be listed.
        QVERIFY(tdb.insert(u"SchedePromotoriSostenitori"_s,
                           {{u"NumDoma"_s, 7}, {u"GrupOpe"_s, u"B"_s}, {u"Operatore"_s, 5}}));
        QCOMPARE(
            tdb.scalar(u"SELECT SchedePromotoriSostenitori_Operatore FROM QrySchedePromotoriSostenitori"_s),
            db::Value(5));
        // The column count of this view is fixed at 20.
        QCOMPARE(columnsOf(tdb.database(), u"QrySchedePromotoriSostenitori"_s).size(), 20);
        // An edition whose codes have no description.
        QVERIFY(tdb.insert(u"CorsiProp"_s, {{u"NumDoma"_s, 7},
                                            {u"SedeInteressata"_s, 1},
                                            {u"Corso"_s, u"0001"_s},
                                            {u"CodAsse"_s, u"9"_s},
                                            {u"CodStato"_s, u"UK"_s}}));
        // An axis code with no description row still lists the edition, with DesAsse Null.
        QCOMPARE(tdb.scalar(u"SELECT COUNT(*) FROM QryCorsi WHERE DesAsse IS NULL"_s), db::Value(1));
        // The country's name comes from the travel table, else from the unit-cost table.
        QVERIFY(tdb.insert(u"dbVrelSostegniE1"_s, {{u"Paese"_s, u"UK"_s}, {u"Denom"_s, u"Regno Unito"_s}}));
        // With only dbVrelSostegniE1 holding the country, its name is shown.
        QCOMPARE(tdb.scalar(u"SELECT DesStato FROM QryCorsi"_s), db::Value(u"Regno Unito"_s));
        QVERIFY(
            tdb.insert(u"SpeseViaggi"_s, {{u"CodStato"_s, u"UK"_s}, {u"DesStato"_s, u"Gran Bretagna"_s}}));
        // Once SpeseViaggi also holds the country, its name replaces the other one, so SpeseViaggi
        // takes precedence.
        QCOMPARE(tdb.scalar(u"SELECT DesStato FROM QryCorsi"_s), db::Value(u"Gran Bretagna"_s));
    }

    // Reads these views without ORDER BY, so each result depends on the order the view itself
    // defines.
    void viewOrdersTheWindowsRelyOn() {
        TestDb tdb;
        // The lead body of a grouping comes first although -1 is the smaller number.
        QVERIFY(tdb.insert(u"CorsiOperAtt"_s, {{u"NumDoma"_s, 7},
                                               {u"GrupOpe"_s, u"A"_s},
                                               {u"Operatore"_s, 1},
                                               {u"Capofila"_s, false},
                                               {u"Componente"_s, 1}}));
        // This lead body is inserted second, with Capofila true, which the schema stores as -1.
        QVERIFY(tdb.insert(u"CorsiOperAtt"_s, {{u"NumDoma"_s, 7},
                                               {u"GrupOpe"_s, u"B"_s},
                                               {u"Operatore"_s, 9},
                                               {u"Capofila"_s, true},
                                               {u"Componente"_s, 1}}));
        // The lead body comes out first although its flag is the smaller number, so the view sorts
        // the flag in reverse.
        QCOMPARE(tdb.scalar(u"SELECT Operatore FROM QryATSAtt"_s), db::Value(9));
        // The legal seat comes first among the sites with editions.
        for (int comp : {1, 2})
            QVERIFY(tdb.insert(u"CorsiCompo"_s, {{u"GrupOpe"_s, u"A"_s},
                                                 {u"Operatore"_s, 1},
                                                 {u"Componente"_s, comp},
                                                 {u"TipoCompo"_s, comp == 2 ? u"SL"_s : u"UO"_s}}));
        for (int comp : {1, 2})
            QVERIFY(tdb.insert(u"CorsiProp"_s, {{u"NumDoma"_s, 7},
                                                {u"GrupOpe"_s, u"A"_s},
                                                {u"Operatore"_s, 1},
                                                {u"SedeInteressata"_s, comp},
                                                {u"Corso"_s, u"000%1"_s.arg(comp)}}));
        // The SL seat is listed first although its component number is higher, and both seats
        // appear.
        QCOMPARE(tdb.scalar(u"SELECT Componente FROM QryCompoCorsi"_s), db::Value(2));
        QCOMPARE(tdb.scalar(u"SELECT COUNT(*) FROM QryCompoCorsi"_s), db::Value(2));
        // Panel positions sort as numbers: 2 before 10.
        for (int pos : {10, 2})
            QVERIFY(tdb.insert(u"AzioneCentroCostoSpesa"_s, {{u"CodAsse"_s, u"V"_s},
                                                             {u"CodMisura"_s, u"1"_s},
                                                             {u"CodAzione"_s, u"01"_s},
                                                             {u"CodCentro"_s, 42},
                                                             {u"CodSpesa"_s, pos},
                                                             {u"Pos"_s, u"%1"_s.arg(pos)}}));
        // Pos is stored as text, yet "2" comes before "10", which a plain text sort would put
        // first, so the view orders Pos as a number.
        QCOMPARE(tdb.scalar(u"SELECT Pos FROM QryAzioneSpese"_s), db::Value(2));
        // The text Pos still matches its row when compared as text.
        QCOMPARE(tdb.scalar(u"SELECT CodSpesa FROM AzioneCentroCostoSpesa WHERE Pos = '10'"_s),
                 db::Value(10));
    }

    // Emptying the work lines on one workstation leaves the other's alone.
    void workTablesArePerConnection() {
        // Opens a second connection to the same file and gives each connection its own work
        // tables. Inserts and deletes on one must not show on the other or in the file's own
        // table.
        TestDb tdb;
        QSqlDatabase a = tdb.database();
        // A UUID makes the connection name unique, so it cannot clash with TestDb's connection or
        // another test's.
        const QString other = u"other_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase b = QSqlDatabase::addDatabase(u"QSQLITE"_s, other);
            b.setDatabaseName(tdb.path());
            QVERIFY(b.open());
            // Must be called on each connection separately, since each connection gets its own
            // copy of the work table.
            QVERIFY2(data::schema::createTempWorkTables(a), "first connection");
            QVERIFY2(data::schema::createTempWorkTables(b), "second connection");
            const QString insert =
                u"INSERT INTO CorsiPropSpeseApp (NumDoma, SedeInteressata, Corso, CodCentro, "
                "CodSpesa) VALUES (%1, 1, '0001', 42, 14)"_s;
            QSqlQuery qa(a), qb(b);
            QVERIFY(qa.exec(insert.arg(7)));
            QVERIFY(qb.exec(insert.arg(8)));
            // Deleting on the second connection removes only its row, 8.
            QVERIFY(qb.exec(u"DELETE FROM CorsiPropSpeseApp"_s));
            QVERIFY(qa.exec(u"SELECT NumDoma FROM CorsiPropSpeseApp"_s) && qa.next());
            QCOMPARE(qa.value(0).toInt(), 7);
            // Exactly one row, 7, is visible to the first connection.
            QVERIFY(!qa.next());
            // The unqualified name resolves to the connection's temporary copy, which SQLite looks
            // up before `main`, so the file's own table stays empty.
            QVERIFY(qa.exec(u"SELECT COUNT(*) FROM main.CorsiPropSpeseApp"_s) && qa.next());
            QCOMPARE(qa.value(0).toInt(), 0);
            // The copy keeps the checks of the file's table, and a second call starts it afresh.
            QVERIFY(!qa.exec(
                u"INSERT INTO CorsiPropSpeseApp (NumDoma, SedeInteressata, Corso, CodCentro, CodSpesa) "
                "VALUES (7, 1, '00001', 42, 15)"_s));
            // A second call starts the copy afresh: the first connection's row 7 is gone.
            QVERIFY(data::schema::createTempWorkTables(a));
            QVERIFY(qa.exec(u"SELECT COUNT(*) FROM CorsiPropSpeseApp"_s) && qa.next());
            QCOMPARE(qa.value(0).toInt(), 0);
            // The connection is closed and its handle released at the end of the block, before
            // `removeDatabase` is called.
            b.close();
        }
        QSqlDatabase::removeDatabase(other);
    }

    // The build's tool replaces only an empty database of an older schema; anything else stays.
    void buildToolNeverReplacesData_data() {
        // When `raw` is false the bytes are SQL statements separated by ';', run on a newly made
        // database. Otherwise they are written to the file as they are.
        QTest::addColumn<QByteArray>("setup"); // SQL run on a fresh database, or raw file content
        QTest::addColumn<bool>("raw");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("current schema") << QByteArray() << false << false;
        // A made database stores the schema fingerprint in `user_version` (see
        // `emptyDatabaseLeavesOnlyItsFile`). Setting it to 5 makes the file look like another
        // schema.
        QTest::newRow("older schema, empty") << QByteArray("PRAGMA user_version = 5") << false << true;
        // The same file with one row in Aree must be left untouched.
        QTest::newRow("older schema with rows")
            << QByteArray("PRAGMA user_version = 5; INSERT INTO Aree (COD_AREA) VALUES (1)") << false
            << false;
        QTest::newRow("not a database") << QByteArray("x\n") << true << false;
        // Writes a file of zero bytes, which must also be left alone.
        QTest::newRow("empty file") << QByteArray() << true << false;
    }
    // Runs the mkdb tool on the prepared file. The tool must exit with 0 in every case, and the
    // file's bytes must change only in the row marked `replaced`.
    void buildToolNeverReplacesData() {
        QFETCH(QByteArray, setup);
        QFETCH(bool, raw);
        QFETCH(bool, replaced);
        // The tool's location comes from the environment, and the test is skipped when it is not
        // set.
        const QString binary = qEnvironmentVariable("QD_BINARY_DIR");
        if (binary.isEmpty())
            QSKIP("run through CTest");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"QD58VREL.db"_s);
        if (raw) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(setup);
        } else {
            QVERIFY(data::schema::createEmptyDatabase(path));
            const QString name = u"setup_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
                db.setDatabaseName(path);
                QVERIFY(db.open());
                // An empty setup splits into one empty piece, which the `trimmed().isEmpty()` test
                // skips, so "current schema" runs no SQL.
                for (const QByteArray& sql : setup.split(';')) {
                    QSqlQuery q(db);
                    QVERIFY(sql.trimmed().isEmpty() || q.exec(QString::fromUtf8(sql)));
                }
                db.close();
            }
            // Called only after the block has released the connection.
            QSqlDatabase::removeDatabase(name);
        }
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The bytes before the run; any difference afterwards counts as a replacement.
        const QByteArray content = before.readAll();
        before.close();
        QProcess mkdb;
        mkdb.start(binary + u"/tools/mkdb/mkdb"_s, {path});
        // A bound only: the tool takes seconds on a loaded machine, a sanitizer build far more.
        QVERIFY(mkdb.waitForFinished(120000));
        QCOMPARE(mkdb.exitCode(), 0);
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // Checks both ways: a row that must be replaced has to change, and every other row must
        // not.
        QCOMPARE(after.readAll() != content, replaced);
    }

    // The schema is made under the program's own transaction guard on a connection of its own,
    // which leaves neither its working copy nor its lock file behind.
    void emptyDatabaseLeavesOnlyItsFile() {
        // Makes a database in an empty temporary directory and checks that the file is the only
        // thing left there. It then checks that the file stores the schema fingerprint and holds
        // the tables.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"QD58VREL.db"_s);
        QVERIFY(data::schema::createEmptyDatabase(path));
        // Any journal or working file left beside the database would show up in this listing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"QD58VREL.db"_s});
        db::Connection cn;
        QVERIFY(cn.open(path, db::Connection::Mode::Shared).ok());
        // The fingerprint is read back from `user_version` through the program's own Connection
        // class.
        QCOMPARE(cn.scalar(u"PRAGMA user_version"_s).toInt(), qint64(data::schema::schemaFingerprint()));
        QCOMPARE(
            cn.scalar(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'CorsiOper'"_s)
                .toInt(),
            qint64(1));
    }

    // A file is the program's only with every table holding exactly its columns and every view;
    // each difference is named.
    void fileCheckNamesWhatDiffers_data() {
        // Each row applies a change to a freshly made file and gives the expected state and the
        // exact messages, in order.
        QTest::addColumn<QString>("change"); // SQL run on a fresh database, ';' between statements
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("differences");
        using data::schema::FileState;
        QTest::newRow("as made") << QString() << int(FileState::Sound) << QStringList();
        QTest::newRow("renamed column")
            << u"ALTER TABLE CorsiProp RENAME COLUMN CostoTotale TO CostoAltrove"_s
            << int(FileState::OtherSchema)
            << QStringList{u"tabella CorsiProp: manca la colonna CostoTotale"_s,
                           u"tabella CorsiProp: colonna non prevista CostoAltrove"_s};
        QTest::newRow("columns dropped")
            << u"ALTER TABLE Legami DROP COLUMN Col4; ALTER TABLE Legami DROP COLUMN Col5"_s
            << int(FileState::OtherSchema) << QStringList{u"tabella Legami: mancano le colonne Col4, Col5"_s};
        QTest::newRow("column added")
            << u"ALTER TABLE Aree ADD COLUMN Extra TEXT"_s << int(FileState::OtherSchema)
            << QStringList{u"tabella Aree: colonna non prevista Extra"_s};
        QTest::newRow("table missing")
            << u"DROP TABLE Aree"_s << int(FileState::OtherSchema) << QStringList{u"manca la tabella Aree"_s};
        QTest::newRow("view missing") << u"DROP VIEW QryOper"_s << int(FileState::OtherSchema)
                                      << QStringList{u"manca la vista QryOper"_s};
        // A column renamed only in letter case leaves the file Sound, with no differences.
        QTest::newRow("letter case only") << u"ALTER TABLE Aree RENAME COLUMN COD_AREA TO cod_area"_s
                                          << int(FileState::Sound) << QStringList();
    }
    // The change is applied on a separate connection that is closed and removed before
    // `checkDatabaseFile` reads the file.
    void fileCheckNamesWhatDiffers() {
        QFETCH(QString, change);
        QFETCH(int, state);
        QFETCH(QStringList, differences);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"QD58VREL.db"_s);
        QVERIFY(data::schema::createEmptyDatabase(path));
        const QString name = u"change_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            // SkipEmptyParts makes the empty "as made" change run no statement.
            for (const QString& sql : change.split(u';', Qt::SkipEmptyParts)) {
                QSqlQuery q(db);
                QVERIFY2(q.exec(sql.trimmed()), qPrintable(q.lastError().text()));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        const data::schema::FileCheck check = data::schema::checkDatabaseFile(path);
        QCOMPARE(int(check.state), state);
        // The messages are compared as a whole list, so both their wording and their order are
        // fixed.
        QCOMPARE(check.differences, differences);
    }

    // Both rows must come out Unreadable with an error text. For "missing", the empty content
    // means no file is written at all.
    void fileCheckOfWhatIsNoDatabase_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("testo qualsiasi, non una base dati\n");
        QTest::newRow("missing") << QByteArray();
    }
    void fileCheckOfWhatIsNoDatabase() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"QD58VREL.db"_s);
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const data::schema::FileCheck check = data::schema::checkDatabaseFile(path);
        QCOMPARE(int(check.state), int(data::schema::FileState::Unreadable));
        QVERIFY(!check.error.isEmpty());
        // Checking must neither create a file at a missing path nor change the size of an existing
        // one.
        QVERIFY(!QFile::exists(path) || QFileInfo(path).size() == content.size());
    }

    void differencesAreListedForTheUser() {
        // Each item becomes one line starting with "- ", and lines are joined with CR LF with no
        // trailing separator.
        QCOMPARE(data::schema::listDifferences({u"a"_s, u"b"_s}), u"- a\r\n- b"_s);
        // With a limit of 2 and four items, two are listed and a closing line states how many
        // remain, here 2.
        QCOMPARE(data::schema::listDifferences({u"a"_s, u"b"_s, u"c"_s, u"d"_s}, 2),
                 u"- a\r\n- b\r\n- e altre 2 differenze"_s);
    }

    // Calling `createEmptyDatabase` on a file that already holds data must return false, keep the
    // row, and leave no file named the path plus ".new".
    void emptyDatabaseNeverOverwrites() {
        TestDb tdb;
        QVERIFY(tdb.insert(u"Domande"_s, {{u"NumDoma"_s, 7}}));
        const auto r = data::schema::createEmptyDatabase(tdb.path());
        QVERIFY(!r);
        QCOMPARE(tdb.scalar(u"SELECT COUNT(*) FROM Domande"_s), db::Value(1));
        QVERIFY(!QFile::exists(tdb.path() + u".new"_s));
    }
};

QD_TEST(TestSchema)
#include "tst_schema.moc"
