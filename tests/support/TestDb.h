#pragma once

#include "platform/db/Value.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>
#include <utility>

namespace testsupport {

// A database file made from the schema in a temporary folder, with a small way to put in the rows
// a test needs and to read a value back. It talks to SQLite directly, not through the data layer.
class TestDb final {
public:
    // Column names as literals: insert(u"Domande", {{u"NumDoma", 7}, {u"Prov", u"MI"}}).
    using Row = std::initializer_list<std::pair<QStringView, db::Value>>;

    TestDb();
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString folder() const { return m_dir.path(); } // the temporary folder (no trailing "/")
    QString path() const { return m_path; }         // folder()/QD58VREL.db
    QSqlDatabase database() const;                  // the fixture's own connection

    // Inserts one row by column name with bound values; false (and QWARN) on failure.
    bool insert(QStringView table, Row values);
    bool insert(QStringView table, const QList<std::pair<QString, db::Value>>& values);
    // Runs a statement with bound values; false (and QWARN) on failure.
    bool exec(const QString& sql, const QList<db::Value>& params = {});
    // The first column of the first row, or Null.
    db::Value scalar(const QString& sql, const QList<db::Value>& params = {}) const;
    // The last SQL error the fixture saw.
    QString lastError() const { return m_lastError; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_connection;
    QString m_error;
    mutable QString m_lastError;
};

} // namespace testsupport
