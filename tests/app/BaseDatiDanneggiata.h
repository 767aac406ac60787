#pragma once

#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace testapp {

// Turns a copy of the program's database into a damaged one: rows enough to fill pages after
// those of the schema, then its last page overwritten. Every table and column is still there;
// only the integrity check finds the fault.
inline bool danneggiaBaseDati(const QString& path) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("danneggia"));
        db.setDatabaseName(path);
        QSqlQuery q(db);
        ok =
            db.open() && q.exec(QStringLiteral("CREATE TABLE qd_righe (v TEXT)")) &&
            q.exec(QStringLiteral(
                "INSERT INTO qd_righe SELECT 'riga numero ' || i || ' del riempimento' FROM (WITH "
                "RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) SELECT i FROM n)"));
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("danneggia"));
    QFile f(path);
    if (!ok || !f.open(QIODevice::ReadWrite) || f.size() < 3 * 4096 || !f.seek(f.size() - 4096))
        return false;
    return f.write(QByteArray(4096, '\xff')) == 4096;
}

} // namespace testapp
