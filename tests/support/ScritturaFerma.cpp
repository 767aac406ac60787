/*
 * Runs test work in forked children and watches them from the parent. ScritturaFerma forks a child
 * that installs a write hook. When the hook reports the destination, the child signals its arrival
 * through one pipe and then blocks reading a second pipe. The parent can hold it there and then
 * let it go with rilascia() or end it with uccidi(). fine() and fineDi() poll for a child's exit
 * within a time bound, and attendeUnBlocco reads /proc/locks to tell whether a process or one of
 * its children waits on a lock.
 */
#include "ScritturaFerma.h"

#include "platform/files/ScritturaSicura.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A child of this one, so that the next child draws other names for its temporary files.
pid_t figlio() {
    // In the child, discard advances the shared generator by an amount tied to its own pid, so
    // children forked from the same state draw different temporary names.
    const pid_t pid = ::fork();
    if (pid == 0)
        QRandomGenerator::global()->discard(quint64(::getpid()) * 100);
    return pid;
}

// Reads the PPid line of /proc/<pid>/status; -1 when the process is gone or the line is absent.
pid_t genitoreDi(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^PPid:\\s*(\\d+)$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? pid_t(m.captured(1).toInt()) : -1;
}

} // namespace

ScritturaFerma::ScritturaFerma(const QString& destinazione, const std::function<bool()>& lavoro) {
    int arrivato[2];
    int rilascio[2];
    // On a pipe failure no child is forked and m_pid stays -1, so ferma() reports false.
    if (::pipe(arrivato) != 0)
        return;
    if (::pipe(rilascio) != 0) {
        ::close(arrivato[0]);
        ::close(arrivato[1]);
        return;
    }
    const QString fermata = QFileInfo(destinazione).canonicalFilePath();
    const pid_t pid = figlio();
    if (pid == 0) {
        ::close(arrivato[0]);
        ::close(rilascio[1]);
        files::impostaGuastoScrittura([&](const QString& d, qint64 scritti) {
            if (scritti == -1 && QFileInfo(d).canonicalFilePath() == fermata &&
                ::write(arrivato[1], "x", 1) == 1) {
                char c = 0;
                // Blocks until rilascia() sends its byte or the release pipe reaches end of file.
                [[maybe_unused]] const ssize_t n = ::read(rilascio[0], &c, 1);
            }
            return 0;
        });
        ::_exit(lavoro() ? 0 : 1);
    }
    ::close(arrivato[1]);
    ::close(rilascio[0]);
    // The parent closed arrivato[1] above, so a child that dies before it arrives yields a hang-up
    // and a zero read, which makes fermo false instead of waiting out the full bound.
    m_rilascio = rilascio[1];
    // Bounds a child that never gets there, far beyond what a loaded machine needs.
    pollfd attesa{arrivato[0], POLLIN, 0};
    char c = 0;
    const bool fermo = pid > 0 && ::poll(&attesa, 1, 120000) == 1 && ::read(arrivato[0], &c, 1) == 1;
    ::close(arrivato[0]);
    // m_pid is set before uccidi so that a child that never stopped is killed and reaped.
    m_pid = pid;
    if (!fermo)
        uccidi();
}

ScritturaFerma::~ScritturaFerma() {
    uccidi();
}

void ScritturaFerma::rilascia() {
    if (m_rilascio >= 0) [[maybe_unused]]
        const ssize_t n = ::write(m_rilascio, "x", 1);
}

// Reaping after SIGKILL leaves no zombie, and the reset fields make later calls do nothing.
void ScritturaFerma::uccidi() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
    if (m_rilascio >= 0)
        ::close(m_rilascio);
    m_rilascio = -1;
}

std::optional<int> ScritturaFerma::fine(int attesaMs) {
    if (m_pid <= 0)
        return -1;
    const std::optional<int> esito = fineDi(m_pid, attesaMs);
    // m_pid is cleared only once the child is reaped, so uccidi never signals a pid that may have
    // been reused.
    if (esito)
        m_pid = -1;
    return esito;
}

pid_t inProcessoFiglio(const std::function<bool()>& lavoro) {
    const pid_t pid = figlio();
    if (pid == 0)
        ::_exit(lavoro() ? 0 : 1);
    return pid;
}

std::optional<int> fineDi(pid_t pid, int attesaMs) {
    QElapsedTimer tempo;
    tempo.start();
    for (;;) {
        int stato = 0;
        // With WNOHANG, waitpid returns 0 while the child runs, and the loop polls every 10 ms:
        // attesaMs 500 gives about fifty checks, the last one after the deadline. r < 0 when the
        // pid is no child of this process or was already reaped.
        const pid_t r = ::waitpid(pid, &stato, WNOHANG);
        if (r == pid)
            return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
        if (r < 0)
            return -1;
        if (tempo.elapsed() > attesaMs)
            return std::nullopt;
        ::usleep(10000);
    }
}

bool attendeUnBlocco(pid_t pid) {
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // "1: -> FLOCK  ADVISORY  WRITE <pid> <device:inode> 0 EOF": a request that waits.
    static const QRegularExpression inAttesa(QStringLiteral("^\\d+: -> \\S+\\s+\\S+\\s+\\S+\\s+(\\d+) "),
                                             QRegularExpression::MultilineOption);
    auto righe = inAttesa.globalMatch(QString::fromLatin1(f.readAll()));
    while (righe.hasNext()) {
        // The capture is the pid that follows the three fields after "->". A waiter whose parent
        // is pid also counts.
        const pid_t chi = pid_t(righe.next().captured(1).toInt());
        if (chi == pid || genitoreDi(chi) == pid)
            return true;
    }
    return false;
}

} // namespace testsupport
