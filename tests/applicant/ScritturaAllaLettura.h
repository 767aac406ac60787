#pragma once

#include "TestDb.h"
#include "platform/db/Connection.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <sqlite3.h>

// Another workstation (the fixture's own connection) that stores a new value of one column each
// time it acts, with a short busy time-out so that a write meeting this workstation's lock is
// refused rather than waited for. `ultimo` is the last value it did store.
class AltraPostazione {
public:
    // `update` has one parameter, the new value; `valore` gives the value of the n-th write, from 1.
    AltraPostazione(testsupport::TestDb& db, QString update, std::function<db::Value(int)> valore)
        : m_db(db)
        , m_update(std::move(update))
        , m_valore(std::move(valore)) {}

    void operator()() {
        QSqlQuery q(m_db.database());
        q.exec(QStringLiteral("PRAGMA busy_timeout = 200"));
        const db::Value v = m_valore(++m_volte);
        q.prepare(m_update);
        q.addBindValue(v.toSql());
        if (q.exec())
            m_ultimo = v;
    }
    const db::Value& ultimo() const { return m_ultimo; }

private:
    testsupport::TestDb& m_db;
    QString m_update;
    std::function<db::Value(int)> m_valore;
    int m_volte = 0;
    db::Value m_ultimo;
};

// While it lives, each statement that the connection starts and that returns `colonna` of
// `tabella` (from the table itself or through a view) lets `altra` act first: whatever it stores
// is there when the statement begins to read.
class ScritturaAllaLettura {
public:
    ScritturaAllaLettura(db::Connection& cn, const char* tabella, const char* colonna,
                         std::function<void()> altra)
        : m_tabella(tabella)
        , m_colonna(colonna)
        , m_altra(std::move(altra)) {
        const QVariant h = cn.database().driver()->handle();
        // Another driver lets nothing act, and the test expecting the other's write fails.
        if (qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3* const*>(h.constData());
        if (m_db)
            sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &inizio, this);
    }
    ~ScritturaAllaLettura() {
        if (m_db)
            sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
    }
    ScritturaAllaLettura(const ScritturaAllaLettura&) = delete;
    ScritturaAllaLettura& operator=(const ScritturaAllaLettura&) = delete;

private:
    // Called as a statement begins, before it takes any lock.
    static int inizio(unsigned, void* ctx, void* p, void* x) {
        auto* self = static_cast<ScritturaAllaLettura*>(ctx);
        auto* stmt = static_cast<sqlite3_stmt*>(p);
        // A trigger's program within a statement already counted.
        if (x && qstrncmp(static_cast<const char*>(x), "--", 2) == 0)
            return 0;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const char* t = sqlite3_column_table_name(stmt, i);
            const char* c = sqlite3_column_origin_name(stmt, i);
            if (t && c && qstricmp(t, self->m_tabella) == 0 && qstricmp(c, self->m_colonna) == 0) {
                self->m_altra();
                break;
            }
        }
        return 0;
    }

    const char* m_tabella;
    const char* m_colonna;
    std::function<void()> m_altra;
    sqlite3* m_db = nullptr;
};
