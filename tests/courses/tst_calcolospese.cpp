/*
 * Tests courses::calcolaRighe one expense line at a time under each rule set, against
 * TariffeProva, a small set of fixed rates, and then CalcolaSpese against a test database. Each
 * data row gives the sheet's counts as typed strings, one line made by riga, and the expected
 * Giorni, Ore, Dest, UCS and TotaleSpesa as flattened by risultato. Other tests cover the message
 * shown under formula rules, failures that must leave every line unchanged, and a write to the
 * database that touches only the chosen edition.
 */
#include "TestDb.h"
#include "TestRegistry.h"
#include "courses/CalcoloSpese.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;
using courses::IngressiSpesa;
using courses::RegoleSpesa;
using courses::RigaSpesa;
using testsupport::TestDb;

// QTest columns and QFETCH can only hold types registered with the meta-type system.
Q_DECLARE_METATYPE(courses::IngressiSpesa)
Q_DECLARE_METATYPE(courses::RigaSpesa)

namespace {

// Rates of a small fictional set of tables; anything else is "not found" (0).
class TariffeProva final : public courses::Tariffe {
public:
    // When guasto is set, mediaOre reports an SQL error in its status but still returns its rate.
    // A test passing therefore shows that calcolaRighe checks the status, not the returned value.
    bool guasto = false;
    double mediaOre(const QString& t, qint64 g, db::Status& e) override {
        if (guasto)
            e = db::Status::error(db::ErrorCode::Sql, u"disk I/O error"_s);
        // Tables B and C have rates only for 1 to 60 days; table A has a rate for any number of
        // days. The "hours B" row expects Ore 6 at 14 days, and the 42-34 rows expect 4, table C's
        // rate.
        if (t == u"B"_s && g >= 1 && g <= 60)
            return 6;
        if (t == u"C"_s && g >= 1 && g <= 60)
            return 4;
        if (t == u"A"_s)
            return 5;
        return 0;
    }
    // Only one band has an amount. The "empty band gives 0" row clears the band and expects a rate
    // of 0.
    double importoFascia(const QString& f, db::Status&) override {
        return f == u"da 500 a 1999 km"_s ? 275 : 0;
    }
    // FR is the only country with E1 rates: 100 for 1-14 days, 50 for 15-367, and 40 for 15-60.
    // Any other column gets 30. Example: A1 with 20 days plus 2 of travel gives 22 days, 14 at 100
    // and 8 at 50, so UCS is 1800.
    double sostegniE1(const QString& p, const QString& c, db::Status&) override {
        if (p != u"FR"_s)
            return 0;
        return c == u"UCSda1a14"_s ? 100 : c == u"UCSda15a367"_s ? 50 : c == u"UCSda15a60"_s ? 40 : 30;
    }
    // E2 ignores the column, so every A3 day costs 120. For 5 days plus 2 of travel, UCS is 7 ×
    // 120 = 840.
    double sostegniE2(const QString& p, const QString&, db::Status&) override {
        return p == u"FR"_s ? 120 : 0;
    }
    // Days up to 14 use UCSda1a14 (100), up to 60 use UCSda15a60 (40), and above that UCSda61a360
    // (30 here). Above 360 days the rate is 0. The formula rows expect the rate chosen by the
    // duration field alone: 14 gives 100, 60 gives 40 and 361 gives 0, while Giorni shows duration
    // plus travel days.
    double sostegniE1PerDurata(const QString& p, qint64 g, db::Status& e) override {
        if (g > 360)
            return 0;
        return sostegniE1(p, g <= 14 ? u"UCSda1a14"_s : g <= 60 ? u"UCSda15a60"_s : u"UCSda61a360"_s, e);
    }
};

// Only the centre, the code, the own rate and the formula are set. Every computed field stays
// unset, so risultato shows it as -1.
RigaSpesa riga(int centro, int spesa, std::optional<double> ucs = std::nullopt, const QString& calcolo = {}) {
    RigaSpesa r;
    r.codCentro = centro;
    r.codSpesa = spesa;
    r.ucs = ucs;
    r.calcolo = calcolo;
    return r;
}

// The counts are strings as typed in the sheet, so the rows can test empty, letter and
// decimal-comma input. The rows named A1 and A3 pass keys ending .01.01 and .03.03, and all other
// rows use the default key.
IngressiSpesa ingressi(const QString& d, const QString& t, const QString& r, const QString& u,
                       const QString& e, const QString& azione = u"0400.02.02"_s) {
    IngressiSpesa in;
    in.durata = d;
    in.giorniViaggio = t;
    in.destinatari = r;
    in.tutor = u;
    in.accompagnatori = e;
    in.fasciaKm = u"da 500 a 1999 km"_s;
    in.paese = u"FR  FRANCIA"_s;
    in.chiaveAzione = azione;
    return in;
}

// key -> (Giorni, Ore, Dest, UCS, TotaleSpesa); -1 stands for "not written" (still Null).
using Attesa = QList<double>;

// Each unset optional becomes -1, so one QCOMPARE on the list tells a field written as 0 from a
// field never written.
Attesa risultato(const RigaSpesa& r) {
    return {r.giorni ? double(*r.giorni) : -1, r.ore ? *r.ore : -1, r.dest ? double(*r.dest) : -1,
            r.ucs ? *r.ucs : -1, r.totale ? *r.totale : -1};
}

} // namespace

class TestCalcoloSpese : public QObject {
    Q_OBJECT
private slots:
    void standard_data() {
        QTest::addColumn<IngressiSpesa>("in");
        QTest::addColumn<RigaSpesa>("r");
        QTest::addColumn<Attesa>("attesa");
        // in14 holds 14 days, 2 travel days, 15 recipients, 1 tutor and 3 escorts.
        const auto in14 = ingressi(u"14"_s, u"2"_s, u"15"_s, u"1"_s, u"3"_s);
        // The tutor line replaces the given own rate of 10 with 35.5. With 35 hours, the total is
        // 35 × 35.5 = 1242.5.
        QTest::newRow("42-32 tutor 14 days") << in14 << riga(42, 32, 10.0) << Attesa{14, 35, 1, 35.5, 1242.5};
        QTest::newRow("42-33 tutor 57 days") << ingressi(u"57"_s, u"2"_s, u"15"_s, u"1"_s, u"0"_s)
                                             << riga(42, 33) << Attesa{57, 142, 1, 35.5, 142 * 35.5};
        // At 60 days the tutor hours are 148, and the total is 148 × 35.5 = 5254.
        QTest::newRow("42-32 tutor 60 days") << ingressi(u"60"_s, u"2"_s, u"15"_s, u"1"_s, u"0"_s)
                                             << riga(42, 32) << Attesa{60, 148, 1, 35.5, 5254};
        // With no tutor, Dest is 0 and so is the total, but Ore and UCS are still written.
        QTest::newRow("42-32 no tutor") << ingressi(u"14"_s, u"2"_s, u"15"_s, u"0"_s, u"0"_s) << riga(42, 32)
                                        << Attesa{14, 35, 0, 35.5, 0};
        QTest::newRow("42-34 caps at 12")
            << in14 << riga(42, 34, 2.0) << Attesa{14, 4, 12, 2, 14 * 4 * 12 * 2};
        QTest::newRow("42-35 beyond 12: 15")
            << in14 << riga(42, 35, 2.0) << Attesa{14, 4, 2, 2, 14 * 4 * 2 * 2};
        QTest::newRow("42-35 beyond 12: 12") << ingressi(u"14"_s, u"2"_s, u"12"_s, u"1"_s, u"0"_s)
                                             << riga(42, 35, 2.0) << Attesa{14, 4, 0, 2, 0};
        QTest::newRow("42-35 beyond 12: 13") << ingressi(u"14"_s, u"2"_s, u"13"_s, u"1"_s, u"0"_s)
                                             << riga(42, 35, 2.0) << Attesa{14, 4, 1, 2, 14 * 4 * 2};
        QTest::newRow("42-26 hours B")
            << in14 << riga(42, 26, 1.5) << Attesa{14, 6, 15, 1.5, 14 * 6 * 15 * 1.5};
        // A per-recipient line writes only Dest and the total; Giorni and Ore stay Null. Here 15 ×
        // 20 = 300.
        QTest::newRow("42-27 per recipient") << in14 << riga(42, 27, 20.0) << Attesa{-1, -1, 15, 20, 300};
        // in14 has no language-support count, so Dest is 0 and the total is 0 while the own rate
        // stays.
        QTest::newRow("42-31 language, empty field")
            << in14 << riga(42, 31, 500.0) << Attesa{-1, -1, 0, 500, 0};
        // The travel lines take the band amount of 275 times the recipients (15), the tutors (1)
        // or the escorts (3).
        QTest::newRow("42-14 travel") << in14 << riga(42, 14) << Attesa{-1, -1, 15, 275, 15 * 275};
        QTest::newRow("42-15 travel tutors") << in14 << riga(42, 15) << Attesa{-1, -1, 1, 275, 275};
        QTest::newRow("42-30 travel escorts") << in14 << riga(42, 30) << Attesa{-1, -1, 3, 275, 825};
        // A1, 20 + 2 days: 14 at the first rate, 8 at the second.
        QTest::newRow("42-28 A1 22 days")
            << ingressi(u"20"_s, u"2"_s, u"2"_s, u"1"_s, u"1"_s, u"0400.01.01"_s) << riga(42, 28)
            << Attesa{22, -1, 2, 8 * 50 + 14 * 100, 2 * 1800};
        // 398 days plus 2 of travel is capped at 367: 14 × 100 + 353 × 50.
        QTest::newRow("42-28 A1 capped at 367")
            << ingressi(u"398"_s, u"2"_s, u"1"_s, u"1"_s, u"1"_s, u"x.01.01"_s) << riga(42, 28)
            << Attesa{367, -1, 1, 353 * 50 + 1400, 353 * 50 + 1400};
        // Under A2, 128 + 2 days is capped at 126, giving UCS 14 × 100 + 112 × 50 = 7000.
        QTest::newRow("42-29 A2 capped at 126")
            << ingressi(u"128"_s, u"2"_s, u"1"_s, u"1"_s, u"2"_s) << riga(42, 29)
            << Attesa{126, -1, 2, 112 * 50 + 1400, 2 * 7000};
        // 8 + 2 = 10 days stays within the first rate: 10 × 100 = 1000.
        QTest::newRow("42-28 10 days, no second rate") << ingressi(u"8"_s, u"2"_s, u"1"_s, u"1"_s, u"0"_s)
                                                       << riga(42, 28) << Attesa{10, -1, 1, 1000, 1000};
        QTest::newRow("42-28 A3 study visit")
            << ingressi(u"5"_s, u"2"_s, u"3"_s, u"1"_s, u"0"_s, u"x.03.03"_s) << riga(42, 28)
            << Attesa{7, -1, 3, 7 * 120, 3 * 7 * 120};
        // An unknown country and an empty band give rates of 0, yet Giorni is still written (14 +
        // 2 = 16).
        IngressiSpesa ignoto = in14;
        ignoto.paese = u"ZZ"_s;
        ignoto.fasciaKm = QString();
        QTest::newRow("unknown country gives 0") << ignoto << riga(42, 28) << Attesa{16, -1, 15, 0, 0};
        QTest::newRow("empty band gives 0") << ignoto << riga(42, 14) << Attesa{-1, -1, 15, 0, 0};
        // A code without a rule keeps its own rate and writes nothing else; a line of another
        // centre is not touched at all.
        QTest::newRow("other code untouched") << in14 << riga(42, 6, 9.0) << Attesa{-1, -1, -1, 9, -1};
        QTest::newRow("other centre untouched") << in14 << riga(41, 32) << Attesa{-1, -1, -1, -1, -1};
        // Wide counts: a 16-bit sum would overflow here.
        QTest::newRow("no 16-bit overflow") << ingressi(u"32000"_s, u"32000"_s, u"40000"_s, u"1"_s, u"0"_s)
                                            << riga(42, 27, 1.0) << Attesa{-1, -1, 40000, 1, 40000};
        // "2,5" is read with a decimal comma and rounded half to even, giving 2.
        QTest::newRow("decimal count rounds half to even")
            << ingressi(u"14"_s, u"2"_s, u"2,5"_s, u"1"_s, u"0"_s) << riga(42, 27, 1.0)
            << Attesa{-1, -1, 2, 1, 2};
    }
    void standard() {
        QFETCH(IngressiSpesa, in);
        QFETCH(RigaSpesa, r);
        QFETCH(Attesa, attesa);
        TariffeProva t;
        std::vector<RigaSpesa> righe{r};
        QVERIFY(courses::calcolaRighe(RegoleSpesa::Standard, in, righe, t).ok());
        QCOMPARE(risultato(righe[0]), attesa);
    }

    // Same shape as standard_data, plus the rule set as an int, because the rows pass it through
    // an int column.
    void alternativeRuleSets_data() {
        QTest::addColumn<int>("regole");
        QTest::addColumn<IngressiSpesa>("in");
        QTest::addColumn<RigaSpesa>("r");
        QTest::addColumn<Attesa>("attesa");
        const int fasce = int(RegoleSpesa::Fasce), fissi = int(RegoleSpesa::ImportiFissi);
        const int formula = int(RegoleSpesa::DaFormula);
        const auto in14 = ingressi(u"14"_s, u"2"_s, u"14"_s, u"1"_s, u"3"_s);
        QTest::newRow("fasce 42-6 tutor") << fasce << in14 << riga(42, 6) << Attesa{14, 35, 1, 35.5, 1242.5};
        // Hours from table C: 14 days × 4 × 14 recipients × 1 = 784. The next row expects the same
        // line under 42-34, because Fasce does not cap at 12.
        QTest::newRow("fasce 42-10 hours C")
            << fasce << in14 << riga(42, 10, 1.0) << Attesa{14, 4, 14, 1, 784};
        QTest::newRow("fasce 42-34 not capped")
            << fasce << in14 << riga(42, 34, 1.0) << Attesa{14, 4, 14, 1, 784};
        QTest::newRow("fasce 42-35 untouched")
            << fasce << in14 << riga(42, 35, 1.0) << Attesa{-1, -1, -1, 1, -1};
        QTest::newRow("fasce 42-31 L=0") << fasce << in14 << riga(42, 31, 80.0) << Attesa{-1, -1, 0, 80, 0};
        QTest::newRow("fissi 42-53 tutor")
            << fissi << in14 << riga(42, 53) << Attesa{14, 35, 1, 35.5, 1242.5};
        QTest::newRow("fissi 42-32 own rate")
            << fissi << in14 << riga(42, 32, 30.0) << Attesa{14, 35, 1, 30, 1050};
        // The fixed amount of 350 replaces the given 7: 10 recipients × 350 = 3500.
        QTest::newRow("fissi 42-27 fixed 350") << fissi << ingressi(u"14"_s, u"2"_s, u"10"_s, u"1"_s, u"0"_s)
                                               << riga(42, 27, 7.0) << Attesa{-1, -1, 10, 350, 3500};
        QTest::newRow("fissi 42-31 flat")
            << fissi << in14 << riga(42, 31, 80.0) << Attesa{-1, -1, 1, 150, 150};
        // ImportiFissi caps at 12 again: 14 × 4 × 12 × 1 = 672.
        QTest::newRow("fissi 42-34 capped")
            << fissi << in14 << riga(42, 34, 1.0) << Attesa{14, 4, 12, 1, 672};
        // Under ImportiFissi an A3 key gets the E1 rates and the 367-day cap, not E2.
        QTest::newRow("fissi subsistence E1 for A3")
            << fissi << ingressi(u"398"_s, u"2"_s, u"1"_s, u"1"_s, u"0"_s, u"x.03.03"_s) << riga(42, 28)
            << Attesa{367, -1, 1, 353 * 50 + 1400, 353 * 50 + 1400};
        // Under DaFormula the line's text decides the terms: one escort × 275 = 275, and no
        // escorts gives 0.
        QTest::newRow("formula escorts one")
            << formula << in14 << riga(42, 30, 0.0, u"accomp * UCS(E3)"_s) << Attesa{-1, -1, 1, 275, 275};
        QTest::newRow("formula escorts none")
            << formula << ingressi(u"14"_s, u"2"_s, u"14"_s, u"1"_s, u"0"_s)
            << riga(42, 30, 0.0, u"accomp * UCS(E3)"_s) << Attesa{-1, -1, 0, 275, 0};
        QTest::newRow("formula E1 14 days")
            << formula << in14 << riga(42, 28, 0.0, u"giorni * dest * UCS(E1)"_s)
            << Attesa{16, -1, 14, 100, 16 * 14 * 100};
        QTest::newRow("formula E1 60 days")
            << formula << ingressi(u"60"_s, u"2"_s, u"1"_s, u"1"_s, u"0"_s)
            << riga(42, 28, 0.0, u"giorni * dest * UCS(E1)"_s) << Attesa{62, -1, 1, 40, 62 * 40};
        QTest::newRow("formula E1 361 days")
            << formula << ingressi(u"361"_s, u"2"_s, u"1"_s, u"1"_s, u"0"_s)
            << riga(42, 28, 0.0, u"giorni * dest * UCS(E1)"_s) << Attesa{363, -1, 1, 0, 0};
        // The line is left untouched when the formula reads "Dest * UCS", so the formula text is
        // matched with its letter case.
        QTest::newRow("formula case counts")
            << formula << in14 << riga(42, 27, 5.0, u"Dest * UCS"_s) << Attesa{-1, -1, -1, 5, -1};
        QTest::newRow("formula tutor hours")
            << formula << in14 << riga(42, 32, 10.0, u"giorni * oreA * tutor * UCS"_s)
            << Attesa{14, 35, 1, 10, 350};
    }
    void alternativeRuleSets() {
        QFETCH(int, regole);
        QFETCH(IngressiSpesa, in);
        QFETCH(RigaSpesa, r);
        QFETCH(Attesa, attesa);
        TariffeProva t;
        std::vector<RigaSpesa> righe{r};
        QVERIFY(courses::calcolaRighe(RegoleSpesa(regole), in, righe, t).ok());
        QCOMPARE(risultato(righe[0]), attesa);
    }

    // Under DaFormula the user message is sent even with no lines at all, together with exactly
    // two debug notes. The two lambdas fill the debug list and the message list.
    void formulaShowsItsBoxEvenWithoutLines() {
        TariffeProva t;
        std::vector<RigaSpesa> righe;
        QStringList messaggi, debug;
        courses::AvvisiSpesa avvisi{[&](const QString& s) { debug << s; },
                                    [&](const QString& s) { messaggi << s; }};
        QVERIFY(courses::calcolaRighe(RegoleSpesa::DaFormula,
                                      ingressi(u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s), righe, t, avvisi)
                    .ok());
        QCOMPARE(messaggi, QStringList{u"Ridurre i parametri in caso di superamento dei valori massimi"_s});
        QCOMPARE(debug.size(), 2);
    }

    // A failure anywhere leaves every line as it was: bad inputs before any line, a Null own
    // rate or a database error in the middle.
    void failureChangesNothing_data() {
        // Each row must make calcolaRighe fail: an empty duration, letters in a count, a language
        // count written in words, or a rate lookup reporting an error.
        QTest::addColumn<IngressiSpesa>("in");
        QTest::addColumn<bool>("guasto");
        const auto ok = ingressi(u"14"_s, u"2"_s, u"3"_s, u"1"_s, u"0"_s);
        QTest::newRow("empty duration") << ingressi(QString(), u"2"_s, u"3"_s, u"1"_s, u"0"_s) << false;
        QTest::newRow("letters in tutors") << ingressi(u"14"_s, u"2"_s, u"3"_s, u"x"_s, u"0"_s) << false;
        IngressiSpesa lingua = ok;
        lingua.sostLing = u"due"_s;
        QTest::newRow("bad language support") << lingua << false;
        QTest::newRow("database error") << ok << true;
    }
    void failureChangesNothing() {
        QFETCH(IngressiSpesa, in);
        QFETCH(bool, guasto);
        TariffeProva t;
        t.guasto = guasto;
        std::vector<RigaSpesa> righe{riga(42, 32), riga(42, 26, 1.0), riga(42, 27)}; // 42-27: Null own rate
        if (guasto)
            righe.pop_back();
        // The copy taken before the call is what every line must still equal afterwards, the
        // computed fields included.
        const std::vector<RigaSpesa> prima = righe;
        QVERIFY(!courses::calcolaRighe(RegoleSpesa::Standard, in, righe, t).ok());
        for (std::size_t i = 0; i < righe.size(); ++i)
            QCOMPARE(risultato(righe[i]), risultato(prima[i]));
    }

    // The work lines of one edition computed and written back; another edition's are untouched.
    void databaseRoundTrip() {
        // Each test gets its own database. Table B covers only days 1 to 56, which is enough for
        // 14 days.
        TestDb t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(
            t.insert(u"dbVrelMediaOre"_s,
                     {{u"Tabella"_s, u"B"_s}, {u"GiornoDa"_s, 1}, {u"GiornoA"_s, 56}, {u"MediaOre"_s, 6.0}}));
        QVERIFY(
            t.insert(u"dbVrelViaggiE3"_s, {{u"FasciaKM"_s, u"da 500 a 1999 km"_s}, {u"Importo"_s, 275.5}}));
        QVERIFY(t.insert(u"dbVrelSostegniE1"_s,
                         {{u"Paese"_s, u"FR"_s}, {u"UCSda1a14"_s, 100.0}, {u"UCSda15a367"_s, 50.0}}));
        auto linea = [&](const QString& corso, int spesa, const db::Value& ucs) {
            return t.insert(u"CorsiPropSpeseApp"_s, {{u"NumDoma"_s, 7},
                                                     {u"SedeInteressata"_s, 1},
                                                     {u"Corso"_s, corso},
                                                     {u"CodCentro"_s, 42},
                                                     {u"CodSpesa"_s, spesa},
                                                     {u"UCS"_s, ucs},
                                                     {u"posizione"_s, spesa}});
        };
        // Edition 0001 gets the travel, hours-B, E1 and tutor lines; edition 0002 gets one tutor
        // line, which must stay Null.
        for (int s : {14, 26, 28, 32})
            QVERIFY(linea(u"0001"_s, s, 2.0));
        QVERIFY(linea(u"0002"_s, 32, 2.0));

        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        const courses::EdizioneSpese ed{7, 1, u"0001"_s};
        QVERIFY(courses::CalcolaSpese(cn, ed, ingressi(u"14"_s, u"2"_s, u"3"_s, u"1"_s, u"0"_s)).ok());
        const auto somma = [&](const QString& corso) {
            return t.scalar(u"SELECT SUM(TotaleSpesa) FROM CorsiPropSpeseApp WHERE Corso = ?"_s, {corso})
                .toDouble();
        };
        // Travel 3 × 275.5, plus hours 14 × 6 × 3 × 2.0, plus E1 for 16 days (14 × 100 + 2 × 50) ×
        // 3, plus tutor 35 × 35.5.
        const double atteso = 3 * 275.5 + 14 * 6 * 3 * 2.0 + 3 * (2 * 50 + 14 * 100) + 1242.5;
        QCOMPARE(somma(u"0001"_s), atteso);
        QVERIFY(t.scalar(u"SELECT TotaleSpesa FROM CorsiPropSpeseApp WHERE Corso = '0002'"_s).isNull());

        // A line with a Null own rate stops the computation: nothing of this run is written.
        QVERIFY(t.exec(u"UPDATE CorsiPropSpeseApp SET UCS = NULL WHERE CodSpesa = 26 AND Corso = '0001'"_s));
        QVERIFY(!courses::CalcolaSpese(cn, ed, ingressi(u"14"_s, u"2"_s, u"9"_s, u"1"_s, u"0"_s)).ok());
        QCOMPARE(
            t.scalar(u"SELECT Dest FROM CorsiPropSpeseApp WHERE CodSpesa = 14 AND Corso = '0001'"_s).toInt(),
            3);
    }
};

// The registration macro lets the test runner find and run this class.
QD_TEST(TestCalcoloSpese)

#include "tst_calcolospese.moc"
