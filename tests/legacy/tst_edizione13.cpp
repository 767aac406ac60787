/*
 * Tests the legacy edition functions against an environment that is built fresh for every test.
 * The functions cover reading with LeggiEdizione13, inserting with InserisciEdizione13 and its
 * optional line callback, saving with AggiornaEdizione13, reinserting, deleting, and comparing
 * editable data. Most tests work on edition 0002 of application 7 at site 1 and check the stored
 * columns directly through the environment. Two tests open a second shared connection on the same
 * file to act as another workstation, so that a save based on a stale read can be shown to be
 * refused rather than written over.
 */
#include "TestRegistry.h"
#include "legacy/Corsi13.h"
#include "legacy/Edizione13.h"
#include "platform/db/Connection.h"
#include "tst_corsi13_ambiente.h"

#include <QTest>

using namespace Qt::StringLiterals;
using legacy::Edizione13;

namespace {

// Key of edition 0002 of application 7 at site 1, appended to SELECT, UPDATE and DELETE statements
// so that they touch that single row.
const QString kChiaveSql = u" WHERE NumDoma = 7 AND SedeInteressata = 1 AND Corso = '0002'"_s;

// A new edition of the earlier sheet with a distinct value in every column it writes.
Edizione13 nuova() {
    // Corso is left empty here, because the insert assigns it.
    Edizione13 e;
    e.numDoma = 7;
    e.grupOpe = u"A"_s;
    e.operatore = 123;
    e.sede = 1;
    e.idMacrocorso = 1234567;
    e.denCorso = u"CUOCHI"_s;
    e.denSottotitolo = u"A LIONE"_s;
    e.codAsse = u"3"_s;
    e.codMisura = u"01"_s;
    e.codAzione = u"01"_s;
    e.codStato = u"DE"_s;
    e.codDest = u"7"_s;
    e.codCert = u"1"_s;
    e.gi = true;
    e.sl = true;
    e.pre = true;
    // Four counts; changeTest treats index 0 as the recipients and index 3 as the participant
    // total.
    e.numAll = {12, 1, 2, 15};
    e.durataAnnOre = 6;
    e.durataAnnOreFAD = 3;
    e.bando = u"BANDO"_s;
    e.autorita = u"REGIONE"_s;
    e.misura = u"M9"_s;
    e.dataPresentazione = u"01/02/2025"_s;
    e.dataScadenza = u"03/04/2025"_s;
    // Odd indices are set, so priorities 1, 3 and 5 are on and 0, 2 and 4 are off.
    for (int k = 0; k < 6; ++k)
        e.setPoc(k, k % 2 == 1);
    e.estremiAccordo = u"ACCORDO"_s;
    return e;
}

} // namespace

class TestEdizione13 : public QObject {
    Q_OBJECT
    std::unique_ptr<Ambiente13> m_a;
    // The connection that every function under test receives; it is rebuilt with the environment
    // in init.
    db::Connection& cn() { return m_a->de.CorsiDB(); }

    // Reads application 7, site 1 and the given code. A failed read only logs a warning and
    // returns a default edition, so the failure shows up in the caller's comparison.
    Edizione13 leggi(db::Connection& c, const QString& corso) {
        Edizione13 e;
        const db::Status st = legacy::LeggiEdizione13(c, 7, 1, corso, e);
        if (!st.ok())
            qWarning("%s", qPrintable(st.text));
        return e;
    }

private slots:
    // Qt calls init before each test function and each data row, so every case starts from the
    // same stored rows.
    void init() {
        m_a = std::make_unique<Ambiente13>();
        QVERIFY(m_a->ok);
    }
    void cleanup() { m_a.reset(); }

    // FasciaKM stays outside the written columns, which is why saveWritesOnlyChanges expects it
    // untouched; chkPOC_5 is the flag for priority index 5.
    void fortyColumns() {
        QCOMPARE(legacy::colonneEdizione13().size(), 40);
        QVERIFY(!legacy::colonneEdizione13().contains(u"FasciaKM"_s));
        QVERIFY(legacy::colonneEdizione13().contains(u"chkPOC_5"_s));
    }

    // The new edition is stored with its lines and the total of those lines, then reads back whole.
    void insertStoresLinesAndTotal() {
        Edizione13 e = nuova();
        // The callback receives the edition with its assigned code and reports the lines' total
        // through totale. Its line is written under that code.
        const db::Status st = legacy::InserisciEdizione13(cn(), e, [&](const Edizione13& ed, double& totale) {
            totale = 250.5;
            return cn().execute(
                u"INSERT INTO CorsiPropSpese (NumDoma, SedeInteressata, Corso, CodCentro, "
                u"CodSpesa, TotaleSpesa) VALUES (?, ?, ?, 1, 1, 250.5)"_s,
                {db::Value(qint64(ed.numDoma)), db::Value(qint64(ed.sede)), db::Value(ed.corso)});
        });
        QVERIFY2(st.ok(), qPrintable(st.text));
        QCOMPARE(e.corso, u"0005"_s); // after every code of the application, all sites
        // The total set by the callback ends up in the caller's edition.
        QCOMPARE(e.costoTotale, 250.5);
        const Edizione13 letta = leggi(cn(), u"0005"_s);
        // The read also returns descriptions for the codes, which the inserted sheet never set, so
        // they are added to the expected value before comparing.
        Edizione13 atteso = e;
        atteso.desAsse = u"ASSE TRE"_s;
        atteso.desMisura = u"MOBILITA"_s;
        atteso.desAzione = u"TIROCINIO"_s;
        atteso.desDest = u"GIOVANI"_s;
        atteso.desStato = u"GERMANIA"_s;
        atteso.desCert = u"FREQUENZA"_s;
        QCOMPARE(letta, atteso);
        QCOMPARE(m_a->conta(u"CorsiPropSpese"_s, u"Corso = '0005'"_s), 1);
    }

    // A failure while the lines are made stores nothing: no row, no line, and the code is free.
    void failedInsertStoresNothing() {
        Edizione13 e = nuova();
        // The callback writes a line under the new code and then fails, so any rollback must also
        // take that line away.
        const db::Status st = legacy::InserisciEdizione13(cn(), e, [&](const Edizione13& ed, double&) {
            (void)cn().execute(u"INSERT INTO CorsiPropSpese (NumDoma, SedeInteressata, Corso, CodCentro, "
                               u"CodSpesa) VALUES (7, 1, ?, 1, 1)"_s,
                               {db::Value(ed.corso)});
            return db::Status::error(db::ErrorCode::BadValue, db::errnum::BadValue, u"modello illeggibile"_s);
        });
        QVERIFY(!st.ok());
        // After the failure the caller's edition has no code.
        QVERIFY(e.corso.isEmpty());
        // Four is the environment's own row count, so no edition row was added.
        QCOMPARE(m_a->conta(u"CorsiProp"_s), 4);
        QCOMPARE(m_a->conta(u"CorsiPropSpese"_s, u"Corso = '0005'"_s), 0);
    }

    void codesAboveLimitRefused() {
        // Renaming 0004 to 9999 leaves no free code above the highest one stored. An empty
        // callback means no lines are written.
        QVERIFY(m_a->db.exec(u"UPDATE CorsiProp SET Corso = '9999' WHERE Corso = '0004'"_s));
        Edizione13 e = nuova();
        const db::Status st = legacy::InserisciEdizione13(cn(), e, {});
        QVERIFY(!st.ok());
        QCOMPARE(st.text, courses::messaggioCodiciEsauriti());
        QCOMPARE(m_a->conta(u"CorsiProp"_s), 4);
    }

    // Two workstations inserting one after the other never share a code.
    void twoConnectionsInsertTwoCodes() {
        // A second connection in Shared mode on the same file stands for the other workstation.
        db::Connection altra;
        QVERIFY(altra.open(m_a->db.path(), db::Connection::Mode::Shared).ok());
        Edizione13 a = nuova(), b = nuova();
        QVERIFY(legacy::InserisciEdizione13(cn(), a, {}).ok());
        QVERIFY(legacy::InserisciEdizione13(altra, b, {}).ok());
        QCOMPARE(a.corso, u"0005"_s);
        // b gets 0006 because a's row is already stored when b is inserted through the other
        // connection.
        QCOMPARE(b.corso, u"0006"_s);
    }

    // The save writes the changed columns only and leaves alone those the earlier sheet lacks.
    void saveWritesOnlyChanges() {
        const Edizione13 letta = leggi(cn(), u"0002"_s);
        QCOMPARE(letta.denSottotitolo, u"SOTTO"_s);
        QVERIFY(letta.poc(5));
        // Started as true so that the false result is proven to come from the call.
        bool scritta = true;
        // Saving the read copy unchanged writes nothing.
        QVERIFY(legacy::AggiornaEdizione13(cn(), letta, letta, &scritta).ok());
        QVERIFY(!scritta);

        Edizione13 scheda = letta;
        scheda.denSottotitolo = u"NUOVO"_s;
        scheda.setPoc(5, false);
        scheda.numAll[2] = 1;
        QVERIFY(legacy::AggiornaEdizione13(cn(), letta, scheda, &scritta).ok());
        QVERIFY(scritta);
        Edizione13 dopo = leggi(cn(), u"0002"_s);
        // Every changed field, including the priority flag and the count at index 2, reads back as
        // saved.
        QCOMPARE(dopo, scheda);
        // Columns the edition does not carry keep the environment's non-empty values after the
        // save.
        for (const char16_t* c : {u"ProgrCodMacrocorso", u"NumProtPiano", u"FasciaKM"})
            QVERIFY(!m_a->valore(u"SELECT "_s + QString::fromUtf16(c) + u" FROM CorsiProp"_s + kChiaveSql)
                         .toString()
                         .isEmpty());
        QCOMPARE(m_a->valore(u"SELECT NumGGviaggio FROM CorsiProp"_s + kChiaveSql).toInt(), 2);
        QCOMPARE(m_a->valore(u"SELECT NumAllSostLing FROM CorsiProp"_s + kChiaveSql).toInt(), 3);
    }

    // One workstation saves; the other, unchanged, writes nothing; changed, it is refused.
    void twoConnectionsNeverOverwrite() {
        db::Connection altra;
        QVERIFY(altra.open(m_a->db.path(), db::Connection::Mode::Shared).ok());
        const Edizione13 letta1 = leggi(cn(), u"0002"_s);
        const Edizione13 letta2 = leggi(altra, u"0002"_s);
        Edizione13 scheda1 = letta1;
        scheda1.denCorso = u"DA UNO"_s;
        // The first workstation changes DenCorso based on its own read.
        QVERIFY(legacy::AggiornaEdizione13(cn(), letta1, scheda1).ok());

        bool scritta = true;
        // The second workstation's sheet still matches its read, so nothing is written and the
        // first change survives.
        QVERIFY(legacy::AggiornaEdizione13(altra, letta2, letta2, &scritta).ok());
        QVERIFY(!scritta);
        QCOMPARE(m_a->valore(u"SELECT DenCorso FROM CorsiProp"_s + kChiaveSql).toString(), u"DA UNO"_s);

        Edizione13 scheda2 = letta2;
        scheda2.denCorso = u"DA DUE"_s;
        // Now the second sheet differs from a read that no longer matches the row, so the save is
        // refused with RowChangedElsewhere.
        const db::Status st = legacy::AggiornaEdizione13(altra, letta2, scheda2);
        QCOMPARE(st.code, db::ErrorCode::RowChangedElsewhere);
        QCOMPARE(m_a->valore(u"SELECT DenCorso FROM CorsiProp"_s + kChiaveSql).toString(), u"DA UNO"_s);

        QVERIFY(m_a->db.exec(u"DELETE FROM CorsiProp"_s + kChiaveSql));
        // With the row gone, the save reports RowDeletedElsewhere. ReinserisciEdizione13 then
        // restores it from the sheet, and a second reinsertion hits DuplicateKey.
        QCOMPARE(legacy::AggiornaEdizione13(cn(), scheda1, scheda2).code, db::ErrorCode::RowDeletedElsewhere);
        QVERIFY(legacy::ReinserisciEdizione13(cn(), scheda2).ok());
        QCOMPARE(leggi(cn(), u"0002"_s).denCorso, u"DA DUE"_s);
        QCOMPARE(legacy::ReinserisciEdizione13(cn(), scheda2).code, db::ErrorCode::DuplicateKey);
    }

    // A save that writes the edition, a column or only its lines, also writes the fixed columns; a
    // save that writes nothing, or is refused, leaves whatever the row holds there.
    void fixedColumnsGoWithAWrite_data() {
        // fisse is the expected CompoResp/CodQualif/Percorso/PFA string, with '-' standing for a
        // NULL CompoResp.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("fisse");
        QTest::newRow("nothing to write") << u"niente"_s << u"5/X/N/1"_s;
        QTest::newRow("lines only") << u"righe"_s << u"-//S/1"_s;
        QTest::newRow("a column") << u"colonna"_s << u"-//S/1"_s;
        QTest::newRow("refused") << u"rifiutato"_s << u"5/X/N/1"_s;
    }
    void fixedColumnsGoWithAWrite() {
        QFETCH(QString, caso);
        QFETCH(QString, fisse);
        // Gives the fixed columns values that differ from what a write stores, so a write shows up
        // as "-//S/1".
        QVERIFY(m_a->db.exec(u"UPDATE CorsiProp SET CompoResp = 5, CodQualif = 'X', Percorso = 'N'"_s +
                             kChiaveSql));
        const Edizione13 letta = leggi(cn(), u"0002"_s);
        Edizione13 scheda = letta;
        if (caso == u"righe")
            QVERIFY(m_a->db.exec(u"UPDATE CorsiPropSpese SET Dest = 3, TotaleSpesa = 30"_s + kChiaveSql));
        if (caso == u"colonna" || caso == u"rifiutato")
            scheda.denSottotitolo = u"NUOVO"_s;
        if (caso == u"rifiutato")
            QVERIFY(m_a->db.exec(u"UPDATE CorsiProp SET DenSottotitolo = 'ALTRO'"_s + kChiaveSql));
        legacy::SpeseCorso13 spese;
        // Wraps SpeseCorso13::righeSalvataggio as the line callback; it reports through scritte
        // whether any line was rewritten.
        const legacy::RigheEdizione righe = [&](const Edizione13& stored, double& totale, bool& scritte) {
            return spese.righeSalvataggio(cn(), stored, totale, scritte);
        };
        bool scritta = false;
        const db::Status st = legacy::AggiornaEdizione13(cn(), letta, scheda, &scritta, righe);
        QCOMPARE(st.code, caso == u"rifiutato" ? db::ErrorCode::RowChangedElsewhere : db::ErrorCode::None);
        // Only the lines and column cases count as written; a refusal writes nothing.
        QCOMPARE(scritta, caso == u"righe" || caso == u"colonna");
        QCOMPARE(
            m_a->valore(u"SELECT IFNULL(CompoResp, '-') || '/' || CodQualif || '/' || Percorso || '/' || PFA "
                        u"FROM CorsiProp"_s +
                        kChiaveSql)
                .toString(),
            fisse);
        // The lines follow the stored counts in every case: 10 recipients, 1 hour at 10.
        QCOMPARE(m_a->valore(u"SELECT TotaleSpesa FROM CorsiPropSpese"_s + kChiaveSql).toDouble(), 100.0);
    }

    void deleteTakesDependentRows() {
        bool trovata = false;
        // trovata is set by the call to tell whether the edition existed.
        QVERIFY(legacy::EliminaEdizione13(cn(), 7, 1, u"0002"_s, trovata).ok());
        QVERIFY(trovata);
        for (const char16_t* t :
             {u"CorsiProp", u"CorsiPropSpese", u"PartnerIntermediario", u"SoggettiInteressati"}) {
            QCOMPARE(m_a->conta(QString::fromUtf16(t), u"Corso = '0002'"_s), 0);
            // Each of the four tables starts with one row per edition, four in all, so three
            // remain.
            QCOMPARE(m_a->conta(QString::fromUtf16(t)), 3); // the other editions keep theirs
        }
        // Deleting an edition that is already gone still succeeds, with trovata false.
        QVERIFY(legacy::EliminaEdizione13(cn(), 7, 1, u"0002"_s, trovata).ok());
        QVERIFY(!trovata);
    }

    // Every column the user edits counts as a change; the total, which follows the lines, does not.
    void changeTest_data() {
        QTest::addColumn<std::function<void(Edizione13&)>>("modifica");
        QTest::addColumn<bool>("uguali");
        using M = std::function<void(Edizione13&)>;
        QTest::newRow("untouched") << M([](Edizione13&) {}) << true;
        QTest::newRow("total only") << M([](Edizione13& e) { e.costoTotale += 10; }) << true;
        QTest::newRow("subtitle") << M([](Edizione13& e) { e.denSottotitolo += u'x'; }) << false;
        QTest::newRow("recipients") << M([](Edizione13& e) { e.numAll[0] += 1; }) << false;
        QTest::newRow("participant total") << M([](Edizione13& e) { e.numAll[3] += 1; }) << false;
        QTest::newRow("macrocourse") << M([](Edizione13& e) { e.idMacrocorso = 123; }) << false;
        QTest::newRow("sixth priority") << M([](Edizione13& e) { e.setPoc(5, !e.poc(5)); }) << false;
        QTest::newRow("second duration") << M([](Edizione13& e) { e.durataAnnOreFAD = 9; }) << false;
        QTest::newRow("prior funding") << M([](Edizione13& e) { e.pre = !e.pre; }) << false;
        QTest::newRow("certification") << M([](Edizione13& e) { e.codCert = u"1"_s; }) << false;
    }
    // Each row edits a copy of edition 0001 and checks whether DatiModificabiliUguali13 still
    // calls the two equal.
    void changeTest() {
        QFETCH(std::function<void(Edizione13&)>, modifica);
        QFETCH(bool, uguali);
        const Edizione13 letta = leggi(cn(), u"0001"_s);
        Edizione13 scheda = letta;
        modifica(scheda);
        QCOMPARE(legacy::DatiModificabiliUguali13(letta, scheda), uguali);
    }
};

QD_TEST(TestEdizione13)
#include "tst_edizione13.moc"
