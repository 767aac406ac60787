/*
 * Tests the lookup and total helpers in data::Lookups, the legal-seat routines in data::SedeLegale
 * and the code corrections in data::CorrezioniCodici. Each runs against a fresh TestDb opened
 * through a shared db::Connection. TestLookups checks values read back, Null and missing rows,
 * failing tables reported with the function's label, and totals that report a database failure
 * instead of a zero. TestSedeLegale seeds operators and sites through its operatore helper and
 * checks the returned seat and the Corrispondenza columns. TestCorrezioniCodici checks that a
 * second run of the corrections gives the same rows as the first.
 */
#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "data/CorrezioniCodici.h"
#include "data/Lookups.h"
#include "data/SedeLegale.h"
#include "platform/db/Connection.h"

#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;
using testsupport::TestDb;

class TestLookups : public QObject {
    Q_OBJECT
private slots:
    // The rows trace a piecewise weight: 2.5 a day up to 56 (140), 2 a day up to 112 (252), 1 a
    // day up to 168 (308), then 0.5 a day. So 200 gives 308 + 32 × 0.5 = 324. Zero gives 0, and a
    // negative count keeps the first rate, -4 giving -10.
    void mediaOre_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("weight");
        QTest::newRow("0") << 0 << 0.0;
        QTest::newRow("negative") << -4 << -10.0;
        QTest::newRow("30") << 30 << 75.0;
        QTest::newRow("56") << 56 << 140.0;
        QTest::newRow("57") << 57 << 142.0;
        QTest::newRow("100") << 100 << 228.0;
        QTest::newRow("112") << 112 << 252.0;
        QTest::newRow("113") << 113 << 253.0;
        QTest::newRow("150") << 150 << 290.0;
        QTest::newRow("168") << 168 << 308.0;
        QTest::newRow("169") << 169 << 308.5;
        QTest::newRow("200") << 200 << 324.0;
    }
    void mediaOre() {
        QFETCH(int, days);
        QFETCH(double, weight);
        QCOMPARE(data::CalcolaMediaOre(days), weight);
    }

    void referenceLookups() {
        TestDb t;
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.insert(u"SpeseViaggi"_s, {{u"CodStato"_s, u"FR"_s},
                                            {u"DesStato"_s, u"Francia"_s},
                                            {u"ImpSett1"_s, 312.5},
                                            {u"ImpSett2"_s, 313.5},
                                            {u"ImpViaggio"_s, 70000.4}}));
        // A state with only its code, so its name and amounts are Null.
        QVERIFY(t.insert(u"SpeseViaggi"_s, {{u"CodStato"_s, u"XX"_s}}));
        QVERIFY(t.insert(u"Province"_s,
                         {{u"Prov"_s, u"024"_s}, {u"DesProv"_s, u"Vicenza"_s}, {u"SigProv"_s, u"VI"_s}}));
        ScriptedUi ui;
        QCOMPARE(data::RecuperaDesStato(ui, cn, u"FR"_s), u"Francia"_s);
        // An unknown code and a Null name both give an empty string, with no box.
        QCOMPARE(data::RecuperaDesStato(ui, cn, u"ZZ"_s), QString());
        QCOMPARE(data::RecuperaDesStato(ui, cn, u"XX"_s), QString()); // Null name
        // The amounts keep their cents.
        QCOMPARE(data::RecuperaSpesaViaggio(ui, cn, u"FR"_s, u"ImpSett1"_s), 312.5);
        QCOMPARE(data::RecuperaSpesaViaggio(ui, cn, u"FR"_s, u"ImpSett2"_s), 313.5);
        QCOMPARE(data::RecuperaSpesaViaggio(ui, cn, u"FR"_s, u"ImpViaggio"_s), 70000.4); // beyond 16 bits
        QCOMPARE(data::RecuperaSpesaViaggio(ui, cn, u"FR"_s, u"ImpSettE"_s), 0.0);       // Null
        QCOMPARE(data::RecuperaSpesaViaggio(ui, cn, u"ZZ"_s, u"ImpSett1"_s), 0.0);
        QCOMPARE(data::RecuperaDesProv(ui, cn, u"024"_s), u"Vicenza"_s);
        QCOMPARE(data::RecuperaSigProv(ui, cn, u"024"_s), u"VI"_s);
        QCOMPARE(data::RecuperaDesProv(ui, cn, u"999"_s), QString());
        // A code carrying quotes and SQL is matched as a plain value and finds nothing.
        QCOMPARE(data::RecuperaSigProv(ui, cn, u"' OR 1=1 --"_s), QString());
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));

        // A column that is not one of the amounts never reaches the SQL text.
        ui.expectBoxContaining(u"RecuperaSpesaViaggio - "_s, u"Errore"_s, ui::Answer::Ok);
        // A name outside the amount columns shows an error box labelled with the function and
        // yields 0.
        QCOMPARE(data::RecuperaSpesaViaggio(ui, cn, u"FR"_s, u"DesStato FROM SpeseViaggi --"_s), 0);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
    }

    // With Province dropped, the lookup shows a Critical box prefixed with its function name and
    // returns an empty string.
    void lookupErrorShowsItsLabel() {
        TestDb t;
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        QVERIFY(t.exec(u"DROP TABLE Province"_s));
        ScriptedUi ui;
        ui.expectBoxContaining(u"RecuperaSigProv - "_s, u"Errore"_s, ui::Answer::Ok);
        QCOMPARE(data::RecuperaSigProv(ui, cn, u"024"_s), QString());
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QCOMPARE(ui.shownBoxes().at(0).icon, ui::Icon::Critical);
    }

    // ProgrAttivita and ProgrAccorp are joined with '-'. A Null ProgrAccorp leaves that part
    // empty, so 3 and Null give '3-'. An unknown IdMacrocorso gives nullopt, as does RecuperaFase
    // for a missing application.
    void applicationFacts() {
        TestDb t;
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        QVERIFY(t.insert(
            u"MacrocorsiProp"_s,
            {{u"IdAttivita"_s, 1}, {u"IdMacrocorso"_s, 10}, {u"ProgrAttivita"_s, 3}, {u"ProgrAccorp"_s, 1}}));
        QVERIFY(t.insert(u"MacrocorsiProp"_s,
                         {{u"IdAttivita"_s, 2}, {u"IdMacrocorso"_s, 11}, {u"ProgrAttivita"_s, 3}}));
        QVERIFY(t.insert(u"Domande"_s, {{u"NumDoma"_s, 7}, {u"Fase"_s, 2}}));
        QCOMPARE(data::RecuperaProgrAttivita(cn, 10), std::optional<QString>(u"3-1"_s));
        QCOMPARE(data::RecuperaProgrAttivita(cn, 11), std::optional<QString>(u"3-"_s));
        QCOMPARE(data::RecuperaProgrAttivita(cn, 12), std::nullopt);
        QCOMPARE(data::RecuperaFase(cn, 7), std::optional<int>(2));
        QCOMPARE(data::RecuperaFase(cn, 8), std::nullopt);
    }

    void totals() {
        TestDb t;
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        // Null fields count 0 (but for the total cost); participants and hours well above 32,767.
        QVERIFY(t.insert(u"CorsiProp"_s, {{u"NumDoma"_s, 5},
                                          {u"SedeInteressata"_s, 1},
                                          {u"Corso"_s, u"0001"_s},
                                          {u"NumAll0"_s, 30000},
                                          {u"CostoTotale"_s, 1000.25},
                                          {u"DurataAnnOre"_s, 30000},
                                          {u"NumAll"_s, 3},
                                          {u"a11_ParamA1"_s, 2.0},
                                          {u"a11_Ore"_s, 3.0},
                                          {u"a11_ParamC1"_s, 4.0},
                                          {u"b1_ParamB1"_s, 1.5},
                                          {u"b1NumGiorni"_s, 2.0},
                                          {u"b1NumAll"_s, 10.0}}));
        QVERIFY(t.insert(u"CorsiProp"_s, {{u"NumDoma"_s, 5},
                                          {u"SedeInteressata"_s, 1},
                                          {u"Corso"_s, u"0002"_s},
                                          {u"NumAll0"_s, 30000},
                                          {u"DurataAnnOre"_s, 10}}));
        QVERIFY(t.insert(u"CorsiProp"_s, {{u"NumDoma"_s, 6},
                                          {u"SedeInteressata"_s, 1},
                                          {u"Corso"_s, u"0001"_s},
                                          {u"NumAll0"_s, 9},
                                          {u"CostoTotale"_s, 50.0}}));
        QVERIFY(t.insert(u"CorsiPropSpese"_s, {{u"NumDoma"_s, 5},
                                               {u"SedeInteressata"_s, 1},
                                               {u"Corso"_s, u"0001"_s},
                                               {u"CodCentro"_s, 1},
                                               {u"CodSpesa"_s, 1},
                                               {u"TotaleSpesa"_s, 10.5}}));
        QVERIFY(t.insert(u"CorsiPropSpese"_s, {{u"NumDoma"_s, 5},
                                               {u"SedeInteressata"_s, 1},
                                               {u"Corso"_s, u"0001"_s},
                                               {u"CodCentro"_s, 1},
                                               {u"CodSpesa"_s, 2}}));
        // Application 5 has two editions, and TotaleAllievi sums their NumAll0: 30000 + 30000 =
        // 60000.
        QCOMPARE(data::ContaCorsi(cn, 5).valore, 2);
        QCOMPARE(data::TotaleAllievi(cn, 5).valore, 60000);
        // An edition without its total cost makes the total fail, naming the edition.
        const data::Totale<double> senzaCosto = data::TotaleCostoCorsi(cn, 5);
        // Edition 0002 has no CostoTotale, so the total fails and its text names the edition.
        QVERIFY(!senzaCosto.ok());
        QVERIFY2(senzaCosto.stato.text.contains(u"l'edizione 0002 della sede 1"_s),
                 qPrintable(senzaCosto.stato.text));
        QVERIFY(t.exec(u"UPDATE CorsiProp SET CostoTotale=0 WHERE NumDoma=5 AND Corso='0002'"_s));
        // With 0002 set to 0, only application 5 counts: 1000.25 + 0, leaving out application 6's
        // 50.
        QCOMPARE(data::TotaleCostoCorsi(cn, 5).valore, 1000.25);
        QCOMPARE(data::TotaleOreAllievi(cn, 5).valore, 90000);
        // A11 is the product 2 × 3 × 4 = 24 and B1 is 1.5 × 2 × 10 = 30. A21 has no fields set, so
        // TotaleParametri gives 24 + 0 + 30 = 54.
        QCOMPARE(data::TotaleParametriA11(cn, 5).valore, 24.0);
        QCOMPARE(data::TotaleParametriA21(cn, 5).valore, 0.0);
        QCOMPARE(data::TotaleParametriB1(cn, 5).valore, 30.0);
        QCOMPARE(data::TotaleParametri(cn, 5).valore, 54.0);
        // The second expense line has no TotaleSpesa and counts 0, leaving 10.5.
        QCOMPARE(data::TotaleSpesaDomanda(cn, 5).valore, 10.5);
        // An application without course editions.
        QCOMPARE(data::ContaCorsi(cn, 9).valore, 0);
        QCOMPARE(data::TotaleAllievi(cn, 9).valore, 0);
        QCOMPARE(data::TotaleCostoCorsi(cn, 9).valore, 0.0);
        QCOMPARE(data::TotaleSpesaDomanda(cn, 9).valore, 0.0);
        // These zeros come with an ok status, which is what tells them apart from the failures
        // below.
        QVERIFY(data::ContaCorsi(cn, 9).ok());
        QVERIFY(data::TotaleCostoCorsi(cn, 9).ok());

        // A failing database is reported, never taken for an empty application.
        QVERIFY(t.exec(u"ALTER TABLE CorsiProp RENAME TO CorsiPropAltrove"_s));
        QVERIFY(t.exec(u"ALTER TABLE CorsiPropSpese RENAME TO CorsiPropSpeseAltrove"_s));
        QVERIFY(!data::ContaCorsi(cn, 5).ok());
        QVERIFY(!data::TotaleAllievi(cn, 5).ok());
        QVERIFY(!data::TotaleCostoCorsi(cn, 5).ok());
        QVERIFY(!data::TotaleParametri(cn, 5).ok());
        QVERIFY(!data::TotaleSpesaDomanda(cn, 5).ok());
        QVERIFY(!data::ContaCorsi(cn, 5).stato.text.isEmpty());
    }
};
QD_TEST(TestLookups)

class TestSedeLegale : public QObject {
    Q_OBJECT

    static void operatore(TestDb& t, const QString& grupOpe, int operatore,
                          QList<std::pair<int, QString>> compo) {
        // Registers the operator in CorsiOper and PromotoriSostenitori_Oper, then adds one
        // CorsiCompo row per pair of site number and type.
        QVERIFY(t.insert(u"CorsiOper"_s, {{u"GrupOpe"_s, grupOpe}, {u"Operatore"_s, operatore}}));
        QVERIFY(
            t.insert(u"PromotoriSostenitori_Oper"_s, {{u"GrupOpe"_s, grupOpe}, {u"Operatore"_s, operatore}}));
        for (const auto& [n, tipo] : compo)
            QVERIFY(t.insert(u"CorsiCompo"_s, {{u"GrupOpe"_s, grupOpe},
                                               {u"Operatore"_s, operatore},
                                               {u"Componente"_s, n},
                                               {u"TipoCompo"_s, tipo}}));
    }
    // Reads one operator's Corrispondenza from the named table. The table name is joined into the
    // SQL text and the keys are bound.
    static db::Value corrispondenza(TestDb& t, const QString& table, const QString& grupOpe, int operatore) {
        return t.scalar(u"SELECT Corrispondenza FROM "_s + table + u" WHERE GrupOpe=? AND Operatore=?"_s,
                        {grupOpe, operatore});
    }

private slots:
    // Both rows expect the same results, so lower-case 'installazione' is handled like
    // 'aggiornamento'.
    void recupera_data() {
        QTest::addColumn<QString>("modo");
        QTest::newRow("aggiornamento") << u"aggiornamento"_s;
        QTest::newRow("small letters count as another mode") << u"installazione"_s;
    }
    void recupera() {
        QFETCH(QString, modo);
        TestDb t;
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        operatore(t, u"A"_s, 1, {{2, u"SO"_s}, {5, u"SL"_s}, {3, u"SL"_s}});
        operatore(t, u"A"_s, 2, {{1, u"SO"_s}});
        ScriptedUi ui;
        data::EsitoSedeLegale esito{};
        // Operator A/1 has two SL sites, 5 and 3, and the lower number, 3, is returned. A/2 has
        // only an SO site and gets '0'.
        QCOMPARE(data::RecuperaSedeLegale(ui, cn, u"A"_s, 1, modo, &esito), u"3"_s);
        QCOMPARE(esito, data::EsitoSedeLegale::Ok);
        QCOMPARE(data::RecuperaSedeLegale(ui, cn, u"A"_s, 2, modo, &esito), u"0"_s);
        QCOMPARE(esito, data::EsitoSedeLegale::Ok);
        // Both operators are still registered after the lookups.
        QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM CorsiOper"_s).toInt(), 2);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
    }

    // In 'Installazione' mode, each operator's legal seat is written to Corrispondenza in both
    // registry tables: 3 for A/1 and 2 for B/7.
    void aggiornaCorrispondenzaFillsBothTables() {
        TestDb t;
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        operatore(t, u"A"_s, 1, {{1, u"SO"_s}, {3, u"SL"_s}});
        operatore(t, u"B"_s, 7, {{2, u"SL"_s}});
        ScriptedUi ui;
        QCOMPARE(data::AggiornaCorrispondenza(ui, cn, u"Installazione"_s), data::EsitoSedeLegale::Ok);
        for (const QString& table : {u"CorsiOper"_s, u"PromotoriSostenitori_Oper"_s}) {
            QCOMPARE(corrispondenza(t, table, u"A"_s, 1).toInt(), 3);
            QCOMPARE(corrispondenza(t, table, u"B"_s, 7).toInt(), 2);
        }
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
    }

    // A/2 has no SL site, so installation shows a Critical box naming it and returns
    // ProgrammaDaTerminare. Afterwards CorsiOper is empty, PromotoriSostenitori_Oper has no
    // Corrispondenza set, and all three CorsiCompo rows remain.
    void missingSeatDuringInstallation() {
        TestDb t;
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        operatore(t, u"A"_s, 1, {{3, u"SL"_s}});
        operatore(t, u"A"_s, 2, {{1, u"SO"_s}});
        operatore(t, u"B"_s, 1, {{4, u"SL"_s}});
        ScriptedUi ui;
        ui.expectBox(u"Manca la sede legale dell'Operatore A - 2. Impossibile utilizzare il programma."_s,
                     u"Installazione/Aggiornamento Base Dati"_s, ui::Answer::Ok, ui::Buttons::Ok,
                     ui::Icon::Critical);
        QCOMPARE(data::AggiornaCorrispondenza(ui, cn, u"Installazione"_s),
                 data::EsitoSedeLegale::ProgrammaDaTerminare);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM CorsiOper"_s).toInt(), 0);
        // Nothing half-done is left in the other registry table.
        QCOMPARE(
            t.scalar(u"SELECT COUNT(*) FROM PromotoriSostenitori_Oper WHERE Corrispondenza IS NOT NULL"_s)
                .toInt(),
            0);
        QCOMPARE(t.scalar(u"SELECT COUNT(*) FROM CorsiCompo"_s).toInt(), 3);
    }

    // Any mode but 'Installazione' returns Ok and leaves Corrispondenza Null.
    void otherModeChangesNothing() {
        TestDb t;
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        operatore(t, u"A"_s, 1, {{3, u"SL"_s}});
        ScriptedUi ui;
        QCOMPARE(data::AggiornaCorrispondenza(ui, cn, u"aggiornamento"_s), data::EsitoSedeLegale::Ok);
        QVERIFY(corrispondenza(t, u"CorsiOper"_s, u"A"_s, 1).isNull());
    }
};
QD_TEST(TestSedeLegale)

class TestCorrezioniCodici : public QObject {
    Q_OBJECT
private slots:
    // Seeds six activities. The expected snapshot rewrites id 1 to asse 1.8II.2, action 04 and
    // dest 151, and ids 2 and 3 to action 04 and dest 135. Ids 4, 5 and 6 stay as seeded.
    void correctionsRunTwice() {
        TestDb t;
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        struct Row {
            int id;
            const char16_t *asse, *misura, *azione;
            int dest;
        };
        const QList<Row> rows = {{1, u"3.10IV.12", u"03", u"01", 147}, {2, u"3.10IV.12", u"03", u"02", 148},
                                 {3, u"3.10IV.12", u"03", u"03", 149}, {4, u"3.10IV.12", u"03", u"05", 150},
                                 {5, u"3.10IV.12", u"02", u"01", 151}, {6, u"1.1I.1", u"03", u"02", 135}};
        for (const Row& r : rows)
            QVERIFY(t.insert(u"MacrocorsiProp"_s, {{u"IdAttivita"_s, r.id},
                                                   {u"CodAsse"_s, QString::fromUtf16(r.asse)},
                                                   {u"CodMisura"_s, QString::fromUtf16(r.misura)},
                                                   {u"CodAzione"_s, QString::fromUtf16(r.azione)},
                                                   {u"CodDest"_s, r.dest}}));
        // Before the corrections, there are actions to update.
        QVERIFY(data::ContaAzioniDaAggiornare(cn));
        // Renders each row as asse.misura.azione/dest, for ids 1 to 6 in order.
        auto snapshot = [&] {
            QStringList s;
            for (int id = 1; id <= 6; ++id)
                s << t.scalar(u"SELECT CodAsse || '.' || CodMisura || '.' || CodAzione || '/' || CodDest "
                              "FROM MacrocorsiProp WHERE IdAttivita=?"_s,
                              {id})
                         .toString();
            return s;
        };
        const QStringList expected = {u"1.8II.2.04.12/151"_s,   u"3.10IV.12.03.04/135"_s,
                                      u"3.10IV.12.03.04/135"_s, u"3.10IV.12.03.05/150"_s,
                                      u"3.10IV.12.02.01/151"_s, u"1.1I.1.03.02/135"_s};
        // The second run must give the same snapshot as the first, and after each run
        // ContaAzioniDaAggiornare reports nothing left.
        for (int run = 0; run < 2; ++run) {
            QVERIFY(data::AggiornaAzioniVREL(cn));
            QVERIFY(data::AggiornaDestinatari(cn));
            QCOMPARE(snapshot(), expected);
            QVERIFY(!data::ContaAzioniDaAggiornare(cn));
        }
    }
};
QD_TEST(TestCorrezioniCodici)

#include "tst_lookups.moc"
