/*
 * Writes the rows of an application's grouping in CorsiOperAtt: adding a member or the lead body,
 * changing the seat of one row, deleting one row or the whole grouping. Every write runs inside
 * data::ScriviInDomanda for the application number. Single-row writes find the row by its full
 * identity through RigaScelta and report RowDeletedElsewhere when nothing matched.
 */
#include "applicant/ComposizioneATS.h"

#include "data/DomandaBloccata.h"
#include "platform/db/Connection.h"

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

// One row only: a body listed twice with the same seat changes once.
const QString RigaScelta = u"rowid=(SELECT rowid FROM CorsiOperAtt WHERE NumDoma=? AND GrupOpe=? AND "
                           u"Operatore=? AND Capofila=? AND Componente IS ? ORDER BY rowid LIMIT 1)"_s;

// The order must follow the placeholders of RigaScelta: NumDoma, GrupOpe, Operatore, Capofila,
// Componente.
QList<db::Value> parametriRiga(qint32 numDoma, const RigaATS& riga) {
    return {numDoma, riga.grupOpe, riga.operatore, riga.capofila, riga.componente};
}

// Zero affected rows means the row changed or went away elsewhere. Because of LIMIT 1 the count is
// at most 1.
db::Status nessunaComponente(qint64 righe) {
    if (righe > 0)
        return {};
    return db::Status::error(db::ErrorCode::RowDeletedElsewhere, db::errnum::RowDeletedElsewhere,
                             u"La componente non è più presente: è stata modificata o eliminata da un'altra "
                             u"postazione."_s);
}

} // namespace

// " 12 " gives the integer 12, "0" gives 0, "A3" stays the text "A3", and blank text gives Null.
db::Value ValoreSede(const QString& testo) {
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? db::Value(n) : db::Value(t);
}

// Capofila is false, so the row is a member.
db::Status AggiungiComponenteATS(db::Connection& conn, qint32 numDoma, const QString& grupOpe,
                                 qint32 operatore, const db::Value& componente) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        return conn.execute(u"INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) "
                            u"VALUES (?, ?, ?, ?, ?)"_s,
                            {numDoma, grupOpe, operatore, false, componente});
    });
}

// Same insert as a member, but with Capofila true.
db::Status InserisciCapofilaATS(db::Connection& conn, qint32 numDoma, const QString& grupOpe,
                                qint32 operatore, const db::Value& componente) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        return conn.execute(u"INSERT INTO CorsiOperAtt (NumDoma, GrupOpe, Operatore, Capofila, Componente) "
                            u"VALUES (?, ?, ?, ?, ?)"_s,
                            {numDoma, grupOpe, operatore, true, componente});
    });
}

db::Status ImpostaSedeAccreditata(db::Connection& conn, qint32 numDoma, const RigaATS& riga,
                                  const db::Value& componente) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        // The new seat comes first because the SET placeholder precedes those of RigaScelta.
        // "Componente IS ?" lets a Null current seat match a Null in the table, where "=" would
        // match nothing.
        QList<db::Value> p{componente};
        p += parametriRiga(numDoma, riga);
        qint64 righe = 0;
        const db::Status st =
            conn.execute(u"UPDATE CorsiOperAtt SET Componente=? WHERE "_s + RigaScelta, p, &righe);
        return st.ok() ? nessunaComponente(righe) : st;
    });
}

db::Status EliminaComponenteATS(db::Connection& conn, qint32 numDoma, const RigaATS& riga) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        qint64 righe = 0;
        const db::Status st = conn.execute(u"DELETE FROM CorsiOperAtt WHERE "_s + RigaScelta,
                                           parametriRiga(numDoma, riga), &righe);
        return st.ok() ? nessunaComponente(righe) : st;
    });
}

// The affected-row count is not read, so an application with no grouping rows is not an error.
db::Status CancellaComposizioneATS(db::Connection& conn, qint32 numDoma) {
    return data::ScriviInDomanda(conn, numDoma, [&] {
        return conn.execute(u"DELETE FROM CorsiOperAtt WHERE NumDoma=?"_s, {numDoma});
    });
}

} // namespace applicant
