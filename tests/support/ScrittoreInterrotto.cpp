/*
 * Leaves a database in the state of a writer killed mid-transaction. A forked child runs the given
 * SQL plus a large insert inside BEGIN IMMEDIATE with no COMMIT, reports over a pipe whether that
 * worked, and then waits. The parent reads the byte, kills the child with SIGKILL and reaps it. It
 * returns empty only if the child succeeded, died of SIGKILL and left a non-empty "-journal" file.
 */
#include "ScrittoreInterrotto.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

QString lasciaModificaInterrotta(const QString& database, const QString& sql) {
    const QByteArray percorso = QFile::encodeName(database);
    // A small cache and a few MB of rows: the engine has to spill changed pages into the file.
    const QByteArray lavoro =
        "PRAGMA cache_size = 10; BEGIN IMMEDIATE; " + sql.toUtf8() +
        "; CREATE TABLE qd_zavorra (v BLOB); INSERT INTO qd_zavorra SELECT randomblob(4000) FROM "
        "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) SELECT i FROM n);";
    // The child writes one byte: 'k' only if both the open and the exec succeeded, else 'x'.
    int canale[2];
    if (::pipe(canale) != 0)
        return QStringLiteral("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        return QStringLiteral("fork failed");
    if (pid == 0) {
        ::close(canale[0]);
        sqlite3* c = nullptr;
        char esito = 'x';
        if (sqlite3_open_v2(percorso.constData(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(c, lavoro.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
            esito = 'k';
        [[maybe_unused]] const ssize_t n = ::write(canale[1], &esito, 1);
        // Waits for its end in the middle of the transaction.
        for (;;)
            ::pause();
    }
    ::close(canale[1]);
    char esito = 0;
    // The parent closed its write end, so if the child dies without writing, read returns 0 and
    // the check below reports it.
    const ssize_t letti = ::read(canale[0], &esito, 1);
    ::close(canale[0]);
    ::kill(pid, SIGKILL);
    int stato = 0;
    ::waitpid(pid, &stato, 0);
    if (letti != 1 || esito != 'k')
        return QStringLiteral("the writer failed before it was killed");
    if (!WIFSIGNALED(stato) || WTERMSIG(stato) != SIGKILL)
        return QStringLiteral("the writer was not killed");
    // A missing journal also has size 0 and is reported the same way.
    if (QFileInfo(database + QStringLiteral("-journal")).size() == 0)
        return QStringLiteral("the writer left no journal");
    return {};
}

} // namespace testsupport
