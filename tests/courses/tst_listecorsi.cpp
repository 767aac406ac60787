/*
 * Tests for the courses list builders that fill combo entries from lookup tables, and for the
 * helpers behind choosing an action, picking certifications, deciding when to rebuild costs,
 * reading descriptions and finding macrocourses. Qt Test runs init before each test, so every test
 * gets a fresh TestDb with axes, measures, actions, recipient types, countries and a distance
 * band, plus a shared connection that cleanup deletes. Each Lista is a sequence of VoceLista
 * entries with display text and code, and testi() reduces it to its texts for comparison.
 */
#include "TestDb.h"
#include "TestRegistry.h"
#include "courses/ListeCorsi.h"
#include "platform/db/Connection.h"

#include <QTest>

using namespace Qt::StringLiterals;
using courses::Lista;
using courses::VoceLista;
using testsupport::TestDb;

namespace {

// Display texts of the entries in list order.
QStringList testi(const Lista& l) {
    QStringList out;
    for (const auto& v : l)
        out << v.testo;
    return out;
}

// Display texts as the fillers build them, code and description joined by two spaces.
// cmbAzione_Scelta takes texts of this form.
const QString kAsse = u"3.10IV.12  MOBILITA"_s;
const QString kMisura = u"03  TRANSNAZIONALE"_s;

} // namespace

class TestListeCorsi : public QObject {
    Q_OBJECT
    TestDb* m_t = nullptr;
    db::Connection* m_cn = nullptr;

    // Writes one MacrocorsiProp row, where progetto goes to IdCorsoPrincipale and tipo to
    // TipoAttivita.
    bool macro(int id, int progr, int accorp, const QString& den, int progetto, const QString& tipo) {
        return m_t->insert(u"MacrocorsiProp", {{u"IdAttivita", id},
                                               {u"ProgrAttivita", progr},
                                               {u"ProgrAccorp", accorp},
                                               {u"DenCorso", den},
                                               {u"IdCorsoPrincipale", progetto},
                                               {u"TipoAttivita", tipo}});
    }

private slots:
    void init() {
        m_t = new TestDb;
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        QVERIFY(m_t->insert(u"Asse", {{u"CodAsse", u"3.10IV.12"_s}, {u"DesAsse", u"MOBILITA"_s}}));
        // "1.A" is the short axis code that actionCascade uses. It is inserted after the longer
        // code but sorts first in the list.
        QVERIFY(m_t->insert(u"Asse", {{u"CodAsse", u"1.A"_s}, {u"DesAsse", u"BREVE"_s}}));
        QVERIFY(m_t->insert(
            u"Misura",
            {{u"CodAsse", u"3.10IV.12"_s}, {u"CodMisura", u"03"_s}, {u"DesMisura", u"TRANSNAZIONALE"_s}}));
        QVERIFY(m_t->insert(u"Misura",
                            {{u"CodAsse", u"1.A"_s}, {u"CodMisura", u"01"_s}, {u"DesMisura", u"ALTRA"_s}}));
        for (auto [cod, des] :
             {std::pair{u"01"_s, u"TIROCINIO"_s}, {u"02"_s, u"CORSO"_s}, {u"03"_s, u"VISITA"_s}})
            QVERIFY(m_t->insert(u"Azione", {{u"CodAsse", u"3.10IV.12"_s},
                                            {u"CodMisura", u"03"_s},
                                            {u"CodAzione", cod},
                                            {u"DesAzione", des}}));
        for (auto [cod, des] : {std::pair{1, u"OCCUPATI"_s}, {2, u"DISOCCUPATI"_s}, {3, u"STUDENTI"_s}})
            QVERIFY(m_t->insert(u"Destin", {{u"CodDest", cod}, {u"DesDest", des}}));
        // Recipient links go in as 2 then 1, so the ascending order seen in actionCascade comes
        // from the query, not from insertion.
        for (int cod : {2, 1})
            QVERIFY(m_t->insert(u"AzioneDestin", {{u"CodAsse", u"3.10IV.12"_s},
                                                  {u"CodMisura", u"03"_s},
                                                  {u"CodAzione", u"02"_s},
                                                  {u"CodDest", cod}}));
        QVERIFY(m_t->insert(u"dbVrelSostegniE1", {{u"Paese", u"FR"_s}, {u"Denom", u"FRANCIA"_s}}));
        QVERIFY(m_t->insert(u"dbVrelSostegniE1", {{u"Paese", u"DE"_s}, {u"Denom", u"GERMANIA"_s}}));
        // A country with no description. It lists as "XX  " and makes LeggiDescrizione fail.
        QVERIFY(m_t->insert(u"dbVrelSostegniE1", {{u"Paese", u"XX"_s}}));
        QVERIFY(m_t->insert(u"dbVrelViaggiE3", {{u"FasciaKM", u"100-499"_s}, {u"Importo", 180.0}}));
        m_cn = new db::Connection;
        QVERIFY(m_cn->open(m_t->path(), db::Connection::Mode::Shared));
    }
    void cleanup() {
        delete m_cn;
        delete m_t;
    }

    // The fillers: empty entry first, code and description, the code as item data.
    void listFillers() {
        Lista l;
        QVERIFY(courses::IniAsse(*m_cn, l));
        // Entry 0 is always the empty one. The axes follow sorted by code, not in insertion order.
        QCOMPARE(testi(l), (QStringList{QString(), u"1.A  BREVE"_s, kAsse}));
        QCOMPARE(l[2].codice, u"3.10IV.12"_s);
        QVERIFY(courses::IniMisura(*m_cn, l));
        // Measures of both axes appear, so IniMisura does not filter by axis.
        QCOMPARE(testi(l), (QStringList{QString(), u"01  ALTRA"_s, kMisura}));
        QVERIFY(courses::IniAzione(*m_cn, l));
        QCOMPARE(testi(l), (QStringList{QString(), u"01  TIROCINIO"_s, u"02  CORSO"_s, u"03  VISITA"_s}));
        QCOMPARE(l[2].codice, u"02"_s);
        QVERIFY(courses::IniPaesi(*m_cn, l));
        // FR was inserted before DE, yet the list is sorted by code.
        QCOMPARE(testi(l), (QStringList{QString(), u"DE  GERMANIA"_s, u"FR  FRANCIA"_s, u"XX  "_s}));
        QCOMPARE(courses::indiceCodice(l, u"FR"_s), 2);
        // An empty code finds nothing, not even the empty first entry.
        QCOMPARE(courses::indiceCodice(l, QString()), -1);
        QVERIFY(courses::IniFasciaKM(*m_cn, l));
        // For distance bands the text and the code are both the band itself.
        QCOMPARE(l, (Lista{VoceLista{}, {u"100-499"_s, u"100-499"_s}}));
    }

    // Choosing an action gives its key, its recipient types and its certification; no action
    // leaves the recipients empty and the certification list alone.
    void actionCascade() {
        courses::SceltaAzione e;
        QVERIFY(courses::cmbAzione_Scelta(*m_cn, kAsse, kMisura, u"02  CORSO"_s, e));
        // The key joins the codes ahead of the two spaces in the axis, measure and action texts
        // with dots.
        QCOMPARE(e.chiave, u"3.10IV.12.03.02"_s);
        QCOMPARE(testi(e.destinatari), (QStringList{QString(), u"1  OCCUPATI"_s, u"2  DISOCCUPATI"_s}));
        QCOMPARE(e.destinatari[1].codice, u"1"_s);
        QVERIFY(e.certificazioni);
        QCOMPARE(testi(*e.certificazioni), (QStringList{QString(), u"2  FREQUENZA E PROFITTO"_s}));
        QCOMPARE((*e.certificazioni)[1].codice, u"2"_s);

        // The same e is reused, so these checks show an empty action clearing the key and the
        // recipients that the previous call set.
        QVERIFY(courses::cmbAzione_Scelta(*m_cn, kAsse, kMisura, QString(), e));
        QCOMPARE(e.chiave, QString());
        QCOMPARE(testi(e.destinatari), QStringList{QString()});
        QVERIFY(!e.certificazioni);

        // A short axis code: the key holds it, the recipient look-up finds nothing.
        QVERIFY(courses::cmbAzione_Scelta(*m_cn, u"1.A  BREVE"_s, u"01  ALTRA"_s, u"02  CORSO"_s, e));
        QCOMPARE(e.chiave, u"1.A.01.02"_s);
        QCOMPARE(testi(e.destinatari), QStringList{QString()});
    }

    void certificationOfAction_data() {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<QString>("voce");
        QTest::newRow("A1") << u"3.10IV.12.03.01"_s << u"12  ATTESTATO DI PARTECIPAZIONE"_s;
        QTest::newRow("A2") << u"3.10IV.12.03.02"_s << u"2  FREQUENZA E PROFITTO"_s;
        QTest::newRow("A3") << u"3.10IV.12.03.03"_s << u"12  ATTESTATO DI PARTECIPAZIONE"_s;
        QTest::newRow("none") << QString() << QString();
        // Only the exact key matches: a trailing blank or lower-case letters give just the empty
        // entry.
        QTest::newRow("trailing blank") << u"3.10IV.12.03.02 "_s << QString();
        QTest::newRow("other case") << u"3.10iv.12.03.02"_s << QString();
    }
    void certificationOfAction() {
        QFETCH(QString, chiave);
        QFETCH(QString, voce);
        const Lista l = courses::IniCertAzione(chiave);
        QStringList atteso{QString()};
        if (!voce.isEmpty())
            atteso << voce;
        QCOMPARE(testi(l), atteso);
    }

    void rebuildRule_data() {
        QTest::addColumn<bool>("bloccata");
        QTest::addColumn<bool>("altra");
        QTest::addColumn<bool>("nuova");
        QTest::addColumn<QString>("corso");
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<bool>("ricostruisci");
        const QString k = u"3.10IV.12.03.01"_s;
        // In these rows the answer is true only when the sheet is not locked, an edition code and
        // an action key are present, and either the action changed or the edition is new.
        QTest::newRow("other action") << false << true << false << u"0001"_s << k << true;
        QTest::newRow("same action") << false << false << false << u"0001"_s << k << false;
        QTest::newRow("new edition") << false << false << true << u"0001"_s << k << true;
        QTest::newRow("new, no code yet") << false << false << true << QString() << k << false;
        QTest::newRow("no action") << false << true << false << u"0001"_s << QString() << false;
        QTest::newRow("locked") << true << true << true << u"0001"_s << k << false;
    }
    void rebuildRule() {
        QFETCH(bool, bloccata);
        QFETCH(bool, altra);
        QFETCH(bool, nuova);
        QFETCH(QString, corso);
        QFETCH(QString, chiave);
        QFETCH(bool, ricostruisci);
        QCOMPARE(courses::RicostruisciSpeseAzione(bloccata, altra, nuova, corso, chiave), ricostruisci);
    }

    void descriptions() {
        QString d;
        // Each table is searched by its own code column, such as Paese, CodDest or CodAsse.
        QVERIFY(courses::LeggiDescrizione(*m_cn, u"FR"_s, u"dbVrelSostegniE1"_s, d));
        QCOMPARE(d, u"FRANCIA"_s);
        QVERIFY(courses::LeggiDescrizione(*m_cn, u"2"_s, u"Destin"_s, d));
        QCOMPARE(d, u"DISOCCUPATI"_s);
        QVERIFY(courses::LeggiDescrizione(*m_cn, u"3.10IV.12"_s, u"Asse"_s, d));
        QCOMPARE(d, u"MOBILITA"_s);
        // No row, a Null description and an unknown table are failures for the caller.
        QVERIFY(!courses::LeggiDescrizione(*m_cn, u"ZZ"_s, u"dbVrelSostegniE1"_s, d));
        QVERIFY(!courses::LeggiDescrizione(*m_cn, u"XX"_s, u"dbVrelSostegniE1"_s, d));
        // The quote is taken as part of the code, so the OR never matches any row.
        QVERIFY(!courses::LeggiDescrizione(*m_cn, u"FR' OR '1'='1"_s, u"dbVrelSostegniE1"_s, d));
        QVERIFY(!courses::LeggiDescrizione(*m_cn, u"FR"_s, u"Domande"_s, d));
    }

    // Macrocourse 5 is chosen by its id even when 15 is listed before it.
    void macrocourseByExactId() {
        QVERIFY(macro(15, 1, 1, u"CUCINA"_s, 100, u"M"_s));
        QVERIFY(macro(5, 2, 1, u"MECCANICA"_s, 100, u"M"_s));
        QVERIFY(macro(25, 3, 1, u"ALTRO PROGETTO"_s, 200, u"M"_s));
        QVERIFY(macro(35, 4, 1, u"NON MACRO"_s, 100, u"C"_s));
        Lista l;
        QVERIFY(courses::IniMacrocorso(*m_cn, 100, l));
        // Only type M rows of project 100 are listed, ordered by ProgrAttivita. Each text is
        // "progr-accorp", the name and the id, with two spaces between.
        QCOMPARE(testi(l), (QStringList{QString(), u"1-1  CUCINA  15"_s, u"2-1  MECCANICA  5"_s}));
        // Id 5 finds index 2, not the "15" entry whose text also contains 5.
        QCOMPARE(courses::indiceMacrocorso(l, 5), 2);
        QCOMPARE(courses::indiceMacrocorso(l, 15), 1);
        // 25 belongs to project 200 and 0 matches no entry, so both give -1.
        QCOMPARE(courses::indiceMacrocorso(l, 25), -1);
        QCOMPARE(courses::indiceMacrocorso(l, 0), -1);
    }
};

QD_TEST(TestListeCorsi)
#include "tst_listecorsi.moc"
