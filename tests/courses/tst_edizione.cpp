/*
 * Tests the edition storage functions and the sheet's helper functions against a fresh test
 * database for each test. init fills a TestDb with one axis row and one recipient-type row and
 * opens a shared Connection on the same file; cleanup deletes both. The storage tests build
 * editions with piena, write them through InserisciEdizione, AggiornaEdizione or
 * ReinserisciEdizione, and check them by reading back with LeggiEdizione or by querying the TestDb
 * directly. An update needs a LetturaEdizione taken by LeggiLettura after the insert. The
 * conversion and navigation tests call plain functions and never touch the database.
 */
#include "TestDb.h"
#include "TestRegistry.h"
#include "courses/Edizione.h"
#include "platform/db/Connection.h"

#include <QTest>

using namespace Qt::StringLiterals;
using courses::Edizione;
using courses::StatoNavigazione;
using testsupport::TestDb;

namespace {

// An edition with a distinct value in every column the sheet loads.
Edizione piena(qint32 numDoma, qint32 sede) {
    Edizione e;
    e.numDoma = numDoma;
    e.grupOpe = u"A"_s;
    e.operatore = 1234;
    e.sede = sede;
    e.idMacrocorso = 55;
    e.denCorso = u"CUOCHI A LIONE"_s;
    e.denSottotitolo = u"sottotitolo"_s;
    e.progrCodMacrocorso = u"3"_s;
    e.progrAccMacrocorso = u"1"_s;
    e.numProtPiano = u"PR/12"_s;
    e.dataProtPiano = u"01/02/2024"_s;
    e.codAsse = u"3.10IV.12"_s;
    e.codMisura = u"03"_s;
    e.codAzione = u"02"_s;
    e.codStato = u"FR"_s;
    e.fasciaKM = u"500-1999"_s;
    e.numGGviaggio = 2;
    e.codDest = u"7"_s;
    e.codCert = u"2"_s;
    e.gi = true;
    e.sl = true;
    e.pre = true;
    // The fourth count is the sum of the first three (10 + 2 + 1 = 13); the round-trip update
    // keeps the same pattern with 1 + 2 + 3 = 6.
    e.numAll = {10, 2, 1, 13};
    e.numAllSostLing = 4;
    e.durataAnnOre = 30;
    e.durataAnnOreFAD = 32;
    e.bando = u"Bando X"_s;
    e.autorita = u"Regione"_s;
    e.misura = u"M1"_s;
    e.dataPresentazione = u"03/04/2024"_s;
    e.dataScadenza = u"05/06/2024"_s;
    e.costoTotale = 1234.5;
    e.chkPOC = {true, false, true};
    e.estremiAccordo = u"accordo n. 1"_s;
    return e;
}

} // namespace

// Holds one TestDb and one Connection, created by init before each test and deleted by cleanup
// after it, so no test sees another's rows.
class TestEdizione : public QObject {
    Q_OBJECT
    TestDb* m_t = nullptr;
    // A second handle on the TestDb's file. The functions under test read and write through it,
    // while m_t inspects and alters the rows behind their back.
    db::Connection* m_cn = nullptr;

private slots:
    void init() {
        m_t = new TestDb;
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        // These lookup rows match piena's codAsse and codDest, so reading its edition fills
        // desAsse with ASSE and desDest with GIOVANI.
        QVERIFY(m_t->insert(u"Asse", {{u"CodAsse", u"3.10IV.12"_s}, {u"DesAsse", u"ASSE"_s}}));
        QVERIFY(m_t->insert(u"Destin", {{u"CodDest", 7}, {u"DesDest", u"GIOVANI"_s}}));
        m_cn = new db::Connection;
        QVERIFY(m_cn->open(m_t->path(), db::Connection::Mode::Shared));
    }
    void cleanup() {
        delete m_cn;
        delete m_t;
    }

    void checkBoxConversions() {
        QCOMPARE(courses::BoolInNumero(true), 1);
        QCOMPARE(courses::BoolInNumero(false), 0);
        QVERIFY(courses::NumeroInBool(1));
        QVERIFY(!courses::NumeroInBool(0));
        QVERIFY(!courses::NumeroInBool(2)); // grey box
        QCOMPARE(courses::FiltroCorso(7, 2, u"0003"_s),
                 u"NumDoma=7 AND SedeInteressata=2 AND Corso = '0003'"_s);
        // With length 2, the entry "2  FREQUENZA E PROFITTO" yields "2" alone, with no trailing
        // space.
        QCOMPARE(courses::codiceVoce(u"2  FREQUENZA E PROFITTO"_s, 2), u"2"_s);
        QCOMPARE(courses::primaParola(u"FR  FRANCIA"_s), u"FR"_s);
        // An empty entry gives an empty word rather than failing.
        QCOMPARE(courses::primaParola(QString()), QString());
        // Only one box of each pair counts: neither box set gives GI and pre Yes, SL No.
        QVERIFY(courses::GIDaCaselle(false));
        QVERIFY(!courses::GIDaCaselle(true));
        QVERIFY(!courses::SLDaCaselle(false));
        QVERIFY(courses::PreDaCaselle(false));
        QVERIFY(!courses::PreDaCaselle(true));
    }

    // Insert, update and read give back every column; the constants are the write's own.
    void writeThenReadRoundTrip() {
        Edizione e = piena(7, 1);
        QVERIFY(courses::InserisciEdizione(*m_cn, e));
        // The insert writes the code it assigned back into e; the first edition of application 7
        // gets 0001.
        QCOMPARE(e.corso, u"0001"_s);
        Edizione letta;
        QVERIFY(courses::LeggiEdizione(*m_cn, 7, 1, u"0001"_s, letta));
        Edizione atteso = e;
        // piena leaves the descriptions empty; only a read fills them from Asse and Destin, so the
        // expected value adds them.
        atteso.desAsse = u"ASSE"_s;
        atteso.desDest = u"GIOVANI"_s;
        QCOMPARE(letta, atteso);

        // Taken before e changes; AggiornaEdizione locates the stored row through it.
        courses::LetturaEdizione lettura;
        QVERIFY(courses::LeggiLettura(*m_cn, 7, 1, u"0001"_s, lettura));
        e.denCorso = u"NUOVO NOME"_s;
        e.gi = false;
        e.chkPOC = {false, true, false};
        e.numAll = {1, 2, 3, 6};
        // With false, the work lines are not copied (see updateCopiesWorkLines).
        QVERIFY(courses::AggiornaEdizione(*m_cn, lettura, e, false));
        QVERIFY(courses::LeggiEdizione(*m_cn, 7, 1, u"0001"_s, letta));
        atteso = e;
        atteso.desAsse = u"ASSE"_s;
        atteso.desDest = u"GIOVANI"_s;
        QCOMPARE(letta, atteso);

        // These columns are not Edizione fields. The write itself sets PFA to 1, Percorso to S,
        // CompoResp to Null and CodQualif to an empty string; the next two checks tell that empty
        // string apart from Null.
        QCOMPARE(m_t->scalar(u"SELECT PFA FROM CorsiProp"_s).toInt(), 1);
        QVERIFY(m_t->scalar(u"SELECT CompoResp FROM CorsiProp"_s).isNull());
        QCOMPARE(m_t->scalar(u"SELECT CodQualif FROM CorsiProp"_s).toString(), QString());
        QVERIFY(!m_t->scalar(u"SELECT CodQualif FROM CorsiProp"_s).isNull());
        QCOMPARE(m_t->scalar(u"SELECT Percorso FROM CorsiProp"_s).toString(), u"S"_s);
        QCOMPARE(m_t->scalar(u"SELECT GI FROM CorsiProp"_s).toInt(), 0);
        QCOMPARE(m_t->scalar(u"SELECT chkPOC_1 FROM CorsiProp"_s).toInt(), -1);
    }

    // Null columns load as empty, 0 or unchecked; a missing edition is an error.
    void nullColumnsReadEmpty() {
        // Only the keys and PFA are set, so every other column is Null.
        QVERIFY(m_t->insert(u"CorsiProp",
                            {{u"NumDoma", 7}, {u"SedeInteressata", 1}, {u"Corso", u"0004"_s}, {u"PFA", 1}}));
        Edizione letta;
        QVERIFY(courses::LeggiEdizione(*m_cn, 7, 1, u"0004"_s, letta));
        // A default Edizione with only the keys set is what a row of Nulls must read as.
        Edizione atteso;
        atteso.numDoma = 7;
        atteso.sede = 1;
        atteso.corso = u"0004"_s;
        QCOMPARE(letta, atteso);
        QVERIFY(letta.denCorso.isEmpty());

        // Code 0009 does not exist, so the read reports NoCurrentRow instead of succeeding with an
        // empty edition.
        db::Status st = courses::LeggiEdizione(*m_cn, 7, 1, u"0009"_s, letta);
        QCOMPARE(st.code, db::ErrorCode::NoCurrentRow);
    }

    // An update of a row deleted elsewhere writes nothing; re-inserting it never overwrites.
    void updateOfDeletedRowAndReinsert() {
        Edizione e = piena(7, 1);
        QVERIFY(courses::InserisciEdizione(*m_cn, e));
        courses::LetturaEdizione lettura;
        QVERIFY(courses::LeggiLettura(*m_cn, 7, 1, e.corso, lettura));
        // The delete goes through m_t, not m_cn, so from the updater's side the row vanished
        // elsewhere.
        QVERIFY(m_t->exec(u"DELETE FROM CorsiProp"_s));
        e.denCorso = u"CAMBIATO"_s;
        db::Status st = courses::AggiornaEdizione(*m_cn, lettura, e, false);
        QCOMPARE(st.code, db::ErrorCode::RowDeletedElsewhere);
        // The failed update did not fall back to inserting the row.
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 0);

        QVERIFY(courses::ReinserisciEdizione(*m_cn, e));
        // A second reinsertion meets the row the first one wrote; it reports DuplicateKey and the
        // count stays 1.
        st = courses::ReinserisciEdizione(*m_cn, e);
        QCOMPARE(st.code, db::ErrorCode::DuplicateKey);
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 1);
    }

    // An existing edition's save carries its work lines into the stored ones in one go.
    void updateCopiesWorkLines() {
        Edizione e = piena(7, 1);
        QVERIFY(courses::InserisciEdizione(*m_cn, e));
        courses::LetturaEdizione lettura;
        QVERIFY(courses::LeggiLettura(*m_cn, 7, 1, e.corso, lettura));
        // The work line goes into CorsiPropSpeseApp; the later checks look for it in
        // CorsiPropSpese.
        QVERIFY(
            m_cn->execute(u"INSERT INTO CorsiPropSpeseApp (NumDoma, PFA, SedeInteressata, Corso, CodCentro, "
                          u"CodSpesa, TotaleSpesa) VALUES (7, 1, 1, '0001', 42, 14, 100)"_s));
        QVERIFY(courses::AggiornaEdizione(*m_cn, lettura, e, false));
        // With false, nothing reaches CorsiPropSpese even though a work line is waiting.
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiPropSpese"_s).toInt(), 0);
        bool scritta = false;
        // With true, the optional flag reports that the copy was written; TotaleSpesa 100 arrives
        // unchanged.
        QVERIFY(courses::AggiornaEdizione(*m_cn, lettura, e, true, &scritta));
        QVERIFY(scritta);
        QCOMPARE(m_t->scalar(u"SELECT TotaleSpesa FROM CorsiPropSpese WHERE Corso = '0001'"_s).toDouble(),
                 100.0);
    }

    // A write that fails stores nothing and gives no code, so trying again stores one row; an
    // edition that has its code is written again in place, never as a second row.
    void failedInsertThenRetry() {
        Edizione e = piena(7, 1);
        e.grupOpe = u"AB"_s; // wider than the column
        db::Status st = courses::InserisciEdizione(*m_cn, e);
        QCOMPARE(st.code, db::ErrorCode::BadValue);
        // The failed insert leaves e.corso empty, so the retry takes a fresh code instead of
        // counting as an existing edition.
        QVERIFY(e.corso.isEmpty());
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 0);

        e.grupOpe = u"A"_s;
        QVERIFY(courses::InserisciEdizione(*m_cn, e));
        courses::LetturaEdizione lettura;
        QVERIFY(courses::LeggiLettura(*m_cn, 7, 1, e.corso, lettura));
        Edizione altra = piena(7, 1);
        altra.denCorso = u"ALTRA"_s;
        // altra takes the next code, 0002, while e keeps 0001.
        QVERIFY(courses::InserisciEdizione(*m_cn, altra));
        e.denCorso = u"RISCRITTA"_s;
        // The update goes through the lettura of 0001, so it rewrites that row and adds none: the
        // count stays 2.
        QVERIFY(courses::AggiornaEdizione(*m_cn, lettura, e, false));
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 2);
        QCOMPARE(m_t->scalar(u"SELECT DenCorso FROM CorsiProp WHERE Corso = '0002'"_s).toString(),
                 u"ALTRA"_s);
        QCOMPARE(m_t->scalar(u"SELECT DenCorso FROM CorsiProp WHERE Corso = '0001'"_s).toString(),
                 u"RISCRITTA"_s);
    }

    // No recipient type or certification yet: stored as Null, read back empty.
    void emptyCodesStoredAsNull() {
        Edizione e = piena(7, 1);
        e.codDest.clear();
        e.codCert.clear();
        QVERIFY(courses::InserisciEdizione(*m_cn, e));
        // The empty code is stored as Null, not as an empty string.
        QVERIFY(m_t->scalar(u"SELECT CodDest FROM CorsiProp"_s).isNull());
        Edizione letta;
        QVERIFY(courses::LeggiEdizione(*m_cn, 7, 1, e.corso, letta));
        QVERIFY(letta.codDest.isEmpty());
        QVERIFY(letta.codCert.isEmpty());
    }

    // Codes run across the sites of an application; a freed highest code comes back.
    void numberingAcrossSites() {
        QString corso;
        // ProgrCorso proposes the next code without writing; on an empty table that is 0001.
        QVERIFY(courses::ProgrCorso(*m_cn, 7, corso));
        QCOMPARE(corso, u"0001"_s);
        // Sites 1, 1 and 2 take 0001, 0002 and 0003 from one sequence per application.
        for (qint32 sede : {1, 1, 2}) {
            Edizione e = piena(7, sede);
            QVERIFY(courses::InserisciEdizione(*m_cn, e));
        }
        Edizione altra = piena(8, 1); // another application starts its own codes
        QVERIFY(courses::InserisciEdizione(*m_cn, altra));
        QCOMPARE(altra.corso, u"0001"_s);

        QCOMPARE(m_t->scalar(u"SELECT Corso FROM CorsiProp WHERE NumDoma = 7 AND SedeInteressata = 2"_s)
                     .toString(),
                 u"0003"_s);
        // With 0001 to 0003 taken, this edition gets 0004.
        Edizione e = piena(7, 1);
        QVERIFY(courses::InserisciEdizione(*m_cn, e));
        QCOMPARE(e.corso, u"0004"_s);
        QVERIFY(m_t->exec(u"DELETE FROM CorsiProp WHERE NumDoma = 7 AND Corso = '0004'"_s));
        // After 0004 is deleted, the highest stored code is 0003 again, so 0004 is offered once
        // more.
        QVERIFY(courses::ProgrCorso(*m_cn, 7, corso));
        QCOMPARE(corso, u"0004"_s);

        // Site 1 holds 0001 and 0002 (its 0004 was deleted), so it has more than one edition; site
        // 2 has one and site 3 none, and both give false.
        bool piuDiUno = false;
        QVERIFY(courses::CountCorsi(*m_cn, 7, 1, piuDiUno));
        QVERIFY(piuDiUno);
        QVERIFY(courses::CountCorsi(*m_cn, 7, 2, piuDiUno));
        QVERIFY(!piuDiUno);
        QVERIFY(courses::CountCorsi(*m_cn, 7, 3, piuDiUno));
        QVERIFY(!piuDiUno);
    }

    // The last code is 9999: a new edition is refused with a message and nothing is stored.
    void codeAbove9999Refused() {
        // A 9999 on site 2 uses up the codes of application 7, so even an insert for site 1 is
        // refused.
        QVERIFY(m_t->insert(u"CorsiProp", {{u"NumDoma", 7}, {u"SedeInteressata", 2}, {u"Corso", u"9999"_s}}));
        Edizione e = piena(7, 1);
        db::Status st = courses::InserisciEdizione(*m_cn, e);
        QVERIFY(!st.ok());
        // The status carries the exact text of messaggioCodiciEsauriti, which the caller can show
        // as it is.
        QCOMPARE(st.text, courses::messaggioCodiciEsauriti());
        QVERIFY(e.corso.isEmpty());
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 1);
    }

    // The position counts from 1 among the editions counted; zero editions and one edition both
    // give Singolo.
    void navigationState_data() {
        QTest::addColumn<int>("posizione");
        QTest::addColumn<int>("conteggio");
        QTest::addColumn<int>("stato");
        QTest::newRow("none") << 0 << 0 << int(StatoNavigazione::Singolo);
        QTest::newRow("single") << 1 << 1 << int(StatoNavigazione::Singolo);
        QTest::newRow("first of two") << 1 << 2 << int(StatoNavigazione::Primo);
        QTest::newRow("last of two") << 2 << 2 << int(StatoNavigazione::Ultimo);
        QTest::newRow("middle of three") << 2 << 3 << int(StatoNavigazione::Intermedio);
        QTest::newRow("last of three") << 3 << 3 << int(StatoNavigazione::Ultimo);
    }
    void navigationState() {
        QFETCH(int, posizione);
        QFETCH(int, conteggio);
        QFETCH(int, stato);
        QCOMPARE(int(courses::AggiornaPulsantiNavigazione(posizione, conteggio)), stato);
    }

    void navigationButtons() {
        using courses::PulsantiNavigazione;
        // The first flag is off at the first edition, the second flag at the last, and Singolo
        // turns all three off.
        QCOMPARE(courses::pulsantiPer(StatoNavigazione::Primo), (PulsantiNavigazione{false, true, true}));
        QCOMPARE(courses::pulsantiPer(StatoNavigazione::Intermedio), (PulsantiNavigazione{true, true, true}));
        QCOMPARE(courses::pulsantiPer(StatoNavigazione::Ultimo), (PulsantiNavigazione{true, false, true}));
        QCOMPARE(courses::pulsantiPer(StatoNavigazione::Singolo), (PulsantiNavigazione{false, false, false}));
    }

    // The picker lists the site's editions only, in code order; a name with a quote is a value.
    void pickerListsSiteEditions() {
        // 0003 is inserted before 0001, and rows for another site and another application follow,
        // to prove both the ordering and the filter.
        QVERIFY(m_t->insert(
            u"CorsiProp",
            {{u"NumDoma", 7}, {u"SedeInteressata", 1}, {u"Corso", u"0003"_s}, {u"DenCorso", u"L'ARTE"_s}}));
        QVERIFY(m_t->insert(u"CorsiProp", {{u"NumDoma", 7}, {u"SedeInteressata", 1}, {u"Corso", u"0001"_s}}));
        QVERIFY(m_t->insert(u"CorsiProp", {{u"NumDoma", 7}, {u"SedeInteressata", 2}, {u"Corso", u"0002"_s}}));
        QVERIFY(m_t->insert(u"CorsiProp", {{u"NumDoma", 8}, {u"SedeInteressata", 1}, {u"Corso", u"0002"_s}}));
        std::vector<courses::VoceCorso> voci;
        QVERIFY(courses::EleCorsi(*m_cn, 7, 1, voci));
        QStringList testi;
        for (const auto& v : voci)
            testi << v.testo();
        // The text is the code, a space and the name, so an unnamed edition ends in a space; the
        // quote in L'ARTE passes through as data.
        QCOMPARE(testi, (QStringList{u"0001 "_s, u"0003 L'ARTE"_s}));
    }
};

QD_TEST(TestEdizione)
#include "tst_edizione.moc"
