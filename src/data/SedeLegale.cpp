#include "data/SedeLegale.h"

#include "platform/ui/Ui.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace data {

namespace {

const QString Installazione = u"Installazione"_s;

// Componente of the first "SL" component in key order, or nothing.
std::optional<qint64> sedeLegale(const QSqlDatabase& db, const QString& grupOpe, qint64 operatore, bool& ok)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    ok = q.prepare(u"SELECT Componente FROM CorsiCompo WHERE GrupOpe=? AND Operatore=? AND TipoCompo='SL' "
                   "ORDER BY Componente"_s);
    if (!ok)
        return std::nullopt;
    q.addBindValue(grupOpe);
    q.addBindValue(operatore);
    ok = q.exec();
    if (ok && q.next())
        return q.value(0).toLongLong();
    return std::nullopt;
}

// The message, then CorsiOper emptied: the next start repeats the first installation.
EsitoSedeLegale mancaSede(ui::Ui& ui, const QSqlDatabase& db, const QString& grupOpe, qint64 operatore)
{
    ui.msgBox(u"Manca la sede legale dell'Operatore "_s + grupOpe + u" - "_s + QString::number(operatore)
                  + u". Impossibile utilizzare il programma."_s,
              ui::Buttons::Ok, ui::Icon::Critical, u"Installazione/Aggiornamento Base Dati"_s);
    QSqlQuery q(db);
    q.exec(u"DELETE FROM CorsiOper"_s);
    return EsitoSedeLegale::ProgrammaDaTerminare;
}

} // namespace

QString RecuperaSedeLegale(ui::Ui& ui, const QSqlDatabase& db, const QString& grupOpe, qint32 operatore,
                           const QString& modo, EsitoSedeLegale* esito)
{
    bool ok = true;
    const std::optional<qint64> sede = sedeLegale(db, grupOpe, operatore, ok);
    EsitoSedeLegale e = ok ? EsitoSedeLegale::Ok : EsitoSedeLegale::ErroreBaseDati;
    if (ok && !sede && modo == Installazione)
        e = mancaSede(ui, db, grupOpe, operatore);
    if (esito)
        *esito = e;
    return sede ? QString::number(*sede) : u"0"_s;
}

EsitoSedeLegale AggiornaCorrispondenza(ui::Ui& ui, const QSqlDatabase& dbc, const QString& modo)
{
    if (modo != Installazione)
        return EsitoSedeLegale::Ok;
    QSqlDatabase db = dbc;
    QSqlQuery operatori(db);
    operatori.setForwardOnly(true);
    if (!operatori.exec(u"SELECT GrupOpe, Operatore FROM CorsiOper ORDER BY GrupOpe, Operatore"_s))
        return EsitoSedeLegale::ErroreBaseDati;
    QList<std::pair<QString, qint64>> elenco;
    while (operatori.next())
        elenco.append({operatori.value(0).toString(), operatori.value(1).toLongLong()});
    operatori.finish();

    if (!db.transaction())
        return EsitoSedeLegale::ErroreBaseDati;
    QSqlQuery oper(db), promo(db);
    bool ok = oper.prepare(u"UPDATE CorsiOper SET Corrispondenza=? WHERE GrupOpe=? AND Operatore=?"_s)
        && promo.prepare(u"UPDATE PromotoriSostenitori_Oper SET Corrispondenza=? WHERE GrupOpe=? AND Operatore=?"_s);
    for (const auto& [grupOpe, operatore] : elenco) {
        if (!ok)
            break;
        const std::optional<qint64> sede = sedeLegale(db, grupOpe, operatore, ok);
        if (!ok)
            break;
        if (!sede) {
            db.rollback();
            return mancaSede(ui, db, grupOpe, operatore);
        }
        for (QSqlQuery* q : {&oper, &promo}) {
            q->addBindValue(*sede);
            q->addBindValue(grupOpe);
            q->addBindValue(operatore);
            ok = ok && q->exec();
        }
    }
    if (!ok || !db.commit()) {
        db.rollback();
        return EsitoSedeLegale::ErroreBaseDati;
    }
    return EsitoSedeLegale::Ok;
}

} // namespace data
