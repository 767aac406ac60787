#pragma once

#include <QString>

#include <chrono>

namespace files {

// An exclusive lock on the companion file "<file>-lock" of a file that programs replace by a rename,
// which a lock on the file itself would not survive. It is a flock() lock, as the marks on temporary
// files and util-linux's flock(1) are: on a network folder the system passes it to the server (NFS,
// SMB), which needs the companion opened for writing too. The system releases it when its holder
// ends, however it ends. The companion file stays: with a new one, two holders could lock two files.
class BloccoEsclusivo final {
public:
    // Nothing: another holder means not acquired. A time: wait up to it for the holder to let go.
    explicit BloccoEsclusivo(const QString& file, std::chrono::milliseconds attesa = {});
    ~BloccoEsclusivo();
    BloccoEsclusivo(const BloccoEsclusivo&) = delete;
    BloccoEsclusivo& operator=(const BloccoEsclusivo&) = delete;
    // Ours, or nobody's: where the companion cannot be made (a folder we cannot write), nobody can
    // hold it. False while another holds it, or when the file system gives no lock.
    bool acquisito() const { return m_acquisito; }
    // Another holder kept it beyond the wait (not a file system without locks).
    bool occupato() const { return m_occupato; }

private:
    int m_fd = -1;
    bool m_acquisito = false;
    bool m_occupato = false;
};

} // namespace files
