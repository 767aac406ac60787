/*
 * Loads a macrocourse from MacrocorsiProp and turns each of its six codes into the "<code>
 * <description>" text of its decoding table. The row is read once and its codes are trimmed into
 * locals. Then a table of steps drives voce over each lookup in turn. The first failing step ends
 * the load. Results are gathered in a local and moved into dati only at the end, so a failure
 * leaves dati untouched. A missing code, row or description is reported as NoCurrentRow with an
 * Italian message naming what is missing.
 */
#include "legacy/Macrocorso13.h"

#include "courses/ListeCorsi.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

// Every not-found case here reports NoCurrentRow, with cosa as the message text.
db::Status mancante(const QString& cosa) {
    return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow, cosa);
}

// "<code>  <description>" read with the statement; a missing or empty description is an error.
db::Status voce(db::Connection& db, const QString& sql, const QList<db::Value>& p, const QString& codice,
                const QString& cosa, QString& testo) {
    // An empty code fails before any query is run, and the message names the missing item, e.g.
    // "l'azione".
    if (codice.isEmpty())
        return mancante(u"Il macrocorso non indica %1."_s.arg(cosa));
    db::Status st;
    const db::Value d = db.scalar(sql, p, &st);
    if (!st.ok())
        return st;
    // A null result (no matching row) and an empty description are treated alike.
    if (d.isNull() || d.toString().isEmpty())
        return mancante(u"Il codice %1 (%2) non è presente nella tabella di decodifica."_s.arg(codice, cosa));
    testo = courses::testoVoce(codice, d.toString());
    return db::Status::success();
}

} // namespace

db::Status CaricaMacrocorso13(db::Connection& db, qint32 idAttivita, DatiMacrocorso13& dati) {
    db::Recordset rs(&db);
    if (db::Status st =
            rs.open(u"SELECT DenCorso, CodAsse, CodMisura, CodAzione, CodStato, CodCert, CodDest, GI "
                    u"FROM MacrocorsiProp WHERE IdAttivita = ?"_s,
                    {db::Value(qint64(idAttivita))});
        !st.ok())
        return st;
    if (rs.eof())
        return mancante(u"Il macrocorso %1 non esiste più nel piano approvato."_s.arg(idAttivita));
    // Trims each code column; DenCorso is read untrimmed.
    const auto t = [&](QStringView c) { return rs.value(c).toString().trimmed(); };
    DatiMacrocorso13 d;
    d.idAttivita = idAttivita;
    d.denCorso = rs.value(u"DenCorso").toString();
    d.gi = rs.value(u"GI").toBool();
    const QString asse = t(u"CodAsse"), misura = t(u"CodMisura"), azione = t(u"CodAzione");
    const QString paese = t(u"CodStato"), cert = t(u"CodCert"), dest = t(u"CodDest");
    // The codes are already copied into local strings, so the recordset can be closed before the
    // six lookups run their own queries.
    rs.close();
    // Each step holds a query and its parameters, the code it checks, the phrase used in messages,
    // and the field of d it fills. The measure and action keys include their parent codes, so the
    // same measure code under another axis is a different entry.
    const struct {
        QString sql;
        QList<db::Value> p;
        QString codice;
        const char16_t* cosa;
        QString* testo;
    } passi[] = {
        {u"SELECT DesAsse FROM Asse WHERE CodAsse = ?"_s, {db::Value(asse)}, asse, u"l'asse", &d.asse},
        {u"SELECT DesMisura FROM Misura WHERE CodAsse = ? AND CodMisura = ?"_s,
         {db::Value(asse), db::Value(misura)},
         misura,
         u"l'attività",
         &d.misura},
        {u"SELECT DesAzione FROM Azione WHERE CodAsse = ? AND CodMisura = ? AND CodAzione = ?"_s,
         {db::Value(asse), db::Value(misura), db::Value(azione)},
         azione,
         u"l'azione",
         &d.azione},
        {u"SELECT DesStato FROM SpeseViaggi WHERE CodStato = ?"_s,
         {db::Value(paese)},
         paese,
         u"il paese di destinazione",
         &d.paese},
        {u"SELECT DesCert FROM Certif WHERE CodCert = ?"_s,
         {db::Value(cert)},
         cert,
         u"la certificazione",
         &d.cert},
        {u"SELECT DesDest FROM Destin WHERE CodDest = ?"_s,
         {db::Value(dest)},
         dest,
         u"la tipologia di destinatari",
         &d.dest},
    };
    // Steps run in order, starting with the axis. The first failure returns at once, and d, with
    // the later fields still empty, is discarded.
    for (const auto& p : passi)
        if (db::Status st = voce(db, p.sql, p.p, p.codice, QString::fromUtf16(p.cosa), *p.testo); !st.ok())
            return st;
    // dati changes only here, after all six lookups have succeeded.
    dati = std::move(d);
    return db::Status::success();
}

} // namespace legacy
