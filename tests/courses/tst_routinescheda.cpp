/*
 * Tests the course-sheet routines one by one against a fresh test database per slot. init creates
 * the database and opens a shared connection on its file, and cleanup destroys both, so no row or
 * dropped table carries over between slots. The topic helper seeds CorsiIter rows for application
 * 7, PFA 1 and site 1, varying only the edition and progressive. Two slots are data-driven: the
 * activity total by the amounts of the expense lines, and the pair check by the four boxes given.
 */
#include "TestDb.h"
#include "TestRegistry.h"
#include "courses/RoutineScheda.h"
#include "platform/db/Connection.h"

#include <QTest>

using namespace Qt::StringLiterals;
using courses::PariGISL;
using testsupport::TestDb;

// PariGISL is passed through addColumn and QFETCH, which need the type registered with the
// meta-type system.
Q_DECLARE_METATYPE(courses::PariGISL)

// The sheet's routines that no command reaches yet, each on its own.
class TestRoutineScheda : public QObject {
    Q_OBJECT

    TestDb* m_t = nullptr;
    db::Connection* m_cn = nullptr;

    // Only the edition and the progressive vary, so nextProgressive can put rows of two editions
    // under the same application, PFA and site.
    bool topic(const QString& corso, int progre) {
        return m_t->insert(u"CorsiIter"_s, {{u"NumDoma"_s, 7},
                                            {u"PFA"_s, 1},
                                            {u"SedeInteressata"_s, 1},
                                            {u"Corso"_s, corso},
                                            {u"Progre"_s, progre}});
    }

private slots:
    // Each slot gets its own database, and the connection must open on that file before any
    // routine runs; a failure here stops the slot before its body.
    void init() {
        m_t = new TestDb;
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        m_cn = new db::Connection;
        QVERIFY(m_cn->open(m_t->path(), db::Connection::Mode::Shared).ok());
    }
    // The connection is deleted before the database it was opened on.
    void cleanup() {
        delete m_cn;
        delete m_t;
    }

    // Every certification in code order after the empty entry, the code read back as data.
    void certificationsInCodeOrder() {
        QVERIFY(
            m_t->insert(u"Certif"_s, {{u"CodCert"_s, 12}, {u"DesCert"_s, u"ATTESTATO DI PARTECIPAZIONE"_s}}));
        QVERIFY(m_t->insert(u"Certif"_s, {{u"CodCert"_s, 2}, {u"DesCert"_s, u"FREQUENZA E PROFITTO"_s}}));
        courses::Lista l;
        QVERIFY(courses::IniCert(*m_cn, l).ok());
        // Two certifications plus the leading empty entry make three; code 2 sorts before 12
        // numerically, and the text is the code, two spaces, then the description.
        QCOMPARE(int(l.size()), 3);
        QCOMPARE(l[0], courses::VoceLista{});
        QCOMPARE(l[1], (courses::VoceLista{u"2  FREQUENZA E PROFITTO"_s, u"2"_s}));
        QCOMPARE(l[2], (courses::VoceLista{u"12  ATTESTATO DI PARTECIPAZIONE"_s, u"12"_s}));
        // A failure leaves the list as it was.
        QVERIFY(m_t->exec(u"DROP TABLE Certif"_s));
        // After the table is dropped the call fails, and the size still being three shows the
        // earlier entries were not cleared.
        QVERIFY(!courses::IniCert(*m_cn, l).ok());
        QCOMPARE(int(l.size()), 3);
    }

    void kindOfAssociation() {
        QVERIFY(m_t->insert(u"Domande"_s, {{u"NumDoma"_s, 7}, {u"TipoAssociazione"_s, u"ATI"_s}}));
        QVERIFY(m_t->insert(u"Domande"_s, {{u"NumDoma"_s, 8}}));
        // The value is preset to "x" so the next check proves a null TipoAssociazione overwrites
        // it with an empty string.
        QString tipo = u"x"_s;
        QVERIFY(courses::LeggiTipoAssociazione(*m_cn, 7, tipo).ok());
        QCOMPARE(tipo, u"ATI"_s);
        QVERIFY(courses::LeggiTipoAssociazione(*m_cn, 8, tipo).ok());
        QCOMPARE(tipo, QString());
        // No application row: the caller hears of it.
        QCOMPARE(courses::LeggiTipoAssociazione(*m_cn, 9, tipo).code, db::ErrorCode::NoCurrentRow);
    }

    // The largest number of the edition's own rows plus 1; 1 without rows; other editions and a
    // name that is not a table never count.
    void nextProgressive() {
        qint32 n = 0;
        QVERIFY(courses::ProssimoProgre(*m_cn, u"CorsiIter"_s, 7, 1, u"0001"_s, n).ok());
        QCOMPARE(n, 1);
        // Edition 0001 gets progressives 1, 2 and 5 and edition 0002 gets 9, so the next values
        // are 5+1=6 and 9+1=10, not one past the row count.
        QVERIFY(topic(u"0001"_s, 1) && topic(u"0001"_s, 2) && topic(u"0001"_s, 5) && topic(u"0002"_s, 9));
        QVERIFY(courses::ProssimoProgre(*m_cn, u"CorsiIter"_s, 7, 1, u"0001"_s, n).ok());
        QCOMPARE(n, 6);
        QVERIFY(courses::ProssimoProgre(*m_cn, u"CorsiIter"_s, 7, 1, u"0002"_s, n).ok());
        QCOMPARE(n, 10);
        // n is reset so the final check shows that a failed call leaves the output untouched; the
        // second name carries a WHERE clause and an SQL comment marker, yet the call still fails.
        n = 0;
        for (const QString& nome : {u"Nessuna"_s, u"CorsiIter WHERE 1=1 --"_s, u"Asse"_s})
            QVERIFY2(!courses::ProssimoProgre(*m_cn, nome, 7, 1, u"0001"_s, n).ok(), qPrintable(nome));
        QCOMPARE(n, 0);
    }

    void ceilingPanelStartsAt90() {
        courses::PannelloMassimali p;
        courses::IniPannelloMassimali(p);
        QCOMPARE(p.TopPannelloMassimali, 90);
    }

    // The work lines' total as a whole number, halves to the even one, with zero decimals shown.
    void activityTotal_data() {
        QTest::addColumn<QList<double>>("totali");
        QTest::addColumn<QString>("didascalia");
        QTest::newRow("no line") << QList<double>{} << u"0,00"_s;
        // 1000 + 234.5 = 1234.5 rounds to the even 1234, while 1235.5 rounds up to the even 1236;
        // the caption uses a dot for thousands and a comma for decimals.
        QTest::newRow("1234.5 to even") << QList<double>{1000.0, 234.5} << u"1.234,00"_s;
        QTest::newRow("1235.5 to even") << QList<double>{1235.5} << u"1.236,00"_s;
        QTest::newRow("below one") << QList<double>{0.4} << u"0,00"_s;
    }
    void activityTotal() {
        QFETCH(QList<double>, totali);
        QFETCH(QString, didascalia);
        int spesa = 1;
        for (double t : totali)
            QVERIFY(m_t->insert(u"CorsiPropSpeseApp"_s, {{u"NumDoma"_s, 7},
                                                         {u"SedeInteressata"_s, 1},
                                                         {u"Corso"_s, u"0001"_s},
                                                         {u"CodCentro"_s, 42},
                                                         {u"CodSpesa"_s, spesa++},
                                                         {u"TotaleSpesa"_s, t}}));
        // Another edition's lines are not counted.
        QVERIFY(m_t->insert(u"CorsiPropSpeseApp"_s, {{u"NumDoma"_s, 7},
                                                     {u"SedeInteressata"_s, 1},
                                                     {u"Corso"_s, u"0002"_s},
                                                     {u"CodCentro"_s, 42},
                                                     {u"CodSpesa"_s, 1},
                                                     {u"TotaleSpesa"_s, 99.0}}));
        QString testo;
        // The key is application 7, site 1, edition 0001, so the 99.0 line of edition 0002 must
        // not appear in any caption.
        QVERIFY(courses::MostraTotaleAttivita(*m_cn, {7, 1, u"0001"_s}, testo).ok());
        QCOMPARE(testo, didascalia);
    }

    // The special-needs pair first, then the training-activity pair; the first failure is the
    // one box.
    void pairsCheck_data() {
        QTest::addColumn<PariGISL>("pari");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("pagina");
        // The first two flags form the special-needs pair and the last two the training-activity
        // pair; the second row shows both special-needs boxes ticked still passes, while the last
        // row shows both training boxes ticked fails with no field to focus.
        QTest::newRow("both answered") << PariGISL{false, true, true, false} << QString() << QString() << -1;
        QTest::newRow("both special-needs boxes")
            << PariGISL{true, true, false, true} << QString() << QString() << -1;
        QTest::newRow("special needs unanswered")
            << PariGISL{false, false, false, false}
            << u"Occorre indicare se l'intervento è relativo alla Gestione o Innovazione in campo ambientale."_s
            << u"chkGISI"_s << 1;
        QTest::newRow("training activity unanswered")
            << PariGISL{true, false, false, false}
            << u"Occorre indicare se l'intervento è relativo alla Sicurezza sul lavoro."_s << u"chkSLSI"_s
            << 2;
        QTest::newRow("training activity both")
            << PariGISL{false, true, true, true}
            << u"Selezionare SI o NO per indicare se l'intervento è relativo alla Sicurezza sul lavoro."_s
            << QString() << 2;
    }
    void pairsCheck() {
        QFETCH(PariGISL, pari);
        QFETCH(QString, messaggio);
        QFETCH(QString, campo);
        QFETCH(int, pagina);
        const courses::EsitoVerificaCorso e = courses::VerificaGISL(pari);
        // An empty expected message marks a row where the check must pass with no message at all.
        if (messaggio.isEmpty()) {
            QVERIFY(e.ok);
            QVERIFY(e.messaggi.empty());
            return;
        }
        QVERIFY(!e.ok);
        // Even when both pairs fail, only the first failure is reported, as a single critical box
        // titled Verifica dati.
        QCOMPARE(int(e.messaggi.size()), 1);
        QCOMPARE(e.messaggi[0].testo, messaggio);
        QCOMPARE(e.messaggi[0].titolo.shown(), u"Verifica dati"_s);
        QCOMPARE(e.messaggi[0].icona, ui::Icon::Critical);
        QCOMPARE(e.messaggi[0].campo, campo);
        QCOMPARE(e.messaggi[0].pagina, pagina);
    }
};

QD_TEST(TestRoutineScheda)
#include "tst_routinescheda.moc"
