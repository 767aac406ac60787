#include "StandInServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Bounded at 60 s. It fails on a timeout, a crash or a nonzero exit, and then error names the
// subcommand (args[0]) with openssl's stderr. On success error is left untouched.
bool runOpenssl(const QString& dir, const QStringList& args, QString* error) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("openssl %1 failed: %2")
                     .arg(args.value(0), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

// One authority and one server certificate per test process: key generation is the slow part.
struct Pki {
    // Since Pki lives in a function-local static, the folder and all its files last as long as the
    // test process. openssl gets relative names because its working directory is this folder.
    QTemporaryDir dir;
    bool ok = false;
    QString error;

    // The four openssl runs are chained with &&, so the first failure stops the rest, leaves ok
    // false and keeps that run's message in error. The order matters: server.ext must exist before
    // the signing run reads it, server.csr and ca.key before the certificate is signed, and ca.pem
    // before it is turned into CA_ROOT.DER.
    Pki() {
        const QString d = dir.path();
        QFile ext(d + QStringLiteral("/server.ext"));
        if (!ext.open(QIODevice::WriteOnly)) {
            error = QStringLiteral("cannot write server.ext");
            return;
        }
        ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n");
        ext.close();
        using L = QStringList;
        const auto s = [](const char* t) { return QString::fromLatin1(t); };
        ok = runOpenssl(d,
                        L{s("req"), s("-x509"), s("-newkey"), s("rsa:2048"), s("-nodes"), s("-keyout"),
                          s("ca.key"), s("-out"), s("ca.pem"), s("-days"), s("3"), s("-subj"),
                          s("/CN=Autorita di prova"), s("-addext"), s("basicConstraints=critical,CA:TRUE"),
                          s("-addext"), s("keyUsage=critical,keyCertSign,cRLSign")},
                        &error) &&
             runOpenssl(d,
                        L{s("req"), s("-newkey"), s("rsa:2048"), s("-nodes"), s("-keyout"), s("server.key"),
                          s("-out"), s("server.csr"), s("-subj"), s("/CN=127.0.0.1")},
                        &error) &&
             runOpenssl(d,
                        L{s("x509"), s("-req"), s("-in"), s("server.csr"), s("-CA"), s("ca.pem"), s("-CAkey"),
                          s("ca.key"), s("-CAcreateserial"), s("-out"), s("server.pem"), s("-days"), s("3"),
                          s("-extfile"), s("server.ext")},
                        &error) &&
             runOpenssl(
                 d, L{s("x509"), s("-in"), s("ca.pem"), s("-outform"), s("DER"), s("-out"), s("CA_ROOT.DER")},
                 &error);
    }

    // The faulty certificates, made on first use with the server's key: expired (valid until
    // yesterday), issued to another name, or signed by nobody the program knows.
    QString faulty(StandInServer::Certificate kind) {
        using L = QStringList;
        const auto s = [](const char* t) { return QString::fromLatin1(t); };
        const QString d = dir.path();
        QString name;
        L args;
        // Valid returns server.pem at once. Each other kind fills in name and args, and the shared
        // step at the end runs them. On any failure the result is empty and the message is in
        // error.
        switch (kind) {
        case StandInServer::Certificate::Valid:
            return dir.filePath(s("server.pem"));
        case StandInServer::Certificate::Expired:
            name = s("scaduto.pem");
            // It reuses server.csr, so it has the same key and names as the valid certificate and
            // only its dates differ.
            args = L{s("x509"),   s("-req"),   s("-in"),    s("server.csr"),      s("-CA"),
                     s("ca.pem"), s("-CAkey"), s("ca.key"), s("-CAcreateserial"), s("-out"),
                     name,        s("-days"),  s("-1"),     s("-extfile"),        s("server.ext")};
            break;
        case StandInServer::Certificate::OtherName: {
            QFile ext(d + s("/altro.ext"));
            if (!ext.open(QIODevice::WriteOnly))
                return {};
            ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                      "extendedKeyUsage=serverAuth\nsubjectAltName=DNS:altro.example\n");
            ext.close();
            if (!runOpenssl(d,
                            L{s("req"), s("-new"), s("-key"), s("server.key"), s("-out"), s("altro.csr"),
                              s("-subj"), s("/CN=altro.example")},
                            &error))
                return {};
            name = s("altro.pem");
            args = L{s("x509"),   s("-req"),   s("-in"),    s("altro.csr"),       s("-CA"),
                     s("ca.pem"), s("-CAkey"), s("ca.key"), s("-CAcreateserial"), s("-out"),
                     name,        s("-days"),  s("3"),      s("-extfile"),        s("altro.ext")};
            break;
        }
        case StandInServer::Certificate::UnknownAuthority:
            name = s("ignoto.pem");
            // The certificate is self-signed with req -x509, so it carries the right names but has
            // no chain to ca.pem.
            args = L{s("req"),
                     s("-x509"),
                     s("-new"),
                     s("-key"),
                     s("server.key"),
                     s("-out"),
                     name,
                     s("-days"),
                     s("3"),
                     s("-subj"),
                     s("/CN=127.0.0.1"),
                     s("-addext"),
                     s("subjectAltName=IP:127.0.0.1,DNS:localhost")};
            break;
        }
        // An existing file is reused, so each faulty certificate is made once per process.
        if (!QFile::exists(dir.filePath(name)) && !runOpenssl(d, args, &error))
            return {};
        return dir.filePath(name);
    }
};

// The static is built on the first call only. A failed build stays failed for the whole process:
// later calls see the same ok false and error.
Pki& pki() {
    static Pki instance;
    return instance;
}

// A loaded machine may take seconds to start the server (a sanitizer build the longest): a bound
// only, far beyond what it needs.
constexpr int StartMs = 60000;

// QD_BINARY_DIR overrides the location. Otherwise it is two levels above the test executable: a
// test in /b/tests/unit gives /b/tests/unit/../../tools/server/qd_standin_server.
QString serverExecutable() {
    QString bin = qEnvironmentVariable("QD_BINARY_DIR");
    if (bin.isEmpty())
        bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../..");
    return bin + QStringLiteral("/tools/server/qd_standin_server");
}

} // namespace

StandInServer::StandInServer() = default;

StandInServer::~StandInServer() {
    stop();
}

bool StandInServer::start(const QString& credentials, Certificate certificate) {
    Pki& p = pki();
    if (!p.ok) {
        m_error = p.error;
        return false;
    }
    // Any faulty certificate needed is made here, on first use.
    const QString cert = p.faulty(certificate);
    if (cert.isEmpty()) {
        m_error = p.error;
        return false;
    }
    m_process = std::make_unique<QProcess>();
    // Port 0 lets the server pick a free port and report it. The data folder is this instance's
    // own temporary folder, so the markers of one server never reach another.
    QStringList args{QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--cert"), cert,
                     QStringLiteral("--key"),  p.dir.filePath(QStringLiteral("server.key")),
                     QStringLiteral("--data"), m_data.path()};
    if (!credentials.isEmpty())
        args << QStringLiteral("--credenziali") << credentials;
    // With separate channels the port line is read from stdout alone, while stderr stays available
    // for the error message.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // The server lives as long as the test: stop() ends it, and so does the test process's death,
    // an abort included, where no destructor runs. Nothing else does: the hang-up that the kernel
    // sends to a stopped server when the job running the tests is left behind (a shell that
    // started them in the background ends) would close its connections in the middle of a row. The
    // death signal follows the thread that starts the server: the tests' main thread.
    const pid_t test = ::getpid();
    // The modifier runs in the child between fork and exec.
    m_process->setChildProcessModifier([test] {
        ::signal(SIGHUP, SIG_IGN);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != test) // the test died before the line above
            ::_exit(1);
    });
    m_process->start(serverExecutable(), args);
    if (!m_process->waitForStarted(StartMs)) {
        m_error = QStringLiteral("stand-in server not started: ") + m_process->errorString();
        return false;
    }
    // Reads stdout until a whole line has come, each wait bounded by StartMs. A server that exits
    // or stays silent fails the wait, and its stderr becomes the error.
    QByteArray line;
    while (!line.contains('\n')) {
        if (!m_process->waitForReadyRead(StartMs)) {
            m_error = QStringLiteral("stand-in server gave no port: ") +
                      QString::fromLocal8Bit(m_process->readAllStandardError());
            return false;
        }
        line += m_process->readAllStandardOutput();
    }
    // Only the first line counts, and trimming drops a trailing CR. For "PORT 43121", mid(5) gives
    // 43121. Text that does not parse gives 0, and start() returns false.
    line = line.left(line.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT ")) {
        m_error = QString::fromLocal8Bit(line);
        return false;
    }
    m_port = static_cast<quint16>(line.mid(5).toUInt());
    return m_port != 0;
}

// kill() sends SIGKILL, and the wait is bounded at 5 s. Once m_process is null, later calls do
// nothing; the destructor relies on this.
void StandInServer::stop() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

QString StandInServer::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

QString StandInServer::caDerFile() {
    // This calls pki(), so it may build the authority as a side effect. Empty when that build
    // failed.
    return pki().ok ? pki().dir.filePath(QStringLiteral("CA_ROOT.DER")) : QString();
}

bool StandInServer::installCa(const QString& programFolder) {
    const QString target = QDir(programFolder).filePath(QStringLiteral("CA_ROOT.DER"));
    // QFile::copy does not overwrite an existing file, so the old copy is removed first, even when
    // the copy then fails.
    QFile::remove(target);
    return !caDerFile().isEmpty() && QFile::copy(caDerFile(), target);
}

void StandInServer::pointIni(const QString& iniPath) const {
    const QString base = baseUrl() + QStringLiteral("/servizi/");
    const QStringList keys{QStringLiteral("NREG"), QStringLiteral("VERSIONE"), QStringLiteral("ASSISTENZA"),
                           QStringLiteral("AGGIORNADB"), QStringLiteral("AZIENDE")};
    for (const QString& key : keys)
        setIniValue(iniPath, QStringLiteral("CONNESSIONE"), key,
                    base + key.toLower() + QStringLiteral(".asp"));
}

void StandInServer::pointUpload(const QString& iniPath, const QString& user, const QString& password) const {
    // The host is written as host:port with no scheme.
    setIniValue(iniPath, QStringLiteral("CONNESSIONE"), QStringLiteral("HOSTINVIO"),
                QStringLiteral("127.0.0.1:%1").arg(m_port));
    setIniValue(iniPath, QStringLiteral("CONNESSIONE"), QStringLiteral("UTENTEINVIO"), user);
    // Scrambled as the program keeps its passwords: each Windows-1252 code xor 0x80.
    QString scrambled;
    // Each UTF-16 unit is xored with 0x80: 'A' (0x41) becomes 0xC1, which setIniValue writes as
    // the single Latin-1 byte 0xC1.
    for (QChar c : password)
        scrambled += QChar(c.unicode() ^ 0x80);
    setIniValue(iniPath, QStringLiteral("CONNESSIONE"), QStringLiteral("PWDINVIO"), scrambled);
}

QByteArray StandInServer::received(const QString& fileName) const {
    QFile f(m_data.path() + QStringLiteral("/ricevuti/") + fileName);
    // An absent or unreadable file also yields an empty array, the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void StandInServer::setReply(const QString& path, const QByteArray& body, int status) const {
    // The path is appended to the data folder, so it must begin with "/".
    // setReply("/servizi/nreg.asp", b, 500) writes b to <data>/servizi/nreg.asp and "500" to
    // nreg.asp.status beside it.
    const QString file = m_data.path() + path;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(body);
    QFile s(file + QStringLiteral(".status"));
    // A status of 200 removes any .status left by an earlier call, so an old failing status does
    // not persist.
    if (status != 200 && s.open(QIODevice::WriteOnly | QIODevice::Truncate))
        s.write(QByteArray::number(status));
    else if (status == 200)
        QFile::remove(s.fileName());
}

void StandInServer::setSilent(const QString& path) const {
    const QString file = m_data.path() + path + QStringLiteral(".hang");
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    // The marker is only the file's presence; opening it for writing creates it empty.
    f.open(QIODevice::WriteOnly);
}

void StandInServer::setTrickle(const QString& path, int everyMs) const {
    const QString file = m_data.path() + path + QStringLiteral(".trickle");
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    // The interval is stored as decimal text.
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray::number(everyMs));
}

void StandInServer::setRedirect(const QString& path, const QString& address) const {
    const QString file = m_data.path() + path + QStringLiteral(".redirect");
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(address.toUtf8());
}

namespace {

// Creates the parent folders and truncates, so a repeated call replaces the earlier content.
void marker(const QString& file, const QByteArray& content) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

} // namespace

void StandInServer::setCut(const QString& path, const QByteArray& part, qint64 announced) const {
    // The body file holds the part that is sent. The .cut file holds the length to announce, for
    // example 100 with a 10-byte part.
    marker(m_data.path() + path, part);
    marker(m_data.path() + path + QStringLiteral(".cut"), QByteArray::number(announced));
}

void StandInServer::setUnframed(const QString& path, const QByteArray& body, bool reset) const {
    marker(m_data.path() + path, body);
    // The marker holds the word reset or close, which chooses how the connection ends.
    marker(m_data.path() + path + QStringLiteral(".nolength"), reset ? "reset" : "close");
}

void StandInServer::setClosing(const QString& path) const {
    // An empty marker: only its presence counts.
    marker(m_data.path() + path + QStringLiteral(".close"), {});
}

void StandInServer::setChallenge(const QString& path) const {
    marker(m_data.path() + path + QStringLiteral(".challenge"), {});
}

void StandInServer::setStalled(const QString& path) const {
    marker(m_data.path() + path + QStringLiteral(".stall"), {});
}

void StandInServer::setDropping(const QString& path, bool reset) const {
    // As with setUnframed, the content reset or close chooses the ending.
    marker(m_data.path() + path + QStringLiteral(".drop"), reset ? "reset" : "close");
}

QStringList StandInServer::requests() const {
    QFile f(m_data.path() + QStringLiteral("/richieste.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    // Drops the empty strings, including the one after the final newline.
    out.removeAll(QString());
    return out;
}

bool StandInServer::anyRequest() const {
    // A missing log has size 0, so this is false until the server has written something.
    return QFileInfo(m_data.path() + QStringLiteral("/richieste.log")).size() > 0;
}

// A missing or unreadable file starts as an empty list, so the file is created. CRs are stripped
// and trailing blank lines dropped, so an appended section follows the last real line and the
// output ends with exactly one CR LF.
bool setIniValue(const QString& iniPath, const QString& section, const QString& key, const QString& value) {
    QStringList lines;
    QFile in(iniPath);
    if (in.open(QIODevice::ReadOnly)) {
        lines = QString::fromLatin1(in.readAll()).split(QLatin1Char('\n'));
        for (QString& l : lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        in.close();
    }
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    qsizetype sec = -1;
    // Section names compare without case. When a header repeats, the last one wins, because sec is
    // overwritten.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed().compare(header, Qt::CaseInsensitive) == 0)
            sec = i;
    const QString entry = key + QLatin1Char('=') + value;
    if (sec < 0) {
        lines << header << entry;
    } else {
        qsizetype i = sec + 1;
        bool done = false;
        // The scan ends at the next line that begins with '['. eq > 0 skips lines that begin with
        // '='. A match is replaced whole, so the key takes the case passed in: "x=1" under [A]
        // with key "X" and value 2 becomes "X=2".
        for (; i < lines.size() && !lines[i].trimmed().startsWith(QLatin1Char('[')); ++i) {
            const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
            if (eq > 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = entry;
                done = true;
                break;
            }
        }
        if (!done)
            lines.insert(i, entry);
    }
    QFile out(iniPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Failing to open the file for writing is the only failure reported. Characters outside
    // Latin-1 do not survive toLatin1.
    out.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    return true;
}

} // namespace testsupport
