/*
 * Sends one HTTP POST at a time through QNetworkAccessManager and blocks in a local event loop
 * until the reply finishes, then turns the result into an Outcome with a failure kind, a code and
 * an Italian message. post() resets the per-request flags, moves credentials from the URL into a
 * Basic header, applies the extra CAs, and wires the reply's signals to lambdas that re-arm the
 * timeout, enforce the size cap and record certificate errors. onFinished() reads those flags,
 * asks judgeReply whether the body arrived whole, picks one failure in a fixed precedence and
 * quits the loop.
 */
#include "platform/net/Transfer.h"
#include "platform/files/TextFile.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace net {

Q_LOGGING_CATEGORY(lcNet, "qd.net")

// The request body. The network layer posts a request again by itself when the connection closed
// before any reply; it rewinds the body first, and a rewind after any of it was read is refused
// unless the server asked for the body again (a challenge, a redirect), so the body never arrives
// twice on its own.
class OneShotBody final : public QIODevice {
public:
    // Opened at once and unbuffered, so pos() is exactly what the layer has read and reset() sees
    // the true position.
    explicit OneShotBody(QByteArray data, QObject* parent)
        : QIODevice(parent)
        , m_data(std::move(data)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Grants one rewind past the start; reset uses it up, so each challenge or redirect allows
    // exactly one resend.
    void allowOneRewind() { m_rewindAllowed = true; }
    // Not sequential, so the layer can ask reset() for a rewind instead of treating the body as a
    // stream.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool reset() override {
        if (pos() == 0)
            return true; // nothing went out since the last start
        if (!m_rewindAllowed)
            return false;
        m_rewindAllowed = false;
        return QIODevice::reset();
    }

protected:
    // Copies from the current position; QIODevice advances pos() by the returned count, and 0 at
    // the end means no more data.
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min<qint64>(maxSize, m_data.size() - pos());
        if (n <= 0)
            return 0;
        std::memcpy(data, m_data.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    bool m_rewindAllowed = false;
};

// Joins name=value pairs with '&', both percent-encoded, so a value "a b&c" becomes "a%20b%26c";
// no fields give an empty body.
QByteArray encodeForm(const QList<FormField>& fields) {
    QByteArray out;
    for (const FormField& f : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(f.name);
        out += '=';
        out += QUrl::toPercentEncoding(f.value);
    }
    return out;
}

// A plain substring test on the lowercased header: "text/html; charset=UTF-8" decodes as UTF-8,
// while any other charset, or none, falls back to Windows-1252.
QString Outcome::text() const {
    if (contentType.toLower().contains("charset=utf-8"))
        return QString::fromUtf8(body);
    return files::fromCp1252(body);
}

Transfer::Transfer(QNetworkAccessManager* nam, QObject* parent)
    : QObject(parent)
    , m_nam(nam) {
    // Without a shared manager the transfer makes its own, parented to itself so it is deleted
    // along with it.
    if (!m_nam) {
        m_nam = new QNetworkAccessManager(this);
        m_ownNam = true;
    }
    m_timer = new QTimer(this);
    // The inactivity timer, re-armed by touch() at each sign of progress; when it runs out it
    // aborts the reply and marks it as timed out, so onFinished can tell this abort from other
    // errors.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_timedOut = true;
            m_reply->abort();
        }
    });
    // Every byte re-arms the inactivity timer, so a trickling server needs a limit of its own.
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_deadlinePassed = true;
            m_reply->abort();
        }
    });
}

// Disconnected before the abort, so the resulting finished signal no longer reaches onFinished;
// the reply is deleted later rather than at once.
Transfer::~Transfer() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

// Tries DER first and PEM when DER yields nothing usable, so a file in either encoding works; null
// certificates are dropped, and false means none was left. The next post clears the connection
// cache when the set has changed.
bool Transfer::addCaCertificateFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    QList<QSslCertificate> certs = QSslCertificate::fromData(data, QSsl::Der);
    if (certs.isEmpty() || certs.first().isNull())
        certs = QSslCertificate::fromData(data, QSsl::Pem);
    certs.removeIf([](const QSslCertificate& c) { return c.isNull(); });
    if (certs.isEmpty())
        return false;
    m_extraCas += certs;
    return true;
}

Outcome Transfer::postForm(const QUrl& url, const QList<FormField>& fields) {
    return post(url, encodeForm(fields), QByteArrayLiteral("application/x-www-form-urlencoded"));
}

// With a timeout of 0 or less, touch never starts the timer.
void Transfer::touch() {
    if (m_timeoutMs > 0)
        m_timer->start(m_timeoutMs);
}

// Aborts only once, the first time the count passes the cap; a cap of 0 or less sets no limit.
void Transfer::checkSize(qint64 bytes) {
    if (m_reply && m_maxReplyBytes > 0 && bytes > m_maxReplyBytes && !m_tooLarge) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

Outcome Transfer::post(const QUrl& url, const QByteArray& body, const QByteArray& contentType) {
    // One request at a time: a post made while another is in flight, for instance from a slot run
    // by the nested loop, returns at once with only a message in info.
    if (m_reply) {
        Outcome busy;
        busy.info = QStringLiteral("Richiesta già in corso");
        return busy;
    }
    // Every flag that onFinished reads belongs to a single request and is cleared here.
    m_cancelled = m_timedOut = m_sslFailed = m_deadlinePassed = m_tooLarge = m_bodySent = false;
    m_hasBody = !body.isEmpty();
    m_challengeAnswered = false;
    m_certFault = CertFault::None;
    m_sslText.clear();
    m_outcome = Outcome();
    // The host is shown with its port only when the URL names one, as in "host:8443".
    m_host = url.port() > 0 ? url.host() + u':' + QString::number(url.port()) : url.host();

    // The credentials leave the address: they go in the first request's header, and the network
    // layer must ask this transfer before it answers a challenge with them.
    m_user = url.userName(QUrl::FullyDecoded);
    m_password = url.password(QUrl::FullyDecoded);
    QNetworkRequest request(url.adjusted(QUrl::RemoveUserInfo));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // HTTP/2 is turned off and the cache bypassed, so every post goes to the server over HTTP/1.1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The layer reads the body straight from OneShotBody, whose reset decides whether it may be
    // resent.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    if (!m_user.isEmpty()) {
        // Sent up front, so a server that expects Basic credentials gets them without first
        // issuing a challenge.
        request.setRawHeader("Authorization", "Basic " + (m_user + u':' + m_password).toUtf8().toBase64());
        // Credentials remembered from an earlier request would answer a challenge behind our back.
        m_nam->clearAccessCache();
    }
    // Open connections keep the trust they were made with: a changed set of authorities needs new ones.
    if (m_extraCas != m_casInUse || m_lastFailedOnCertificate) {
        m_nam->clearConnectionCache();
        m_casInUse = m_extraCas;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!m_extraCas.isEmpty())
        ssl.addCaCertificates(m_extraCas);
    request.setSslConfiguration(ssl);

    m_body = new OneShotBody(body, this);
    QNetworkReply* reply = m_nam->post(request, m_body);
    // The body is freed along with the reply, which is why onFinished only drops the pointer.
    m_body->setParent(reply); // the reply reads it until it is gone
    m_reply = reply;
    // UniqueConnection because one manager may serve many posts; the reply check in the slot
    // ignores challenges for other replies.
    connect(m_nam, &QNetworkAccessManager::authenticationRequired, this, &Transfer::onAuthenticationRequired,
            Qt::UniqueConnection);
    connect(reply, &QNetworkReply::socketStartedConnecting, this,
            [this] { emit stateChanged(State::Connecting); });
    connect(reply, &QNetworkReply::encrypted, this, [this] {
        touch();
        emit stateChanged(State::Connected);
    });
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        touch();
        emit stateChanged(State::RequestSent);
    });
    connect(reply, &QNetworkReply::redirected, this, [this] {
        if (m_body)
            m_body->allowOneRewind(); // the server answered: sending on to the new place is no repeat
    });
    // The announced Content-Length is checked as soon as the headers arrive, so an oversize reply
    // is dropped before its body is read; a missing header gives 0 and passes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        emit stateChanged(State::ReceivingResponse);
        if (m_reply)
            checkSize(m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        touch();
        // Only the progress counts: the layer's own "request sent" comes before the body is out, and
        // it reports 0 of 0 when it stops, whatever went out. A server that answered with a redirect
        // had the body too, so the mark stays when the body goes on to the new place.
        if (total > 0 && sent == total)
            m_bodySent = true;
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        touch();
        // total is -1 when it is unknown, so the larger of the two values is the best estimate of
        // the final size.
        checkSize(std::max(received, total));
    });
    // Only records the errors and never ignores them, so the handshake fails and onFinished
    // reports it. Authority outranks a name mismatch, which outranks bad dates, whatever order the
    // errors come in; an expired self-signed certificate is therefore an Authority fault.
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        m_sslFailed = true;
        QStringList texts;
        bool authority = false, name = false, dates = false;
        for (const QSslError& e : errors) {
            texts << e.errorString();
            switch (e.error()) {
            case QSslError::UnableToGetIssuerCertificate:
            case QSslError::UnableToGetLocalIssuerCertificate:
            case QSslError::UnableToVerifyFirstCertificate:
            case QSslError::SelfSignedCertificate:
            case QSslError::SelfSignedCertificateInChain:
            case QSslError::CertificateUntrusted:
            case QSslError::InvalidCaCertificate:
                authority = true;
                break;
            case QSslError::HostNameMismatch:
                name = true;
                break;
            case QSslError::CertificateExpired:
            case QSslError::CertificateNotYetValid:
                dates = true;
                break;
            default:
                break;
            }
        }
        m_certFault = authority ? CertFault::Authority
                      : name    ? CertFault::Name
                      : dates   ? CertFault::Dates
                                : CertFault::Other;
        m_sslText = texts.join(QStringLiteral("; "));
    });
    connect(reply, &QNetworkReply::finished, this, &Transfer::onFinished);

    // The inactivity timer starts now; the overall deadline runs once for the whole request and is
    // never re-armed.
    touch();
    if (m_deadlineMs > 0)
        m_deadline->start(m_deadlineMs);
    // The loop blocks the caller but still delivers events, other objects' signals included, until
    // onFinished quits it.
    QEventLoop loop;
    m_loop = &loop;
    if (m_reply) // finished may already have run for an immediate failure
        loop.exec();
    m_loop = nullptr;
    m_timer->stop();
    m_deadline->stop();
    return m_outcome;
}

// Requests without credentials in the URL, challenges for other replies and any second challenge
// are left unanswered, so the server's refusal becomes the reply.
void Transfer::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator) {
    // One answer per request, with the address's credentials: a second challenge means they were
    // refused, and the server's reply says so.
    if (reply != m_reply || m_user.isEmpty() || m_challengeAnswered)
        return;
    m_challengeAnswered = true;
    authenticator->setUser(m_user);
    authenticator->setPassword(m_password);
    m_bodySent = false; // refused without the credentials: the body goes out again, with them
    if (m_body)
        m_body->allowOneRewind();
}

// Marks the abort as the caller's, so onFinished reports it as cancelled rather than as a network
// error; does nothing when idle.
void Transfer::cancel() {
    if (m_reply) {
        m_cancelled = true;
        m_reply->abort();
    }
}

namespace {

// Errors the network layer derives from an HTTP status: the reply itself arrived whole.
bool statusError(QNetworkReply::NetworkError e) {
    // NoError counts as a reply that arrived. ContentReSendError and ProtocolFailure lie in the
    // numeric range of the status errors but come from the connection, so they are excluded; every
    // other code from ContentAccessDenied up counts as a reply that arrived.
    if (e == QNetworkReply::NoError)
        return true;
    if (e == QNetworkReply::ContentReSendError || e == QNetworkReply::ProtocolFailure)
        return false;
    return e >= QNetworkReply::ContentAccessDenied;
}

} // namespace

// Several values, from repeated fields or a comma list, count only when they agree: "42, 42" gives
// 42, while "42, 43", "4x" or an empty value give nothing.
std::optional<qint64> parseContentLength(const QByteArray& value) {
    std::optional<qint64> out;
    for (const QByteArray& part : value.split(',')) {
        const QByteArray t = part.trimmed();
        // At most 18 digits: always within qint64.
        if (t.isEmpty() || t.size() > 18 ||
            !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        const qint64 n = t.toLongLong();
        if (out && *out != n)
            return std::nullopt;
        out = n;
    }
    return out;
}

// The values of all Content-Length fields are joined with commas, so parseContentLength checks
// them as one list. Transfer-Encoding keeps only its last coding, so "gzip, chunked" is chunked,
// and any Content-Encoding other than identity marks the body as packed. For example, status 200,
// Content-Length 100 and 60 bytes received give shortBody true and whole false.
ReplyJudgement judgeReply(const ReplyFacts& facts) {
    ReplyJudgement j;
    QByteArray lengths;
    bool lengthSeen = false;
    for (const auto& [name, value] : facts.headers) {
        const QByteArray n = name.trimmed().toLower();
        if (n == "content-length") {
            lengths += (lengthSeen ? "," : "") + value;
            lengthSeen = true;
        } else if (n == "transfer-encoding" || n == "content-encoding") {
            // The fields of one name make one list, in their order; an empty item is no coding.
            for (const QByteArray& item : value.split(',')) {
                const QByteArray coding = item.trimmed().toLower();
                if (coding.isEmpty())
                    continue;
                if (n == "transfer-encoding")
                    j.chunked = coding == "chunked";
                else
                    j.packed = j.packed || coding != "identity";
            }
        }
    }
    // With chunked framing a Content-Length says nothing about the end.
    if (lengthSeen && !j.chunked)
        j.announced = parseContentLength(lengths);
    // A compressed body is measured before it is unpacked, so its length is left to the layer.
    j.shortBody = j.announced && !j.packed && facts.bodySize < *j.announced;
    // success is judged on the status alone and whole separately, so a 500 that arrived complete
    // is whole but not a success.
    j.success = facts.statusValid && facts.status >= 200 && facts.status <= 299;
    j.whole = !facts.stopped && facts.statusValid && !facts.layerError && !j.shortBody;
    return j;
}

void Transfer::onFinished() {
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_timer->stop();
    m_deadline->stop();
    Outcome o;
    o.bodySent = m_bodySent;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Any of these four flags means the reply was aborted here, so its status and body are not
    // read even if some of them arrived.
    const bool stopped = m_cancelled || m_timedOut || m_deadlinePassed || m_tooLarge;
    const QNetworkReply::NetworkError error = reply->error();
    const QString host = m_host;
    // Sets all four fields at once, so each branch below gives a complete message.
    const auto say = [&o](Failure f, int code, const QString& info, const QString& advice = {}) {
        o.failure = f;
        o.code = code;
        o.info = info;
        o.advice = advice;
    };
    if (!stopped && status.isValid()) {
        o.httpStatus = status.toInt();
        o.httpReason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
        o.body = reply->readAll();
        o.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    }
    // A body shorter than it was announced is cut, even when the layer below took the close for
    // the end.
    ReplyFacts facts;
    facts.stopped = stopped;
    facts.statusValid = status.isValid();
    facts.status = o.httpStatus;
    facts.layerError = !statusError(error);
    facts.headers = reply->rawHeaderPairs();
    facts.bodySize = o.body.size();
    const ReplyJudgement judged = judgeReply(facts);
    const bool shortBody = judged.shortBody;
    o.lengthDeclared = judged.lengthDeclared();
    // Failures are tested in a fixed precedence: this transfer's own stops, then TLS, then
    // redirects, then a cut reply, then connection errors by kind.
    if (judged.whole) {
        emit stateChanged(State::ResponseReceived);
        o.state = State::ReplyComplete;
        o.failure = Failure::None;
    } else {
        o.state = State::Error;
        o.detail = reply->errorString();
        if (m_cancelled) {
            say(Failure::Cancelled, codes::Cancelled, QStringLiteral("Operazione annullata"));
        } else if (m_tooLarge) {
            // The cap is shown in whole megabytes, rounded up.
            say(Failure::TooLarge, codes::InvalidResponse,
                QStringLiteral("La risposta del server supera il limite di %1 MB ed è stata scartata.")
                    .arg((m_maxReplyBytes + 1024 * 1024 - 1) / (1024 * 1024)),
                QStringLiteral("Riprovare più tardi; se il problema persiste, contattare il servizio "
                               "assistenza."));
        } else if (m_deadlinePassed) {
            // The deadline is shown in whole seconds rounded up, so 30,500 ms reads as 31.
            say(Failure::TimedOut, codes::Timeout,
                QStringLiteral("Il server non ha completato la risposta entro %1 secondi.")
                    .arg((m_deadlineMs + 999) / 1000),
                QStringLiteral("Riprovare più tardi."));
        } else if (m_timedOut) {
            say(Failure::TimedOut, codes::Timeout, QStringLiteral("Tempo di attesa della risposta scaduto"));
        } else if (m_sslFailed || error == QNetworkReply::SslHandshakeFailedError) {
            if (!m_sslText.isEmpty())
                o.detail = m_sslText;
            switch (m_certFault) {
            case CertFault::Authority:
                say(Failure::Certificate, codes::InvalidCa,
                    QStringLiteral("il certificato del server %1 è firmato da un'autorità di certificazione "
                                   "non riconosciuta")
                        .arg(host));
                break;
            case CertFault::Name:
                say(Failure::CertificateName, codes::CertNameInvalid,
                    QStringLiteral(
                        "il certificato presentato dal server %1 è intestato a un altro nome: la "
                        "connessione è stata interrotta per sicurezza. Controllare l'indirizzo del "
                        "server nel file QD58VREL.INI, oppure contattare il servizio di "
                        "assistenza VRK")
                        .arg(host));
                break;
            case CertFault::Dates:
                say(Failure::CertificateExpired, codes::CertDateInvalid,
                    QStringLiteral(
                        "il certificato del server %1 è scaduto o non è ancora valido: la "
                        "connessione è stata interrotta per sicurezza. Controllare la data e l'ora "
                        "del computer; se sono giuste, il certificato va rinnovato dal "
                        "gestore del server: contattare il servizio di assistenza VRK")
                        .arg(host));
                break;
            case CertFault::Other:
                say(Failure::CertificateInvalid, codes::CertErrors,
                    QStringLiteral("il certificato del server %1 non è valido: la connessione è stata "
                                   "interrotta per sicurezza. Contattare il servizio di assistenza VRK")
                        .arg(host));
                break;
            case CertFault::None:
                say(Failure::Other, codes::CertErrors,
                    QStringLiteral("non è stato possibile stabilire una connessione sicura con il server %1")
                        .arg(host));
                break;
            }
        } else if (error == QNetworkReply::InsecureRedirectError) {
            say(Failure::Redirect, codes::RedirectFailed,
                QStringLiteral("il server %1 ha rinviato la richiesta a un indirizzo non protetto (http): la "
                               "richiesta non è stata inoltrata")
                    .arg(host));
        } else if (error == QNetworkReply::TooManyRedirectsError) {
            say(Failure::Redirect, codes::RedirectFailed,
                QStringLiteral(
                    "il server %1 rinvia la richiesta da un indirizzo all'altro senza mai rispondere")
                    .arg(host));
        } else if (shortBody || status.isValid()) {
            // The status line came, the rest did not: what arrived is kept for the caller to judge.
            say(Failure::Incomplete, codes::InvalidResponse,
                judged.announced
                    ? QStringLiteral(
                          "la risposta del server %1 si è interrotta prima della fine (ricevuti %2 "
                          "byte su %3)")
                          .arg(host)
                          .arg(o.body.size())
                          .arg(*judged.announced)
                    : QStringLiteral("la risposta del server %1 si è interrotta prima della fine").arg(host));
        } else {
            // Only failures without any status line reach this point; they are told apart by the
            // layer's error code.
            switch (error) {
            case QNetworkReply::HostNotFoundError:
                say(Failure::HostNotFound, codes::HostNotFound,
                    QStringLiteral("il server %1 non è stato trovato: controllare la connessione a Internet")
                        .arg(host));
                break;
            case QNetworkReply::ConnectionRefusedError:
                say(Failure::ConnectionRefused, codes::CannotConnect,
                    QStringLiteral("il server %1 ha rifiutato la connessione").arg(host));
                break;
            case QNetworkReply::TimeoutError:
                say(Failure::TimedOut, codes::Timeout,
                    QStringLiteral("il server %1 non ha risposto in tempo").arg(host));
                break;
            case QNetworkReply::RemoteHostClosedError:
            case QNetworkReply::ContentReSendError:
                // Part of a body still unwritten cannot have reached the server.
                say(Failure::NoReply, codes::ConnectionReset,
                    (m_hasBody && !m_bodySent
                         ? QStringLiteral("il server %1 ha chiuso la connessione prima di ricevere l'intera "
                                          "richiesta, senza rispondere")
                         : QStringLiteral("il server %1 ha chiuso la connessione dopo aver ricevuto la "
                                          "richiesta, senza rispondere"))
                        .arg(host));
                break;
            default:
                say(Failure::Other, codes::ConnectionReset,
                    QStringLiteral("la connessione con il server %1 si è interrotta").arg(host));
                break;
            }
        }
    }
    // Only failures set a detail, so a success logs nothing; the host and the numeric failure kind
    // are logged with it.
    if (!o.detail.isEmpty())
        qCInfo(lcNet) << m_host << int(o.failure) << o.detail;
    m_outcome = o;
    // Remembered for the next post, which then drops its open connections.
    m_lastFailedOnCertificate = o.failure == Failure::Certificate || o.failure == Failure::CertificateName ||
                                o.failure == Failure::CertificateExpired ||
                                o.failure == Failure::CertificateInvalid;
    // The reply is released here and deleted later, since this slot runs inside its finished
    // signal; m_body goes with it as its child.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    m_body = nullptr;
    emit stateChanged(o.state);
    // m_loop is null when finished ran before post entered the loop; post still returns the stored
    // outcome.
    if (m_loop)
        m_loop->quit();
}

} // namespace net
