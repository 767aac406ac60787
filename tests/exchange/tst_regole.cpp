/*
 * Checks three groups of exchange rules with data-driven Qt tests. The first is the e-mail address
 * check, which returns an Italian message for the first rule an address breaks, or an empty string
 * when it passes. The second is how the service URL and name are built from a settings value with
 * optional credentials, along with the test that tells whether a reply is HTML. The third is the
 * error text a Conversazione writes for a transfer outcome, which depends on the window it serves.
 * Each _data slot fills a table, and the matching slot fetches each row and compares the result.
 */
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "exchange/Conversazione.h"
#include "exchange/VerificaEmail.h"

#include <QTest>

class TestVerificaEmail : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an address with the message expected back, and an empty expected string means
    // the address passes. Several rows break more than one rule, so together they fix the order of
    // the checks. 'Indirizzo e-mail...' has blanks and no '@' but still gets the blank message.
    // 'a,b.it' gets the comma message before the '@' one. 'mario@ditta..it' gets the
    // consecutive-dots message, not the one about a dot after '@'.
    void regole_data() {
        const QString virgole = QStringLiteral("L'indirizzo e-mail non può contenere virgole.");
        const QString spazi = QStringLiteral(
            "L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente.");
        const QString barra = QStringLiteral("L'indirizzo e-mail non può contenere il carattere '/'.");
        const QString punti = QStringLiteral("L'indirizzo e-mail non può contenere punti consecutivi.");
        const QString chiocciola = QStringLiteral("L'indirizzo e-mail deve contenere il carattere '@'.");
        const QString puntoDopo = QStringLiteral("L'indirizzo di e-mail deve contenere almeno 1 '.' dopo il "
                                                 "carattere '@', e non nella forma '@.'");
        const QString provider =
            QStringLiteral("Dopo l'ultimo '.' deve essere specificato il provider (es. 'it', 'com', ecc.)");
        const QString inizio = QStringLiteral(
            "L'indirizzo e-mail deve iniziare con il proprio user-name (es. 'mario.rossi', 'mrossi', ecc.)");
        const QString due = QStringLiteral("L'indirizzo e-mail non può contenere più di 1 carattere '@'.");

        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("good") << QStringLiteral("mario@ditta.it") << QString();
        QTest::newRow("good with dots, digits, plus")
            << QStringLiteral("m.rossi+1@mail.ditta-2.com") << QString();
        QTest::newRow("empty") << QString() << chiocciola;
        QTest::newRow("default text") << QStringLiteral("Indirizzo e-mail...") << spazi;
        QTest::newRow("comma before missing @") << QStringLiteral("a,b.it") << virgole;
        QTest::newRow("leading blank") << QStringLiteral(" mario@ditta.it") << spazi;
        QTest::newRow("trailing blank") << QStringLiteral("mario@ditta.it ") << spazi;
        // Only the space counts as a blank, so an address with a leading tab is expected to pass.
        QTest::newRow("tab passes") << QStringLiteral("\tmario@ditta.it") << QString();
        QTest::newRow("slash") << QStringLiteral("ma/rio@ditta.it") << barra;
        QTest::newRow("two dots before @") << QStringLiteral("ma..rio@ditta.it") << punti;
        QTest::newRow("two dots after @") << QStringLiteral("mario@ditta..it") << punti;
        QTest::newRow("@ then dot") << QStringLiteral("mario@.ditta.it") << puntoDopo;
        QTest::newRow("no dot after @") << QStringLiteral("mario.rossi@ditta") << puntoDopo;
        QTest::newRow("ends in dot, one") << QStringLiteral("mario@ditta.") << provider;
        // The earlier dot after '@' in 'a.ditta.' does not help: a trailing dot still gets the
        // provider message.
        QTest::newRow("ends in dot, several") << QStringLiteral("mario@a.ditta.") << provider;
        QTest::newRow("starts with @") << QStringLiteral("@ditta.it") << inizio;
        // A leading dot is reported as a missing user-name, not as a dot fault.
        QTest::newRow("starts with dot") << QStringLiteral(".mario@ditta.it") << inizio;
        QTest::newRow("two @") << QStringLiteral("mario@ditta.it@altro.it") << due;
        // A 300-character domain is expected to pass, so no length limit near 255 applies to where
        // the dot may sit.
        QTest::newRow("dot past 255 is no fault")
            << (QStringLiteral("mario@") + QString(300, u'h') + QStringLiteral(".it")) << QString();
    }
    void regole() {
        QFETCH(QString, indirizzo);
        QFETCH(QString, messaggio);
        // QString equality treats a null string and an empty string alike, so an accepted address
        // may come back as either.
        QCOMPARE(exchange::VerificaEmail(indirizzo), messaggio);
    }
};
QD_TEST(TestVerificaEmail)

class TestComponiIndirizzo : public QObject {
    Q_OBJECT
private slots:
    void composizione_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("credenziali");
        QTest::addColumn<bool>("inserisci");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("nome");
        const QString https = QStringLiteral("https://server.it/servizi/nreg.asp");
        QTest::newRow("https, no credential") << https << QStringLiteral("u:p@") << false << https
                                              << QStringLiteral("server.it/servizi/nreg.asp");
        QTest::newRow("https, credential") << https << QStringLiteral("u:p@") << true
                                           << QStringLiteral("https://u:p@server.it/servizi/nreg.asp")
                                           << QStringLiteral("server.it/servizi/nreg.asp");
        // An empty credential leaves the URL unchanged even when insertion is asked for.
        QTest::newRow("https, empty credential")
            << https << QString() << true << https << QStringLiteral("server.it/servizi/nreg.asp");
        QTest::newRow("http names the path")
            << QStringLiteral("http://server.it/servizi/v.asp") << QString() << false
            << QStringLiteral("http://server.it/servizi/v.asp") << QStringLiteral("servizi/v.asp");
        QTest::newRow("http, credential")
            << QStringLiteral("http://server.it/v.asp") << QStringLiteral("a:b@") << true
            << QStringLiteral("http://a:b@server.it/v.asp") << QStringLiteral("v.asp");
        QTest::newRow("no slash from the eighth") << QStringLiteral("http://x") << QString() << false
                                                  << QStringLiteral("http://x") << QStringLiteral("http://x");
        QTest::newRow("empty key") << QString() << QStringLiteral("a:b@") << true << QString() << QString();
        // With no slash at all, the credential is not inserted and the value serves as both URL
        // and name.
        QTest::newRow("no slash at all") << QStringLiteral("server") << QStringLiteral("a:b@") << true
                                         << QStringLiteral("server") << QStringLiteral("server");
    }
    void composizione() {
        QFETCH(QString, ini);
        QFETCH(QString, credenziali);
        QFETCH(bool, inserisci);
        QFETCH(QString, url);
        QFETCH(QString, nome);
        const exchange::IndirizzoServizio r = exchange::ComponiIndirizzo(ini, credenziali, inserisci);
        QCOMPARE(r.UrlServizio, url);
        QCOMPARE(r.NomeServizio, nome);
    }
    // The rows show that an '<HTML>' opening, or an '<h1>' anywhere, counts as an HTML reply,
    // while plain text and other tags such as '<b>' do not.
    void htmlReply_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("html");
        QTest::newRow("upper") << QStringLiteral("<HTML><BODY>x</BODY></HTML>") << true;
        QTest::newRow("lower inside") << QStringLiteral("errore <h1>500</h1>") << true;
        QTest::newRow("plain") << QStringLiteral("ERRORE: operatore sconosciuto") << false;
        QTest::newRow("other tag") << QStringLiteral("<b>x</b>") << false;
    }
    void htmlReply() {
        QFETCH(QString, testo);
        QFETCH(bool, html);
        QCOMPARE(exchange::RispostaHtml(testo), html);
    }
};
QD_TEST(TestComponiIndirizzo)

class TestTestoErrore : public QObject {
    Q_OBJECT
private slots:
    // Each row names the window the conversation serves, the error code, the expected opening,
    // whether the service name is appended, and a piece of the certificate paragraph. Only code
    // 12045 brings that paragraph, and its text depends on the window. For frmInet and Trasmis it
    // is the certificate page, for frmEmail the certificate file, and for frmInstOper the server
    // host in capitals, taken from NomeServer. FrmnReg gets a shorter opening and no paragraph.
    void perFinestra_data() {
        QTest::addColumn<int>("finestra");
        QTest::addColumn<int>("codice");
        QTest::addColumn<QString>("inizio");
        QTest::addColumn<bool>("servizio");
        QTest::addColumn<QString>("certificato"); // part of the certificate paragraph, empty when none
        const QString trasm = QStringLiteral("Si è verificato un errore in trasmissione, ");
        const QString pagina = exchange::IndirizzoPaginaCertificato;
        const QString file = QStringLiteral("Il certificato è il file CA_ROOT.DER");
        using F = exchange::Finestra;
        QTest::newRow("frmInet 12007") << int(F::frmInet) << 12007 << trasm << true << QString();
        QTest::newRow("frmInet 12045") << int(F::frmInet) << 12045 << trasm << true << pagina;
        QTest::newRow("Trasmis 12045") << int(F::Trasmis) << 12045 << trasm << true << pagina;
        QTest::newRow("FrmnReg 12045") << int(F::FrmnReg) << 12045
                                       << QStringLiteral("Si è verificato un errore: ") << false << QString();
        QTest::newRow("frmEmail 12007") << int(F::frmEmail) << 12007 << trasm << false << QString();
        QTest::newRow("frmEmail 12045") << int(F::frmEmail) << 12045 << trasm << false << file;
        QTest::newRow("frmInstOper 12045") << int(F::frmInstOper) << 12045 << trasm << false
                                           << QStringLiteral("server sicuro SERVIZI.EXAMPLE.");
    }
    void perFinestra() {
        QFETCH(int, finestra);
        QFETCH(int, codice);
        QFETCH(QString, inizio);
        QFETCH(bool, servizio);
        QFETCH(QString, certificato);
        // A fresh state and services pair per row keeps rows from sharing anything. The service
        // name feeds the expected ' (servizio: ...)' suffix, and the server name feeds the
        // capitalised host.
        core::AppState stato;
        core::Services servizi;
        stato.NomeServer = QStringLiteral("https://servizi.example");
        stato.NomeServizio = QStringLiteral("servizi.example/v.asp");
        stato.UrlServizio = QStringLiteral("https://servizi.example/v.asp");
        stato.PercorsoProgramma = QStringLiteral("/opt/qd/");
        exchange::Conversazione c(stato, servizi, exchange::Finestra(finestra));
        net::Outcome esito;
        esito.code = codice;
        esito.info = QStringLiteral("descrizione");
        const QString t = c.testoErrore(esito);
        // The text must open with the window's prefix, the code, ' : ' and the outcome's info,
        // e.g. 'Si è verificato un errore in trasmissione, 12007 : descrizione'.
        QVERIFY2(t.startsWith(inizio + QString::number(codice) + QStringLiteral(" : descrizione")),
                 qPrintable(t));
        QCOMPARE(t.contains(QStringLiteral(" (servizio: servizi.example/v.asp)")), servizio);
        // When no paragraph is expected, the word 'certificato' must not appear anywhere, which is
        // stricter than only lacking the expected piece.
        if (certificato.isEmpty())
            QVERIFY(!t.contains(QStringLiteral("certificato")));
        else
            QVERIFY2(t.contains(certificato), qPrintable(t));
    }
};
QD_TEST(TestTestoErrore)

#include "tst_regole.moc"
