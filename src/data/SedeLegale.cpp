/*
 * Finds an operator's legal seat, the lowest-numbered CorsiCompo component of type 'SL', and
 * during installation copies it into the operators' Corrispondenza. Both public functions share
 * sedeLegale for the lookup and mancaSede for a missing seat, which shows a critical message and
 * then deletes every CorsiOper row. Outside the mode "Installazione", RecuperaSedeLegale only
 * looks up and AggiornaCorrispondenza returns Ok at once. AggiornaCorrispondenza reads all
 * operators first, then does every lookup and update inside one transaction. It calls mancaSede
 * only after that transaction's scope has closed, so the deletion is not undone along with the
 * abandoned updates.
 */
#include "data/SedeLegale.h"

#include "platform/db/Connection.h"
#include "platform/ui/Ui.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace data {

namespace {

// Compared with ==, so the mode must match this text exactly, case included.
const QString Installazione = u"Installazione"_s;

// Componente of the first "SL" component in key order, or nothing.
std::optional<qint64> sedeLegale(db::Connection& db, const QString& grupOpe, qint64 operatore,
                                 db::Status& st) {
    // ORDER BY with LIMIT 1 picks the lowest Componente among several 'SL' rows; the query status
    // is written into st.
    const db::Value v = db.scalar(u"SELECT Componente FROM CorsiCompo WHERE GrupOpe=? AND Operatore=? "
                                  "AND TipoCompo='SL' ORDER BY Componente LIMIT 1"_s,
                                  {grupOpe, operatore}, &st);
    // A failed query and a missing seat both give nullopt; callers tell them apart through st.
    if (!st.ok() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

// The message, then CorsiOper emptied: the next start repeats the first installation.
EsitoSedeLegale mancaSede(ui::Ui& ui, db::Connection& db, const QString& grupOpe, qint64 operatore,
                          db::Status* errore) {
    ui.msgBox(u"Manca la sede legale dell'Operatore "_s + grupOpe + u" - "_s + QString::number(operatore) +
                  u". Impossibile utilizzare il programma."_s,
              ui::Buttons::Ok, ui::Icon::Critical, u"Installazione/Aggiornamento Base Dati"_s);
    // The message is shown before the delete. A failed delete reaches *errore only when a pointer
    // is given, and RecuperaSedeLegale passes none.
    const db::Status st = db.execute(u"DELETE FROM CorsiOper"_s);
    if (!st.ok()) {
        if (errore)
            *errore = st;
        return EsitoSedeLegale::ErroreBaseDati;
    }
    return EsitoSedeLegale::ProgrammaDaTerminare;
}

} // namespace

// A query error gives ErroreBaseDati and "0". No seat in mode "Installazione" gives mancaSede's
// result and "0". No seat in any other mode gives Ok and "0".
QString RecuperaSedeLegale(ui::Ui& ui, db::Connection& db, const QString& grupOpe, qint32 operatore,
                           const QString& modo, EsitoSedeLegale* esito) {
    db::Status st;
    const std::optional<qint64> sede = sedeLegale(db, grupOpe, operatore, st);
    const bool ok = st.ok();
    EsitoSedeLegale e = ok ? EsitoSedeLegale::Ok : EsitoSedeLegale::ErroreBaseDati;
    if (ok && !sede && modo == Installazione)
        e = mancaSede(ui, db, grupOpe, operatore, nullptr);
    if (esito)
        *esito = e;
    // "0" stands for both no seat and a failed query, so only *esito tells them apart.
    return sede ? QString::number(*sede) : u"0"_s;
}

EsitoSedeLegale AggiornaCorrispondenza(ui::Ui& ui, db::Connection& db, const QString& modo,
                                       db::Status* errore) {
    if (modo != Installazione)
        return EsitoSedeLegale::Ok;
    db::Status st;
    // Copies into *errore whatever st holds at the moment it is called.
    const auto fallita = [&] {
        if (errore)
            *errore = st;
        return EsitoSedeLegale::ErroreBaseDati;
    };
    QList<std::pair<QString, qint64>> elenco;
    {
        // The operator list is read in full and the query closed before the transaction begins, so
        // the loop below does not iterate a live result set.
        QSqlQuery q(db.database());
        q.setForwardOnly(true);
        if (!q.exec(u"SELECT GrupOpe, Operatore FROM CorsiOper ORDER BY GrupOpe, Operatore"_s)) {
            st = db::Connection::statusFromError(q.lastError());
            return fallita();
        }
        while (q.next())
            elenco.append({q.value(0).toString(), q.value(1).toLongLong()});
    }

    std::optional<std::pair<QString, qint64>> senzaSede;
    {
        // Leaving this block without commit() lets the guard undo the updates, whether on an error
        // return or after the break.
        db::Transaction tr(db);
        if (!tr.isActive()) {
            st = tr.status();
            return fallita();
        }
        for (const auto& [grupOpe, operatore] : elenco) {
            const std::optional<qint64> sede = sedeLegale(db, grupOpe, operatore, st);
            if (!st.ok())
                return fallita();
            if (!sede) {
                senzaSede = {grupOpe, operatore};
                break; // the guard undoes what this loop wrote
            }
            // The same seat goes into both tables. An operator with no PromotoriSostenitori_Oper
            // row simply updates nothing there.
            for (const QString& tabella : {u"CorsiOper"_s, u"PromotoriSostenitori_Oper"_s}) {
                st = db.execute(u"UPDATE "_s + tabella +
                                    u" SET Corrispondenza=? WHERE GrupOpe=? AND Operatore=?"_s,
                                {*sede, grupOpe, operatore});
                if (!st.ok())
                    return fallita();
            }
        }
        // Commits only if every operator had a seat.
        if (!senzaSede) {
            st = tr.commit();
            if (!st.ok())
                return fallita();
        }
    }
    // Runs after the guard is gone, so CorsiOper is emptied outside the abandoned transaction.
    if (senzaSede)
        return mancaSede(ui, db, senzaSede->first, senzaSede->second, errore);
    return EsitoSedeLegale::Ok;
}

} // namespace data
