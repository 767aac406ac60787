#include "ImprontaBaseDati.h"

#include "TestDb.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace testsupport {

QStringList ImprontaBaseDati(const TestDb& db) {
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
        QSqlQuery q(db.database());
        if (!q.exec(u"SELECT * FROM \""_s + tabella + u'"')) {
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

} // namespace testsupport
