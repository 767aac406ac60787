#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// Runs tools/server (the stand-in for the administration's services) for one test: a throw-away
// certificate authority and server certificate made with the openssl command line, a data folder of
// its own, a free loopback port. Stops the server when destroyed; a test process that dies takes the
// server with it.
class StandInServer final {
public:
    StandInServer();
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // The certificate the server presents: one of the throw-away authority, or a faulty one.
    enum class Certificate { Valid, Expired, OtherName, UnknownAuthority };
    // credentials "user:password" makes the server require them (Basic authorisation).
    bool start(const QString& credentials = {}, Certificate certificate = Certificate::Valid);
    void stop();
    QString errorString() const { return m_error; }

    quint16 port() const { return m_port; }
    // The server's process id; 0 when it is not running.
    qint64 pid() const { return m_process ? m_process->processId() : 0; }
    QString baseUrl() const; // "https://127.0.0.1:<port>"
    QString dataDir() const { return m_data.path(); }
    // The authority's certificate in DER form (what ships as CA_ROOT.DER).
    static QString caDerFile();
    // Copies the authority's certificate into a program folder as CA_ROOT.DER.
    static bool installCa(const QString& programFolder);

    // Points the [CONNESSIONE] service keys of a settings file at this server (paths /servizi/<name>.asp).
    void pointIni(const QString& iniPath) const;

    // Points the upload keys at this server: HOSTINVIO, UTENTEINVIO and PWDINVIO (scrambled).
    void pointUpload(const QString& iniPath, const QString& user = demoUploadUser(),
                     const QString& password = demoUploadPassword()) const;
    // The upload credentials the stand-in takes unless told otherwise (the shipped demo ones).
    static QString demoUploadUser() { return QStringLiteral("prova"); }
    static QString demoUploadPassword() { return QStringLiteral("Dem0%41Invio!"); }
    // What the upload service kept of a transmission file (its lines, each followed by LF).
    QByteArray received(const QString& fileName) const;

    // The reply the server gives for a path (e.g. "/servizi/nreg.asp"), overriding the built-in service.
    void setReply(const QString& path, const QByteArray& body, int status = 200) const;
    // Makes the server take requests on that path and never answer.
    void setSilent(const QString& path) const;
    // Makes the server answer on that path with one byte every `everyMs`, never ending the reply.
    void setTrickle(const QString& path, int everyMs) const;
    // Makes the server answer on that path with a redirect (302) to the address.
    void setRedirect(const QString& path, const QString& address) const;
    // Makes the server announce `announced` bytes on that path, send `part` and close.
    void setCut(const QString& path, const QByteArray& part, qint64 announced) const;
    // Makes the server answer on that path with `body` and no declared length, then end the
    // connection: with the TLS close, or (reset) with a TCP reset and no TLS close.
    void setUnframed(const QString& path, const QByteArray& body, bool reset) const;
    // Makes the server take requests on that path and close the connection without replying.
    void setClosing(const QString& path) const;
    // Makes the server answer the next request on that path with a Basic challenge (401).
    void setChallenge(const QString& path) const;
    // Makes the server stop reading requests on that path after their header and never answer: a
    // body larger than the connection's buffers is left half sent.
    void setStalled(const QString& path) const;
    // Makes the server read the first 64 KB of a request's body on that path and end the connection
    // without replying: with the TLS close, or (reset) with a TCP reset.
    void setDropping(const QString& path, bool reset) const;
    // The requests received so far: one "METHOD path body" line each.
    QStringList requests() const;
    // Whether any request has been received, without reading the records (a body may be large). A
    // request the server reads whole is recorded only once it has all of its body.
    bool anyRequest() const;

private:
    QTemporaryDir m_data;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};

// Sets a key of a settings file (sections in square brackets, key=value lines, CR LF), adding what is
// missing.
bool setIniValue(const QString& iniPath, const QString& section, const QString& key, const QString& value);

} // namespace testsupport
