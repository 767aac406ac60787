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
//    "<file>.redirect" (holding an address) answers 302 to that address.
//  - The new-number service (its path is configurable) hands out the next number of the counter kept in
//    data/nreg.contatore, unless a reply file for its path exists.
//  - Every request is appended to data/richieste.log (method, path, body).
//  - With credentials set, requests without matching Basic authorisation get 401.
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
    void log(const QByteArray& method, const QByteArray& path, const QByteArray& body);
    static void send(QSslSocket* socket, int status, const QByteArray& body,
                     const QByteArray& extraHeaders = {});

    Options m_options;
    QSslServer m_server;
    QString m_error;
    QHash<QSslSocket*, Pending> m_pending;
};
