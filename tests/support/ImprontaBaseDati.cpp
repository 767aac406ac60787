#include "ImprontaBaseDati.h"

#include "TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

// The digest of the tables, each read with `dove` when it has the column `colonna` (every table
// when `colonna` is empty; a table without it is skipped).
QStringList improntaTabelle(const TestDb& db, const QString& colonna, const QString& dove) {
    QStringList out;
    // The tables of the file itself, not those the program's schema lists: a table that only a
    // command makes is part of the file too.
    QSqlQuery tabelle(db.database());
    if (!tabelle.exec(u"SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                      u"ORDER BY name"_s))
        return {u"sqlite_master: "_s + tabelle.lastError().text()};
    QStringList nomi;
    while (tabelle.next())
        nomi << tabelle.value(0).toString();
    for (const QString& tabella : nomi) {
        QString sql = u"SELECT * FROM \""_s + tabella + u'"';
        if (!colonna.isEmpty()) {
            QSqlQuery colonne(db.database());
            if (!colonne.exec(u"SELECT 1 FROM pragma_table_info('"_s + tabella + u"') WHERE name = '"_s +
                              colonna + u"' COLLATE NOCASE"_s) ||
                !colonne.next())
                continue;
            sql += u" WHERE "_s + dove;
        }
        QSqlQuery q(db.database());
        if (!q.exec(sql)) {
            out << tabella + u": "_s + q.lastError().text();
            continue;
        }
        QStringList lette;
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.record().count(); ++i)
                campi << (q.isNull(i) ? u"<null>"_s : q.value(i).toString());
            lette << tabella + u": "_s + campi.join(u'|');
        }
        lette.sort();
        out << lette;
    }
    return out;
}

} // namespace

QStringList ImprontaBaseDati(const TestDb& db) {
    return improntaTabelle(db, {}, {});
}

QStringList ImprontaDomanda(const TestDb& db, qint64 numDoma) {
    return improntaTabelle(db, u"NumDoma"_s, u"NumDoma = "_s + QString::number(numDoma));
}

} // namespace testsupport
