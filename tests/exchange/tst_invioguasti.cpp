#include "BancoInvio.h"
#include "StandInServer.h"
#include "TestRegistry.h"
#include "exchange/frmInet.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace bancoinvio;

// The upload against a server that misbehaves: no whole reply, a challenge, a faulty certificate,
// a redirect.
class TestInvioGuasti : public QObject {
    Q_OBJECT
private:
    static int postsTo(const testsupport::StandInServer& server, const QString& path) {
        int n = 0;
        for (const QString& r : server.requests())
            n += r.startsWith(u"POST "_s + path + u' ') ? 1 : 0;
        return n;
    }

private slots:
    // The server takes the upload and closes, or cuts its reply: the application is posted once, and
    // the user learns that the outcome is unknown, unless the confirmation had already arrived.
    void uploadWithoutWholeReply_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QByteArray>("parte");
        QTest::addColumn<bool>("trasmessa");
        QTest::newRow("closed without reply") << u"chiude"_s << QByteArray() << false;
        QTest::newRow("cut before the confirmation")
            << u"taglia"_s << QByteArray("Trasmissione comp") << false;
        QTest::newRow("cut after the confirmation")
            << u"taglia"_s << QByteArray("Trasmissione completata con successo. Protocollo n") << true;
    }
    void uploadWithoutWholeReply() {
        QFETCH(QString, modo);
        QFETCH(QByteArray, parte);
        QFETCH(bool, trasmessa);
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        if (modo == u"chiude"_s)
            b.server.setClosing(exchange::PercorsoInvio);
        else
            b.server.setCut(exchange::PercorsoInvio, parte, 5000);
        if (trasmessa) {
            b.ui.expectBox(u"Trasmissione completata con successo"_s, u"TRASMISSIONE TERMINATA"_s,
                           ui::Answer::Ok);
        } else {
            b.ui.expectBoxContaining(u"Si è verificato un errore in trasmissione, "_s,
                                     u"Errore di trasmissione"_s, ui::Answer::Ok);
            b.ui.expectBox(u"La domanda n. 12 è stata inviata al server di destinazione "_s +
                               b.destinazione() +
                               u", ma la connessione si è interrotta prima della conferma: non è possibile "
                               u"sapere se il server l'ha ricevuta."_s +
                               CrLf + CrLf +
                               u"La domanda non è stata segnata come trasmessa e il file di trasmissione è "
                               u"stato conservato. Prima di inviarla di nuovo, contattare il servizio di "
                               u"assistenza VRK per sapere se la trasmissione è arrivata."_s,
                           u"Esito della trasmissione incerto"_s, ui::Answer::Ok);
        }
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QCOMPARE(postsTo(b.server, exchange::PercorsoInvio), 1);
        QCOMPARE(b.trasmessa(), trasmessa);
        QCOMPARE(QFile::exists(b.percorso(NomeFile)), !trasmessa);
        QCOMPARE(f.isVisible(), !trasmessa);
        for (const QString& t : b.ui.shownTexts()) // never said to be refused by the server
            QVERIFY2(!t.contains(u"Operazione non riuscita"_s), qPrintable(t));
    }

    // A server that asks for the credentials although they came with the request gets them once more.
    void challengedUploadIsAnswered() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        b.server.setChallenge(exchange::PercorsoInvio);
        b.ui.expectBox(u"Trasmissione completata con successo"_s, u"TRASMISSIONE TERMINATA"_s,
                       ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(b.trasmessa());
        QCOMPARE(postsTo(b.server, exchange::PercorsoInvio), 2);
    }

    // The upload's own server presents a faulty certificate; the version server is sound. Each fault
    // names the upload's server; only an unknown authority asks for the certificate and closes.
    void uploadCertificateFaults_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("parole");
        QTest::addColumn<bool>("chiude");
        using C = testsupport::StandInServer::Certificate;
        QTest::newRow("expired") << int(C::Expired) << u"12037 : il certificato del server %h è scaduto"_s
                                 << false;
        QTest::newRow("other name")
            << int(C::OtherName)
            << u"12038 : il certificato presentato dal server %h è intestato a un altro "
               u"nome"_s
            << false;
        QTest::newRow("unknown authority")
            << int(C::UnknownAuthority)
            << u"12045 : il certificato del server %h è firmato da un'autorità di certificazione non "
               u"riconosciuta"_s
            << true;
    }
    void uploadCertificateFaults() {
        QFETCH(int, tipo);
        QFETCH(QString, parole);
        QFETCH(bool, chiude);
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        testsupport::StandInServer invio;
        QVERIFY2(invio.start({}, testsupport::StandInServer::Certificate(tipo)),
                 qPrintable(invio.errorString()));
        invio.pointUpload(b.ini.NomeFile());
        const QString host = u"127.0.0.1:%1"_s.arg(invio.port());
        b.ui.expectBoxContaining(parole.replace(u"%h"_s, host), u"Errore di trasmissione"_s, ui::Answer::Ok);
        if (!chiude)
            b.ui.expectBoxContaining(u"Errore di connessione al server (server di destinazione: https://"_s +
                                         host,
                                     u"Errore di connessione"_s, ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        const QString primo = b.ui.shownTexts().first();
        if (chiude)
            QVERIFY2(primo.contains(u"per l'accesso al server https://"_s + host + u' '), qPrintable(primo));
        QVERIFY2(!primo.contains(b.stato.NomeServer + u' '), qPrintable(primo)); // not the version server
        QVERIFY(!b.fileScritto.isEmpty());
        QCOMPARE(QFile::exists(b.percorso(NomeFile)), !chiude);
        QCOMPARE(f.isVisible(), !chiude);
        QVERIFY(!b.trasmessa());
        QVERIFY(invio.requests().isEmpty());
    }

    // A redirect to plain http is said as such, never as an empty message of the server.
    void redirectToPlainHttpIsSaid() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        b.server.setRedirect(u"/servizi/versione.asp"_s,
                             u"http://127.0.0.1:%1/altrove"_s.arg(b.server.port()));
        b.ui.expectBoxContaining(u"ha rinviato la richiesta a un indirizzo non protetto (http)"_s,
                                 u"Errore di trasmissione"_s, ui::Answer::Ok);
        b.ui.expectBoxContaining(u"Errore di connessione al server (server: "_s, u"Errore di connessione"_s,
                                 ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(b.fileScritto.isEmpty());
    }
};
QD_TEST(TestInvioGuasti)

#include "tst_invioguasti.moc"
