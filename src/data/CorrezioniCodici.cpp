#include "data/CorrezioniCodici.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace data {

namespace {

bool eseguiTutte(const QSqlDatabase& dbc, const QStringList& istruzioni)
{
    QSqlDatabase db = dbc;
    if (!db.transaction())
        return false;
    for (const QString& sql : istruzioni) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

} // namespace

bool AggiornaAzioniVREL(const QSqlDatabase& db)
{
    return eseguiTutte(
        db, {u"UPDATE MacrocorsiProp SET CodAzione='04' WHERE CodAsse='3.10IV.12' AND CodMisura='03' AND CodAzione='03'"_s,
             u"UPDATE MacrocorsiProp SET CodAzione='04' WHERE CodAsse='3.10IV.12' AND CodMisura='03' AND CodAzione='02'"_s,
             u"UPDATE MacrocorsiProp SET CodAsse='1.8II.2', CodMisura='04', CodAzione='12' "
             "WHERE CodAsse='3.10IV.12' AND CodMisura='03' AND CodAzione='01'"_s});
}

bool ContaAzioniDaAggiornare(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    return q.exec(u"SELECT COUNT(*) FROM MacrocorsiProp WHERE CodAsse='3.10IV.12' AND CodMisura='03' "
                  "AND CodAzione IN ('01','02','03')"_s)
        && q.next() && q.value(0).toLongLong() > 0;
}

bool AggiornaDestinatari(const QSqlDatabase& db)
{
    return eseguiTutte(db, {u"UPDATE MacrocorsiProp SET CodDest=151 WHERE CodDest=147"_s,
                            u"UPDATE MacrocorsiProp SET CodDest=135 WHERE CodDest IN (148,149)"_s});
}

} // namespace data
