/*
 * Serves HTTPS on the loopback interface for tests, answering form POSTs from files under a data
 * directory or from built-in services. onReadyRead gathers each socket's bytes until the headers
 * and the declared body are in, then handle picks the reply; marker files beside the requested
 * path (.stall, .drop, .challenge, .close, .redirect, .hang, .trickle, .cut, .nolength, .status)
 * make it misbehave in set ways. send writes one whole response and closes, so each connection
 * carries one request. State kept across requests lives only in files: the number counter,
 * received uploads, the support log and richieste.log.
 */
#include "StandInServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <sys/socket.h>

StandInServer::StandInServer(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options)) {}

// Loads the PEM chain and key, trying RSA and then EC for the key, and sets m_error and returns
// false before listening when either is unusable. Peer verification is off, so clients need no
// certificate.
bool StandInServer::start() {
    QFile certFile(m_options.certFile);
    QFile keyFile(m_options.keyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("certificate or key file not readable");
        return false;
    }
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    const QByteArray keyData = keyFile.readAll();
    QSslKey key(keyData, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyData, QSsl::Ec, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        m_error = QStringLiteral("certificate or key not valid");
        return false;
    }
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificateChain(chain);
    conf.setPrivateKey(key);
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(conf);
    // A client that never completes the handshake is dropped, but not one that a loaded machine
    // (the tests') keeps from running for a while.
    m_server.setHandshakeTimeout(60000);

    // Each accepted socket gets an empty buffer in m_pending; onReadyRead ignores sockets not in
    // it, and the disconnected handler removes the entry before the socket is deleted later.
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (m_server.hasPendingConnections()) {
            auto* socket = qobject_cast<QSslSocket*>(m_server.nextPendingConnection());
            if (!socket)
                continue;
            m_pending.insert(socket, {});
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QSslSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
            // Bytes that came in before readyRead was connected would wait for a further signal,
            // so they are read at once.
            if (socket->bytesAvailable() > 0)
                onReadyRead(socket);
        }
    });
    // Only the loopback interface: the stand-in is never reachable from outside.
    if (!m_server.listen(QHostAddress::LocalHost, m_options.port)) {
        m_error = m_server.errorString();
        return false;
    }
    return true;
}

// When listening on port 0, this is the port the system chose.
quint16 StandInServer::port() const {
    return m_server.serverPort();
}

// Called on every readyRead; returns early, keeping the buffer, until a blank line ends the
// headers and Content-Length body bytes follow. Example: headers ending at offset 120 with
// Content-Length 30 need a buffer of 154 bytes (120 + 4 + 30).
void StandInServer::onReadyRead(QSslSocket* socket) {
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    it->buffer += socket->readAll();
    const qsizetype headerEnd = it->buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    // Splitting on \n leaves a \r on each line; trimmed() drops it from the request line, header
    // names and values.
    const QList<QByteArray> lines = it->buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    QHash<QByteArray, QByteArray> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // colon > 0 skips lines with no name; a repeated header replaces the earlier one.
        if (colon > 0)
            headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    QByteArray path = requestLine.value(1);
    const qsizetype query = path.indexOf('?');
    if (query >= 0)
        path.truncate(query);
    // The marker path is the data directory plus the decoded path, so a request for /servizi/x.asp
    // stalls when dataDir/servizi/x.asp.stall exists.
    if (QFileInfo::exists(QDir::cleanPath(QDir(m_options.dataDir).absolutePath() + QLatin1Char('/') +
                                          QUrl::fromPercentEncoding(path)) +
                          QStringLiteral(".stall"))) {
        // Reads no more and never answers: once the buffers on both sides are full, the client's
        // writes stop with the rest of its body unsent.
        log(requestLine.value(0), path, "(corpo non letto)");
        it->buffer.clear();
        disconnect(socket, &QSslSocket::readyRead, this, nullptr);
        // With readyRead disconnected nothing drains the socket, and a 64 KiB buffer caps what Qt
        // takes from the kernel, so unread bytes back up to the client.
        socket->setReadBufferSize(64 * 1024);
        return;
    }
    // No Content-Length, or one that does not parse, counts as an empty body.
    const qsizetype length = headers.value("content-length", "0").toLongLong();
    if (QFile drop(QDir::cleanPath(QDir(m_options.dataDir).absolutePath() + QLatin1Char('/') +
                                   QUrl::fromPercentEncoding(path)) +
                   QStringLiteral(".drop"));
        drop.open(QIODevice::ReadOnly)) {
        // Goes away once the start of the body is in, before the rest of it has been read.
        constexpr qsizetype Start = 64 * 1024;
        // Waits for the headers plus the first 64 KiB of body, or the whole body if shorter: with
        // Content-Length 200000 that is headerEnd + 4 + 65536 bytes.
        if (it->buffer.size() < headerEnd + 4 + std::min(length, Start))
            return;
        log(requestLine.value(0), path, "(corpo letto in parte)");
        it->buffer.clear();
        disconnect(socket, &QSslSocket::readyRead, this, nullptr);
        // A .drop file holding "reset" ends the connection with a reset (zero linger, then abort);
        // any other content ends it with an orderly close.
        if (drop.readAll().trimmed() == "reset") {
            const linger l{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
            socket->abort();
        } else {
            socket->disconnectFromHost();
        }
        return;
    }
    if (it->buffer.size() < headerEnd + 4 + length)
        return;
    const QByteArray body = it->buffer.mid(headerEnd + 4, length);
    // Anything after the declared body is dropped with the buffer, since each connection answers a
    // single request.
    it->buffer.clear();
    handle(socket, requestLine.value(0), path, headers, body);
}

namespace {

// The company service: the operators of data/aziende/operatori.txt that the request names, singly
// ("g", "c") or as ranges ("grda", "da", "a"), with their components of data/aziende/componenti.txt,
// as a download bundle. A request that names nothing gets an "ERRORE" reply.
QByteArray companyBundle(const QString& dataDir, const QByteArray& body) {
    // Keys are read in order, so each "c" takes the "g" seen before it and each "a" the latest
    // "grda" and "da": g=X&c=5&c=7 asks for X 5 and X 7, grda=Y&da=10&a=20 for Y 10 to 20
    // inclusive.
    const QUrlQuery fields(QString::fromLatin1(body));
    struct Range {
        QString group;
        qint64 from, to;
    };
    QList<Range> wanted;
    QString g, grda, da;
    for (const auto& [key, value] : fields.queryItems(QUrl::FullyDecoded)) {
        if (key == QStringLiteral("g"))
            g = value;
        else if (key == QStringLiteral("c"))
            wanted.append({g, value.trimmed().toLongLong(), value.trimmed().toLongLong()});
        else if (key == QStringLiteral("grda"))
            grda = value;
        else if (key == QStringLiteral("da"))
            da = value;
        else if (key == QStringLiteral("a"))
            wanted.append({grda, da.trimmed().toLongLong(), value.trimmed().toLongLong()});
    }
    if (wanted.isEmpty())
        return "ERRORE: nessun operatore richiesto";
    // A line is split on '#': field 1, trimmed, is the group and field 3 the number; a line with
    // fewer fields gets an empty group or 0.
    const auto key = [](const QByteArray& line) {
        const QList<QByteArray> parts = line.split('#');
        return std::pair{QString::fromLatin1(parts.value(1)).trimmed(),
                         parts.value(3).trimmed().toLongLong()};
    };
    const auto requested = [&](const QByteArray& line) {
        // Not a structured binding: clang 14 does not capture those in a lambda.
        const auto k = key(line);
        return std::any_of(wanted.begin(), wanted.end(), [&](const Range& r) {
            return r.group == k.first && k.second >= r.from && k.second <= r.to;
        });
    };
    // A missing file gives no lines; blank lines are skipped and kept lines trimmed, which also
    // removes a trailing \r.
    const auto lines = [&](const QString& name) {
        QFile f(dataDir + QStringLiteral("/aziende/") + name);
        QList<QByteArray> out;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n'))
                if (!l.trimmed().isEmpty())
                    out.append(l.trimmed());
        return out;
    };
    // Two sections, operators then components, each headed by a file name and closed by EOF with
    // CRLF line ends; lines keep file order and pass the same ranges.
    QByteArray reply = "OPERATORIats.TXT\r\n";
    for (const QByteArray& l : lines(QStringLiteral("operatori.txt")))
        if (requested(l))
            reply += l + "\r\n";
    reply += "EOF\r\nCOMPONENTIats.TXT\r\n";
    for (const QByteArray& l : lines(QStringLiteral("componenti.txt")))
        if (requested(l))
            reply += l + "\r\n";
    return reply + "EOF\r\n";
}

} // namespace

// Decides in a fixed order: containment in the data directory, one-shot challenge, global
// credentials, upload credentials, the .close and .redirect markers, the POST check, then the
// remaining markers, a real file, and the built-in services by path. Markers before the POST check
// apply to any method.
void StandInServer::handle(QSslSocket* socket, const QByteArray& method, const QByteArray& path,
                           const QHash<QByteArray, QByteArray>& headers, const QByteArray& body) {
    log(method, path, body);
    const QString root = QDir(m_options.dataDir).absolutePath();
    const QString decoded = QUrl::fromPercentEncoding(path);
    const QString file = QDir::cleanPath(root + QLatin1Char('/') + decoded);
    // cleanPath resolves .. segments, so with root /srv/data a request for /../x becomes /srv/x
    // and gets 404 before any file is touched; the bare root path gets 404 too.
    if (!file.startsWith(root + QLatin1Char('/'))) {
        send(socket, 404, "Servizio non trovato");
        return;
    }
    // Asks for the credentials once, whatever the request carried.
    if (QFile::remove(file + QStringLiteral(".challenge"))) {
        send(socket, 401, "Autorizzazione richiesta", "WWW-Authenticate: Basic realm=\"invio\"\r\n");
        return;
    }
    if (!m_options.credentials.isEmpty()) {
        // The header must match byte for byte: "Basic " plus the base64 of the credentials text.
        const QByteArray expected = "Basic " + m_options.credentials.toUtf8().toBase64();
        if (headers.value("authorization") != expected) {
            send(socket, 401, "Autorizzazione richiesta", "WWW-Authenticate: Basic realm=\"servizi\"\r\n");
            return;
        }
    }
    // The upload path, compared without case, needs the upload credentials in the same
    // authorization header.
    const bool isUpload = decoded.compare(m_options.uploadPath, Qt::CaseInsensitive) == 0;
    if (isUpload &&
        headers.value("authorization") != "Basic " + m_options.uploadCredentials.toUtf8().toBase64()) {
        send(socket, 401, "ERRORE: credenziali di accesso non valide",
             "WWW-Authenticate: Basic realm=\"invio\"\r\n");
        return;
    }
    if (QFileInfo::exists(file + QStringLiteral(".close"))) {
        socket->disconnectFromHost(); // takes the request and goes away without a word
        return;
    }
    // Location is the file's trimmed content; send gives status 302 the reason Error, as it names
    // only a few statuses.
    if (QFile redirect(file + QStringLiteral(".redirect")); redirect.open(QIODevice::ReadOnly)) {
        send(socket, 302, "Spostato", "Location: " + redirect.readAll().trimmed() + "\r\n");
        return;
    }
    if (method != "POST") {
        send(socket, 405, "Metodo non ammesso");
        return;
    }
    if (QFileInfo::exists(file + QStringLiteral(".hang")))
        return; // keeps the connection open and never answers
    if (QFile trickle(file + QStringLiteral(".trickle")); trickle.open(QIODevice::ReadOnly)) {
        // Announces a long reply and sends it one byte at a time, for ever.
        const int every = std::max(1, trickle.readAll().trimmed().toInt());
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 1000000\r\n"
                      "Connection: close\r\n\r\n");
        // Parented to the socket, the timer goes when the socket is deleted after the client
        // disconnects.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->write("#"); });
        timer->start(every);
        return;
    }
    QFile reply(file);
    // Needs both the .cut file and the reply file; the .cut content is the Content-Length
    // announced, so 5000 over a 1200-byte file leaves 3800 bytes never sent. Without both, the
    // next branch is tried.
    if (QFile cut(file + QStringLiteral(".cut"));
        cut.open(QIODevice::ReadOnly) && reply.open(QIODevice::ReadOnly)) {
        // Announces a longer reply than it sends, then closes.
        const QByteArray part = reply.readAll();
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=windows-1252\r\nContent-Length: " +
            cut.readAll().trimmed() + "\r\nConnection: close\r\n\r\n" + part);
        socket->disconnectFromHost();
        return;
    }
    if (QFile unframed(file + QStringLiteral(".nolength"));
        unframed.open(QIODevice::ReadOnly) && reply.open(QIODevice::ReadOnly)) {
        // No Content-Length and no chunks: the reply ends where the connection does.
        const bool reset = unframed.readAll().trimmed() == "reset";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=windows-1252\r\n"
                      "Connection: close\r\n\r\n" +
                      reply.readAll());
        if (!reset) {
            socket->disconnectFromHost();
            return;
        }
        // Once the bytes are out, the connection is dropped without the TLS close: a linger of
        // zero makes the kernel end it with a reset.
        QTimer::singleShot(300, socket, [socket] {
            const linger l{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
            socket->abort();
        });
        return;
    }
    // A plain file at the path is the reply body; a .status file beside it sets the status, and
    // content that is not a number (toInt gives 0) falls back to 200.
    if (QFileInfo(file).isFile() && reply.open(QIODevice::ReadOnly)) {
        int status = 200;
        QFile statusFile(file + QStringLiteral(".status"));
        if (statusFile.open(QIODevice::ReadOnly))
            status = statusFile.readAll().trimmed().toInt();
        send(socket, status ? status : 200, reply.readAll());
        return;
    }
    // Built-in services answer only when no file exists at their path, and each compares the path
    // without case.
    if (isUpload) {
        send(socket, 200, upload(body));
        return;
    }
    if (decoded.compare(m_options.versionPath, Qt::CaseInsensitive) == 0) {
        send(socket, 200, version(body));
        return;
    }
    if (decoded.compare(m_options.supportPath, Qt::CaseInsensitive) == 0) {
        send(socket, 200, support(body));
        return;
    }
    if (decoded.compare(m_options.nregPath, Qt::CaseInsensitive) == 0) {
        int status = 200;
        const QByteArray number = newNumber(body, status);
        send(socket, status, number);
        return;
    }
    if (decoded.compare(QStringLiteral("/servizi/aziende.asp"), Qt::CaseInsensitive) == 0) {
        send(socket, 200, companyBundle(m_options.dataDir, body));
        return;
    }
    send(socket, 404, "<html><body><h1>404 Servizio non trovato</h1></body></html>");
}

// Hands out sequential numbers kept in nreg.contatore: a missing or unparsable counter starts at
// 1000, so the first number given is 1001. Bad parameters get an ERRORE text with status 200; a
// counter that cannot be written gets 500.
QByteArray StandInServer::newNumber(const QByteArray& body, int& status) {
    QUrlQuery fields(QString::fromLatin1(body));
    auto field = [&](const char* name) {
        return fields.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    };
    if (field("gruppo").isEmpty() || field("codice").isEmpty() ||
        field("applicativo") != QStringLiteral("QD58VREL")) {
        status = 200;
        return "ERRORE: parametri della richiesta non validi";
    }
    QFile counter(m_options.dataDir + QStringLiteral("/nreg.contatore"));
    qint64 last = 1000;
    if (counter.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const qint64 v = counter.readAll().trimmed().toLongLong(&ok);
        if (ok)
            last = v;
        counter.close();
    }
    ++last;
    // Truncate before writing, so the file holds only the last number given.
    if (!counter.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        status = 500;
        return "<html><body><h1>Errore interno: contatore non scrivibile</h1></body></html>";
    }
    counter.write(QByteArray::number(last));
    return QByteArray::number(last);
}

namespace {

// The fields of a form body; values decoded from their Windows-1252 bytes (Latin-1 stands in for it
// here: the stand-in only logs them).
QHash<QString, QString> formFields(const QByteArray& body) {
    // Splits on '&' and then on the first '='; '+' becomes a space before percent-decoding, so
    // a%2B+b yields "a+ b". A pair without '=' gets an empty value, and a repeated name keeps the
    // last.
    QHash<QString, QString> out;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        out.insert(QString::fromLatin1(QByteArray::fromPercentEncoding(name)),
                   QString::fromLatin1(QByteArray::fromPercentEncoding(value)));
    }
    return out;
}

} // namespace

// Answers the configured versionReply only for applicativo QD58VREL and anno 2019; any other
// values get an ERRORE text, still with status 200.
QByteArray StandInServer::version(const QByteArray& body) {
    const QHash<QString, QString> f = formFields(body);
    if (f.value(QStringLiteral("applicativo")) != QStringLiteral("QD58VREL") ||
        f.value(QStringLiteral("anno")) != QStringLiteral("2019"))
        return "ERRORE: applicativo o anno non riconosciuti";
    return m_options.versionReply;
}

// The body's first line is the file name and the rest the content, saved as
// dataDir/ricevuti/<name> over any same-named file. The name must match the pattern, as
// QD58VREL_12.A01 or DEBUG_QD58VREL_3.b9 do; the content must end in \n and hold no \r.
QByteArray StandInServer::upload(const QByteArray& body) {
    const qsizetype lf = body.indexOf('\n');
    // Clamping at 0 keeps left() from taking the whole body when there is no newline; that case is
    // then refused just below.
    const QString name = QString::fromLatin1(body.left(std::max<qsizetype>(lf, 0)));
    static const QRegularExpression pattern(QStringLiteral("^(DEBUG_)?QD58VREL_[0-9]+\\.[A-Za-z][0-9]+$"));
    if (lf < 0 || !pattern.match(name).hasMatch())
        return "ERRORE: nome del file di trasmissione non valido";
    if (!body.endsWith('\n') || body.contains('\r'))
        return "ERRORE: contenuto del file di trasmissione non valido";
    QDir(m_options.dataDir).mkpath(QStringLiteral("ricevuti"));
    QFile out(m_options.dataDir + QStringLiteral("/ricevuti/") + name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return "<html><body><h1>Errore interno: archivio non scrivibile</h1></body></html>";
    out.write(body.mid(lf + 1));
    return "Trasmissione completata con successo";
}

// Requires ap equal to QD58VREL and non-empty fr, tel, rif and prb; appends each listed field,
// empty when absent, as a name=value line to assistenza.log, closed by "--". A log that cannot
// open still gets the success reply.
QByteArray StandInServer::support(const QByteArray& body) {
    const QHash<QString, QString> f = formFields(body);
    if (f.value(QStringLiteral("ap")) != QStringLiteral("QD58VREL") ||
        f.value(QStringLiteral("fr")).isEmpty() || f.value(QStringLiteral("tel")).isEmpty() ||
        f.value(QStringLiteral("rif")).isEmpty() || f.value(QStringLiteral("prb")).isEmpty())
        return "ERRORE: richiesta di assistenza incompleta";
    QFile log(m_options.dataDir + QStringLiteral("/assistenza.log"));
    if (log.open(QIODevice::Append)) {
        for (const char* name :
             {"fr", "su", "g", "c", "d", "cp", "so", "ie", "mem", "tel", "rif", "prb", "ap"})
            log.write(QByteArray(name) + '=' + f.value(QString::fromLatin1(name)).toUtf8() + '\n');
        log.write("--\n");
    }
    // Latin-1 bytes, so the accented letter has the same byte as in the windows-1252 charset that
    // send declares.
    return QStringLiteral("Richiesta di assistenza ricevuta: sarete contattati al più presto.").toLatin1();
}

void StandInServer::log(const QByteArray& method, const QByteArray& path, const QByteArray& body) {
    QFile f(m_options.dataDir + QStringLiteral("/richieste.log"));
    // One line per request: a raw body's line ends are written as \r and \n.
    QByteArray flat = body;
    // The path is logged without its query, which onReadyRead removed.
    flat.replace('\r', "\\r").replace('\n', "\\n");
    if (f.open(QIODevice::Append))
        f.write(method + ' ' + path + ' ' + flat + '\n');
}

// Picks text/html when the body contains "<h" or "<H", otherwise windows-1252 plain text; statuses
// other than 200, 401, 404 and 503 get the reason Error. extraHeaders must end with \r\n, and
// disconnectFromHost closes only once the queued bytes are written.
void StandInServer::send(QSslSocket* socket, int status, const QByteArray& body,
                         const QByteArray& extraHeaders) {
    const bool html = body.contains("<h") || body.contains("<H");
    QByteArray reason = status == 200   ? "OK"
                        : status == 401 ? "Unauthorized"
                        : status == 404 ? "Not Found"
                        : status == 503 ? "Service Unavailable"
                                        : "Error";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    out += html ? "Content-Type: text/html\r\n" : "Content-Type: text/plain; charset=windows-1252\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += extraHeaders;
    out += "Connection: close\r\n\r\n";
    out += body;
    socket->write(out);
    socket->disconnectFromHost();
}
