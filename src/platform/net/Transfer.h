#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <optional>

class QAuthenticator;
class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace net {

class OneShotBody;

// One name = value pair of a form body.
struct FormField {
    QString name;
    QString value;
};

// application/x-www-form-urlencoded: every name and value percent-encoded (UTF-8), joined by '&'.
QByteArray encodeForm(const QList<FormField>& fields);

// Why a request ended without a reply.
enum class Failure {
    None,
    Certificate,        // the authority that signed the server's certificate is not trusted
    CertificateExpired, // the certificate is out of its validity dates
    CertificateName,    // the certificate names another host
    CertificateInvalid, // any other fault of the certificate
    HostNotFound,
    ConnectionRefused,
    TimedOut, // nothing moved for the inactivity limit, or the overall deadline passed
    TooLarge, // the reply is longer than the limit
    Cancelled,
    Incomplete, // the reply stopped before its end: shorter than announced, or the connection broke
    NoReply,    // the connection closed before any reply (see Outcome::bodySent for how much went out)
    Redirect,   // a redirect the transfer does not follow (to plain http, or round in a loop)
    Other,
};

// Codes of the transfer control the program was written for, so that messages keep their numbers.
namespace codes {
inline constexpr int Timeout = 12002;
inline constexpr int HostNotFound = 12007;
inline constexpr int Cancelled = 12017;
inline constexpr int CannotConnect = 12029;
inline constexpr int CertDateInvalid = 12037;
inline constexpr int CertNameInvalid = 12038;
inline constexpr int CertErrors = 12055;
inline constexpr int RedirectFailed = 12030;
inline constexpr int ConnectionReset = 12031;
inline constexpr int InvalidCa = 12045;
inline constexpr int InvalidResponse = 12152;
} // namespace codes

// What the network layer left of a finished reply, for the judgement below.
struct ReplyFacts {
    bool stopped = false;     // cancelled, timed out or dropped as too large
    bool statusValid = false; // a status line arrived
    int status = 0;
    bool layerError = false;                      // the layer reported a fault that no HTTP status explains
    QList<QPair<QByteArray, QByteArray>> headers; // as received
    qint64 bodySize = 0;                          // bytes of the body as delivered (unpacked)
};

// The transfer's own judgement of a reply, from its status line, headers and length. The
// Transfer-Encoding fields make one list of codings, in their order, and so do the Content-Encoding
// ones; an empty item there is no coding.
struct ReplyJudgement {
    bool whole = false;              // arrived to its end as far as the framing can tell
    bool success = false;            // a 2xx status
    bool chunked = false;            // Transfer-Encoding ends with chunked
    bool packed = false;             // a Content-Encoding other than identity
    std::optional<qint64> announced; // a valid Content-Length that frames the body
    bool shortBody = false;          // fewer bytes than announced
    // The end was declared (a valid Content-Length, or chunked): without it a body cut by the
    // connection's close cannot be told from a whole one.
    bool lengthDeclared() const { return chunked || announced.has_value(); }
};
ReplyJudgement judgeReply(const ReplyFacts& facts);
// A Content-Length value: decimal digits, or a list of equal ones; nullopt when it is anything else.
std::optional<qint64> parseContentLength(const QByteArray& value);

// Progress states raised while a request runs; the last one is Error or ReplyComplete.
enum class State : int {
    Connecting = 3,
    Connected = 4,
    RequestSent = 6,
    ReceivingResponse = 7,
    ResponseReceived = 8,
    Error = 11,
    ReplyComplete = 12,
};

// The outcome of one request. A whole reply with any HTTP status is "complete": the caller looks at
// the body. A reply cut short is an error; its body keeps what arrived.
struct Outcome {
    State state = State::Error;
    Failure failure = Failure::Other;
    int code = 0; // one of net::codes when state is Error, 0 otherwise
    QString info; // what happened, in Italian, for the user
    // What the user may do about it, for a request that does no harm when repeated; empty when the
    // failure needs no advice of its own. A caller that must not have the request repeated blindly
    // leaves it out.
    QString advice;
    QString detail; // the network layer's own words, for the log only
    int httpStatus = 0;
    QByteArray httpReason;       // the status line's reason phrase
    bool lengthDeclared = false; // see ReplyJudgement
    // The layer reported every byte of the request's body written (never for an empty body): once it
    // has, the server may hold the whole request whatever became of its answer.
    bool bodySent = false;
    QByteArray body;
    QByteArray contentType;

    bool complete() const { return state == State::ReplyComplete; }
    // What happened, then the advice.
    QString infoAndAdvice() const { return advice.isEmpty() ? info : info + u' ' + advice; }
    bool success() const { return complete() && httpStatus >= 200 && httpStatus <= 299; }
    // The body as text: UTF-8 when the reply says so, otherwise Windows-1252 (the servers' code page).
    QString text() const;
};

// An HTTPS POST that the caller awaits in a local event loop: windows keep painting and a click
// may call cancel(). One request at a time; a second post() while one runs is refused.
class Transfer final : public QObject {
    Q_OBJECT
public:
    // nam may be shared (not owned); without one the transfer makes its own.
    explicit Transfer(QNetworkAccessManager* nam = nullptr, QObject* parent = nullptr);
    ~Transfer() override;

    // Inactivity limit in milliseconds: the request fails when nothing moves for that long. 0 = none.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    // Overall limit in milliseconds from the start of a request, however the bytes trickle in. 0 = none.
    static constexpr int DefaultDeadlineMs = 5 * 60 * 1000;
    void setDeadline(int ms) { m_deadlineMs = ms; }
    int deadline() const { return m_deadlineMs; }
    // The longest reply accepted, in bytes: a longer one is dropped as it comes. 0 = no limit.
    static constexpr qint64 DefaultMaxReplyBytes = qint64(64) * 1024 * 1024;
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }
    qint64 maxReplyBytes() const { return m_maxReplyBytes; }

    // Certificate authorities trusted besides the system's (e.g. the DER file beside the program).
    void setExtraCaCertificates(const QList<QSslCertificate>& cas) { m_extraCas = cas; }
    // Loads a DER or PEM file; false when it is missing or holds no certificate.
    bool addCaCertificateFile(const QString& path);

    // POST of a body with the given content type; returns when the reply is complete or failed.
    // The body goes out once: a connection that closes before any reply is a failure, never a
    // silent second post. Credentials in the address go with the first request (HTTP Basic) and
    // answer one challenge of the server.
    Outcome post(const QUrl& url, const QByteArray& body, const QByteArray& contentType);
    Outcome postForm(const QUrl& url, const QList<FormField>& fields);

    bool stillExecuting() const { return m_reply != nullptr; }
    // Stops the running request; post() then returns an Error outcome with Failure::Cancelled.
    void cancel();

signals:
    void stateChanged(net::State state);

private:
    void onFinished();
    void touch();
    void checkSize(qint64 bytes);
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* authenticator);

    QNetworkAccessManager* m_nam = nullptr;
    bool m_ownNam = false;
    int m_timeoutMs = 0;
    int m_deadlineMs = DefaultDeadlineMs;
    qint64 m_maxReplyBytes = DefaultMaxReplyBytes;
    QList<QSslCertificate> m_extraCas;
    QList<QSslCertificate> m_casInUse;
    bool m_lastFailedOnCertificate = false;

    QPointer<QNetworkReply> m_reply;
    QEventLoop* m_loop = nullptr;
    QTimer* m_timer = nullptr;
    QTimer* m_deadline = nullptr;
    bool m_cancelled = false;
    bool m_timedOut = false;
    bool m_deadlinePassed = false;
    bool m_tooLarge = false;
    bool m_bodySent = false;
    bool m_hasBody = false;
    bool m_sslFailed = false;
    QString m_sslText;
    enum class CertFault { None, Authority, Name, Dates, Other };
    CertFault m_certFault = CertFault::None;
    QString m_host; // host[:port] of the running request, for the messages
    QString m_user;
    QString m_password;
    bool m_challengeAnswered = false;
    OneShotBody* m_body = nullptr;
    Outcome m_outcome;
};

} // namespace net
