/*
 * Tests the legacy expense procedures of SpeseCorsi13 directly against the database of
 * AmbienteSpese13. These procedures copy template lines into an edition, recompute them from five
 * boxes, total them, store the master fee, check ranges, read the grid and count records. Most
 * tests copy, then recompute with kBoxes and "V.M.03.13", then compare a.riga(item), the
 * slash-joined text of one stored line, with worked numbers. Failures are provoked with triggers
 * made by rifiuta or by damaging the reference tables. Snapshots from a.istantanea() show that
 * nothing was written, and a second Shared connection plays another workstation.
 */
#include "TestRegistry.h"
#include "data/DomandaBloccata.h"
#include "legacy/SpeseCorsi13.h"
#include "platform/db/Connection.h"
#include "tst_spese13_ambiente.h"

#include <QTest>

// Lets GuastoRiferimento be used as a QTest data column in referenceFaultKinds_data.
Q_DECLARE_METATYPE(legacy::GuastoRiferimento)

using namespace Qt::StringLiterals;

namespace {

// Refuses writes of one item of CorsiPropSpese, the way a full disk or a constraint would.
bool rifiuta(testsupport::TestDb& db, const QString& quando, int spesa) {
    // The trigger is always named "guasto", so only one can exist at a time and callers remove it
    // with DROP TRIGGER guasto; "quando" is INSERT or UPDATE.
    return db.exec(u"CREATE TRIGGER guasto BEFORE "_s + quando + u" ON CorsiPropSpese WHEN NEW.CodSpesa="_s +
                   QString::number(spesa) + u" BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END"_s);
}

} // namespace

// The earlier sheet's expense procedures over the database.
class TestSpese13 : public QObject {
    Q_OBJECT
private slots:
    // The copy: one line per template line with Dest 0, plus 42-24 beside 42-10; nothing for an
    // edition not stored; ContaSpeseCorso follows.
    void copyFromTemplate_data() {
        QTest::addColumn<bool>("con10");
        QTest::newRow("with 42-10") << true;
        QTest::newRow("without 42-10") << false;
    }
    void copyFromTemplate() {
        QFETCH(bool, con10);
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        // Without template item 10 the extra line for 24 is not added either, which leaves 3 lines
        // instead of 5.
        if (!con10)
            QVERIFY(a.db.exec(u"DELETE FROM MacrocorsiPropSpese WHERE CodSpesa=10"_s));
        bool vuota = false;
        QVERIFY(legacy::ContaSpeseCorso(a.cdb(), a.ed(), vuota).ok());
        QVERIFY(vuota);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        QCOMPARE(a.righe(), con10 ? 5 : 3);
        QCOMPARE(a.riga(7), u"0/120.0/10.0/"_s); // no total yet
        // Every copied line has PFA 1 and Dest 0.
        QCOMPARE(a.conta(u"CorsiPropSpese"_s, u"Corso='0001' AND (PFA<>1 OR Dest<>0)"_s), 0);
        if (con10) {
            QCOMPARE(a.riga(24), u"0/40.0/2.0/"_s);
            // The added line for item 24 gets Sett 4.
            QCOMPARE(a.valore(u"SELECT Sett FROM CorsiPropSpese WHERE CodSpesa=24"_s).toDouble(), 4.0);
        } else {
            QCOMPARE(a.riga(24), u"-"_s);
        }
        QVERIFY(legacy::ContaSpeseCorso(a.cdb(), a.ed(), vuota).ok());
        QVERIFY(!vuota);

        // An edition with an empty course code copies successfully but writes nothing: the table
        // holds only the real edition's lines.
        legacy::EdizioneSpese13 nessuna = a.ed();
        nessuna.corso.clear();
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), nessuna).ok());
        QCOMPARE(a.conta(u"CorsiPropSpese"_s), a.righe());
    }

    // A failure in the middle of the copy leaves the edition without lines, so a later copy can
    // still give it all of them.
    void copyFailureLeavesNothing() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        // The insert of item 12 is refused partway through the copy.
        QVERIFY(rifiuta(a.db, u"INSERT"_s, 12));
        const db::Status st = legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed());
        QVERIFY(!st.ok());
        // No lines are left, so ContaSpeseCorso still reports the edition as empty and the next
        // copy can add all five.
        QCOMPARE(a.righe(), 0);
        QVERIFY(a.db.exec(u"DROP TRIGGER guasto"_s));
        bool vuota = false;
        QVERIFY(legacy::ContaSpeseCorso(a.cdb(), a.ed(), vuota).ok());
        QVERIFY(vuota);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        QCOMPARE(a.righe(), 5);
    }

    // The recomputation stores every pass: the worked case of action "V.M.03.13".
    void recomputeStoresWorkedCase() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        bool eseguito = false;
        // "eseguito" reports whether the recompute actually ran, as opposed to returning ok
        // without writing.
        QVERIFY(legacy::AggiornaGrigliaSpese(a.cdb(), a.ed(), kBoxes, u"V.M.03.13"_s, &eseguito).ok());
        QVERIFY(eseguito);
        // Each total is the product of the three values before it (14 x 120 x 10 = 16800), except
        // for item 12, whose total is Dest x fee: 14 x 500 = 7000.
        QCOMPARE(a.riga(7), u"14/120.0/10.0/16800.0"_s);
        QCOMPARE(a.riga(10), u"12/40.0/25.0/12000.0"_s);
        QCOMPARE(a.riga(12), u"14/0.0/500.0/7000.0"_s);
        QCOMPARE(a.riga(18), u"1/504.0/30.0/15120.0"_s);
        QCOMPARE(a.riga(24), u"2/40.0/2.0/160.0"_s);
        double totale = 0;
        QVERIFY(legacy::LeggiTotaleEdizione(a.cdb(), a.ed(), totale).ok());
        // 16800 + 12000 + 7000 + 15120 + 160 = 51080.
        QCOMPARE(totale, 51080.0);
        qint64 monte = 0;
        QVERIFY(legacy::LeggiMonteOreRif(a.cdb(), a.ed(), 18, u"V.M.03.13"_s, monte).ok());
        QCOMPARE(monte, 1680);
        // An item with no stored hours gives 0 for its reference hours.
        QVERIFY(legacy::LeggiMonteOreRif(a.cdb(), a.ed(), 19, u"V.M.03.13"_s, monte).ok());
        QCOMPARE(monte, 0);
    }

    // The stored total after a new edition's lines were copied and recomputed, as the save does.
    void costAfterInsertion() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        QVERIFY(legacy::AggiornaGrigliaSpese(a.cdb(), a.ed(), kBoxes, u"V.M.03.13"_s).ok());
        double totale = 0;
        // AggiornaCostoTotale both returns the sum and stores it as the edition's CostoTotale.
        QVERIFY(legacy::AggiornaCostoTotale(a.cdb(), a.ed(), totale).ok());
        QCOMPARE(totale, 51080.0);
        QCOMPARE(a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE Corso='0001'"_s).toDouble(), 51080.0);
    }

    // Nothing changes while a box is empty or no edition is stored.
    void recomputeNeedsBoxesAndEdition() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        const QString prima = a.istantanea();
        QStringList vuota = kBoxes;
        // An empty last box is enough for the recompute to skip all writing.
        vuota[4].clear();
        // It is preset to true so the check proves the skip sets it to false.
        bool eseguito = true;
        QVERIFY(legacy::AggiornaGrigliaSpese(a.cdb(), a.ed(), vuota, u"V.M.03.13"_s, &eseguito).ok());
        QVERIFY(!eseguito);
        legacy::EdizioneSpese13 nessuna = a.ed();
        nessuna.corso.clear();
        // An empty course code also skips the recompute, again returning ok.
        QVERIFY(legacy::AggiornaGrigliaSpese(a.cdb(), nessuna, kBoxes, u"V.M.03.13"_s, &eseguito).ok());
        QVERIFY(!eseguito);
        QCOMPARE(a.istantanea(), prima);
    }

    // The recomputation on its own: the lines follow the boxes, except on a locked application or
    // while a box is empty, when nothing is written.
    void recomputeOnDemand_data() {
        QTest::addColumn<bool>("bloccata");
        QTest::addColumn<bool>("boxVuoto");
        QTest::addColumn<bool>("eseguito");
        QTest::newRow("open application") << false << false << true;
        QTest::newRow("locked application") << true << false << false;
        QTest::newRow("a box empty") << false << true << false;
    }
    void recomputeOnDemand() {
        QFETCH(bool, bloccata);
        QFETCH(bool, boxVuoto);
        QFETCH(bool, eseguito);
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        const QString prima = a.istantanea();
        QStringList caselle = kBoxes;
        if (boxVuoto)
            caselle[1].clear();
        // "fatto" is preset to the opposite of the expected value, so the comparison proves
        // RicalcolaSpese assigned it.
        bool fatto = !eseguito;
        QVERIFY(legacy::RicalcolaSpese(a.cdb(), a.ed(), caselle, u"V.M.03.13"_s, bloccata, &fatto).ok());
        QCOMPARE(fatto, eseguito);
        if (eseguito) {
            QCOMPARE(a.riga(7), u"14/120.0/10.0/16800.0"_s);
            QCOMPARE(a.riga(24), u"2/40.0/2.0/160.0"_s);
        } else {
            QCOMPARE(a.istantanea(), prima);
        }
    }

    // A failure at any line, or an item the reference table lacks, leaves every line as it was.
    void recomputeFailureLeavesLines_data() {
        QTest::addColumn<QString>("guasto");
        QTest::newRow("write of the last line refused") << u"trigger"_s;
        QTest::newRow("item missing from the reference table") << u"voce"_s;
        QTest::newRow("item naming no box") << u"casella"_s;
    }
    void recomputeFailureLeavesLines() {
        QFETCH(QString, guasto);
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        // A first recompute with different boxes makes the later kBoxes recompute change every
        // line, so an unchanged snapshot shows a real rollback.
        QVERIFY(legacy::AggiornaGrigliaSpese(a.cdb(), a.ed(), {u"3"_s, u"1"_s, u"0"_s, u"4"_s, u"1"_s},
                                             u"V.M.03.13"_s)
                    .ok());
        const QString prima = a.istantanea();
        if (guasto == u"trigger")
            QVERIFY(rifiuta(a.db, u"UPDATE"_s, 24));
        else if (guasto == u"voce")
            QVERIFY(a.db.exec(u"DELETE FROM CentroCostoSpesa WHERE CodSpesa=18"_s));
        else
            QVERIFY(a.db.exec(u"UPDATE CentroCostoSpesa SET Dest='7' WHERE CodSpesa=18"_s));
        const db::Status st = legacy::AggiornaGrigliaSpese(a.cdb(), a.ed(), kBoxes, u"V.M.03.13"_s);
        QVERIFY(!st.ok());
        // Each failure carries a message.
        QVERIFY(!st.text.isEmpty());
        QCOMPARE(a.istantanea(), prima);
    }

    // The box of each item: "0".."4", "N" and none.
    void boxOfItem() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        // Item 30 is added with no Dest at all.
        QVERIFY(a.db.exec(u"INSERT INTO CentroCostoSpesa (CodCentro, CodSpesa) VALUES (42, 30)"_s));
        int c = -1;
        // Item 18 reads box 1; item 24 and item 30 read NessunaCasella; item 31 is not in the
        // table and gives an error.
        QVERIFY(legacy::LeggiIndiceDest(a.cdb(), 42, 18, c).ok());
        QCOMPARE(c, 1);
        QVERIFY(legacy::LeggiIndiceDest(a.cdb(), 42, 24, c).ok());
        QCOMPARE(c, legacy::NessunaCasella);
        QVERIFY(legacy::LeggiIndiceDest(a.cdb(), 42, 30, c).ok());
        QCOMPARE(c, legacy::NessunaCasella);
        QVERIFY(!legacy::LeggiIndiceDest(a.cdb(), 42, 31, c).ok());
    }

    // The two faults of the reference tables are told by their kind, whatever their words; the
    // transmitted application, the fee's refusal and a refusal that only borrows the words are not
    // such faults.
    void referenceFaultKinds_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<legacy::GuastoRiferimento>("guasto");
        QTest::newRow("missing item") << 0 << legacy::GuastoRiferimento::VoceMancante;
        QTest::newRow("Dest naming no box") << 1 << legacy::GuastoRiferimento::CasellaInesistente;
        QTest::newRow("transmitted application") << 2 << legacy::GuastoRiferimento::Nessuno;
        QTest::newRow("fee out of range") << 3 << legacy::GuastoRiferimento::Nessuno;
        QTest::newRow("same words, no fault") << 4 << legacy::GuastoRiferimento::Nessuno;
    }
    void referenceFaultKinds() {
        QFETCH(int, caso);
        QFETCH(legacy::GuastoRiferimento, guasto);
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        // Sets an invalid Dest on item 18 for case 1; the other cases do not read it.
        QVERIFY(a.db.exec(u"UPDATE CentroCostoSpesa SET Dest='7' WHERE CodSpesa=18"_s));
        int c = -1;
        double totale = 0;
        db::Status st;
        switch (caso) {
        case 0:
            st = legacy::LeggiIndiceDest(a.cdb(), 42, 31, c);
            break;
        case 1:
            st = legacy::LeggiIndiceDest(a.cdb(), 42, 18, c);
            break;
        case 2:
            QVERIFY(
                a.db.exec(u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, IdProgetto, DomandaTrasmessa) "
                          u"VALUES (7, 'A', 123, 44, -1)"_s));
            st = data::VerificaDomandaModificabile(a.cdb(), 7);
            break;
        case 3:
            st = legacy::ScriviQuotaMaster(a.cdb(), a.ed(), 500, 0, false, totale);
            break;
        default:
            // This status copies case 0's code and message, but guastoRiferimento must still
            // classify it as Nessuno, because the fault is told by kind and not by text.
            st = db::Status::error(db::ErrorCode::BadValue, legacy::messaggioVoceMancante(42, 31));
            break;
        }
        // All five cases share BadValue, so only guastoRiferimento tells them apart.
        QCOMPARE(st.code, db::ErrorCode::BadValue);
        QCOMPARE(legacy::guastoRiferimento(st), guasto);
        if (caso == 0)
            QCOMPARE(st.text, legacy::messaggioVoceMancante(42, 31));
        if (caso == 1)
            QCOMPARE(st.text, legacy::messaggioCasellaInesistente(42, 18, u"7"_s));
    }

    // The durations from the template for "V.M.03.13" and "V.M.03.14".
    void durationsFromTemplate() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        legacy::DurateAzione13 d;
        QVERIFY(legacy::ImpostaDurataAzione(a.cdb(), a.ed(), u"V.M.03.13"_s, d).ok());
        QVERIFY(d.imposta);
        // For ending 13 the template gives percorso "3" and attivita "0", and attivita "0" does
        // not count as planned.
        QCOMPARE(d.percorso, u"3"_s);
        QCOMPARE(d.attivita, u"0"_s);
        QVERIFY(!legacy::AttivitaPrevista(d.attivita));
        // Ending 14 reads 42-17 and 42-6: the template has neither, then 42-6 with 2.5 weeks.
        QVERIFY(legacy::ImpostaDurataAzione(a.cdb(), a.ed(), u"V.M.03.14"_s, d).ok());
        QCOMPARE(d.percorso, u"0"_s);
        QCOMPARE(d.attivita, u"0"_s);
        // Adds template item 6 with 2,5 weeks; the activity duration then reads "2" and counts as
        // planned.
        a.modello(6, 2.5, 0, 0);
        QVERIFY(legacy::ImpostaDurataAzione(a.cdb(), a.ed(), u"V.M.03.14"_s, d).ok());
        QCOMPARE(d.attivita, u"2"_s);
        QVERIFY(legacy::AttivitaPrevista(d.attivita));
    }

    // The range check lists the lines outside their action's range, bounds included as within.
    void rangeCheck() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        QVERIFY(legacy::AggiornaGrigliaSpese(a.cdb(), a.ed(), kBoxes, u"V.M.03.13"_s).ok());
        // Adds an AzioneMassimaliPar row giving the Dest range of one item for this action and
        // centre.
        const auto limite = [&](int spesa, int min, int max) {
            a.ins(u"AzioneMassimaliPar", {{u"CodAsse", u"V.M"},
                                          {u"CodMisura", u"03"},
                                          {u"CodAzione", u"13"},
                                          {u"CodCentro", 42},
                                          {u"CodSpesa", spesa},
                                          {u"DestMin", min},
                                          {u"DestMax", max}});
        };
        // Preset to "x" so the check proves an empty result replaces it when no range rows exist.
        QString testo = u"x"_s;
        QVERIFY(legacy::controllaSpese(a.cdb(), a.ed(), testo).ok());
        QCOMPARE(testo, QString());
        limite(10, 3, 12); // Dest 12: within
        limite(7, 14, 20); // Dest 14: within
        limite(12, 3, 10); // Dest 14: beyond
        limite(18, 2, 5);  // Dest 1: below
        QVERIFY(a.ok);
        // Another application with the same site and code is not listed.
        a.ins(u"CorsiProp", {{u"NumDoma", 8},
                             {u"PFA", 1},
                             {u"SedeInteressata", 2},
                             {u"Corso", u"0001"},
                             {u"CodAsse", u"V.M"},
                             {u"CodMisura", u"03"},
                             {u"CodAzione", u"13"}});
        a.ins(u"CorsiPropSpese", {{u"NumDoma", 8},
                                  {u"PFA", 1},
                                  {u"SedeInteressata", 2},
                                  {u"Corso", u"0001"},
                                  {u"CodCentro", 42},
                                  {u"CodSpesa", 7},
                                  {u"Dest", 99}});
        QVERIFY(a.ok);
        QVERIFY(legacy::controllaSpese(a.cdb(), a.ed(), testo).ok());
        // Each line outside its range is one CRLF-terminated entry; items 10 and 7 sit within or
        // on their bounds and are left out.
        QCOMPARE(testo, u"spesa: 42.12  n. dest  14   min: 3 max: 10\r\n"
                        u"spesa: 42.18  n. dest  1   min: 2 max: 5\r\n"_s);
    }

    // The master fee: refused outside 1..3200 and on a locked application, the fee unchanged;
    // written with the line's total and the edition's CostoTotale otherwise.
    void masterFee_data() {
        QTest::addColumn<qint64>("quota");
        QTest::addColumn<bool>("bloccata");
        QTest::addColumn<bool>("scritta");
        QTest::newRow("0") << qint64(0) << false << false;
        QTest::newRow("negative") << qint64(-5) << false << false;
        // Both bounds are accepted (1 and 3200), while 0, -5 and 3201 are refused.
        QTest::newRow("3200") << qint64(3200) << false << true;
        QTest::newRow("3201") << qint64(3201) << false << false;
        QTest::newRow("1") << qint64(1) << false << true;
        QTest::newRow("locked") << qint64(1500) << true << false;
    }
    void masterFee() {
        QFETCH(qint64, quota);
        QFETCH(bool, bloccata);
        QFETCH(bool, scritta);
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        QVERIFY(legacy::AggiornaGrigliaSpese(a.cdb(), a.ed(), kBoxes, u"V.M.03.13"_s).ok());
        const QString prima = a.istantanea();
        double totale = -1;
        // 500 is the fee this side expects to find stored.
        const db::Status st = legacy::ScriviQuotaMaster(a.cdb(), a.ed(), 500, quota, bloccata, totale);
        QCOMPARE(st.ok(), scritta);
        double somma = 0;
        QVERIFY(legacy::LeggiTotaleEdizione(a.cdb(), a.ed(), somma).ok());
        if (scritta) {
            QCOMPARE(a.riga(12), u"14/0.0/"_s + QString::number(quota) + u".0/"_s +
                                     QString::number(quota * 14) + u".0"_s);
            QCOMPARE(totale, somma);
            // For example, 3200 gives 51080 - 7000 + 44800 = 88880.
            QCOMPARE(somma, 51080.0 - 7000.0 + double(quota * 14));
            QCOMPARE(a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE Corso='0001'"_s).toDouble(), somma);
            std::optional<qint64> letta;
            QVERIFY(legacy::LeggiQuotaMaster(a.cdb(), a.ed(), letta).ok());
            QCOMPARE(letta, std::optional<qint64>(quota));
        } else {
            QCOMPARE(st.text, bloccata ? legacy::messaggioDomandaBloccata() : legacy::messaggioQuotaMaster());
            QCOMPARE(a.istantanea(), prima);
            // CostoTotale was never written in this test, so it stays 0.
            QCOMPARE(a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE Corso='0001'"_s).toDouble(), 0.0);
        }
    }
    // Another workstation stores a fee after this one read it: this one's write is refused and
    // the other's fee, line total and CostoTotale stay; the same fee stored by both goes through.
    void masterFeeChangedElsewhere_data() {
        QTest::addColumn<qint64>("altra");
        QTest::addColumn<bool>("scritta");
        QTest::newRow("other fee") << qint64(800) << false;
        QTest::newRow("same fee") << qint64(1500) << true;
    }
    void masterFeeChangedElsewhere() {
        QFETCH(qint64, altra);
        QFETCH(bool, scritta);
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        QVERIFY(legacy::AggiornaGrigliaSpese(a.cdb(), a.ed(), kBoxes, u"V.M.03.13"_s).ok());
        std::optional<qint64> letta;
        QVERIFY(legacy::LeggiQuotaMaster(a.cdb(), a.ed(), letta).ok());
        QCOMPARE(letta, std::optional<qint64>(500));
        db::Connection b;
        QVERIFY(b.open(a.db.path(), db::Connection::Mode::Shared).ok());
        double totale = 0;
        // The other workstation stores "altra", also expecting 500.
        QVERIFY(legacy::ScriviQuotaMaster(b, a.ed(), 500, altra, false, totale).ok());
        const QString dopoAltra = a.istantanea();
        const double costoAltra =
            a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE Corso='0001'"_s).toDouble();

        // This side still expects the 500 it read earlier. With "other fee" the stored 800 differs
        // and the write is refused. With "same fee" the stored 1500 already equals the new fee, so
        // the write goes through.
        const db::Status st = legacy::ScriviQuotaMaster(a.cdb(), a.ed(), *letta, 1500, false, totale);
        QCOMPARE(st.ok(), scritta);
        // In both rows the line shows the other workstation's fee, since a same-fee write stores
        // the same values.
        QCOMPARE(a.riga(12),
                 u"14/0.0/"_s + QString::number(altra) + u".0/"_s + QString::number(altra * 14) + u".0"_s);
        if (!scritta) {
            QCOMPARE(st.code, db::ErrorCode::RowChangedElsewhere);
            // The message names the fee now stored, 800.
            QCOMPARE(st.text, legacy::messaggioQuotaCambiata(800));
            QCOMPARE(a.istantanea(), dopoAltra);
            QCOMPARE(a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE Corso='0001'"_s).toDouble(),
                     costoAltra);
        }
    }
    void masterFeeText() {
        QCOMPARE(legacy::messaggioQuotaMaster(),
                 u"La quota di iscrizione deve essere maggiore di 0 e non superiore a 3200."_s);
    }

    // The grid's lines: only items the action lists, in the order of their positions as numbers,
    // an empty value as an empty cell.
    void gridLines() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        QVERIFY(legacy::CopiaSpeseMacrocorso(a.cdb(), a.ed()).ok());
        QVERIFY(legacy::AggiornaGrigliaSpese(a.cdb(), a.ed(), kBoxes, u"V.M.03.13"_s).ok());
        // An item outside the action: not shown, yet counted in the total.
        a.ins(u"CentroCostoSpesa",
              {{u"CodCentro", 42}, {u"CodSpesa", 40}, {u"DescrSpesa", u"ALTRO"}, {u"Dest", u"N"}});
        a.ins(u"CorsiPropSpese", {{u"NumDoma", 7},
                                  {u"PFA", 1},
                                  {u"SedeInteressata", 2},
                                  {u"Corso", u"0001"},
                                  {u"CodCentro", 42},
                                  {u"CodSpesa", 40},
                                  {u"TotaleSpesa", 0.5}});
        QVERIFY(a.ok);
        // A NULL Sett must show as an empty cell.
        QVERIFY(a.db.exec(u"UPDATE CorsiPropSpese SET Sett=NULL WHERE CodSpesa=18"_s));
        std::vector<legacy::RigaGriglia13> righe;
        QVERIFY(legacy::LeggiGrigliaSpese13(a.cdb(), a.ed(), righe).ok());
        QStringList codici;
        for (const auto& r : righe)
            codici << r.celle.value(1);
        QCOMPARE(codici, (QStringList{u"10"_s, u"18"_s, u"7"_s, u"12"_s, u"24"_s})); // Pos 0, 1, 2, 3, 10
        // Item 18's cells follow the column headings: group, code, description, empty Sett, ore
        // 504, dest 1, param 30, total 15120.
        QCOMPARE(righe[1].celle, (QStringList{u"42"_s, u"18"_s, u"BACK OFFICE"_s, QString(), u"504"_s, u"1"_s,
                                              u"30"_s, u"15120"_s}));
        double totale = 0;
        QVERIFY(legacy::LeggiTotaleEdizione(a.cdb(), a.ed(), totale).ok());
        // 51080 + 0,5 is written with a decimal comma and no trailing zero.
        QCOMPARE(legacy::testoNumero(totale), u"51080,5"_s);
    }

    // The partner and subject counts of the edition; any other table is refused.
    void countRows() {
        AmbienteSpese13 a;
        QVERIFY(a.ok);
        a.ins(u"SoggettiInteressati",
              {{u"NumDoma", 7}, {u"SedeInteressata", 2}, {u"Corso", u"0001"}, {u"Denominazione", u"UNO"}});
        // The subject of course "0002" belongs to another edition, so only one is counted.
        a.ins(u"SoggettiInteressati", {{u"NumDoma", 7},
                                       {u"SedeInteressata", 2},
                                       {u"Corso", u"0002"},
                                       {u"Denominazione", u"ALTRA EDIZIONE"}});
        QVERIFY(a.ok);
        qint64 n = -1;
        QVERIFY(legacy::ContaRecord(a.cdb(), u"PartnerIntermediario"_s, a.ed(), n).ok());
        QCOMPARE(n, 0);
        QVERIFY(legacy::ContaRecord(a.cdb(), u"SoggettiInteressati"_s, a.ed(), n).ok());
        QCOMPARE(n, 1);
        // A table name outside the accepted ones, here one carrying a second statement, is
        // refused.
        QVERIFY(!legacy::ContaRecord(a.cdb(), u"CorsiProp; DROP TABLE CorsiProp"_s, a.ed(), n).ok());
    }
};

QD_TEST(TestSpese13)
#include "tst_spese13.moc"
