/*
 * Runs a background writer on its own SQLite connection that keeps committing to a database file
 * until stopped. avvia starts the thread and waits for the first commit or a failure, and ferma
 * sets m_ferma and joins. The thread counts commits in m_transazioni, stores any error under
 * m_mutex, and, while any Turno exists, pauses after each commit until another connection holds
 * the file. verificaCopia checks a copy on a separate connection.
 */
#include "ScrittoreContinuo.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <chrono>

namespace testsupport {

namespace {

QString nuovoNome() {
    // QSqlDatabase connection names are process-wide, so the thread and each check use a fresh
    // UUID-based name.
    return QStringLiteral("scrittore_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Far beyond any wait of the tests: a writer that gives up would leave them without writes.
constexpr int AttesaScrittoreMs = 60000;

} // namespace

ScrittoreContinuo::ScrittoreContinuo(QString database)
    : m_database(std::move(database)) {}

ScrittoreContinuo::~ScrittoreContinuo() {
    ferma();
}

// Polls every 5 ms. A failure before the first commit ends the wait early and returns false, with
// the reason in errore().
bool ScrittoreContinuo::avvia() {
    m_ferma = false;
    m_thread = std::thread([this] { lavora(); });
    QElapsedTimer t;
    t.start();
    while (m_transazioni.load() == 0 && !m_fallito.load() && t.elapsed() < AttesaScrittoreMs)
        QThread::msleep(5);
    return m_transazioni.load() > 0;
}

void ScrittoreContinuo::ferma() {
    m_ferma = true;
    // Returns only after lavora notices m_ferma, which both of its loops check.
    if (m_thread.joinable())
        m_thread.join();
}

QString ScrittoreContinuo::errore() const {
    const std::lock_guard lock(m_mutex);
    return m_errore;
}

void ScrittoreContinuo::fallito(const QString& errore) {
    const std::lock_guard lock(m_mutex);
    // The message is stored before the flag under the same lock, so when avvia sees m_fallito the
    // text is already readable.
    m_errore = errore;
    m_fallito = true;
}

void ScrittoreContinuo::lavora() {
    const QString nome = nuovoNome();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(m_database);
        // A 60 s busy timeout makes the writer wait for readers that hold the file instead of
        // failing with a busy error.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(AttesaScrittoreMs));
        if (!db.open()) {
            fallito(db.lastError().text());
            return;
        }
        QSqlQuery q(db);
        const auto esegui = [&](const QString& sql) {
            if (q.exec(sql))
                return true;
            fallito(q.lastError().text());
            return false;
        };
        // While a Turno is alive: waits until another connection holds the file. Asked by taking
        // the lock without waiting and giving it back at once, so that a reader polling for it
        // finds it free nearly always.
        const auto attendiLettore = [&] {
            while (m_turni.load() > 0 && !m_ferma.load()) {
                // With the timeout at 0, BEGIN EXCLUSIVE fails at once when another connection
                // holds the file. The timeout is restored before the next real transaction.
                if (!esegui(QStringLiteral("PRAGMA busy_timeout = 0")))
                    return false;
                const bool libero = q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
                if (libero && !esegui(QStringLiteral("COMMIT")))
                    return false;
                if (!esegui(QStringLiteral("PRAGMA busy_timeout = %1").arg(AttesaScrittoreMs)))
                    return false;
                // Any other failure shows again in the next transaction, which reports it.
                if (!libero)
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return true;
        };
        bool ok =
            esegui(
                QStringLiteral("CREATE TABLE IF NOT EXISTS qd_coppia_a (id INTEGER PRIMARY KEY, v BLOB)")) &&
            esegui(QStringLiteral("CREATE TABLE IF NOT EXISTS qd_coppia_b (id INTEGER PRIMARY KEY, v BLOB)"));
        // Each transaction adds 150 rows per table and deletes ids more than 600 below the
        // maximum. On fresh tables, after the fifth commit the maximum id is 750, ids up to 150
        // go, and 600 rows of 3000 bytes remain, about 1.8 MB per table.
        while (ok && !m_ferma.load()) {
            // Rows of a few KB, added and dropped at both ends, touch pages all over the file.
            ok = esegui(QStringLiteral("BEGIN IMMEDIATE")) &&
                 esegui(QStringLiteral("INSERT INTO qd_coppia_a (v) SELECT randomblob(3000) FROM "
                                       "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                       "WHERE i < 150) SELECT i FROM n)")) &&
                 esegui(QStringLiteral("INSERT INTO qd_coppia_b (v) SELECT randomblob(3000) FROM "
                                       "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                       "WHERE i < 150) SELECT i FROM n)")) &&
                 esegui(QStringLiteral(
                     "DELETE FROM qd_coppia_a WHERE id <= (SELECT max(id) FROM qd_coppia_a) - 600")) &&
                 esegui(QStringLiteral(
                     "DELETE FROM qd_coppia_b WHERE id <= (SELECT max(id) FROM qd_coppia_b) - 600")) &&
                 esegui(QStringLiteral("COMMIT"));
            if (ok) {
                // Counted only after COMMIT succeeds; avvia waits on this count.
                ++m_transazioni;
                ok = attendiLettore();
            }
        }
        if (!ok)
            q.exec(QStringLiteral("ROLLBACK"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}
// The checks stop at the first failure and its text is returned. Zero rows also counts as failure,
// so a copy taken before any commit does not pass. The read-only open keeps the check from
// altering the copy.
QString ScrittoreContinuo::verificaCopia(const QString& copia) {
    const QString nome = nuovoNome();
    QString errore;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(copia);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (!db.open())
            errore = db.lastError().text();
        else if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
            errore = q.lastError().text();
        else if (q.value(0).toString() != QStringLiteral("ok"))
            errore = QStringLiteral("integrity_check: ") + q.value(0).toString();
        else if (!q.exec(QStringLiteral("SELECT (SELECT count(*) FROM qd_coppia_a), (SELECT count(*) FROM "
                                        "qd_coppia_b)")) ||
                 !q.next())
            errore = q.lastError().text();
        else if (q.value(0).toInt() != q.value(1).toInt() || q.value(0).toInt() == 0)
            errore =
                QStringLiteral("tables disagree: %1 / %2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return errore;
}

} // namespace testsupport
