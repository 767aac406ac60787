#pragma once

#include <QString>
#include <atomic>
#include <thread>

namespace testsupport {

// A second workstation that writes to a database file, transaction after transaction, from a
// thread of its own until stopped. Every transaction adds the same number of rows of some KB to
// the tables qd_coppia_a and qd_coppia_b and drops the oldest, so the file keeps changing
// everywhere and a sound copy always holds as many rows in one table as in the other.
class ScrittoreContinuo final {
public:
    explicit ScrittoreContinuo(QString database);
    ~ScrittoreContinuo();
    ScrittoreContinuo(const ScrittoreContinuo&) = delete;
    ScrittoreContinuo& operator=(const ScrittoreContinuo&) = delete;

    // Starts writing and returns once the first transaction has been committed.
    bool avvia();
    void ferma();
    int transazioni() const { return m_transazioni.load(); }
    QString errore() const { return m_errore; }

    // Empty when the copy passes the full integrity check and its two tables agree; else why not.
    static QString verificaCopia(const QString& copia);

private:
    void lavora();

    QString m_database;
    std::thread m_thread;
    std::atomic<bool> m_ferma{false};
    std::atomic<int> m_transazioni{0};
    QString m_errore;
};

} // namespace testsupport
