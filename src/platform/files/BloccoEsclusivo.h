#pragma once

#include <QString>

namespace files {

// An exclusive lock on the companion file "<file>-lock" of a file that programs replace by a rename,
// which a lock on the file itself would not survive. It is a flock() lock, as the marks on temporary
// files and util-linux's flock(1) are: on a network folder the system passes it to the server (NFS,
// SMB), which needs the companion opened for writing too. The system releases it when its holder
// ends, however it ends. The companion file stays: with a new one, two holders could lock two files.
class BloccoEsclusivo final {
public:
    enum class Attesa {
        Nessuna,       // another holder: not acquired
        FinoAlRilascio // another holder: wait until it lets go
    };
    explicit BloccoEsclusivo(const QString& file, Attesa attesa = Attesa::Nessuna);
    ~BloccoEsclusivo();
    BloccoEsclusivo(const BloccoEsclusivo&) = delete;
    BloccoEsclusivo& operator=(const BloccoEsclusivo&) = delete;
    // Ours, or nobody's: where the companion cannot be made (a folder we cannot write), nobody can
    // hold it. False while another holds it, or when the file system gives no lock.
    bool acquisito() const { return m_acquisito; }

private:
    int m_fd = -1;
    bool m_acquisito = false;
};

} // namespace files
