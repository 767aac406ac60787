#pragma once

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// While it lives, no file of this process grows past `limite` bytes: a write beyond it fails as
// on a full disk, without killing the process.
class LimiteFile {
public:
    explicit LimiteFile(rlim_t limite) {
        m_segnale = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_prima);
        rlimit l = m_prima;
        l.rlim_cur = limite;
        m_ok = setrlimit(RLIMIT_FSIZE, &l) == 0;
    }
    ~LimiteFile() {
        setrlimit(RLIMIT_FSIZE, &m_prima);
        std::signal(SIGXFSZ, m_segnale);
    }
    LimiteFile(const LimiteFile&) = delete;
    LimiteFile& operator=(const LimiteFile&) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_prima{};
    void (*m_segnale)(int) = nullptr;
    bool m_ok = false;
};

} // namespace testsupport
