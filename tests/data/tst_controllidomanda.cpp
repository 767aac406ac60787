/*
 * Runs data::ControllaDomanda against a fresh test database seeded with one complete application,
 * then checks the verdict, message, title and error details it returns. controlli_data gives one
 * SQL statement per row that damages the seeded data. controlli seeds the same rows every time,
 * applies that statement, opens a shared db::Connection on the file and calls the check with a
 * counting callback. Rows expecting Rifiutata also expect the 'Stampa non disponibile' title. Rows
 * expecting ErroreDatabase expect a failed status located at IniMisura.
 */
#include "TestDb.h"
#include "TestRegistry.h"
#include "data/ControlliDomanda.h"
#include "platform/db/Connection.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Esito = data::EsitoControlliDomanda::Esito;
using testsupport::TestDb;

// Lets QTest::addColumn<Esito> and QFETCH carry the enum as a test column.
Q_DECLARE_METATYPE(data::EsitoControlliDomanda::Esito)

// The checks before print and send, without a window: each case mends or breaks one thing of a
// complete application (101: a legal seat and a site with editions, a company name).
class TestControlliDomanda : public QObject {
    Q_OBJECT
private slots:
    void controlli_data() {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<Esito>("esito");
        QTest::addColumn<QString>("messaggio"); // the start of it
        // An empty prefix matches any message, so the complete case and the database-error cases
        // check only the verdict.
        QTest::newRow("complete") << QString() << Esito::Superati << QString();
        QTest::newRow("site without e-mail")
            << u"UPDATE CorsiCompo SET Email=NULL WHERE Componente=2"_s << Esito::Rifiutata
            << u"Per le seguenti sedi interessate non sono stati inseriti l'indirizzo e-mail e la persona di "
               u"riferimento. Correggere la situazione, e ritentare la stampa.\r\n2 - SEDE DUE\r\n"_s;
        // A reference holding a single blank is refused just like a Null e-mail, with the same
        // opening words.
        QTest::newRow("site without reference person")
            << u"UPDATE CorsiCompo SET Riferimento=' ' WHERE Componente=2"_s << Esito::Rifiutata
            << u"Per le seguenti sedi"_s;
        QTest::newRow("no company name") << u"UPDATE Domande SET DenominazioneOp=NULL"_s << Esito::Rifiutata
                                         << u"Nella Sezione 1.1 - Soggetto Impresa"_s;
        QTest::newRow("no editions") << u"DELETE FROM CorsiProp"_s << Esito::Rifiutata
                                     << u"Non è stato inserita nessuna scheda Corso"_s;
        QTest::newRow("no application row") << u"DELETE FROM Domande"_s << Esito::Rifiutata
                                            << u"La domanda n. 101 non è presente nella base dati."_s;
        // Both storage faults give ErroreDatabase rather than a refusal: the editions table
        // dropped, or the applications table renamed away.
        QTest::newRow("editions unreadable")
            << u"DROP TABLE CorsiProp"_s << Esito::ErroreDatabase << QString();
        QTest::newRow("applications unreadable")
            << u"ALTER TABLE Domande RENAME TO DomandeAltrove"_s << Esito::ErroreDatabase << QString();
    }
    void controlli() {
        QFETCH(QString, guasto);
        QFETCH(Esito, esito);
        QFETCH(QString, messaggio);
        TestDb t;
        QVERIFY2(t.isValid(), qPrintable(t.error()));
        QVERIFY(t.insert(u"Domande"_s, {{u"NumDoma"_s, 101},
                                        {u"GrupOpe"_s, u"A"_s},
                                        {u"Operatore"_s, 7},
                                        {u"DenominazioneOp"_s, u"FORMAZIONE SRL"_s}}));
        // Site 1 is the legal seat (SL) and site 2 an ordinary one (SO). Each gets one edition,
        // Corso 0001 and 0002, under application 101 and operator A/7.
        for (const auto& [n, nome] : {std::pair{1, u"SEDE LEGALE"_s}, std::pair{2, u"SEDE DUE"_s}}) {
            QVERIFY(t.insert(u"CorsiCompo"_s, {{u"GrupOpe"_s, u"A"_s},
                                               {u"Operatore"_s, 7},
                                               {u"Componente"_s, n},
                                               {u"TipoCompo"_s, n == 1 ? u"SL"_s : u"SO"_s},
                                               {u"Denominazione"_s, nome},
                                               {u"Email"_s, u"a@b.it"_s},
                                               {u"Riferimento"_s, u"ROSSI"_s}}));
            QVERIFY(t.insert(u"CorsiProp"_s, {{u"NumDoma"_s, 101},
                                              {u"PFA"_s, 1},
                                              {u"GrupOpe"_s, u"A"_s},
                                              {u"Operatore"_s, 7},
                                              {u"SedeInteressata"_s, n},
                                              {u"Corso"_s, u"000"_s + QString::number(n)}}));
        }
        // The damage is applied after seeding and before the connection opens, so the check reads
        // the broken state.
        if (!guasto.isEmpty())
            QVERIFY(t.exec(guasto));
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared));
        int passi = 0;
        // The lambda counts progress calls, and a passing run on this fixture must make exactly
        // two.
        const data::EsitoControlliDomanda e = data::ControllaDomanda(cn, 101, [&] { ++passi; });
        QCOMPARE(e.esito, esito);
        QVERIFY2(e.messaggio.startsWith(messaggio), qPrintable(e.messaggio));
        if (esito == Esito::Rifiutata)
            QCOMPARE(e.titolo, u"Stampa non disponibile"_s);
        if (esito == Esito::Superati)
            QCOMPARE(passi, 2);
        if (esito == Esito::ErroreDatabase) {
            QVERIFY(!e.stato.ok());
            QCOMPARE(e.dove, u"IniMisura"_s);
        }
    }
};
QD_TEST(TestControlliDomanda)

#include "tst_controllidomanda.moc"
