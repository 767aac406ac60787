/*
 * Tests the area-plan (PFA) functions directly on the database connection, with no window. They
 * cover the ordered checks of the sheet, number padding, the total's warning range and which
 * area's data a change of area would lose. They also cover opening, resetting and saving a plan,
 * that reset and switch are all-or-nothing, the municipality, ATECO and seat lists, and the
 * totals. Each test builds an `AmbientePianoArea`: `piano`, `comune`, `ateco`, `sede` and `corso`
 * seed rows, and `righe` and `valore` read the tables back. Most calls take `a.de.CorsiDB()` and
 * plan 7 and return a status checked with `ok()`.
 */
#include "TestRegistry.h"
#include "legacy/PianoArea.h"
#include "tst_pianoarea_ambiente.h"

#include <QTest>

using namespace Qt::StringLiterals;
using legacy::AreaPFA;

// Declaring the enum as a metatype lets it serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(legacy::AreaPFA)

// The area plan's rules without a window.
class TestPianoArea : public QObject {
    Q_OBJECT
private slots:
    // The checks stop at the first that fails, in their fixed order.
    void checksInOrder_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<AreaPFA>("area");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<int>("comuni");
        QTest::addColumn<int>("ateco");
        QTest::addColumn<int>("sedi");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("campo");
        // A valid name, so rows after the first reach the later checks.
        const QString p = u"PIANO"_s;
        // Every input is missing, yet only the name's message comes out, and `campo` names the
        // control that gets the focus.
        QTest::newRow("1 name of blanks, nothing else either")
            << u"   "_s << AreaPFA::Nessuna << QString() << 0 << 0 << 0
            << u"Indicare la Denominazione del P.F.A."_s << u"txtDenPFA"_s;
        // An empty `campo` means the message points to no single control.
        QTest::newRow("2 no area") << p << AreaPFA::Nessuna << QString() << 1 << 1 << 0
                                   << u"Indicare l' Area del P.F.A."_s << QString();
        QTest::newRow("3 territorial without municipalities")
            << p << AreaPFA::Territoriale << QString() << 0 << 1 << 0
            << u"Indicare un elenco per l'area Territoriale."_s << QString();
        QTest::newRow("4 sectoral without groups")
            << p << AreaPFA::Settoriale << QString() << 1 << 0 << 0
            << u"Indicare un elenco per l'area Settoriale."_s << QString();
        // A professional area needs neither list, so only its blank description fails.
        QTest::newRow("5 professional with a description of blanks")
            << p << AreaPFA::Professionale << u"  "_s << 0 << 0 << 0
            << u"Indicare una descrizione per l'area Professionale."_s << u"txtProfessionale"_s;
        // A territorial area with its municipalities passes the area checks and stops at the
        // missing seat.
        QTest::newRow("6 no seat") << p << AreaPFA::Territoriale << QString() << 1 << 0 << 0
                                   << u"Indicare almeno una Sede Accreditata"_s << QString();
        QTest::newRow("valid territorial")
            << p << AreaPFA::Territoriale << QString() << 1 << 0 << 1 << QString() << QString();
        // Leading blanks in the name do not fail the check; only a name made of blanks does.
        QTest::newRow("valid professional, leading blanks kept")
            << u"  PIANO"_s << AreaPFA::Professionale << u"TESTO"_s << 0 << 0 << 2 << QString() << QString();
    }
    void checksInOrder() {
        QFETCH(QString, nome);
        QFETCH(AreaPFA, area);
        QFETCH(QString, descrizione);
        QFETCH(int, comuni);
        QFETCH(int, ateco);
        QFETCH(int, sedi);
        QFETCH(QString, messaggio);
        QFETCH(QString, campo);
        // The sheet's inputs are passed in the column order above: name, area, description, then
        // the municipality, ATECO and seat counts.
        const legacy::EsitoVerificaPFA e =
            legacy::VerificaSchedaPFA({nome, area, descrizione, comuni, ateco, sedi});
        QCOMPARE(e.messaggio, messaggio);
        QCOMPARE(e.campo, campo);
    }

    void allineaNumero_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("testo");
        // Values below 10 get two leading blanks, so "  9" and "10" both take up the width of two
        // digits plus padding.
        QTest::newRow("0") << 0 << u"  0"_s;
        QTest::newRow("9") << 9 << u"  9"_s;
        QTest::newRow("10") << 10 << u"10"_s;
        // -3 is below 10 too, so it is also padded with two blanks.
        QTest::newRow("-3") << -3 << u"  -3"_s;
    }
    void allineaNumero() {
        QFETCH(int, n);
        QFETCH(QString, testo);
        QCOMPARE(legacy::AllineaNumero(n), testo);
    }

    void warningOutsideRange_data() {
        QTest::addColumn<double>("totale");
        QTest::addColumn<bool>("avviso");
        // The warning is off only from 50000 to 200000, both ends included. A plan with no
        // editions, with a total of 0, still warns.
        QTest::newRow("no editions") << 0.0 << true;
        QTest::newRow("49999.99") << 49999.99 << true;
        QTest::newRow("50000") << 50000.0 << false;
        QTest::newRow("200000") << 200000.0 << false;
        QTest::newRow("200000.01") << 200000.01 << true;
    }
    void warningOutsideRange() {
        QFETCH(double, totale);
        QFETCH(bool, avviso);
        QCOMPARE(legacy::AvvisoTotalePFA(totale), avviso);
    }

    // Which data a change of area would lose (the name the question gives), if any.
    void areaToLose_data() {
        // `t`, `s` and `p` say whether municipalities, ATECO groups or a professional description
        // are stored, and `nuova` is the area chosen.
        QTest::addColumn<bool>("t");
        QTest::addColumn<bool>("s");
        QTest::addColumn<bool>("p");
        QTest::addColumn<AreaPFA>("nuova");
        QTest::addColumn<QString>("area");
        // With nothing stored, no change of area loses data, so the name is empty.
        QTest::newRow("no data") << false << false << false << AreaPFA::Professionale << QString();
        QTest::newRow("same area") << true << false << false << AreaPFA::Territoriale << QString();
        QTest::newRow("municipalities, to sectoral")
            << true << false << false << AreaPFA::Settoriale << u"Territoriale"_s;
        QTest::newRow("both lists, to territorial")
            << true << true << false << AreaPFA::Territoriale << QString();
        // With two areas holding data and both about to go, the name returned is the last of them.
        QTest::newRow("both lists, to professional: the last area named")
            << true << true << false << AreaPFA::Professionale << u"Settoriale"_s;
        QTest::newRow("description, to territorial")
            << false << false << true << AreaPFA::Territoriale << u"Professionale"_s;
    }
    void areaToLose() {
        QFETCH(bool, t);
        QFETCH(bool, s);
        QFETCH(bool, p);
        QFETCH(AreaPFA, nuova);
        QFETCH(QString, area);
        QCOMPARE(legacy::AreaDaPerdere({t, s, p}, nuova), area);
    }

    // An absent plan, or an unfinished one that holds nothing, is replaced by the blank row with
    // its lists emptied; a saved one is left as it is, and so is one without an area that holds
    // data (shown, the area to be chosen); on a locked application nothing is written.
    void opening_data() {
        // `area` is the stored area code, or -1 for no plan row at all.
        QTest::addColumn<int>("area");   // -1: no plan row
        QTest::addColumn<bool>("vuoto"); // no name and no list rows
        QTest::addColumn<bool>("bloccata");
        QTest::addColumn<bool>("azzerata");
        QTest::addColumn<bool>("mostrata");
        QTest::addColumn<bool>("senzaArea");
        // No plan: a blank row is written and nothing is shown.
        QTest::newRow("no plan") << -1 << false << false << true << false << false;
        QTest::newRow("unfinished plan holding data") << 0 << false << false << false << true << true;
        QTest::newRow("unfinished empty plan") << 0 << true << false << true << false << false;
        // Locked: the plan is shown as stored, and nothing is reset or written.
        QTest::newRow("unfinished plan, locked") << 0 << false << true << false << true << true;
        QTest::newRow("no plan, locked") << -1 << false << true << false << false << false;
        QTest::newRow("territorial plan") << 1 << false << false << false << true << false;
        // An area code that is not among the known ones is still shown as a saved plan, not reset.
        QTest::newRow("unknown area") << 5 << false << false << false << true << false;
    }
    void opening() {
        QFETCH(int, area);
        QFETCH(bool, vuoto);
        QFETCH(bool, bloccata);
        QFETCH(bool, azzerata);
        QFETCH(bool, mostrata);
        QFETCH(bool, senzaArea);
        AmbientePianoArea a;
        QVERIFY(a.ok);
        // An empty plan is seeded without a name, so it holds neither a name nor list rows.
        if (area >= 0)
            QVERIFY(a.piano(area, vuoto ? QString() : u"NOME"_s));
        if (!vuoto) {
            QVERIFY(a.comune(u"015146"));
            QVERIFY(a.ateco(7));
            QVERIFY(a.sede(u"A", 123, 1));
        }
        legacy::AperturaPFA esito;
        QVERIFY(legacy::ApriSchedaPFA(a.de.CorsiDB(), 7, bloccata, &esito).ok());
        QCOMPARE(esito.azzerata, azzerata);
        QCOMPARE(esito.scheda.has_value(), mostrata);
        QCOMPARE(esito.senzaArea, senzaArea);
        // List rows remain only when the plan was neither reset nor seeded empty.
        const int liste = azzerata || vuoto ? 0 : 1;
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), liste);
        QCOMPARE(a.righe(u"SchedePFA_ATECO"_s), liste);
        QCOMPARE(a.righe(u"SchedePFA_SediAccreditate"_s), liste);
        if (azzerata) {
            QCOMPARE(a.righe(u"SchedePFA"_s), 1);
            // The reset row holds area 0, plan number 0001 and an empty name.
            QCOMPARE(a.valore(u"SELECT COD_AREA || '|' || PFA || '|' || DenPFA FROM SchedePFA"_s).toString(),
                     u"0|0001|"_s);
        } else {
            QCOMPARE(a.righe(u"SchedePFA"_s), area >= 0 ? 1 : 0);
        }
        if (mostrata)
            QCOMPARE(esito.scheda->DenPFA, u"NOME"_s);
    }

    // The reset and the area switch change everything or nothing.
    void resetAndSwitchAreAtomic() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.piano(3, u"NOME"_s, u"DESCRIZIONE"_s));
        QVERIFY(a.comune(u"015146"));
        QVERIFY(a.ateco(7));
        // The two triggers make any insert or update on SchedePFA fail. Reset and switch therefore
        // fail at the plan row even after touching the lists, and the counts below show the list
        // deletes were rolled back with it.
        QVERIFY(a.db.exec(
            u"CREATE TRIGGER rifiuta BEFORE INSERT ON SchedePFA BEGIN SELECT RAISE(ABORT, 'no'); END"_s));
        QVERIFY(a.db.exec(
            u"CREATE TRIGGER rifiuta2 BEFORE UPDATE ON SchedePFA BEGIN SELECT RAISE(ABORT, 'no'); END"_s));
        QVERIFY(!legacy::AzzeraSchedaPFA(a.de.CorsiDB(), 7).ok());
        // All three flags set asks for every area's data to be cleared.
        QVERIFY(!legacy::CancellaDatiAree(a.de.CorsiDB(), 7, {true, true, true}).ok());
        QCOMPARE(a.righe(u"SchedePFA"_s), 1);
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), 1);
        QCOMPARE(a.righe(u"SchedePFA_ATECO"_s), 1);
        QCOMPARE(a.valore(u"SELECT Professionale_Descr FROM SchedePFA"_s).toString(), u"DESCRIZIONE"_s);
    }

    void areaDataAndSwitch() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.piano(1, u"NOME"_s, u"   "_s));
        QVERIFY(a.comune(u"015146"));
        legacy::DatiAree d;
        QVERIFY(legacy::LeggiDatiAree(a.de.CorsiDB(), 7, &d).ok());
        QVERIFY(d.territoriale && !d.settoriale && !d.professionale); // blanks are no description
        QVERIFY(a.db.exec(u"UPDATE SchedePFA SET Professionale_Descr='X'"_s));
        QVERIFY(a.ateco(12));
        QVERIFY(legacy::LeggiDatiAree(a.de.CorsiDB(), 7, &d).ok());
        QVERIFY(d.territoriale && d.settoriale && d.professionale);
        // Passing back the flags just read clears exactly what is stored, and the plan's name
        // stays.
        QVERIFY(legacy::CancellaDatiAree(a.de.CorsiDB(), 7, d).ok());
        QVERIFY(legacy::LeggiDatiAree(a.de.CorsiDB(), 7, &d).ok());
        QVERIFY(d.nessuna());
        QCOMPARE(a.valore(u"SELECT DenPFA FROM SchedePFA"_s).toString(), u"NOME"_s);
    }

    void save() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        // No row (deleted elsewhere): the save adds it.
        legacy::SchedaPFA letta;
        // The empty previous sheet means no stored row. The save inserts one and returns it in
        // `letta` for the next save.
        QVERIFY(legacy::SalvaSchedaPFA(a.de.CorsiDB(), 7, {},
                                       {u"  NOME "_s, AreaPFA::Professionale, u"  DESCR  "_s}, &letta)
                    .ok());
        // The name keeps its blanks while the description is trimmed. The professional area is
        // stored as 3 and the new row gets plan number 0001.
        QCOMPARE(a.valore(u"SELECT DenPFA || '|' || COD_AREA || '|' || Professionale_Descr || '|' || PFA "
                          u"FROM SchedePFA"_s)
                     .toString(),
                 u"  NOME |3|DESCR|0001"_s);
        // Another area leaves the stored description alone.
        QVERIFY(
            legacy::SalvaSchedaPFA(a.de.CorsiDB(), 7, letta, {u"ALTRO"_s, AreaPFA::Settoriale, u"IGNORATA"_s})
                .ok());
        QCOMPARE(a.valore(u"SELECT DenPFA || '|' || COD_AREA || '|' || Professionale_Descr FROM SchedePFA"_s)
                     .toString(),
                 u"ALTRO|2|DESCR"_s);
        // The second save updated the same row rather than adding one.
        QCOMPARE(a.righe(u"SchedePFA"_s), 1);
    }

    void listsAndDuplicates() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        db::Connection& c = a.de.CorsiDB();
        // Codes are added out of order, so the listing's sort is tested.
        for (const QString& cod : {u"066091"_s, u"015210"_s})
            QVERIFY(legacy::AggiungiComunePFA(c, 7, cod).ok());
        for (int id : {12, 7})
            QVERIFY(legacy::AggiungiAtecoPFA(c, 7, id).ok());
        db::Status st;
        const QList<legacy::VocePFA> comuni = legacy::ElencoComuniPFA(c, 7, &st);
        QVERIFY(st.ok());
        QCOMPARE(comuni.size(), 2);
        // Municipalities come back sorted by code, 015210 first, each shown as code, name and
        // province.
        QCOMPARE(comuni[0].testo, u"015210 - SANT'AMBROGIO - MI"_s);
        QCOMPARE(comuni[1].chiave, u"066091"_s);
        const QList<legacy::VocePFA> ateco = legacy::ElencoAtecoPFA(c, 7, &st);
        QVERIFY(st.ok());
        QCOMPARE(ateco.size(), 2);
        // ATECO entries are sorted by id, and the id is padded the way `AllineaNumero` pads it, so
        // 7 comes before 12.
        QCOMPARE(ateco[0].testo, u"  7 - A01   AGRICOLTURA"_s);
        QCOMPARE(ateco[1].testo, u"12 - C10   INDUSTRIE ALIMENTARI"_s);
        QCOMPARE(ateco[1].chiave, u"12"_s);

        QVERIFY(legacy::ComuneInPFA(c, 7, u"066091"_s, &st) && st.ok());
        // Plan 8 does not see plan 7's rows.
        QVERIFY(!legacy::ComuneInPFA(c, 8, u"066091"_s, &st) && st.ok());
        QVERIFY(legacy::AtecoInPFA(c, 7, 12, &st));
        QVERIFY(!legacy::AtecoInPFA(c, 7, 3, &st));
        // A seat is identified by all three values of the triple.
        const legacy::SedePFA sede{u"B"_s, 9, 1};
        QVERIFY(!legacy::SedeInPFA(c, 7, sede, &st));
        QVERIFY(legacy::AggiungiSedePFA(c, 7, sede).ok());
        QVERIFY(legacy::SedeInPFA(c, 7, sede, &st));

        QVERIFY(legacy::RimuoviComunePFA(c, 7, u"066091"_s).ok());
        QVERIFY(legacy::RimuoviAtecoPFA(c, 7, 12).ok());
        QVERIFY(legacy::RimuoviSedePFA(c, 7, sede).ok());
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), 1);
        QCOMPARE(a.righe(u"SchedePFA_ATECO"_s), 1);
        // A seat that is gone is an error the window reports.
        QCOMPARE(legacy::RimuoviSedePFA(c, 7, sede).code, db::ErrorCode::RowDeletedElsewhere);
    }

    // An edition with an empty factor counts 0 for its product and spoils no other total.
    void totalsWithEmptyFactor() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.corso(u"0001"));
        // The second edition is seeded with a null factor.
        QVERIFY(a.corso(u"0002", db::Value()));
        const legacy::TotaliPFA t = legacy::LeggiTotaliPFA(a.de.CorsiDB(), 7);
        // Both editions are counted, and the null factor leaves the products at 0 rather than
        // making the sums null: the total equals the face-to-face amount and distance learning
        // stays 0.
        QCOMPARE(t.corsi, 2);
        QCOMPARE(t.allievi, 20);
        QCOMPARE(t.monteOre, 400);
        QCOMPARE(t.frontale, 20000.0);
        QCOMPARE(t.totale, 20000.0);
        QCOMPARE(t.fad, 0.0);
    }
};

// The moc output is included at the end because the Q_OBJECT class is declared in this .cpp file.
QD_TEST(TestPianoArea)
#include "tst_pianoarea.moc"
