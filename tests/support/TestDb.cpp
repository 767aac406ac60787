/*
 * Builds a throwaway SQLite database for a test and gives it small write and read helpers. The
 * constructor creates QD58VREL.db in a temporary folder from data::schema, then registers and
 * opens a Qt SQL connection under a unique name, and the destructor closes and removes it.
 * insert() builds a quoted INSERT and hands it to exec(). exec() and scalar() each prepare, bind
 * by position, run and record errors.
 */
#include "TestDb.h"

#include "data/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

namespace testsupport {

using namespace Qt::StringLiterals;

namespace {

// Binds positions 0..n-1, matching the ? marks in order. The result is always true.
bool bindAll(QSqlQuery& q, const QList<db::Value>& params) {
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i).toSql());
    return true;
}

} // namespace

TestDb::TestDb() {
    // Every early return leaves m_connection empty, so the destructor has nothing to remove and
    // isValid() is false.
    if (!m_dir.isValid()) {
        m_error = u"no temporary folder"_s;
        return;
    }
    m_path = m_dir.filePath(u"QD58VREL.db"_s);
    const data::schema::Result r = data::schema::createEmptyDatabase(m_path);
    if (!r) {
        m_error = r.error;
        qWarning("TestDb: %s", qPrintable(m_error));
        return;
    }
    // A unique name per fixture lets several TestDb objects coexist in one process without
    // replacing each other's connection.
    m_connection = u"testdb_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(m_path);
    if (!db.open()) {
        m_error = db.lastError().text();
        qWarning("TestDb: %s", qPrintable(m_error));
    }
}

TestDb::~TestDb() {
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase TestDb::database() const {
    // false: no reopening. An unregistered name gives an invalid handle.
    return QSqlDatabase::database(m_connection, false);
}

bool TestDb::insert(QStringView table, Row values) {
    QList<std::pair<QString, db::Value>> list;
    for (const auto& [name, value] : values)
        list.append({name.toString(), value});
    return insert(table, list);
}

bool TestDb::insert(QStringView table, const QList<std::pair<QString, db::Value>>& values) {
    QStringList names;
    QStringList marks;
    QList<db::Value> params;
    for (const auto& [name, value] : values) {
        // Names are double-quoted as identifiers. {{u"NumDoma",7},{u"Prov",u"MI"}} on Domande
        // gives INSERT INTO "Domande" ("NumDoma", "Prov") VALUES (?, ?). No columns gives DEFAULT
        // VALUES.
        names << u'"' + name + u'"';
        marks << u"?"_s;
        params << value;
    }
    const QString sql =
        names.isEmpty()
            ? u"INSERT INTO \"%1\" DEFAULT VALUES"_s.arg(table)
            : u"INSERT INTO \"%1\" (%2) VALUES (%3)"_s.arg(table, names.join(u", "_s), marks.join(u", "_s));
    return exec(sql, params);
}

bool TestDb::exec(const QString& sql, const QList<db::Value>& params) {
    QSqlQuery q(database());
    if (!q.prepare(sql)) {
        m_lastError = q.lastError().text();
        qWarning("TestDb: %s in %s", qPrintable(m_lastError), qPrintable(sql));
        return false;
    }
    bindAll(q, params);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        qWarning("TestDb: %s in %s", qPrintable(m_lastError), qPrintable(sql));
        return false;
    }
    // Clearing on success makes lastError() reflect only the latest exec.
    m_lastError.clear();
    return true;
}

db::Value TestDb::scalar(const QString& sql, const QList<db::Value>& params) const {
    QSqlQuery q(database());
    if (!q.prepare(sql)) {
        m_lastError = q.lastError().text();
        qWarning("TestDb: %s in %s", qPrintable(m_lastError), qPrintable(sql));
        return {};
    }
    bindAll(q, params);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        qWarning("TestDb: %s in %s", qPrintable(m_lastError), qPrintable(sql));
        return {};
    }
    // No row gives Null. Unlike exec, a success here leaves m_lastError as it was.
    if (!q.next())
        return {};
    return db::Value::fromVariant(q.value(0));
}

} // namespace testsupport
