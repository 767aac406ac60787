#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// A small file system (tmpfs of `byte` bytes) mounted at `punto` for a test, where the system lets
// it (montato()); unmounted at the end. Made before any skip, so that a mounted one is never left.
class DiscoPiccolo {
public:
    DiscoPiccolo(const QString& punto, qint64 byte)
        : m_punto(punto) {
        QDir().mkpath(punto);
        QProcess monta;
        monta.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=%1k").arg(byte / 1024), QStringLiteral("tmpfs"), punto});
        // Waited for however long a loaded machine takes (no bound: false only when it did not
        // start): a refusal, where the system forbids mounting, leaves the test without its disk,
        // never a slow mount.
        m_montato =
            monta.waitForFinished(-1) && monta.exitStatus() == QProcess::NormalExit && monta.exitCode() == 0;
    }
    ~DiscoPiccolo() {
        if (m_montato)
            QProcess::execute(QStringLiteral("umount"), {m_punto});
    }
    DiscoPiccolo(const DiscoPiccolo&) = delete;
    DiscoPiccolo& operator=(const DiscoPiccolo&) = delete;

    bool montato() const { return m_montato; }
    QString punto() const { return m_punto; }

private:
    QString m_punto;
    bool m_montato = false;
};

} // namespace testsupport
