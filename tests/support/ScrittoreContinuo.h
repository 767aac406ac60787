#pragma once

#include <QString>
#include <atomic>
#include <mutex>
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

    // While one is alive the writer makes way for readers: after each commit it starts its next
    // transaction only once somebody holds the file for reading. Back-to-back commits would
    // otherwise keep a reader, which only polls for the lock now and then, out for as long as the
    // machine is slow; this way the reader gets in at once and still reads beside a transaction.
    class Turno final {
    public:
        explicit Turno(ScrittoreContinuo& s)
            : m_s(s) {
            ++m_s.m_turni;
        }
        ~Turno() { --m_s.m_turni; }
        Turno(const Turno&) = delete;
        Turno& operator=(const Turno&) = delete;

    private:
        ScrittoreContinuo& m_s;
    };

    // Starts writing and returns once the first transaction has been committed.
    bool avvia();
    void ferma();
    int transazioni() const { return m_transazioni.load(); }
    QString errore() const;

    // Empty when the copy passes the full integrity check and its two tables agree; else why not.
    static QString verificaCopia(const QString& copia);

private:
    void lavora();
    void fallito(const QString& errore);

    QString m_database;
    std::thread m_thread;
    std::atomic<bool> m_ferma{false};
    std::atomic<bool> m_fallito{false};
    std::atomic<int> m_transazioni{0};
    std::atomic<int> m_turni{0};
    mutable std::mutex m_mutex;
    QString m_errore;
};

} // namespace testsupport
