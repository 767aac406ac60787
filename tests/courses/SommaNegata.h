#pragma once

#include "platform/db/Connection.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace testsupport {

// While it lives, the connection refuses to prepare any statement that calls SUM: of the sheet's
// reads only the total of the expense lines does, so it alone fails.
class SommaNegata {
public:
    explicit SommaNegata(db::Connection& cn) {
        const QVariant h = cn.database().driver()->handle();
        // Another driver refuses nothing, and the test expecting the failure fails.
        if (qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3* const*>(h.constData());
        if (m_db)
            sqlite3_set_authorizer(m_db, &nega, nullptr);
    }
    ~SommaNegata() {
        if (m_db)
            sqlite3_set_authorizer(m_db, nullptr, nullptr);
    }
    SommaNegata(const SommaNegata&) = delete;
    SommaNegata& operator=(const SommaNegata&) = delete;

private:
    static int nega(void*, int azione, const char*, const char* funzione, const char*, const char*) {
        return azione == SQLITE_FUNCTION && qstricmp(funzione, "sum") == 0 ? SQLITE_DENY : SQLITE_OK;
    }
    sqlite3* m_db = nullptr;
};

} // namespace testsupport
