/*
 * Checks the course-expense routines against a fresh test database for each test. Template lines
 * are rebuilt into the work table CorsiPropSpeseApp, saved to CorsiPropSpese, loaded back and
 * totalled. Partners and expense defaults are read from a macrocourse's tables. TestDb seeds and
 * reads rows, while the code under test reaches the same file through a shared db::Connection, so
 * each assertion sees what that code wrote. The helpers seed template rows and render a table's
 * lines as one list of "CodSpesa=TotaleSpesa" strings, so a whole table compares in one QCOMPARE.
 */
#include "TestDb.h"
#include "TestRegistry.h"
#include "courses/SpeseLavoro.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using courses::AzioneScelta;
using courses::EdizioneSpese;
using testsupport::TestDb;

namespace {

// Two actions under the same axis and measure. Each field holds a code followed by two spaces and
// a description, as a choice list would show it. Only the action code (01 or 02) tells them apart.
const AzioneScelta kA1{u"3.10IV.12  ASSE"_s, u"03  MISURA"_s, u"01  TIROCINIO"_s};
const AzioneScelta kA2{u"3.10IV.12  ASSE"_s, u"03  MISURA"_s, u"02  CORSO"_s};

// Inserts one template expense line for axis 3.10IV.12, measure 03 and cost centre 42. The caller
// picks the action code, the expense code and its position. The description is "voce N" and UCS is
// fixed at 10.0, so only code and position vary between seeded lines.
bool modello(TestDb& t, const QString& azione, int spesa, int posizione) {
    return t.insert(u"CorsiPropSpeseModelli"_s, {{u"CodAsse"_s, u"3.10IV.12"_s},
                                                 {u"CodMisura"_s, u"03"_s},
                                                 {u"CodAzione"_s, azione},
                                                 {u"CodCentro"_s, 42},
                                                 {u"CodSpesa"_s, spesa},
                                                 {u"DescrizioneSpesa"_s, u"voce "_s + QString::number(spesa)},
                                                 {u"UCS"_s, 10.0},
                                                 {u"posizione"_s, posizione}});
}

// Returns one "CodSpesa=TotaleSpesa" string per line of the given course, ordered by posizione. A
// NULL total shows as "-", so a freshly rebuilt line reads like "7=-". The table name is
// concatenated into the SQL because a table name cannot be a bound parameter.
QStringList righe(TestDb& t, const QString& tabella, const QString& corso) {
    QStringList out;
    QSqlQuery q(t.database());
    q.prepare(u"SELECT CodSpesa, IFNULL(TotaleSpesa, '-') FROM "_s + tabella +
              u" WHERE Corso = ? ORDER BY posizione"_s);
    q.addBindValue(corso);
    q.exec();
    while (q.next())
        out << q.value(0).toString() + u'=' + q.value(1).toString();
    return out;
}

} // namespace

class TestSpeseLavoro : public QObject {
    Q_OBJECT
    TestDb* m_t = nullptr;
    db::Connection* m_cn = nullptr;
    // The edition all tests work on. Its course "0001" is the Corso value that righe filters on,
    // and rows inserted for "0002" act as a different edition.
    const EdizioneSpese m_ed{7, 1, u"0001"_s};

private slots:
    // QTest runs init before every test function, so each one starts from a new database. The seed
    // holds five template lines: action 01 with expenses 6 and 28, and action 02 with expenses 7,
    // 32 and 14 at positions 1 to 3.
    void init() {
        m_t = new TestDb;
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        for (auto [az, spesa, pos] : {std::tuple{u"01"_s, 6, 1},
                                      {u"01"_s, 28, 2},
                                      {u"02"_s, 7, 1},
                                      std::tuple{u"02"_s, 32, 2},
                                      {u"02"_s, 14, 3}})
            QVERIFY(modello(*m_t, az, spesa, pos));
        // The connection is opened on the TestDb's file in shared mode after the seed, so the
        // functions under test see the template rows.
        m_cn = new db::Connection;
        QVERIFY(m_cn->open(m_t->path(), db::Connection::Mode::Shared));
    }
    void cleanup() {
        // The connection is deleted before the TestDb, the reverse of the order init creates them
        // in.
        delete m_cn;
        delete m_t;
    }

    // The rebuild gives exactly the action's template lines; another action is told apart.
    void rebuildFromTemplates() {
        // Loading kA2 must give exactly action 02's three lines, in position order, with no total
        // yet.
        QVERIFY(courses::CaricaSpeseModello(*m_cn, m_ed, kA2));
        QCOMPARE(righe(*m_t, u"CorsiPropSpeseApp"_s, u"0001"_s),
                 (QStringList{u"7=-"_s, u"32=-"_s, u"14=-"_s}));
        // Every rebuilt line must carry PFA = 1.
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiPropSpeseApp WHERE PFA <> 1"_s).toInt(), 0);

        QString azione;
        QVERIFY(courses::LeggiAzioneSpesa(*m_cn, m_ed, azione));
        // The stored action is read back as axis, measure and action codes joined with no
        // separator: 3.10IV.12 + 03 + 02.
        QCOMPARE(azione, u"3.10IV.120302"_s);
        bool altra = true;
        // Compared with the action just loaded (kA2), the lines are not another action's. Compared
        // with kA1 they are.
        QVERIFY(courses::SpeseDiAltraAzione(*m_cn, m_ed, kA2, altra));
        QVERIFY(!altra);
        QVERIFY(courses::SpeseDiAltraAzione(*m_cn, m_ed, kA1, altra));
        QVERIFY(altra);
        // An empty action code is never reported as a different action, even though the stored
        // lines belong to 02.
        QVERIFY(
            courses::SpeseDiAltraAzione(*m_cn, m_ed, AzioneScelta{kA1.asse, kA1.misura, QString()}, altra));
        QVERIFY(!altra);

        // Reloading with kA1 replaces the work lines: only 6 and 28 remain, not a mix with action
        // 02's lines.
        QVERIFY(courses::CaricaSpeseModello(*m_cn, m_ed, kA1));
        QCOMPARE(righe(*m_t, u"CorsiPropSpeseApp"_s, u"0001"_s), (QStringList{u"6=-"_s, u"28=-"_s}));
    }

    // Saving copies only the edition's own work lines; a failure in the middle keeps the old ones.
    void saveIsAllOrNothing() {
        QVERIFY(courses::CaricaSpeseModello(*m_cn, m_ed, kA2));
        // Every work line gets total 5, so the saved copy can be told apart from the later update
        // to 9.
        QVERIFY(m_t->exec(u"UPDATE CorsiPropSpeseApp SET TotaleSpesa = 5"_s));
        // A work line for course "0002" of the same application. Saving m_ed must leave it out.
        QVERIFY(
            m_t->exec(u"INSERT INTO CorsiPropSpeseApp (NumDoma, SedeInteressata, Corso, CodCentro, CodSpesa) "
                      u"VALUES (7, 1, '0002', 42, 99)"_s));
        QVERIFY(courses::SalvaSpese(*m_cn, m_ed));
        QCOMPARE(righe(*m_t, u"CorsiPropSpese"_s, u"0001"_s), (QStringList{u"7=5"_s, u"32=5"_s, u"14=5"_s}));
        // Nothing of course "0002" reaches the stored table.
        QCOMPARE(righe(*m_t, u"CorsiPropSpese"_s, u"0002"_s), QStringList());

        QVERIFY(m_t->exec(u"UPDATE CorsiPropSpeseApp SET TotaleSpesa = 9"_s));
        QVERIFY(m_t->exec(u"CREATE TRIGGER guasto BEFORE INSERT ON CorsiPropSpese WHEN NEW.CodSpesa = 14 "
                          u"BEGIN SELECT RAISE(ABORT, 'disk full'); END"_s));
        QVERIFY(!courses::SalvaSpese(*m_cn, m_ed).ok());
        // After the failed save the stored lines still read 5, not 9.
        QCOMPARE(righe(*m_t, u"CorsiPropSpese"_s, u"0001"_s), (QStringList{u"7=5"_s, u"32=5"_s, u"14=5"_s}));

        // Loading brings the stored lines back over the work lines.
        QVERIFY(courses::CaricaSpeseLavoro(*m_cn, m_ed));
        QCOMPARE(righe(*m_t, u"CorsiPropSpeseApp"_s, u"0001"_s),
                 (QStringList{u"7=5"_s, u"32=5"_s, u"14=5"_s}));
        // Three lines at 5 give 15. The sentinel -1 shows the value was written.
        double totale = -1;
        QVERIFY(courses::TotaleSpeseCorso(*m_cn, m_ed, totale));
        QCOMPARE(totale, 15.0);
        // A course with no lines totals 0 and still succeeds.
        QVERIFY(courses::TotaleSpeseCorso(*m_cn, EdizioneSpese{7, 1, u"0009"_s}, totale));
        QCOMPARE(totale, 0.0);
    }

    // Italian formatting is expected: a dot between thousands, a comma before the decimals, and
    // always two decimals, so 0 becomes "0,00".
    void totalText_data() {
        QTest::addColumn<double>("totale");
        QTest::addColumn<QString>("testo");
        QTest::newRow("thousands") << 1234.5 << u"1.234,50"_s;
        QTest::newRow("half") << 0.5 << u"0,50"_s;
        QTest::newRow("zero") << 0.0 << u"0,00"_s;
    }
    void totalText() {
        QFETCH(double, totale);
        QFETCH(QString, testo);
        QCOMPARE(courses::testoTotaleSpese(totale), testo);
    }

    void captionsFollowTheAction() {
        // Lookup works on a code with a description after it ("02  CORSO") and on a bare code
        // ("03"). An unknown code ("04") gives an empty result.
        QCOMPARE(courses::didascalieAttivita(u"02  CORSO"_s)->percorso, u"CORSO FORMAZ. TRANSNAZ."_s);
        QCOMPARE(courses::didascalieAttivita(u"03"_s)->minMaxGG, u"(Min.  2- Max. 14 GIORNI)"_s);
        QVERIFY(!courses::didascalieAttivita(u"04"_s));
        // Of the dotted action codes, only action 01 (kA1's "TIROCINIO") counts as a traineeship
        // here.
        QVERIFY(courses::AzioneTirocinio(u"3.10IV.12.03.01"_s));
        QVERIFY(!courses::AzioneTirocinio(u"3.10IV.12.03.02"_s));
    }

    // The template's 'I' partners become foreign partners, its 'A' partners other subjects.
    void templatePartnersAndOptions() {
        // Adds a foreign partner to the template of activity 55, always in country FR. The person
        // of reference may be NULL.
        auto partner = [&](const QString& nome, const QString& tipo, const db::Value& persona) {
            return m_t->insert(u"MacrocorsiPartnerEstero"_s, {{u"IdAttivita"_s, 55},
                                                              {u"Denominazione"_s, nome},
                                                              {u"TipoPartner"_s, tipo},
                                                              {u"CodStato"_s, u"FR"_s},
                                                              {u"PersonaRif"_s, persona},
                                                              {u"Email"_s, u"a@b.fr"_s}});
        };
        QVERIFY(partner(u"L'ÉCOLE"_s, u"I"_s, u"M. Dupont"_s));
        QVERIFY(partner(u"MAIRIE"_s, u"A"_s, db::Value()));
        // A partner of type 'X' must end up in neither target table, as the two counts of 1 below
        // show.
        QVERIFY(partner(u"ALTRO"_s, u"X"_s, db::Value()));
        // The operator value 40000 must reach the Operatore column of the copied partner.
        const courses::EdizioneOperatore e{m_ed, u"D"_s, 40000};
        QVERIFY(courses::CaricaPartnerMacrocorso(*m_cn, e, 55));
        QVERIFY(courses::CaricaPartnerMacrocorsoAltro(*m_cn, e, 55));
        // The 'I' partner keeps its name, takes the operator and gets PFA = 1.
        QCOMPARE(
            m_t->scalar(u"SELECT Denominazione || '/' || Operatore || '/' || PFA FROM CorsiPartnerEstero"_s)
                .toString(),
            u"L'ÉCOLE/40000/1"_s);
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiPartnerEstero"_s).toInt(), 1);
        // The 'A' partner becomes a subject whose Cod_Stato comes from the template's CodStato.
        // AttivitaSvolta is left empty or NULL.
        QCOMPARE(m_t->scalar(u"SELECT Denominazione || '/' || Cod_Stato || '/' || IFNULL(AttivitaSvolta, '') "
                             u"FROM SoggettiInteressati"_s)
                     .toString(),
                 u"MAIRIE/FR/"_s);
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM SoggettiInteressati"_s).toInt(), 1);

        // Adds a template expense line to activity 55. Dest, Sett and UCS may each be NULL.
        auto spesa = [&](int cod, const db::Value& dest, const db::Value& sett, const db::Value& ucs) {
            return m_t->insert(u"MacrocorsiPropSpese"_s, {{u"IdAttivita"_s, 55},
                                                          {u"CodCentro"_s, 42},
                                                          {u"CodSpesa"_s, cod},
                                                          {u"Dest"_s, dest},
                                                          {u"Sett"_s, sett},
                                                          {u"UCS"_s, ucs}});
        };
        bool si = true;
        // With no template lines, both flags read false rather than failing.
        QVERIFY(courses::PrevistoSostegnoLinguistico(*m_cn, 55, si));
        QVERIFY(!si);
        // A line with Dest 0 and one with Dest NULL still leave both flags false.
        QVERIFY(spesa(31, 0, db::Value(), db::Value()));
        QVERIFY(spesa(29, db::Value(), db::Value(), db::Value())); // an empty count: not provided
        QVERIFY(courses::PrevistoSostegnoLinguistico(*m_cn, 55, si));
        QVERIFY(!si);
        QVERIFY(courses::PrevistiAccompagnatori(*m_cn, 55, si));
        QVERIFY(!si);
        // Once every line's Dest is 1, language support is reported as provided.
        QVERIFY(m_t->exec(u"UPDATE MacrocorsiPropSpese SET Dest = 1"_s));
        QVERIFY(courses::PrevistoSostegnoLinguistico(*m_cn, 55, si));
        QVERIFY(si);

        // Template defaults: 16 days on line 28, 2 on line 14, a decimal band amount.
        qint64 giorni = 0;
        QVERIFY(!courses::RecuperaSettSpesa14(*m_cn, 55, giorni).ok()); // no line 14 yet
        QVERIFY(spesa(28, 1, 16.0, db::Value()));
        QVERIFY(spesa(14, 1, 2.0, 312.75));
        QVERIFY(
            m_t->insert(u"dbVrelViaggiE3"_s, {{u"FasciaKM"_s, u"da 100 a 499 km"_s}, {u"Importo"_s, 180.0}}));
        QVERIFY(m_t->insert(u"dbVrelViaggiE3"_s,
                            {{u"FasciaKM"_s, u"da 500 a 1999 km"_s}, {u"Importo"_s, 312.75}}));
        QVERIFY(courses::RecuperaSettSpesa14(*m_cn, 55, giorni));
        QCOMPARE(giorni, 2);
        QVERIFY(courses::RecuperaSettSpesa28(*m_cn, 55, giorni));
        QCOMPARE(giorni, 14);
        QString fascia;
        QVERIFY(courses::RecuperaFasciaKMModello(*m_cn, 55, fascia));
        QCOMPARE(fascia, u"da 500 a 1999 km"_s);
    }

    void panelRowReadsPositionMinusOne() {
        // A panel row stored at Pos 0 for action 02 and expense 32.
        QVERIFY(m_t->insert(u"AzioneCentroCostoSpesa"_s, {{u"CodAsse"_s, u"3.10IV.12"_s},
                                                          {u"CodMisura"_s, u"03"_s},
                                                          {u"CodAzione"_s, u"02"_s},
                                                          {u"CodCentro"_s, 42},
                                                          {u"CodSpesa"_s, 32},
                                                          {u"Pos"_s, 0}}));
        int cod = 0;
        // Position 1 maps to Pos 0, so the code 32 is found.
        QVERIFY(courses::LeggiCodSpesaPosizione(*m_cn, u"3.10IV.12.03.02"_s, 1, cod));
        QCOMPARE(cod, 32);
        // Position 2 would need Pos 1, which has no row, so the read fails.
        QVERIFY(!courses::LeggiCodSpesaPosizione(*m_cn, u"3.10IV.12.03.02"_s, 2, cod).ok());
    }
};

QD_TEST(TestSpeseLavoro)
#include "tst_speselavoro.moc"
