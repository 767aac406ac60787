/*
 * Guards writes to an application once it has been transmitted. VerificaDomandaModificabile reads
 * the DomandaTrasmessa flag. RifiutoDomandaBloccata recognises the resulting refusal.
 * ScriviInDomanda runs the check and the caller's write in one transaction and commits only when
 * both succeed.
 */
#include "data/DomandaBloccata.h"

#include "platform/db/Connection.h"

using namespace Qt::Literals::StringLiterals;

namespace data {

QString messaggioDomandaBloccata() {
    return u"La domanda è già stata trasmessa: i suoi dati non possono più essere modificati. "
           u"Nessuna modifica è stata salvata."_s;
}

db::Status VerificaDomandaModificabile(db::Connection& db, qint32 numDoma) {
    db::Status st;
    const db::Value v = db.scalar(u"SELECT DomandaTrasmessa FROM Domande WHERE NumDoma = ?"_s,
                                  {db::Value(qint64(numDoma))}, &st);
    if (!st.ok())
        return st;
    if (v.toBool())
        return db::Status::error(db::ErrorCode::BadValue, db::errnum::BadValue, messaggioDomandaBloccata());
    return db::Status::success();
}

bool RifiutoDomandaBloccata(const db::Status& st) {
    // Both the code and the exact text are compared. Other BadValue errors, such as a Null course
    // cost, are therefore not taken for a block.
    return st.code == db::ErrorCode::BadValue && st.text == messaggioDomandaBloccata();
}

db::Status ScriviInDomanda(db::Connection& db, qint32 numDoma, const std::function<db::Status()>& scrivi) {
    db::Transaction tx(db);
    if (!tx.status().ok())
        return tx.status();
    // The flag is read inside the same transaction as the write, so the check and the write see
    // the same state.
    if (db::Status st = VerificaDomandaModificabile(db, numDoma); !st.ok())
        return st;
    // Returning here skips commit, so nothing written by scrivi is committed.
    if (db::Status st = scrivi(); !st.ok())
        return st;
    return tx.commit();
}

} // namespace data
