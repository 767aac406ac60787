#include "SilenzioServer.h"
#include "StandInServer.h"
#include "TestRegistry.h"
#include "platform/net/Transfer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>

using net::Failure;
using net::Outcome;
using net::Transfer;

// What the stand-in server, another process, did is waited for up to this; a limit meant only to
// end a hung test is this long.
constexpr int ServerMs = testsupport::AttesaServerMs;
// An inactivity limit that silence alone fires, counted once the stand-in has done its part
// (testsupport::silenzioDopoConnessione): from then on it stays silent on purpose.
constexpr int SilenceMs = 3000;

class TestNet : public QObject {
    Q_OBJECT
private:
    static QUrl url(const testsupport::StandInServer& s, const QString& path) {
        return QUrl(s.baseUrl() + path);
    }

private slots:
    void encodeForm_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << QStringLiteral("A12") << QByteArray("k=A12");
        QTest::newRow("separators") << QStringLiteral("a&b=c") << QByteArray("k=a%26b%3Dc");
        QTest::newRow("blank and plus") << QStringLiteral("x y+z") << QByteArray("k=x%20y%2Bz");
        QTest::newRow("mail") << QStringLiteral("m.rossi@ditta.it") << QByteArray("k=m.rossi%40ditta.it");
        QTest::newRow("accent utf8") << QStringLiteral("perché") << QByteArray("k=perch%C3%A9");
        QTest::newRow("empty") << QString() << QByteArray("k=");
    }
    void encodeForm() {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(net::encodeForm({{QStringLiteral("k"), value}}), encoded);
        QCOMPARE(
            net::encodeForm({{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QString()}}),
            QByteArray("a=1&b="));
    }

    void replyTextDecoding() {
        Outcome o;
        o.body = QByteArray("caff\xe8 \x80");
        QCOMPARE(o.text(), QStringLiteral("caffè €"));
        o.body = QByteArray("caff\xc3\xa8");
        o.contentType = "text/plain; charset=UTF-8";
        QCOMPARE(o.text(), QStringLiteral("caffè"));
    }

    void trustedServerRepliesAndGetsEncodedBody() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setReply(QStringLiteral("/servizi/eco.asp"), "Risposta del server");
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        QList<net::State> states;
        connect(&t, &Transfer::stateChanged, this, [&](net::State s) { states << s; });
        const Outcome o = t.postForm(url(server, QStringLiteral("/servizi/eco.asp")),
                                     {{QStringLiteral("email"), QStringLiteral("a&b@c.it")}});
        QVERIFY2(o.complete(), qPrintable(o.info));
        QCOMPARE(o.httpStatus, 200);
        QCOMPARE(o.code, 0);
        QCOMPARE(o.body, QByteArray("Risposta del server"));
        QVERIFY(o.bodySent);
        QVERIFY(!t.stillExecuting());
        QCOMPARE(states.last(), net::State::ReplyComplete);
        QCOMPARE(server.requests(), QStringList{QStringLiteral("POST /servizi/eco.asp email=a%26b%40c.it")});
    }

    void rawBodyIsSentUnchanged() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setReply(QStringLiteral("/up"), "ok");
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        const Outcome o = t.post(url(server, QStringLiteral("/up")), "#A#12 & =#", "text/plain");
        QVERIFY(o.complete());
        QCOMPARE(server.requests().value(0), QStringLiteral("POST /up #A#12 & =#"));
    }

    void httpErrorStatusIsACompleteReply() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setReply(QStringLiteral("/x"), "<HTML><BODY>Errore ASP</BODY></HTML>", 500);
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        const Outcome o =
            t.post(url(server, QStringLiteral("/x")), "a=1", "application/x-www-form-urlencoded");
        QVERIFY(o.complete());
        QCOMPARE(o.httpStatus, 500);
        QVERIFY(o.body.contains("<HTML>"));
    }

    void untrustedCertificateIsItsOwnFailure() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Transfer t; // system authorities only
        const Outcome o = t.post(url(server, QStringLiteral("/servizi/nreg.asp")), "a=1", "text/plain");
        QVERIFY(!o.complete());
        QCOMPARE(o.failure, Failure::Certificate);
        QCOMPARE(o.code, net::codes::InvalidCa);
        QVERIFY(!o.info.isEmpty());
        QVERIFY(server.requests().isEmpty());
    }

    void authorityAddedAfterAFailureIsUsed() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setReply(QStringLiteral("/s"), "ok");
        Transfer t;
        QCOMPARE(t.post(url(server, QStringLiteral("/s")), "a", "text/plain").failure, Failure::Certificate);
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        const Outcome o = t.post(url(server, QStringLiteral("/s")), "a", "text/plain");
        QVERIFY2(o.complete(), qPrintable(o.info));
        QCOMPARE(o.body, QByteArray("ok"));
    }

    void missingCaFileIsReported() {
        Transfer t;
        QVERIFY(!t.addCaCertificateFile(QStringLiteral("/nonexistent/CA_ROOT.DER")));
    }

    void credentialsInTheAddressAreUsed() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(QStringLiteral("utente:segreto")), qPrintable(server.errorString()));
        server.setReply(QStringLiteral("/s"), "dentro");
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        Outcome o = t.post(QUrl(QStringLiteral("https://utente:segreto@127.0.0.1:%1/s").arg(server.port())),
                           "a=1", "text/plain");
        QVERIFY2(o.complete(), qPrintable(o.info));
        QCOMPARE(o.body, QByteArray("dentro"));
        Transfer anonymous; // own connection manager: no cached credentials
        QVERIFY(anonymous.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        o = anonymous.post(url(server, QStringLiteral("/s")), "a=1", "text/plain");
        QVERIFY(o.complete());
        QCOMPARE(o.httpStatus, 401);
    }

    void silentServerTimesOut() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setSilent(QStringLiteral("/muto"));
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        testsupport::silenzioDopoConnessione(t, SilenceMs);
        const testsupport::GuardiaAttesa guard(t);
        const Outcome o = t.post(url(server, QStringLiteral("/muto")), "a=1", "text/plain");
        QVERIFY2(!guard.scattata(), "the inactivity limit never ended the wait");
        QVERIFY(!o.complete());
        QCOMPARE(o.failure, Failure::TimedOut);
        QCOMPARE(o.code, net::codes::Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, ServerMs);
    }

    void silentPeerWithoutHandshakeTimesOut() {
        QTcpServer mute; // accepts the connection and never speaks
        QVERIFY(mute.listen(QHostAddress::LocalHost));
        Transfer t;
        t.setTimeout(700);
        const Outcome o =
            t.post(QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(mute.serverPort())), "a", "text/plain");
        QCOMPARE(o.failure, Failure::TimedOut);
    }

    void cancelStopsTheWait() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setSilent(QStringLiteral("/muto"));
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        bool secondRefused = false;
        QTimer::singleShot(300, &t, [&] {
            // a second request while one runs is refused at once
            secondRefused = !t.post(url(server, QStringLiteral("/muto")), "b", "text/plain").complete();
            t.cancel();
        });
        const Outcome o = t.post(url(server, QStringLiteral("/muto")), "a=1", "text/plain");
        QCOMPARE(o.failure, Failure::Cancelled);
        QCOMPARE(o.code, net::codes::Cancelled);
        QVERIFY(secondRefused);
        QVERIFY(!t.stillExecuting());
    }

    // The outcome keeps whether the whole body went out. A server that reads the request and stays
    // silent has all of it, however far the body exceeds the connection's buffers; one that stops
    // reading part way through such a body has not. Silence ends the wait, or (16 MB read whole: a
    // pause of the server reading it is no silence) the row itself once the server has all of it.
    void bodySentIsKept_data() {
        QTest::addColumn<bool>("stalls");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("failure"); // how the wait ends
        QTest::newRow("read whole, then silent") << false << 3 << true << int(Failure::TimedOut);
        QTest::newRow("read whole, 16 MB, then silent")
            << false << 16 * 1024 * 1024 << true << int(Failure::Cancelled);
        QTest::newRow("stops reading a 16 MB body")
            << true << 16 * 1024 * 1024 << false << int(Failure::TimedOut);
    }
    void bodySentIsKept() {
        QFETCH(bool, stalls);
        QFETCH(int, size);
        QFETCH(bool, sent);
        QFETCH(int, failure);
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        if (stalls)
            server.setStalled(QStringLiteral("/muto"));
        else
            server.setSilent(QStringLiteral("/muto"));
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        QTimer recorded; // the server records a request it reads only once it has all of its body
        std::optional<testsupport::GuardiaAttesa> guard;
        if (failure == int(Failure::Cancelled)) {
            // A guard only: after the last of the body is written the server still reads what the
            // connection holds, then records it.
            t.setTimeout(2 * ServerMs);
            recorded.setInterval(20);
            connect(&recorded, &QTimer::timeout, &t, [&] {
                if (!server.anyRequest())
                    return;
                recorded.stop();
                // Queued: what the transfer has reported by now, the whole body written with it,
                // is handled first.
                QMetaObject::invokeMethod(&t, &Transfer::cancel, Qt::QueuedConnection);
            });
            recorded.start();
        } else {
            testsupport::silenzioDopoConnessione(t, SilenceMs);
            guard.emplace(t);
        }
        const Outcome o = t.post(url(server, QStringLiteral("/muto")), QByteArray(size, 'x'), "text/plain");
        QVERIFY2(!guard || !guard->scattata(), "the inactivity limit never ended the wait");
        QCOMPARE(int(o.failure), failure);
        QCOMPARE(o.bodySent, sent);
        // The request reached the server either way; it may still be reading what was written.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, ServerMs);
    }

    // Every byte re-arms the inactivity limit: a server that trickles is stopped by the overall
    // deadline, or at once by cancel().
    void tricklingServerIsStopped_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("deadline") << false;
        QTest::newRow("cancel") << true;
    }
    void tricklingServerIsStopped() {
        QFETCH(bool, cancel);
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setTrickle(QStringLiteral("/goccia"), 40);
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        // The server's steps keep a limit from firing that many times any pause a loaded machine
        // gives it, until the deadline after it; the cancel comes from the row, the limits guard.
        t.setTimeout(ServerMs);
        t.setDeadline(cancel ? 2 * ServerMs : ServerMs + 15000);
        bool stoppedAtOnce = false;
        connect(&t, &Transfer::stateChanged, this, [&](net::State s) {
            if (s == net::State::ReceivingResponse && cancel)
                QTimer::singleShot(500, &t, [&] {
                    t.cancel();
                    stoppedAtOnce = !t.stillExecuting(); // over when cancel() returns
                });
        });
        QElapsedTimer clock;
        clock.start();
        const Outcome o = t.post(url(server, QStringLiteral("/goccia")), "a=1", "text/plain");
        QCOMPARE(o.failure, cancel ? Failure::Cancelled : Failure::TimedOut);
        if (cancel) {
            QVERIFY(stoppedAtOnce);
        } else {
            QVERIFY2(o.info.contains(QStringLiteral("entro 75 secondi")), qPrintable(o.info));
            QVERIFY(clock.elapsed() > t.timeout()); // the bytes kept the inactivity limit from firing
        }
        QVERIFY(!t.stillExecuting());
    }

    // A reply over the limit is dropped as it comes, with a message that says so.
    void oversizedReplyIsDropped() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setReply(QStringLiteral("/grande"), QByteArray(3 * 1024 * 1024, '#'));
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        QCOMPARE(t.maxReplyBytes(), Transfer::DefaultMaxReplyBytes);
        t.setMaxReplyBytes(1024 * 1024);
        const Outcome o = t.post(url(server, QStringLiteral("/grande")), "a=1", "text/plain");
        QVERIFY(!o.complete());
        QCOMPARE(o.failure, Failure::TooLarge);
        QVERIFY(o.body.isEmpty());
        QVERIFY2(o.info.contains(QStringLiteral("supera il limite di 1 MB")), qPrintable(o.info));
        t.setMaxReplyBytes(4 * 1024 * 1024);
        QVERIFY(t.post(url(server, QStringLiteral("/grande")), "a=1", "text/plain").complete());
    }

    // A redirect to plain HTTP, or one that goes round in a loop, never gives a reply.
    void unsafeRedirectsAreRefused_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("downgrade to http") << QStringLiteral("http://127.0.0.1:%1/altrove");
        QTest::newRow("loop") << QStringLiteral("https://127.0.0.1:%1/giro");
    }
    void unsafeRedirectsAreRefused() {
        QFETCH(QString, target);
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setRedirect(QStringLiteral("/giro"), target.arg(server.port()));
        server.setReply(QStringLiteral("/altrove"), "dati da non accettare");
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        t.setTimeout(ServerMs);
        const Outcome o = t.post(url(server, QStringLiteral("/giro")), "a=1", "text/plain");
        QVERIFY(!o.body.contains("dati da non accettare"));
        QVERIFY2(!o.complete() || o.httpStatus == 302, qPrintable(QString::number(o.httpStatus)));
        // an Italian text that says what happened, never an empty reply
        QCOMPARE(o.failure, Failure::Redirect);
        QVERIFY2(o.info.contains(QStringLiteral("127.0.0.1:%1").arg(server.port())), qPrintable(o.info));
    }

    // A reply that stops before its announced end is never data: an error that keeps what arrived.
    void cutReplyIsAnError() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QByteArray part("OPERATORIats.TXT\r\n#D#,#1234#,#Ditta");
        server.setCut(QStringLiteral("/pacchetto"), part, 100000);
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        t.setTimeout(ServerMs);
        const Outcome o = t.post(url(server, QStringLiteral("/pacchetto")), "a=1", "text/plain");
        QVERIFY(!o.complete());
        QCOMPARE(o.state, net::State::Error);
        QCOMPARE(o.failure, Failure::Incomplete);
        QCOMPARE(o.body, part);
        QVERIFY2(o.info.contains(QStringLiteral("si è interrotta prima della fine")), qPrintable(o.info));
        QVERIFY2(o.info.contains(QStringLiteral("127.0.0.1:%1").arg(server.port())), qPrintable(o.info));
    }

    // A reply says whether it declared its end: a body that ends with the connection may be cut,
    // whether the connection closed properly or was reset.
    void undeclaredLengthIsReported_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("dichiarata");
        QTest::newRow("Content-Length") << QStringLiteral("normale") << true;
        QTest::newRow("no length, closed") << QStringLiteral("chiude") << false;
        QTest::newRow("no length, reset") << QStringLiteral("reset") << false;
    }
    void undeclaredLengthIsReported() {
        QFETCH(QString, modo);
        QFETCH(bool, dichiarata);
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QByteArray body("Risposta senza lunghezza");
        if (modo == QStringLiteral("normale"))
            server.setReply(QStringLiteral("/r"), body);
        else
            server.setUnframed(QStringLiteral("/r"), body, modo == QStringLiteral("reset"));
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        t.setTimeout(ServerMs);
        const Outcome o = t.post(url(server, QStringLiteral("/r")), "a=1", "text/plain");
        QCOMPARE(o.body, body);
        QCOMPARE(o.lengthDeclared, dichiarata);
        if (o.complete())
            QCOMPARE(o.httpStatus, 200);
        else
            QCOMPARE(o.failure, Failure::Incomplete);
    }

    // The judgement of a reply from its status, headers and length, without a network.
    void judgeReply_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("headers"); // "Name: value" lines
        QTest::addColumn<qint64>("bodySize");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("declared");
        QTest::addColumn<bool>("shortBody");
        QTest::addColumn<bool>("success");
        QTest::newRow("length met") << 200 << QByteArray("Content-Length: 10") << qint64(10) << true << true
                                    << false << true;
        QTest::newRow("length short")
            << 200 << QByteArray("Content-Length: 10") << qint64(4) << false << true << true << true;
        QTest::newRow("no length") << 200 << QByteArray() << qint64(4) << true << false << false << true;
        QTest::newRow("chunked") << 200 << QByteArray("Transfer-Encoding: chunked") << qint64(4) << true
                                 << true << false << true;
        QTest::newRow("chunked overrides a length")
            << 200 << QByteArray("Content-Length: 99\nTransfer-Encoding: gzip, Chunked") << qint64(4) << true
            << true << false << true;
        QTest::newRow("chunked not last") << 200 << QByteArray("Transfer-Encoding: chunked, gzip")
                                          << qint64(4) << true << false << false << true;
        QTest::newRow("equal lengths listed")
            << 200 << QByteArray("Content-Length: 4, 4") << qint64(4) << true << true << false << true;
        QTest::newRow("two lengths differ") << 200 << QByteArray("Content-Length: 4\ncontent-length: 9")
                                            << qint64(4) << true << false << false << true;
        QTest::newRow("length not a number")
            << 200 << QByteArray("Content-Length: 1e3") << qint64(4) << true << false << false << true;
        QTest::newRow("negative length")
            << 200 << QByteArray("Content-Length: -1") << qint64(4) << true << false << false << true;
        QTest::newRow("length too long") << 200 << QByteArray("Content-Length: 9999999999999999999999")
                                         << qint64(4) << true << false << false << true;
        QTest::newRow("packed, measured before unpacking")
            << 200 << QByteArray("Content-Length: 10\nContent-Encoding: gzip") << qint64(4) << true << true
            << false << true;
        // The fields of one name are one list.
        QTest::newRow("chunked before an empty item or field")
            << 200 << QByteArray("Content-Length: 99\nTransfer-Encoding: chunked, \nTransfer-Encoding: ")
            << qint64(4) << true << true << false << true;
        QTest::newRow("packed in an earlier field")
            << 200 << QByteArray("Content-Length: 10\nContent-Encoding: gzip\nContent-Encoding: identity")
            << qint64(4) << true << true << false << true;
        QTest::newRow("identity listed twice is not packed")
            << 200 << QByteArray("Content-Length: 10\nContent-Encoding: identity, identity") << qint64(4)
            << false << true << true << true;
        QTest::newRow("503") << 503 << QByteArray("Content-Length: 0") << qint64(0) << true << true << false
                             << false;
        QTest::newRow("199") << 199 << QByteArray() << qint64(0) << true << false << false << false;
        QTest::newRow("no status line") << 0 << QByteArray() << qint64(0) << false << false << false << false;
    }
    void judgeReply() {
        QFETCH(int, status);
        QFETCH(QByteArray, headers);
        QFETCH(qint64, bodySize);
        net::ReplyFacts f;
        f.statusValid = status != 0;
        f.status = status;
        f.bodySize = bodySize;
        for (const QByteArray& line : headers.split('\n'))
            if (const qsizetype colon = line.indexOf(':'); colon > 0)
                f.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        const net::ReplyJudgement j = net::judgeReply(f);
        QTEST(j.whole, "whole");
        QTEST(j.lengthDeclared(), "declared");
        QTEST(j.shortBody, "shortBody");
        QTEST(j.success, "success");
        f.stopped = true;
        QVERIFY(!net::judgeReply(f).whole);
        f.stopped = false;
        f.layerError = true;
        QVERIFY(!net::judgeReply(f).whole);
    }

    // A server that takes the request and closes without a word gets it once: the network layer's
    // own second try is refused.
    void closedWithoutReplyPostsOnce() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setClosing(QStringLiteral("/chiuso"));
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        t.setTimeout(ServerMs);
        const Outcome o = t.post(url(server, QStringLiteral("/chiuso")), "corpo=1", "text/plain");
        QVERIFY(!o.complete());
        QCOMPARE(o.failure, Failure::NoReply);
        QVERIFY2(o.info.contains(QStringLiteral("senza rispondere")), qPrintable(o.info));
        QCOMPARE(server.requests(), QStringList{QStringLiteral("POST /chiuso corpo=1")});
    }

    // A server that closes without a reply had the whole request only when the body went out
    // whole: one that went away part way through a body larger than the connection's buffers,
    // with the TLS close or a reset, is not said to have received it.
    void closedConnectionSaysWhetherTheRequestArrived_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("sent");
        QTest::newRow("64 KB of 16 MB read, then closed")
            << QStringLiteral("chiude") << 16 * 1024 * 1024 << false;
        QTest::newRow("64 KB of 16 MB read, then reset")
            << QStringLiteral("reset") << 16 * 1024 * 1024 << false;
        QTest::newRow("16 MB read whole, then closed")
            << QStringLiteral("intero") << 16 * 1024 * 1024 << true;
        QTest::newRow("no body, closed") << QStringLiteral("intero") << 0 << false;
    }
    void closedConnectionSaysWhetherTheRequestArrived() {
        QFETCH(QString, modo);
        QFETCH(int, size);
        QFETCH(bool, sent);
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        if (modo == QStringLiteral("intero"))
            server.setClosing(QStringLiteral("/via"));
        else
            server.setDropping(QStringLiteral("/via"), modo == QStringLiteral("reset"));
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        t.setTimeout(120000); // a guard only: the server's close ends the request
        const Outcome o = t.post(url(server, QStringLiteral("/via")), QByteArray(size, 'x'), "text/plain");
        QCOMPARE(o.failure, Failure::NoReply);
        QCOMPARE(o.code, net::codes::ConnectionReset);
        QCOMPARE(o.bodySent, sent);
        const QString arrived = QStringLiteral("il server 127.0.0.1:%1 ha chiuso la connessione dopo aver "
                                               "ricevuto la richiesta, senza rispondere")
                                    .arg(server.port());
        const QString cut =
            QStringLiteral("il server 127.0.0.1:%1 ha chiuso la connessione prima di ricevere "
                           "l'intera richiesta, senza rispondere")
                .arg(server.port());
        QCOMPARE(o.info, modo == QStringLiteral("intero") ? arrived : cut);
        QVERIFY(o.advice.isEmpty());
        // Logged before the server went away. A body never goes out twice; an empty request the
        // network layer may repeat on a new connection.
        if (size > 0)
            QCOMPARE(server.requests().size(), 1);
        else
            QVERIFY(!server.requests().isEmpty());
    }

    // The credentials of the address go with the first request; a challenge is still answered once.
    void credentialsGoFirstAndAnswerAChallenge_data() {
        QTest::addColumn<bool>("challenge");
        QTest::addColumn<int>("requests");
        QTest::newRow("taken at once") << false << 1;
        QTest::newRow("challenged") << true << 2;
    }
    void credentialsGoFirstAndAnswerAChallenge() {
        QFETCH(bool, challenge);
        QFETCH(int, requests);
        testsupport::StandInServer server;
        QVERIFY2(server.start(QStringLiteral("utente:segreto")), qPrintable(server.errorString()));
        server.setReply(QStringLiteral("/s"), "dentro");
        if (challenge)
            server.setChallenge(QStringLiteral("/s"));
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        t.setTimeout(ServerMs);
        const QUrl u(QStringLiteral("https://utente:segreto@127.0.0.1:%1/s").arg(server.port()));
        for (int round = 0; round < 2; ++round) { // the second request finds nothing remembered
            const Outcome o = t.post(u, "a=1", "text/plain");
            QVERIFY2(o.complete(), qPrintable(o.info));
            QCOMPARE(o.httpStatus, 200);
            QCOMPARE(o.body, QByteArray("dentro"));
            QCOMPARE(server.requests().size(), requests + round);
        }
    }

    // Each fault of the certificate has its own failure and an Italian text naming the host.
    void certificateFaults_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        using C = testsupport::StandInServer::Certificate;
        QTest::newRow("expired") << int(C::Expired) << int(Failure::CertificateExpired)
                                 << net::codes::CertDateInvalid << QStringLiteral("è scaduto");
        QTest::newRow("other name") << int(C::OtherName) << int(Failure::CertificateName)
                                    << net::codes::CertNameInvalid << QStringLiteral("a un altro nome");
        QTest::newRow("unknown authority")
            << int(C::UnknownAuthority) << int(Failure::Certificate) << net::codes::InvalidCa
            << QStringLiteral("autorità di certificazione non riconosciuta");
    }
    void certificateFaults() {
        QFETCH(int, kind);
        QFETCH(int, failure);
        QFETCH(int, code);
        QFETCH(QString, words);
        testsupport::StandInServer server;
        QVERIFY2(server.start({}, testsupport::StandInServer::Certificate(kind)),
                 qPrintable(server.errorString()));
        server.setReply(QStringLiteral("/s"), "ok");
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        t.setTimeout(ServerMs);
        const Outcome o = t.post(url(server, QStringLiteral("/s")), "a=1", "text/plain");
        QVERIFY(!o.complete());
        QCOMPARE(int(o.failure), failure);
        QCOMPARE(o.code, code);
        QVERIFY2(o.info.contains(words), qPrintable(o.info));
        QVERIFY2(o.info.contains(QStringLiteral("127.0.0.1:%1").arg(server.port())), qPrintable(o.info));
        QVERIFY2(!o.info.contains(QStringLiteral("certificate")), qPrintable(o.info)); // not Qt's words
        QVERIFY(!o.detail.isEmpty());
        QVERIFY(server.requests().isEmpty());
    }

    void refusedConnection() {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        Transfer t;
        const Outcome o = t.post(QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(port)), "a", "text/plain");
        QCOMPARE(o.failure, Failure::ConnectionRefused);
        QCOMPARE(o.code, net::codes::CannotConnect);
    }

    // The stand-in ends with the test that started it, and with nothing else. A hang-up, which the
    // kernel sends a stopped stand-in when the job running the tests is left behind, leaves it
    // answering: the rows would otherwise see their connection closed whenever that happens.
    void standInOutlivesAHangUp() {
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.setReply(QStringLiteral("/s"), "ok");
        QCOMPARE(::kill(pid_t(server.pid()), SIGHUP), 0);
        Transfer t;
        QVERIFY(t.addCaCertificateFile(testsupport::StandInServer::caDerFile()));
        t.setTimeout(ServerMs);
        const Outcome o = t.post(url(server, QStringLiteral("/s")), "a=1", "text/plain");
        QVERIFY2(o.complete(), qPrintable(o.info));
        QCOMPARE(o.body, QByteArray("ok"));
    }

    // A test process that dies, as the test framework's watchdog makes it abort, runs no destructor:
    // its stand-in ends all the same, and stops listening.
    void standInEndsWithItsTest() {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QD_STANDIN_DEL_FIGLIO"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("TestNet"), QStringLiteral("standInOfAKilledTest")});
        QByteArray out;
        qsizetype at = -1;
        while ((at = out.indexOf("STANDIN ")) < 0 || out.indexOf('\n', at) < 0) {
            if (!child.waitForReadyRead(2 * ServerMs))
                QFAIL(
                    qPrintable(QStringLiteral("the child told no stand-in: ") + QString::fromLocal8Bit(out)));
            out += child.readAllStandardOutput();
        }
        const QList<QByteArray> told = out.mid(at, out.indexOf('\n', at) - at).split(' ');
        const pid_t pid = pid_t(told.value(1).toLongLong());
        const quint16 port = quint16(told.value(2).toUInt());
        QVERIFY(pid > 0 && port > 0);
        const auto listening = [port] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            return s.waitForConnected(ServerMs);
        };
        QVERIFY(listening());
        child.kill();
        QVERIFY(child.waitForFinished(ServerMs));
        const QDeadlineTimer deadline(ServerMs);
        bool still = listening();
        while (still && !deadline.hasExpired()) {
            QTest::qWait(100);
            still = listening();
        }
        if (still)
            ::kill(pid, SIGKILL); // alive and listening: no other process has its number
        QVERIFY2(!still, "the stand-in outlived the test process that started it");
    }

    // Run by standInEndsWithItsTest, in a child of this executable that it kills: starts a stand-in
    // and tells its process and port.
    void standInOfAKilledTest() {
        if (qEnvironmentVariable("QD_STANDIN_DEL_FIGLIO") != QStringLiteral("1"))
            QSKIP("run by standInEndsWithItsTest");
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        std::printf("STANDIN %lld %u\n", static_cast<long long>(server.pid()), unsigned(server.port()));
        std::fflush(stdout);
        QTest::qWait(2 * ServerMs); // killed long before
        QFAIL("not killed");
    }
};

QD_TEST(TestNet)
#include "tst_net.moc"
