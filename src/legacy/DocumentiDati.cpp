/*
 * Reads the rows and single values used by the older print documents, through printing::leggiRighe
 * with positional parameters. The edition readers share righeEdizione, which keys rows by the
 * application number and by the seat and course of the given edition row, and by plan when one is
 * given. The action readers turn a missing action into a NoCurrentRow error, so callers can tell
 * it apart from an empty value. Table and column names are joined into the SQL text, and they come
 * only from the fixed strings in this file.
 */
#include "legacy/DocumentiDati.h"

#include "platform/db/Connection.h"

using namespace Qt::StringLiterals;

namespace legacy {

namespace {

// The first row's column of an action, or "not found".
Testo colonnaAzione(db::Connection& db, const QString& colonna, const QString& codAsse,
                    const QString& codMisura, const QString& codAzione) {
    // The column name is used both in the query and to read the value from the row. Only the first
    // row is used when several match.
    Testo t;
    const Righe r = printing::leggiRighe(
        db, u"SELECT "_s + colonna + u" FROM Azione WHERE CodAsse=? AND CodMisura=? AND CodAzione=?"_s,
        {codAsse, codMisura, codAzione});
    if (!r.stato.ok()) {
        t.stato = r.stato;
        return t;
    }
    if (r.righe.isEmpty()) {
        t.stato = db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow,
                                    u"Azione "_s + codAsse + u'.' + codMisura + u'.' + codAzione +
                                        u" non trovata."_s);
        return t;
    }
    t.valore = printing::TestoCampo(r.righe.first()[colonna]);
    return t;
}

// With pfa Null the plan is not filtered, so the rows of every plan for that seat and course are
// returned. Ordering by rowid after Progre keeps rows with equal Progre in the order they were
// inserted.
Righe righeEdizione(db::Connection& db, const QString& colonne, const QString& tabella, qint32 numDoma,
                    const db::Value& pfa, const Riga& e) {
    QString sql = u"SELECT "_s + colonne + u" FROM "_s + tabella +
                  u" WHERE NumDoma=? AND SedeInteressata=? AND Corso=?"_s;
    QList<db::Value> parametri{numDoma, e[u"SedeInteressata"], e[u"Corso"]};
    if (!pfa.isNull()) {
        sql += u" AND PFA=?"_s;
        parametri << pfa;
    }
    return printing::leggiRighe(db, sql + u" ORDER BY Progre, rowid"_s, parametri);
}

} // namespace

// Capofila -1 gives 1 and sorts first; 0 or NULL gives 0.
Righe leggiMembriATS(db::Connection& db, qint32 numDoma) {
    // Booleans are stored as -1: a plain descending sort would put the lead body last.
    return printing::leggiRighe(
        db,
        u"SELECT GrupOpe, Operatore, Denominazione, Capofila, Componente FROM QryATSAtt "
        "WHERE NumDoma=? ORDER BY (COALESCE(Capofila, 0) <> 0) DESC, GrupOpe, "
        "Operatore, Componente"_s,
        {numDoma});
}

Righe leggiArgomenti(db::Connection& db, qint32 numDoma, const db::Value& pfa, const Riga& edizione) {
    return righeEdizione(db, u"Argomento, Ore_Teo, Ore_Pra, Ore_FAD"_s, u"CorsiIter"_s, numDoma, pfa,
                         edizione);
}

Righe leggiStrumenti(db::Connection& db, qint32 numDoma, const db::Value& pfa, const Riga& edizione) {
    return righeEdizione(db, u"Descrizione, Quant"_s, u"CorsiStrum"_s, numDoma, pfa, edizione);
}

// The inner joins drop expense lines whose item is missing from CentroCostoSpesa or is not listed
// for the edition's action. The CAST puts position "9" before "10", and ties fall back to the
// centre code, then the item code.
Righe leggiSpeseAzione(db::Connection& db, qint32 numDoma, const Riga& e) {
    return printing::leggiRighe(
        db,
        u"SELECT C.DescrSpesa, S.Sett, S.Ore, S.Dest, S.UCS, S.TotaleSpesa, A.Pos "
        "FROM CorsiProp P "
        "JOIN CorsiPropSpese S ON S.NumDoma = P.NumDoma AND S.PFA = P.PFA "
        "AND S.SedeInteressata = P.SedeInteressata AND S.Corso = P.Corso "
        "JOIN CentroCostoSpesa C ON C.CodCentro = S.CodCentro AND C.CodSpesa = S.CodSpesa "
        "JOIN AzioneCentroCostoSpesa A ON A.CodAsse = P.CodAsse AND A.CodMisura = P.CodMisura "
        "AND A.CodAzione = P.CodAzione AND A.CodCentro = C.CodCentro AND A.CodSpesa = C.CodSpesa "
        "WHERE P.NumDoma=? AND P.SedeInteressata=? AND P.Corso=? "
        "ORDER BY CAST(A.Pos AS INTEGER), S.CodCentro, S.CodSpesa"_s,
        {numDoma, e[u"SedeInteressata"], e[u"Corso"]});
}

Testo RecuperaDescDurata(db::Connection& db, const QString& codAsse, const QString& codMisura,
                         const QString& codAzione) {
    // The upper-casing also runs after a failure, where the value is empty and stays empty.
    Testo t = colonnaAzione(db, u"DescDurata2"_s, codAsse, codMisura, codAzione);
    t.valore = t.valore.toUpper();
    return t;
}

Testo RecuperaPercorso(db::Connection& db, const QString& codAsse, const QString& codMisura,
                       const QString& codAzione) {
    return colonnaAzione(db, u"Percorso"_s, codAsse, codMisura, codAzione);
}

} // namespace legacy
