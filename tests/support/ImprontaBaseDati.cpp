#include "ImprontaDomanda.h"

#include "TestDb.h"
#include "data/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

void righe(const TestDb& db, const QString& tabella, const QString& dove, const QVariantList& params,
           QStringList& out) {
    QSqlQuery q(db.database());
    q.prepare(u"SELECT * FROM "_s + tabella + u" WHERE "_s + dove);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        out << tabella + u": "_s + q.lastError().text();
        return;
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

} // namespace

QStringList ImprontaDomanda(const TestDb& db, qint64 numDoma) {
    QStringList out;
    QSqlQuery op(db.database());
    op.prepare(u"SELECT GrupOpe, Operatore FROM Domande WHERE NumDoma=?"_s);
    op.addBindValue(numDoma);
    const bool conOperatore = op.exec() && op.next();
    const QVariantList operatore{conOperatore ? op.value(0) : QVariant(),
                                 conOperatore ? op.value(1) : QVariant()};
    for (const data::schema::Table& t : data::schema::tables()) {
        if (t.workTable)
            continue;
        if (t.columnIndex(u"NumDoma") >= 0)
            righe(db, t.name, u"NumDoma=?"_s, {numDoma}, out);
        else if (t.name == u"CorsiOper"_s || t.name == u"CorsiCompo"_s)
            righe(db, t.name, u"GrupOpe=? AND Operatore=?"_s, operatore, out);
    }
    return out;
}

} // namespace testsupport
