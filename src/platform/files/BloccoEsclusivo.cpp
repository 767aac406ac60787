#include "platform/files/BloccoEsclusivo.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace files {

BloccoEsclusivo::BloccoEsclusivo(const QString& file, Attesa attesa) {
    m_fd = ::open(QFile::encodeName(file + QStringLiteral("-lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                  0666);
    if (m_fd < 0) {
        m_acquisito = true;
        return;
    }
    const int modo = attesa == Attesa::Nessuna ? LOCK_EX | LOCK_NB : LOCK_EX;
    int esito = 0;
    do
        esito = ::flock(m_fd, modo);
    while (esito != 0 && errno == EINTR);
    m_acquisito = esito == 0;
}

BloccoEsclusivo::~BloccoEsclusivo() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

} // namespace files
