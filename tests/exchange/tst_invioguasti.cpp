#include "BancoInvio.h"
#include "SilenzioServer.h"
#include "StandInServer.h"
#include "TestRegistry.h"
#include "exchange/frmInet.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace bancoinvio;

// The upload against a server that misbehaves: no whole reply, a challenge, a faulty certificate,
// a redirect.
class TestInvioGuasti : public QObject {
    Q_OBJECT
private:
    // The first text that tells the user to try again, empty when none does.
    static QString invitoARiprovare(const QStringList& testi) {
        static const QRegularExpression invito(u"riprova|ritenta"_s,
                                               QRegularExpression::CaseInsensitiveOption);
        for (const QString& t : testi)
            if (t.contains(invito))
                return t;
        return {};
    }
    static int postsTo(const testsupport::StandInServer& server, const QString& path) {
        int n = 0;
        for (const QString& r : server.requests())
            n += r.startsWith(u"POST "_s + path + u' ') ? 1 : 0;
        return n;
    }

private slots:
    // The server takes the upload and closes, cuts its reply, or sends one that ends with the
    // connection (no declared length, closed or reset): the application is posted once, and the user
    // learns that the outcome is unknown, with the transfer's code and cause when it ended in error,
    // unless the confirmation had already arrived.
    void uploadWithoutWholeReply_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QByteArray>("parte");
        QTest::addColumn<bool>("trasmessa");
        QTest::addColumn<QString>("dettaglio"); // "%h" is the upload's host and port
        QTest::newRow("closed without reply")
            << u"chiude"_s << QByteArray() << false
            << u"12031 : il server %h ha chiuso la connessione dopo aver ricevuto la richiesta, senza "
               u"rispondere"_s;
        QTest::newRow("cut before the confirmation")
            << u"taglia"_s << QByteArray("Trasmissione comp") << false
            << u"12152 : la risposta del server %h si è interrotta prima della fine (ricevuti 17 byte su "
               u"5000)"_s;
        QTest::newRow("cut after the confirmation")
            << u"taglia"_s << QByteArray("Trasmissione completata con successo. Protocollo n") << true
            << QString();
        QTest::newRow("no length, closed before the confirmation")
            << u"senza lunghezza"_s << QByteArray("Trasmissione comp") << false << QString();
        QTest::newRow("no length, reset before the confirmation")
            << u"reset"_s << QByteArray("Trasmissione comp") << false << QString();
        QTest::newRow("no length, empty") << u"senza lunghezza"_s << QByteArray() << false << QString();
        QTest::newRow("no length, with the confirmation")
            << u"senza lunghezza"_s << QByteArray("Trasmissione completata con successo") << true
            << QString();
    }
    void uploadWithoutWholeReply() {
        QFETCH(QString, modo);
        QFETCH(QByteArray, parte);
        QFETCH(bool, trasmessa);
        QFETCH(QString, dettaglio);
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        if (modo == u"chiude"_s)
            b.server.setClosing(exchange::PercorsoInvio);
        else if (modo == u"taglia"_s)
            b.server.setCut(exchange::PercorsoInvio, parte, 5000);
        else
            b.server.setUnframed(exchange::PercorsoInvio, parte, modo == u"reset"_s);
        if (trasmessa)
            b.ui.expectBox(u"Trasmissione completata con successo"_s, u"TRASMISSIONE TERMINATA"_s,
                           ui::Answer::Ok);
        else
            b.ui.expectBox(
                b.incerto(u"la connessione si è interrotta prima della conferma"_s, b.conHost(dettaglio)),
                u"Esito della trasmissione incerto"_s, ui::Answer::Ok);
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
        const QString invito = invitoARiprovare(b.ui.shownTexts());
        QVERIFY2(invito.isEmpty(), qPrintable(invito));
    }

    // The server had the whole upload, then its answer was too late, too large or never came (a
    // cancel: esciCancelsTheRunningUpload): the application may have arrived, so one box tells the
    // user that the outcome is unknown, what stopped the answer and the transfer's code and cause,
    // and never to try again. A server that stopped reading, or went away, part way through a body
    // larger than the connection's buffers never had the application: that is a connection error,
    // with the transfer's box first.
    void uploadWithoutAnswer_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("causa");     // "" for the connection error
        QTest::addColumn<QString>("dettaglio"); // the uncertain box's, or the transfer's own box's
        const QString tempo = u"la risposta del server non è arrivata entro il tempo di attesa"_s;
        QTest::newRow("silent past the wait")
            << u"muto"_s << tempo << u"12002 : Tempo di attesa della risposta scaduto"_s;
        QTest::newRow("trickling past the deadline")
            << u"goccia"_s << tempo << u"12002 : Il server non ha completato la risposta entro 60 secondi."_s;
        QTest::newRow("reply over the size limit")
            << u"grande"_s
            << u"la risposta del server ha superato il limite di dimensione ed è stata scartata"_s
            << u"12152 : La risposta del server supera il limite di 1 MB ed è stata scartata."_s;
        QTest::newRow("16 MB read whole, then closed")
            << u"chiude"_s << u"la connessione si è interrotta prima della conferma"_s
            << u"12031 : il server %h ha chiuso la connessione dopo aver ricevuto la richiesta, senza "
               u"rispondere"_s;
        QTest::newRow("16 MB not read past the start")
            << u"fermo"_s << QString() << u"12002 : Tempo di attesa della risposta scaduto"_s;
        QTest::newRow("64 KB of 16 MB read, then closed")
            << u"lascia"_s << QString()
            << u"12031 : il server %h ha chiuso la connessione prima di ricevere l'intera richiesta, senza "
               u"rispondere"_s;
        QTest::newRow("64 KB of 16 MB read, then reset")
            << u"reset"_s << QString()
            << u"12031 : il server %h ha chiuso la connessione prima di ricevere l'intera richiesta, senza "
               u"rispondere"_s;
    }
    void uploadWithoutAnswer() {
        QFETCH(QString, modo);
        QFETCH(QString, causa);
        QFETCH(QString, dettaglio);
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        bool caricato = false; // the upload, not the version check, is under way
        b.dopoCreaFile = [&] { caricato = true; };
        // Silence alone ends the wait in the rows that wait for it, once the upload's connection is
        // made: the version check before it on the same transfer, and the handshake, need the
        // server. In the others only what the server sends, or the deadline, may end it: the limit
        // guards, beyond a server still reading 16 MB after the last of it is written.
        if (modo == u"muto"_s || modo == u"fermo"_s)
            testsupport::silenzioDopoConnessione(f.conversazione().Inet(), 3000, [&] { return caricato; });
        else
            f.conversazione().setAttesaMassima(2 * testsupport::AttesaServerMs);
        if (modo == u"muto"_s) {
            b.server.setSilent(exchange::PercorsoInvio);
        } else if (modo == u"goccia"_s) {
            b.server.setTrickle(exchange::PercorsoInvio, 40);
            // For the upload alone, the version check before it being no part of the fault. It counts
            // from the upload's start: room for the whole file to go out first, however long a loaded
            // machine keeps the server from its part.
            b.dopoCreaFile = [&] {
                caricato = true;
                f.conversazione().Inet().setDeadline(testsupport::AttesaServerMs);
            };
        } else if (modo == u"grande"_s) {
            b.server.setReply(exchange::PercorsoInvio, QByteArray(3 * 1024 * 1024, '#'));
            f.conversazione().Inet().setMaxReplyBytes(1024 * 1024);
        } else {
            if (modo == u"chiude"_s)
                b.server.setClosing(exchange::PercorsoInvio);
            else if (modo == u"fermo"_s)
                b.server.setStalled(exchange::PercorsoInvio);
            else
                b.server.setDropping(exchange::PercorsoInvio, modo == u"reset"_s);
            // Far more than the buffers of both ends hold.
            b.dopoCreaFile = [&] {
                caricato = true;
                QFile file(b.percorso(NomeFile));
                QVERIFY(file.open(QIODevice::Append));
                const QByteArray riga = QByteArray(1022, 'x') + "\r\n";
                for (int i = 0; i < 16 * 1024; ++i)
                    file.write(riga);
            };
        }
        if (causa.isEmpty()) {
            b.ui.expectBoxContaining(u"Si è verificato un errore in trasmissione, "_s + b.conHost(dettaglio) +
                                         u" (servizio: "_s,
                                     u"Errore di trasmissione"_s, ui::Answer::Ok);
            b.ui.expectBox(u"Errore di connessione al server (server di destinazione: "_s + b.destinazione() +
                               u"). Riprovare in un secondo momento, oppure contattare il servizio di "
                               u"assistenza VRK riportando questo messaggio."_s,
                           u"Errore di connessione"_s, ui::Answer::Ok);
        } else {
            b.ui.expectBox(b.incerto(causa, b.conHost(dettaglio)), u"Esito della trasmissione incerto"_s,
                           ui::Answer::Ok);
        }
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(caricato);
        // The server, another process, may still be reading what the upload wrote.
        QTRY_COMPARE_WITH_TIMEOUT(postsTo(b.server, exchange::PercorsoInvio), 1, testsupport::AttesaServerMs);
        QVERIFY(!b.trasmessa());
        QVERIFY(QFile::exists(b.percorso(NomeFile)));
        QVERIFY(f.isVisible());
        if (!causa.isEmpty()) {
            const QString invito = invitoARiprovare(b.ui.shownTexts());
            QVERIFY2(invito.isEmpty(), qPrintable(invito));
        }
    }

    // The version check runs on the upload's window, and a retry there does no harm: its failure
    // keeps the transfer's advice.
    void versionCheckKeepsItsAdvice() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        b.server.setTrickle(u"/servizi/versione.asp"_s, 40);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        // The deadline ends it: a server held up for a while on a loaded machine leaves the
        // inactivity limit, longer than the deadline, unreached.
        f.conversazione().setAttesaMassima(3000);
        f.conversazione().Inet().setDeadline(1500);
        b.ui.expectBox(u"Si è verificato un errore in trasmissione, 12002 : Il server non ha completato la "
                       u"risposta entro 2 secondi. Riprovare più tardi. (servizio: "_s +
                           b.versione() + u')',
                       u"Errore di trasmissione"_s, ui::Answer::Ok);
        b.ui.expectBoxContaining(u"Errore di connessione al server (server: "_s, u"Errore di connessione"_s,
                                 ui::Answer::Ok);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(b.fileScritto.isEmpty());
    }

    // The upload's verdict on what came back, without a network.
    void uploadVerdict_data() {
        QTest::addColumn<bool>("completa");
        QTest::addColumn<int>("errore");   // net::Failure
        QTest::addColumn<bool>("inviato"); // the whole file went out
        QTest::addColumn<bool>("dichiarata");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("esito"); // exchange::EsitoInvio
        using E = exchange::EsitoInvio;
        using F = net::Failure;
        const QString ok = exchange::frmInet::TestoSuccesso();
        QTest::newRow("confirmed") << true << int(F::None) << true << true << ok << int(E::Trasmessa);
        QTest::newRow("confirmed, no length")
            << true << int(F::None) << true << false << ok << int(E::Trasmessa);
        QTest::newRow("refused") << true << int(F::None) << true << true << u"ERRORE: file"_s
                                 << int(E::Rifiutata);
        QTest::newRow("refused before the whole file")
            << true << int(F::None) << false << true << u"ERRORE: file"_s << int(E::Rifiutata);
        QTest::newRow("refusal without length")
            << true << int(F::None) << true << false << u"ERRORE: file"_s << int(E::Incerto);
        QTest::newRow("error page") << true << int(F::None) << true << true << u"<html>x</html>"_s
                                    << int(E::PaginaErrore);
        QTest::newRow("error page without length")
            << true << int(F::None) << true << false << u"<html>x</html>"_s << int(E::Incerto);
        QTest::newRow("cut") << false << int(F::Incomplete) << true << true << u"Trasm"_s << int(E::Incerto);
        QTest::newRow("no reply") << false << int(F::NoReply) << true << false << QString()
                                  << int(E::Incerto);
        QTest::newRow("timed out") << false << int(F::TimedOut) << true << false << QString()
                                   << int(E::Incerto);
        QTest::newRow("over the size limit")
            << false << int(F::TooLarge) << true << true << QString() << int(E::Incerto);
        QTest::newRow("cancelled") << false << int(F::Cancelled) << true << false << QString()
                                   << int(E::Incerto);
        QTest::newRow("redirect not followed")
            << false << int(F::Redirect) << true << true << QString() << int(E::Incerto);
        QTest::newRow("timed out before the whole file")
            << false << int(F::TimedOut) << false << false << QString() << int(E::ErroreConnessione);
        QTest::newRow("cut before the whole file")
            << false << int(F::Incomplete) << false << true << u"Trasm"_s << int(E::ErroreConnessione);
        QTest::newRow("closed before the whole file")
            << false << int(F::NoReply) << false << false << QString() << int(E::ErroreConnessione);
        QTest::newRow("cancelled before the whole file")
            << false << int(F::Cancelled) << false << false << QString() << int(E::ErroreConnessione);
        QTest::newRow("refused connection")
            << false << int(F::ConnectionRefused) << false << false << QString() << int(E::ErroreConnessione);
        QTest::newRow("certificate") << false << int(F::Certificate) << false << false << QString()
                                     << int(E::Certificato);
    }
    void uploadVerdict() {
        QFETCH(bool, completa);
        QFETCH(int, errore);
        QFETCH(bool, inviato);
        QFETCH(bool, dichiarata);
        QFETCH(QString, testo);
        QFETCH(int, esito);
        QCOMPARE(
            int(exchange::ValutaRispostaInvio(completa, net::Failure(errore), inviato, dichiarata, testo)),
            esito);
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
