#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSslServer>
#include <QString>

class QSslSocket;

// A small HTTPS server that answers POSTs by path, standing in for the administration's services.
//  - A file of the data folder at the request's path (e.g. data/servizi/versione.asp) is the reply body;
//    beside it, "<file>.status" may hold an HTTP status, "<file>.hang" makes the server never answer and
//    "<file>.trickle" (holding a number of ms) makes it send one byte that often, for ever, and
//    "<file>.redirect" (holding an address) answers 302 to that address, "<file>.cut" (holding a
//    length) announces that length, sends the file and closes, "<file>.close" takes the request and
//    closes without replying, "<file>.nolength" (holding "close" or "reset") sends the file without
//    a declared length and ends with the TLS close or with a reset, "<file>.challenge" asks once for
//    credentials (401) and is removed, "<file>.stall" stops reading the request after its header
//    and never answers, and "<file>.drop" (holding "close" or "reset") reads the first 64 KB of the
//    request's body and ends the connection without replying, with the TLS close or with a reset.
//  - The new-number service (its path is configurable) hands out the next number of the counter kept in
//    data/nreg.contatore, unless a reply file for its path exists.
//  - Every request is appended to data/richieste.log (method, path, body).
//  - With credentials set, requests without matching Basic authorisation get 401.
//  - The version service answers the version reply (minimum#latest#status#message#) to a request of
//    the program QD58VREL for the year 2019.
//  - The upload service takes only the upload credentials (Basic), a body made of a transmission file's
//    name, LF, and its lines each followed by LF; it keeps the body as data/ricevuti/<name> and answers
//    "Trasmissione completata con successo".
//  - The support service takes the request's fields (percent-encoded Windows-1252), appends them to
//    data/assistenza.log and answers with a short text.
class StandInServer final : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint16 port = 0;
        QString certFile;
        QString keyFile;
        QString dataDir;
        QString credentials; // "user:password", empty = none required
        QString nregPath = QStringLiteral("/servizi/nreg.asp");
        QString versionPath = QStringLiteral("/servizi/versione.asp");
        QString supportPath = QStringLiteral("/servizi/assistenza.asp");
        QString uploadPath = QStringLiteral("/cgi-bin/qj/upload/allegati_qj_upload");
        // The demo credentials of the shipped settings file.
        QString uploadCredentials = QStringLiteral("prova:Dem0%41Invio!");
        QByteArray versionReply = "1.0.0#1.0.8#X##";
    };

    explicit StandInServer(Options options, QObject* parent = nullptr);
    // Loads the certificate and key and listens on 127.0.0.1; false with errorString() on failure.
    bool start();
    quint16 port() const;
    QString errorString() const { return m_error; }

private:
    struct Pending {
        QByteArray buffer;
    };
    void onReadyRead(QSslSocket* socket);
    void handle(QSslSocket* socket, const QByteArray& method, const QByteArray& path,
                const QHash<QByteArray, QByteArray>& headers, const QByteArray& body);
    QByteArray newNumber(const QByteArray& body, int& status);
    QByteArray version(const QByteArray& body);
    QByteArray upload(const QByteArray& body);
    QByteArray support(const QByteArray& body);
    void log(const QByteArray& method, const QByteArray& path, const QByteArray& body);
    static void send(QSslSocket* socket, int status, const QByteArray& body,
                     const QByteArray& extraHeaders = {});

    Options m_options;
    QSslServer m_server;
    QString m_error;
    QHash<QSslSocket*, Pending> m_pending;
};
