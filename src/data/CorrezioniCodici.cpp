/*
 * Applies fixed code corrections to MacrocorsiProp. Each batch of UPDATE statements goes through
 * eseguiTutte, which runs them inside one transaction and commits only when every statement
 * succeeds. ContaAzioniDaAggiornare tests the same condition that AggiornaAzioniVREL changes.
 */
#include "data/CorrezioniCodici.h"

#include "platform/db/Connection.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace data {

namespace {

bool eseguiTutte(db::Connection& db, const QStringList& istruzioni) {
    db::Transaction tr(db);
    if (!tr.isActive())
        return false;
    // Statements run in list order. The first one that fails returns before commit, so no partial
    // batch is committed.
    for (const QString& sql : istruzioni)
        if (!db.execute(sql))
            return false;
    return tr.commit().ok();
}

} // namespace

bool AggiornaAzioniVREL(db::Connection& db) {
    // Each statement moves its rows out of the match: 03 and 02 become 04, and 01 moves to another
    // axis. A second run therefore finds no rows.
    return eseguiTutte(
        db,
        {u"UPDATE MacrocorsiProp SET CodAzione='04' WHERE CodAsse='3.10IV.12' AND CodMisura='03' AND CodAzione='03'"_s,
         u"UPDATE MacrocorsiProp SET CodAzione='04' WHERE CodAsse='3.10IV.12' AND CodMisura='03' AND CodAzione='02'"_s,
         u"UPDATE MacrocorsiProp SET CodAsse='1.8II.2', CodMisura='04', CodAzione='12' "
         "WHERE CodAsse='3.10IV.12' AND CodMisura='03' AND CodAzione='01'"_s});
}

bool ContaAzioniDaAggiornare(db::Connection& db) {
    return db.scalar(u"SELECT COUNT(*) FROM MacrocorsiProp WHERE CodAsse='3.10IV.12' AND CodMisura='03' "
                     "AND CodAzione IN ('01','02','03')"_s)
               .toInt() > 0;
}

bool AggiornaDestinatari(db::Connection& db) {
    // Neither 151 nor 135 is among the source codes, so a repeated run matches nothing.
    return eseguiTutte(db, {u"UPDATE MacrocorsiProp SET CodDest=151 WHERE CodDest=147"_s,
                            u"UPDATE MacrocorsiProp SET CodDest=135 WHERE CodDest IN (148,149)"_s});
}

} // namespace data
