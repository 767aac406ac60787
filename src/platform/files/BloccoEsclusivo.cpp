#include "platform/files/BloccoEsclusivo.h"

#include <QFile>

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace files {

namespace {

int lockEx(int fd, int flags) {
    int esito = 0;
    do
        esito = ::flock(fd, LOCK_EX | flags);
    while (esito != 0 && errno == EINTR);
    return esito == 0 ? 0 : errno;
}

// A blocking flock() cannot be given a time limit: it waits on a thread of its own, which the
// caller leaves at the limit. Left, the thread closes the descriptor when it wakes, which lets go
// of a lock that came too late. Meanwhile the system sees a waiting request (as in /proc/locks).
struct Attesa {
    std::mutex m;
    std::condition_variable cv;
    bool finita = false;
    bool lasciata = false;
    int errore = 0;
};

} // namespace

BloccoEsclusivo::BloccoEsclusivo(const QString& file, std::chrono::milliseconds attesa) {
    m_fd = ::open(QFile::encodeName(file + QStringLiteral("-lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                  0666);
    if (m_fd < 0) {
        m_acquisito = true;
        return;
    }
    int errore = lockEx(m_fd, LOCK_NB);
    if (errore == EWOULDBLOCK && attesa.count() > 0) {
        auto stato = std::make_shared<Attesa>();
        std::thread([stato, fd = m_fd] {
            const int e = lockEx(fd, 0);
            const std::lock_guard l(stato->m);
            if (stato->lasciata) {
                ::close(fd);
                return;
            }
            stato->errore = e;
            stato->finita = true;
            stato->cv.notify_all();
        }).detach();
        std::unique_lock l(stato->m);
        if (stato->cv.wait_for(l, attesa, [&] { return stato->finita; })) {
            errore = stato->errore;
        } else {
            stato->lasciata = true; // the descriptor is the thread's now
            m_fd = -1;
        }
    }
    m_acquisito = errore == 0 && m_fd >= 0;
    m_occupato = errore == EWOULDBLOCK;
}

BloccoEsclusivo::~BloccoEsclusivo() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

} // namespace files
