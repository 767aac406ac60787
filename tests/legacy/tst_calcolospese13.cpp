/*
 * Qt Test cases for the legacy expense calculation of the earlier sheet. Rows are built with riga,
 * run through CalcolaSpese13 with a five-box participant array and an action ending, and then
 * checked field by field, often through trova. Other cases call single pieces directly:
 * TotaleRiga13 for one line's total, VoceRiferimento and OreDerivate for derived hours, and
 * LeggiPartecipanti for box parsing. They also cover RigaFuoriIntervallo for the range message,
 * DurateAzione with FinaleAzione for preset durations, and TrentaPerCentoPari for the panel cell.
 * Each data-driven case pairs a _data method that adds named columns and rows with a method that
 * fetches them by those names.
 */
#include "TestRegistry.h"
#include "legacy/CalcoloSpese13.h"

#include <QTest>

using namespace Qt::StringLiterals;
using legacy::RigaSpesa13;

namespace {

// Builds an input row on centre 42 unless told otherwise; dest and totale keep the type's
// defaults, so tests that need them set them afterwards.
RigaSpesa13 riga(int spesa, double ore, double ucs, int casella, int centro = 42) {
    RigaSpesa13 r;
    r.centro = centro;
    r.spesa = spesa;
    r.ore = ore;
    r.ucs = ucs;
    r.casella = casella;
    return r;
}

// Returns the first row with the given item number, or null if none matches; the pointer points
// into righe, so it is read before the vector changes.
const RigaSpesa13* trova(const std::vector<RigaSpesa13>& righe, int spesa) {
    for (const RigaSpesa13& r : righe)
        if (r.spesa == spesa)
            return &r;
    return nullptr;
}

} // namespace

// The earlier sheet's expense rules over values.
class TestCalcoloSpese13 : public QObject {
    Q_OBJECT
private slots:
    // Action "V.M.03.13", boxes 14, 1, 0, 15, 1: every pass shows in the result.
    void workedComputation() {
        // Box 0 makes a row count the first participant box (14) and box 1 the second (1); item 24
        // has no box, so its count can only come from item 10's cap.
        std::vector<RigaSpesa13> righe = {riga(7, 120, 10, 0), riga(10, 40, 25, 0), riga(12, 0, 500, 0),
                                          riga(18, 0, 30, 1), riga(24, 40, 2, legacy::NessunaCasella)};
        // Ending 13 makes item 7 the reference for item 18's derived hours.
        legacy::CalcolaSpese13(righe, {14, 1, 0, 15, 1}, 13);
        // Builds an expected row with box 0; callers overwrite casella where the real row differs,
        // because whole rows are compared.
        const auto atteso = [](int spesa, qint64 dest, double ore, double ucs, double totale) {
            RigaSpesa13 r = riga(spesa, ore, ucs, 0);
            r.dest = dest;
            r.totale = totale;
            return r;
        };
        QCOMPARE(righe[0].dest, 14);
        // 120 hours x 10 unit cost x 14 recipients.
        QCOMPARE(righe[0].totale, 16800.0);
        QCOMPARE(righe[1].dest, 12); // capped
        // 40 x 25 x 12 capped recipients.
        QCOMPARE(righe[1].totale, 12000.0);
        QCOMPARE(righe[2].totale, 7000.0); // master fee: count x fee, no hours
        // Total 504 hours x 30 x 1 recipient from box 1.
        RigaSpesa13 r18 = atteso(18, 1, 504, 30, 15120);
        r18.casella = 1;
        QCOMPARE(righe[3], r18); // 120 hours x 14 recipients = 1680 -> 504 hours
        // Item 24 takes the 14 - 12 = 2 recipients cut from item 10 and item 10's 40 hours, and
        // its cost of 2 gives 40 x 2 x 2 = 160.
        RigaSpesa13 r24 = atteso(24, 2, 40, 2, 160);
        r24.casella = legacy::NessunaCasella;
        QCOMPARE(righe[4], r24);
        double somma = 0;
        for (const RigaSpesa13& r : righe)
            somma += r.totale;
        // 16800 + 12000 + 7000 + 15120 + 160.
        QCOMPARE(somma, 51080.0);
    }

    // The cap of twelve on line 42-10 and the overflow line 42-24, which takes 42-10's hours rounded
    // half to even; a 42-10 that no box counts ("N") has no count to cap.
    void capOfTwelve_data() {
        QTest::addColumn<qint64>("destinatari");
        QTest::addColumn<bool>("con10");
        QTest::addColumn<double>("ore10");
        QTest::addColumn<int>("casella10");
        QTest::addColumn<qint64>("dest10");
        QTest::addColumn<qint64>("dest24");
        QTest::addColumn<double>("ore24");
        QTest::addColumn<double>("ucs24");
        QTest::addColumn<double>("totale24");
        QTest::newRow("12: overflow line emptied")
            << qint64(12) << true << 40.0 << 0 << qint64(12) << qint64(0) << 0.0 << 0.0 << 0.0;
        QTest::newRow("13: one beyond")
            << qint64(13) << true << 40.0 << 0 << qint64(12) << qint64(1) << 40.0 << 2.0 << 80.0;
        // 32767 - 12 = 32755 recipients move to 42-24, and 32755 x 40 x 2 = 2620400.
        QTest::newRow("32767: the widest count a line holds")
            << qint64(32767) << true << 40.0 << 0 << qint64(12) << qint64(32755) << 40.0 << 2.0 << 2620400.0;
        // dest10 of -1 is never compared, because con10 is false.
        QTest::newRow("no line 42-10")
            << qint64(20) << false << 40.0 << 0 << qint64(-1) << qint64(0) << 0.0 << 0.0 << 0.0;
        QTest::newRow("hours 40,5 of 42-10 round to 40")
            << qint64(13) << true << 40.5 << 0 << qint64(12) << qint64(1) << 40.0 << 2.0 << 80.0;
        QTest::newRow("hours 41,5 of 42-10 round to 42")
            << qint64(13) << true << 41.5 << 0 << qint64(12) << qint64(1) << 42.0 << 2.0 << 84.0;
        // A 42-10 on NessunaCasella ends with count 0, and nothing overflows to 42-24.
        QTest::newRow("42-10 counted by no box") << qint64(20) << true << 40.0 << int(legacy::NessunaCasella)
                                                 << qint64(0) << qint64(0) << 0.0 << 0.0 << 0.0;
    }
    void capOfTwelve() {
        QFETCH(qint64, destinatari);
        QFETCH(bool, con10);
        QFETCH(double, ore10);
        QFETCH(int, casella10);
        QFETCH(qint64, dest10);
        QFETCH(qint64, dest24);
        QFETCH(double, ore24);
        QFETCH(double, ucs24);
        QFETCH(double, totale24);
        std::vector<RigaSpesa13> righe;
        if (con10)
            righe.push_back(riga(10, ore10, 25, casella10));
        // The overflow row starts with 9 recipients, 35 hours and cost 7, so each expected value
        // shows what the computation wrote: emptied rows end at 0, the others with cost 2.
        RigaSpesa13 r24 = riga(24, 35, 7, legacy::NessunaCasella);
        r24.dest = 9;
        righe.push_back(r24);
        // Box 0 carries the count under test; the overflow row's count can only come from the cap.
        legacy::CalcolaSpese13(righe, {destinatari, 1, 0, destinatari + 1, 1}, 13);
        if (con10)
            QCOMPARE(trova(righe, 10)->dest, dest10);
        const RigaSpesa13* o = trova(righe, 24);
        QCOMPARE(o->dest, dest24);
        QCOMPARE(o->ore, ore24);
        QCOMPARE(o->ucs, ucs24);
        QCOMPARE(o->totale, totale24);
    }

    // The totals pass: hours and unit cost of 0 read as 1 (lines without them), a zero count on
    // lines 18..20 reads as 1, a product of 1 or less gives 0, item 12 has no hours factor.
    void lineTotal_data() {
        QTest::addColumn<int>("spesa");
        QTest::addColumn<double>("ore");
        QTest::addColumn<double>("ucs");
        QTest::addColumn<qint64>("dest");
        QTest::addColumn<double>("totale");
        // Zero hours and cost read as 1, so 1 x 1 x 1 = 1, which the rule turns to 0; with 2
        // recipients the product 2 stays.
        QTest::newRow("no hours, no cost, one recipient: product 1 gives 0")
            << 7 << 0.0 << 0.0 << qint64(1) << 0.0;
        QTest::newRow("no hours, no cost, two recipients") << 7 << 0.0 << 0.0 << qint64(2) << 2.0;
        // Count 0 on item 7 makes the product 0.
        QTest::newRow("zero count elsewhere stays 0") << 7 << 20.0 << 25.0 << qint64(0) << 0.0;
        // 504 x 30 x 1, the zero count read as 1.
        QTest::newRow("zero count on 18 reads 1") << 18 << 504.0 << 30.0 << qint64(0) << 15120.0;
        QTest::newRow("zero count on 20 reads 1") << 20 << 10.0 << 30.0 << qint64(0) << 300.0;
        QTest::newRow("master fee without hours") << 12 << 0.0 << 500.0 << qint64(14) << 7000.0;
        QTest::newRow("master fee ignores hours") << 12 << 9.0 << 500.0 << qint64(14) << 7000.0;
        // 2.5 hours round to 2, so 2 x 10 x 1 = 20.
        QTest::newRow("hours rounded half to even") << 7 << 2.5 << 10.0 << qint64(1) << 20.0;
        QTest::newRow("plain product") << 10 << 40.0 << 25.0 << qint64(12) << 12000.0;
    }
    void lineTotal() {
        QFETCH(int, spesa);
        QFETCH(double, ore);
        QFETCH(double, ucs);
        QFETCH(qint64, dest);
        QFETCH(double, totale);
        RigaSpesa13 r = riga(spesa, ore, ucs, 0);
        r.dest = dest;
        QCOMPARE(legacy::TotaleRiga13(r), totale);
    }

    // Derived hours: 30 per cent of the reference line's hours x recipients, rounded down, by
    // the action's ending; no reference line gives 0.
    void derivedHours_data() {
        // finale is the action ending, derivata the line with derived hours, and riferimento the
        // expected reference item, 0 for none.
        QTest::addColumn<int>("finale");
        QTest::addColumn<int>("derivata");
        QTest::addColumn<int>("riferimento");
        QTest::newRow("18 on 11") << 11 << 18 << 6;
        QTest::newRow("18 on 12") << 12 << 18 << 6;
        QTest::newRow("18 on 13") << 13 << 18 << 7;
        QTest::newRow("18 on 14") << 14 << 18 << 6;
        // Ending 15 gives 18 and 19 no reference, while 20 keeps item 8 under any ending, even 0.
        QTest::newRow("18 on 15") << 15 << 18 << 0;
        QTest::newRow("19 on 14") << 14 << 19 << 17;
        QTest::newRow("19 on 16") << 16 << 19 << 9;
        QTest::newRow("19 on 15") << 15 << 19 << 0;
        QTest::newRow("20 on 15") << 15 << 20 << 8;
        QTest::newRow("20 on anything") << 0 << 20 << 8;
        QTest::newRow("not derived") << 13 << 7 << 0;
    }
    void derivedHours() {
        QFETCH(int, finale);
        QFETCH(int, derivata);
        QFETCH(int, riferimento);
        QCOMPARE(legacy::VoceRiferimento(derivata, finale), riferimento);
    }
    void derivedHoursRounding() {
        QCOMPARE(legacy::OreDerivate(1680), 504);
        QCOMPARE(legacy::OreDerivate(410), 122); // 410 / 100 x 30 lies just below 123
        QCOMPARE(legacy::OreDerivate(0), 0);
        QCOMPARE(legacy::OreDerivate(200000), 60000); // beyond 16 bits

        // Ending 15: lines 18 and 19 get no hours, line 20 still follows item 8.
        std::vector<RigaSpesa13> righe = {riga(8, 100, 1, 0), riga(18, 77, 1, 1), riga(19, 77, 1, 1),
                                          riga(20, 77, 1, 1, 43)};
        // Item 8 on box 0 counts 10 recipients, so item 20 takes 30 per cent of 100 x 10, which is
        // 300 hours.
        legacy::CalcolaSpese13(righe, {10, 1, 0, 11, 1}, 15);
        QCOMPARE(trova(righe, 18)->ore, 0.0);
        QCOMPARE(trova(righe, 19)->ore, 0.0);
        QCOMPARE(trova(righe, 20)->ore, 300.0); // centre 43: the item alone counts
    }

    // Line 18 under ending 13 takes 30 per cent of item 7's volume (hours x recipients, rounded
    // half to even), rounded down; item 7's line counts on any centre.
    void derivedHoursFromReference_data() {
        QTest::addColumn<double>("ore7");
        QTest::addColumn<qint64>("destinatari");
        QTest::addColumn<int>("centro7");
        QTest::addColumn<double>("ore18");
        QTest::newRow("volume 1680") << 120.0 << qint64(14) << 42 << 504.0;
        // 5.5 x 3 = 16.5 rounds to even 16, and 4.8 rounds down to 4; 3.5 x 5 = 17.5 rounds to 18,
        // and 5.4 gives 5.
        QTest::newRow("volume 16,5 rounds to 16") << 5.5 << qint64(3) << 42 << 4.0;
        QTest::newRow("volume 17,5 rounds to 18") << 3.5 << qint64(5) << 42 << 5.0;
        QTest::newRow("reference on another centre") << 120.0 << qint64(14) << 43 << 504.0;
    }
    void derivedHoursFromReference() {
        QFETCH(double, ore7);
        QFETCH(qint64, destinatari);
        QFETCH(int, centro7);
        QFETCH(double, ore18);
        std::vector<RigaSpesa13> righe = {riga(7, ore7, 1, 0, centro7), riga(18, 77, 1, 1)};
        legacy::CalcolaSpese13(righe, {destinatari, 1, 0, destinatari + 1, 1}, 13);
        QCOMPARE(trova(righe, 18)->ore, ore18);
    }

    // The participant boxes: all five needed, decimals rounded half to even.
    void participantBoxes() {
        using A = std::array<qint64, 5>;
        QCOMPARE(legacy::LeggiPartecipanti({u"14"_s, u"1"_s, u"0"_s, u"15"_s, u"1"_s}),
                 std::optional<A>(A{14, 1, 0, 15, 1}));
        // The comma is the decimal mark: 2,5 rounds to 2 and 3,5 to 4.
        QCOMPARE(legacy::LeggiPartecipanti({u"2,5"_s, u"3,5"_s, u"0"_s, u"6"_s, u"4"_s}),
                 std::optional<A>(A{2, 4, 0, 6, 4}));
        // An empty box, only four boxes, or non-numeric text each give nullopt.
        QCOMPARE(legacy::LeggiPartecipanti({u"14"_s, u"1"_s, QString(), u"15"_s, u"1"_s}), std::nullopt);
        QCOMPARE(legacy::LeggiPartecipanti({u"14"_s, u"1"_s, u"0"_s, u"15"_s}), std::nullopt);
        QCOMPARE(legacy::LeggiPartecipanti({u"14"_s, u"x"_s, u"0"_s, u"15"_s, u"1"_s}), std::nullopt);
    }

    // The range check's text, exactly.
    void rangeText() {
        // Centre and item are joined by a dot, and the text ends in CRLF; spacing is compared
        // exactly.
        QCOMPARE(legacy::RigaFuoriIntervallo(42, 10, 14, 3, 12),
                 u"spesa: 42.10  n. dest  14   min: 3 max: 12\r\n"_s);
    }

    // The durations each action ending presets from the template's weeks.
    void actionDurations_data() {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<bool>("imposta");
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("attivita");
        QTest::addColumn<bool>("si");
        // The template: item n has n weeks, except 10 (none) and 6 (3).
        QTest::newRow("11") << u"V.M.03.11"_s << true << u"3"_s << u"0"_s << false;
        QTest::newRow("12") << u"V.M.03.12"_s << true << u"3"_s << u"0"_s << false;
        QTest::newRow("13") << u"V.M.03.13"_s << true << u"7"_s << u"0"_s << false;
        QTest::newRow("14") << u"V.M.03.14"_s << true << u"17"_s << u"3"_s << true;
        QTest::newRow("15") << u"V.M.03.15"_s << true << u"8"_s << u"0"_s << false;
        QTest::newRow("16") << u"V.M.03.16"_s << true << u"9"_s << u"0"_s << false;
        QTest::newRow("other ending") << u"V.M.03.02"_s << false << QString() << QString() << false;
        QTest::newRow("no action") << QString() << false << QString() << QString() << false;
    }
    void actionDurations() {
        QFETCH(QString, chiave);
        QFETCH(bool, imposta);
        QFETCH(QString, percorso);
        QFETCH(QString, attivita);
        QFETCH(bool, si);
        const auto d =
            legacy::DurateAzione(legacy::FinaleAzione(chiave), [](int centro, int spesa) -> qint64 {
                if (centro != 42 || spesa == 10)
                    return 0;
                return spesa == 6 ? 3 : spesa;
            });
        // Endings outside 11..16 and an empty key preset nothing and leave both durations empty.
        QCOMPARE(d.imposta, imposta);
        QCOMPARE(d.percorso, percorso);
        QCOMPARE(d.attivita, attivita);
        if (imposta)
            QCOMPARE(legacy::AttivitaPrevista(d.attivita), si);
    }
    void trainingActivityAnswer() {
        QVERIFY(legacy::AttivitaPrevista(u"3"_s));
        // A decimal comma is accepted, and any positive value answers yes.
        QVERIFY(legacy::AttivitaPrevista(u"0,5"_s));
        QVERIFY(!legacy::AttivitaPrevista(u"0"_s));
        QVERIFY(!legacy::AttivitaPrevista(QString()));
        QVERIFY(!legacy::AttivitaPrevista(u"abc"_s));
    }

    // The panel's computed cell rounds the volume and the result half to even.
    void computedCell_data() {
        QTest::addColumn<double>("sett");
        QTest::addColumn<double>("dest");
        QTest::addColumn<double>("ore");
        QTest::addColumn<qint64>("valore");
        // 4 x 12 x 20 = 960, and 30 per cent of it is 288.
        QTest::newRow("4 x 12 x 20") << 4.0 << 12.0 << 20.0 << qint64(288);
        // Here 410 gives 123, while OreDerivate(410) gives 122, since this cell rounds half to
        // even instead of rounding down.
        QTest::newRow("volume 410 gives 123") << 41.0 << 10.0 << 1.0 << qint64(123);
        // 30 per cent of 5 is 1.5, which rounds to even 2.
        QTest::newRow("volume 5 gives 2 (1.5 to even)") << 5.0 << 1.0 << 1.0 << qint64(2);
        // The volume 2.5 rounds to 2, and 0.6 rounds to 1.
        QTest::newRow("volume 2.5 rounds to 2") << 2.5 << 1.0 << 1.0 << qint64(1);
        QTest::newRow("no hours") << 4.0 << 12.0 << 0.0 << qint64(0);
    }
    void computedCell() {
        QFETCH(double, sett);
        QFETCH(double, dest);
        QFETCH(double, ore);
        QFETCH(qint64, valore);
        QCOMPARE(legacy::TrentaPerCentoPari(sett, dest, ore), valore);
    }
};

// The moc include below supplies the meta-object code that the Q_OBJECT class above needs.
QD_TEST(TestCalcoloSpese13)
#include "tst_calcolospese13.moc"
