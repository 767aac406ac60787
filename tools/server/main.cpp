#include "StandInServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in for the administration's HTTPS services (loopback only)."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0 = any free port)."),
                                  QStringLiteral("n"), QStringLiteral("8443"));
    const QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("Server certificate chain (PEM)."),
                                  QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Server private key (PEM)."),
                                 QStringLiteral("file"));
    const QCommandLineOption data(
        QStringLiteral("data"), QStringLiteral("Data folder: replies, counter, log."), QStringLiteral("dir"));
    const QCommandLineOption cred(QStringLiteral("credenziali"),
                                  QStringLiteral("Require Basic authorisation user:password."),
                                  QStringLiteral("user:password"));
    const QCommandLineOption nreg(QStringLiteral("nreg-path"),
                                  QStringLiteral("Path of the new-number service."), QStringLiteral("path"),
                                  QStringLiteral("/servizi/nreg.asp"));
    const QCommandLineOption invio(QStringLiteral("credenziali-invio"),
                                   QStringLiteral("Credentials user:password of the upload service "
                                                  "(default: the shipped settings file's demo ones)."),
                                   QStringLiteral("user:password"));
    const QCommandLineOption versione(
        QStringLiteral("versione"),
        QStringLiteral("Reply of the version service (minimum#latest#status#message#)."),
        QStringLiteral("reply"));
    parser.addOptions({port, cert, key, data, cred, nreg, invio, versione});
    parser.process(app);

    StandInServer::Options options;
    // The default text is "8443". Text that is not a number gives 0, which lets the server take
    // any free port.
    options.port = static_cast<quint16>(parser.value(port).toUInt());
    options.certFile = parser.value(cert);
    options.keyFile = parser.value(key);
    options.dataDir = parser.value(data);
    options.credentials = parser.value(cred);
    // This option has a default of its own, so it is copied without an isSet check.
    options.nregPath = parser.value(nreg);
    // Only set values replace the defaults from Options, so the demo credentials and the reply
    // "1.0.0#1.0.8#X##" stay when these options are absent.
    if (parser.isSet(invio))
        options.uploadCredentials = parser.value(invio);
    if (parser.isSet(versione))
        options.versionReply = parser.value(versione).toUtf8();
    QTextStream out(stdout);
    // The check runs before any socket or certificate is touched, so a bad call ends without
    // listening.
    if (options.certFile.isEmpty() || options.keyFile.isEmpty() || options.dataDir.isEmpty()) {
        out << "--cert, --key and --data are required\n";
        return 2;
    }
    StandInServer server(options);
    if (!server.start()) {
        out << "ERROR " << server.errorString() << Qt::endl;
        return 1;
    }
    // The first line tells a test which port was taken.
    out << "PORT " << server.port() << Qt::endl;
    // The server on the stack lives as long as the event loop, which handles every connection.
    return app.exec();
}
