#include "platform/net/Transfer.h"
#include "platform/files/TextFile.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

#include <algorithm>

namespace net {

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

QString Outcome::text() const {
    if (contentType.toLower().contains("charset=utf-8"))
        return QString::fromUtf8(body);
    return files::fromCp1252(body);
}

Transfer::Transfer(QNetworkAccessManager* nam, QObject* parent)
    : QObject(parent)
    , m_nam(nam) {
    if (!m_nam) {
        m_nam = new QNetworkAccessManager(this);
        m_ownNam = true;
    }
    m_timer = new QTimer(this);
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

Transfer::~Transfer() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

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

void Transfer::touch() {
    if (m_timeoutMs > 0)
        m_timer->start(m_timeoutMs);
}

void Transfer::checkSize(qint64 bytes) {
    if (m_reply && m_maxReplyBytes > 0 && bytes > m_maxReplyBytes && !m_tooLarge) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

Outcome Transfer::post(const QUrl& url, const QByteArray& body, const QByteArray& contentType) {
    if (m_reply) {
        Outcome busy;
        busy.info = QStringLiteral("Richiesta già in corso");
        return busy;
    }
    m_cancelled = m_timedOut = m_sslFailed = m_deadlinePassed = m_tooLarge = false;
    m_sslText.clear();
    m_outcome = Outcome();

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Open connections keep the trust they were made with: a changed set of authorities needs new ones.
    if (m_extraCas != m_casInUse || m_lastFailedOnCertificate) {
        m_nam->clearConnectionCache();
        m_casInUse = m_extraCas;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!m_extraCas.isEmpty())
        ssl.addCaCertificates(m_extraCas);
    request.setSslConfiguration(ssl);

    QNetworkReply* reply = m_nam->post(request, body);
    m_reply = reply;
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
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        emit stateChanged(State::ReceivingResponse);
        if (m_reply)
            checkSize(m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this] { touch(); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        touch();
        checkSize(std::max(received, total));
    });
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        m_sslFailed = true;
        QStringList texts;
        for (const QSslError& e : errors)
            texts << e.errorString();
        m_sslText = texts.join(QStringLiteral("; "));
    });
    connect(reply, &QNetworkReply::finished, this, &Transfer::onFinished);

    touch();
    if (m_deadlineMs > 0)
        m_deadline->start(m_deadlineMs);
    QEventLoop loop;
    m_loop = &loop;
    if (m_reply) // finished may already have run for an immediate failure
        loop.exec();
    m_loop = nullptr;
    m_timer->stop();
    m_deadline->stop();
    return m_outcome;
}

void Transfer::cancel() {
    if (m_reply) {
        m_cancelled = true;
        m_reply->abort();
    }
}

void Transfer::onFinished() {
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_timer->stop();
    m_deadline->stop();
    Outcome o;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool stopped = m_cancelled || m_timedOut || m_deadlinePassed || m_tooLarge;
    if (!stopped && status.isValid()) {
        emit stateChanged(State::ResponseReceived);
        o.state = State::ReplyComplete;
        o.failure = Failure::None;
        o.httpStatus = status.toInt();
        o.body = reply->readAll();
        o.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    } else {
        o.state = State::Error;
        if (m_cancelled) {
            o.failure = Failure::Cancelled;
            o.code = codes::Cancelled;
            o.info = QStringLiteral("Operazione annullata");
        } else if (m_tooLarge) {
            o.failure = Failure::TooLarge;
            o.code = codes::InvalidResponse;
            o.info = QStringLiteral("La risposta del server supera il limite di %1 MB ed è stata scartata. "
                                    "Riprovare più tardi; se il problema persiste, contattare il servizio "
                                    "assistenza.")
                         .arg((m_maxReplyBytes + 1024 * 1024 - 1) / (1024 * 1024));
        } else if (m_deadlinePassed) {
            o.failure = Failure::TimedOut;
            o.code = codes::Timeout;
            o.info = QStringLiteral("Il server non ha completato la risposta entro %1 secondi. Riprovare più "
                                    "tardi.")
                         .arg((m_deadlineMs + 999) / 1000);
        } else if (m_timedOut) {
            o.failure = Failure::TimedOut;
            o.code = codes::Timeout;
            o.info = QStringLiteral("Tempo di attesa della risposta scaduto");
        } else if (m_sslFailed || reply->error() == QNetworkReply::SslHandshakeFailedError) {
            o.failure = Failure::Certificate;
            o.code = codes::InvalidCa;
            o.info = m_sslText.isEmpty() ? reply->errorString() : m_sslText;
        } else {
            switch (reply->error()) {
            case QNetworkReply::HostNotFoundError:
                o.failure = Failure::HostNotFound;
                o.code = codes::HostNotFound;
                break;
            case QNetworkReply::ConnectionRefusedError:
                o.failure = Failure::ConnectionRefused;
                o.code = codes::CannotConnect;
                break;
            case QNetworkReply::TimeoutError:
                o.failure = Failure::TimedOut;
                o.code = codes::Timeout;
                break;
            default:
                o.failure = Failure::Other;
                o.code = codes::ConnectionReset;
                break;
            }
            o.info = reply->errorString();
        }
    }
    m_outcome = o;
    m_lastFailedOnCertificate = o.failure == Failure::Certificate;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    emit stateChanged(o.state);
    if (m_loop)
        m_loop->quit();
}

} // namespace net
