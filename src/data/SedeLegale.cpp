#include "data/SedeLegale.h"

#include "platform/db/Connection.h"
#include "platform/ui/Ui.h"

#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace data {

namespace {

const QString Installazione = u"Installazione"_s;

// Componente of the first "SL" component in key order, or nothing.
std::optional<qint64> sedeLegale(db::Connection& db, const QString& grupOpe, qint64 operatore, bool& ok) {
    db::Status st;
    const db::Value v = db.scalar(u"SELECT Componente FROM CorsiCompo WHERE GrupOpe=? AND Operatore=? "
                                  "AND TipoCompo='SL' ORDER BY Componente LIMIT 1"_s,
                                  {grupOpe, operatore}, &st);
    ok = st.ok();
    if (!ok || v.isNull())
        return std::nullopt;
    return v.toInt();
}

// The message, then CorsiOper emptied: the next start repeats the first installation.
EsitoSedeLegale mancaSede(ui::Ui& ui, db::Connection& db, const QString& grupOpe, qint64 operatore) {
    ui.msgBox(u"Manca la sede legale dell'Operatore "_s + grupOpe + u" - "_s + QString::number(operatore) +
                  u". Impossibile utilizzare il programma."_s,
              ui::Buttons::Ok, ui::Icon::Critical, u"Installazione/Aggiornamento Base Dati"_s);
    // The program ends either way; if the rows stay, the next start finds the seat missing again.
    (void)db.execute(u"DELETE FROM CorsiOper"_s);
    return EsitoSedeLegale::ProgrammaDaTerminare;
}

} // namespace

QString RecuperaSedeLegale(ui::Ui& ui, db::Connection& db, const QString& grupOpe, qint32 operatore,
                           const QString& modo, EsitoSedeLegale* esito) {
    bool ok = true;
    const std::optional<qint64> sede = sedeLegale(db, grupOpe, operatore, ok);
    EsitoSedeLegale e = ok ? EsitoSedeLegale::Ok : EsitoSedeLegale::ErroreBaseDati;
    if (ok && !sede && modo == Installazione)
        e = mancaSede(ui, db, grupOpe, operatore);
    if (esito)
        *esito = e;
    return sede ? QString::number(*sede) : u"0"_s;
}

EsitoSedeLegale AggiornaCorrispondenza(ui::Ui& ui, db::Connection& db, const QString& modo) {
    if (modo != Installazione)
        return EsitoSedeLegale::Ok;
    QList<std::pair<QString, qint64>> elenco;
    {
        QSqlQuery q(db.database());
        q.setForwardOnly(true);
        if (!q.exec(u"SELECT GrupOpe, Operatore FROM CorsiOper ORDER BY GrupOpe, Operatore"_s))
            return EsitoSedeLegale::ErroreBaseDati;
        while (q.next())
            elenco.append({q.value(0).toString(), q.value(1).toLongLong()});
    }

    std::optional<std::pair<QString, qint64>> senzaSede;
    {
        db::Transaction tr(db);
        if (!tr.isActive())
            return EsitoSedeLegale::ErroreBaseDati;
        for (const auto& [grupOpe, operatore] : elenco) {
            bool ok = true;
            const std::optional<qint64> sede = sedeLegale(db, grupOpe, operatore, ok);
            if (!ok)
                return EsitoSedeLegale::ErroreBaseDati;
            if (!sede) {
                senzaSede = {grupOpe, operatore};
                break; // the guard undoes what this loop wrote
            }
            for (const QString& tabella : {u"CorsiOper"_s, u"PromotoriSostenitori_Oper"_s}) {
                const db::Status st = db.execute(
                    u"UPDATE "_s + tabella + u" SET Corrispondenza=? WHERE GrupOpe=? AND Operatore=?"_s,
                    {*sede, grupOpe, operatore});
                if (!st)
                    return EsitoSedeLegale::ErroreBaseDati;
            }
        }
        if (!senzaSede && !tr.commit())
            return EsitoSedeLegale::ErroreBaseDati;
    }
    if (senzaSede)
        return mancaSede(ui, db, senzaSede->first, senzaSede->second);
    return EsitoSedeLegale::Ok;
}

} // namespace data
