/*
 * Reads single values and totals for applications, course editions, provinces and travel costs
 * through prepared queries. primaRiga fetches a query's first row into a Riga. The Recupera* text
 * and cost lookups show any database error in a message box and return empty or zero. The totals
 * instead return a Totale that carries both value and status. sommaCorsi walks every CorsiProp row
 * of one application and adds a per-row formula. CalcolaMediaOre is a banded calculation with no
 * database access.
 */
#include "data/Lookups.h"

#include "platform/db/Connection.h"
#include "platform/db/Value.h"
#include "platform/ui/Ui.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace data {

namespace {

// trovata false with no valid errore means the query ran and returned no row.
struct Riga {
    bool trovata = false;
    QSqlError errore;
    QList<db::Value> valori;
};

// The first row of a SELECT with bound values.
Riga primaRiga(db::Connection& db, const QString& sql, const QList<db::Value>& params) {
    Riga r;
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        r.errore = q.lastError();
        return r;
    }
    // Values are bound in order, one per ? placeholder.
    for (const db::Value& p : params)
        q.addBindValue(p.toSql());
    if (!q.exec()) {
        r.errore = q.lastError();
        return r;
    }
    // Only the first row is read; any further rows are ignored.
    if (q.next()) {
        r.trovata = true;
        for (int i = 0; i < q.record().count(); ++i)
            r.valori.append(db::Value::fromVariant(q.value(i)));
    } else if (q.lastError().isValid()) {
        r.errore = q.lastError();
    }
    return r;
}

void mostraErrore(ui::Ui& ui, const QString& servizio, const QSqlError& e) {
    // The text reads "<servizio> - <native code> - <driver text>", for example "RecuperaDesProv -
    // <code> - <text>".
    ui.msgBox(servizio + u" - "_s + e.nativeErrorCode() + u" - "_s + e.text(), ui::Buttons::Ok,
              ui::Icon::Critical, u"Errore"_s);
}

QString testoDaTabella(ui::Ui& ui, db::Connection& db, const QString& servizio, const QString& sql,
                       const QString& chiave) {
    // An error is shown here and not returned, so the caller gets empty text exactly as for a
    // missing row.
    const Riga r = primaRiga(db, sql, {chiave});
    if (r.errore.isValid()) {
        mostraErrore(ui, servizio, r.errore);
        return {};
    }
    return r.trovata ? r.valori.at(0).toString() : QString();
}

qint64 arrotonda(double v) {
    // For example, 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(v)); // the default rounding mode sends halves to the even neighbour
}

// Sums over the course editions of one application, row by row.
template <typename F> auto sommaCorsi(db::Connection& db, qint32 numDoma, const QString& colonne, F perRiga) {
    // The value type follows the lambda's return type: qint64 for the rounded sums, double for the
    // parameter products.
    Totale<decltype(perRiga(QList<double>()))> totale;
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT "_s + colonne + u" FROM CorsiProp WHERE NumDoma=?"_s)) {
        totale.stato = db::Connection::statusFromError(q.lastError());
        return totale;
    }
    q.addBindValue(numDoma);
    if (!q.exec()) {
        totale.stato = db::Connection::statusFromError(q.lastError());
        return totale;
    }
    // The column count comes from the commas, so "DurataAnnOre, NumAll" gives 2. The column text
    // must not contain commas inside an expression.
    const int n = colonne.count(u',') + 1;
    while (q.next()) {
        QList<double> v;
        for (int i = 0; i < n; ++i)
            v.append(db::Value::fromVariant(q.value(i)).toDouble()); // Null counts as 0
        // In TotaleOreAllievi, rows of 20.5 h × 3 and 10 h × 2 add 62 + 20 = 82. Each row is
        // rounded before it is summed.
        totale.valore += perRiga(v);
    }
    // A fetch error sets stato, but valore keeps the partial sum of the rows already read.
    if (q.lastError().isValid())
        totale.stato = db::Connection::statusFromError(q.lastError());
    return totale;
}

// The first column of a one-row total as T.
template <typename T> Totale<T> totaleDaRiga(const Riga& r, T (db::Value::*conversione)() const) {
    Totale<T> t;
    // An error wins over any value. When no row comes back, the default value stays.
    if (r.errore.isValid())
        t.stato = db::Connection::statusFromError(r.errore);
    else if (r.trovata)
        t.valore = (r.valori.at(0).*conversione)();
    return t;
}

} // namespace

QString RecuperaDesStato(ui::Ui& ui, db::Connection& db, const QString& codStato) {
    return testoDaTabella(ui, db, u"RecuperaDesStato"_s,
                          u"SELECT DesStato FROM SpeseViaggi WHERE CodStato=?"_s, codStato);
}

double RecuperaSpesaViaggio(ui::Ui& ui, db::Connection& db, const QString& codStato, const QString& colonna) {
    // Only these column names ever reach the SQL text. They are matched case-insensitively, and
    // the listed spelling is the one used.
    static const QStringList ammesse = {u"ImpSett1"_s, u"ImpSett2"_s, u"ImpSettE"_s, u"ImpViaggio"_s};
    const qsizetype i = ammesse.indexOf(colonna, Qt::CaseInsensitive);
    if (i < 0) {
        ui.msgBox(u"RecuperaSpesaViaggio - 0 - Colonna sconosciuta: "_s + colonna, ui::Buttons::Ok,
                  ui::Icon::Critical, u"Errore"_s);
        return 0;
    }
    const Riga r =
        primaRiga(db, u"SELECT "_s + ammesse.at(i) + u" FROM SpeseViaggi WHERE CodStato=?"_s, {codStato});
    if (r.errore.isValid()) {
        mostraErrore(ui, u"RecuperaSpesaViaggio"_s, r.errore);
        return 0;
    }
    return r.trovata ? r.valori.at(0).toDouble() : 0;
}

QString RecuperaDesProv(ui::Ui& ui, db::Connection& db, const QString& prov) {
    return testoDaTabella(ui, db, u"RecuperaDesProv"_s, u"SELECT DesProv FROM Province WHERE Prov=?"_s, prov);
}

QString RecuperaSigProv(ui::Ui& ui, db::Connection& db, const QString& prov) {
    return testoDaTabella(ui, db, u"RecuperaSigProv"_s, u"SELECT SigProv FROM Province WHERE Prov=?"_s, prov);
}

std::optional<int> RecuperaFase(db::Connection& db, qint32 numDoma) {
    const Riga r = primaRiga(db, u"SELECT Fase FROM Domande WHERE NumDoma=?"_s, {numDoma});
    // A database error and a missing row both give nullopt here, and no message is shown.
    if (!r.trovata)
        return std::nullopt;
    return int(r.valori.at(0).toInt());
}

std::optional<QString> RecuperaNumProtocollo(db::Connection& db, qint32 numDoma) {
    const Riga r = primaRiga(db, u"SELECT numProtocollo FROM QryDomande WHERE NumDoma=?"_s, {numDoma});
    if (!r.trovata)
        return std::nullopt;
    return r.valori.at(0).toString();
}

std::optional<QString> RecuperaProgrAttivita(db::Connection& db, qint32 idMacrocorso) {
    const Riga r = primaRiga(
        db, u"SELECT ProgrAttivita, ProgrAccorp FROM MacrocorsiProp WHERE IdMacrocorso=?"_s, {idMacrocorso});
    if (!r.trovata)
        return std::nullopt;
    // The two values are joined with a hyphen, for example "3-1".
    return r.valori.at(0).toString() + u'-' + r.valori.at(1).toString();
}

Totale<double> TotaleSpesaDomanda(db::Connection& db, qint32 numDoma) {
    // SUM over no rows gives one Null row, which converts to 0.
    return totaleDaRiga(
        primaRiga(db, u"SELECT SUM(TotaleSpesa) FROM CorsiPropSpese WHERE NumDoma=?"_s, {numDoma}),
        &db::Value::toDouble);
}

Totale<qint64> ContaCorsi(db::Connection& db, qint32 numDoma) {
    return totaleDaRiga(primaRiga(db, u"SELECT COUNT(*) FROM CorsiProp WHERE NumDoma=?"_s, {numDoma}),
                        &db::Value::toInt);
}

Totale<qint64> TotaleAllievi(db::Connection& db, qint32 numDoma) {
    // Each edition's NumAll0 is rounded before it is summed.
    return sommaCorsi(db, numDoma, u"NumAll0"_s, [](const QList<double>& v) { return arrotonda(v[0]); });
}

Totale<double> TotaleCostoCorsi(db::Connection& db, qint32 numDoma) {
    Totale<double> totale;
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT SedeInteressata, Corso, CostoTotale FROM CorsiProp WHERE NumDoma=? "
                   "ORDER BY SedeInteressata, Corso"_s)) {
        totale.stato = db::Connection::statusFromError(q.lastError());
        return totale;
    }
    q.addBindValue(numDoma);
    if (!q.exec()) {
        totale.stato = db::Connection::statusFromError(q.lastError());
        return totale;
    }
    while (q.next()) {
        // Column 2 is CostoTotale. Columns 0 and 1 are read only to name the edition in the
        // message.
        const db::Value costo = db::Value::fromVariant(q.value(2));
        // An edition without its total would leave the sum short without a word.
        if (costo.isNull()) {
            totale.stato = db::Status::error(
                db::ErrorCode::BadValue, 94,
                u"Utilizzo non valido di Null: l'edizione %1 della sede %2 non ha il costo totale "
                "(CostoTotale).\r\nAprire l'edizione nella Sezione 2, verificarne le spese e salvarla."_s.arg(
                    db::Value::fromVariant(q.value(1)).toString(),
                    db::Value::fromVariant(q.value(0)).toString()));
            // The active query is released before the early return. valore keeps the costs added
            // so far, alongside the error status.
            q.finish();
            return totale;
        }
        totale.valore += costo.toDouble();
    }
    if (q.lastError().isValid())
        totale.stato = db::Connection::statusFromError(q.lastError());
    return totale;
}

Totale<qint64> TotaleOreAllievi(db::Connection& db, qint32 numDoma) {
    return sommaCorsi(db, numDoma, u"DurataAnnOre, NumAll"_s,
                      [](const QList<double>& v) { return arrotonda(v[0] * v[1]); });
}

Totale<double> TotaleParametriA11(db::Connection& db, qint32 numDoma) {
    // Each row adds the product of its three columns, so a Null in any one of them makes that row
    // add 0.
    return sommaCorsi(db, numDoma, u"a11_ParamA1, a11_Ore, a11_ParamC1"_s,
                      [](const QList<double>& v) { return v[0] * v[1] * v[2]; });
}

Totale<double> TotaleParametriA21(db::Connection& db, qint32 numDoma) {
    return sommaCorsi(db, numDoma, u"a21_ParamA1, a21_Ore, a21_ParamC1"_s,
                      [](const QList<double>& v) { return v[0] * v[1] * v[2]; });
}

Totale<double> TotaleParametriB1(db::Connection& db, qint32 numDoma) {
    return sommaCorsi(db, numDoma, u"b1_ParamB1, b1NumGiorni, b1NumAll"_s,
                      [](const QList<double>& v) { return v[0] * v[1] * v[2]; });
}

Totale<double> TotaleParametri(db::Connection& db, qint32 numDoma) {
    // Nine columns give three products per row, added together.
    return sommaCorsi(
        db, numDoma,
        u"a11_ParamA1, a11_Ore, a11_ParamC1, a21_ParamA1, a21_Ore, a21_ParamC1, "
        "b1_ParamB1, b1NumGiorni, b1NumAll"_s,
        [](const QList<double>& v) { return v[0] * v[1] * v[2] + v[3] * v[4] * v[5] + v[6] * v[7] * v[8]; });
}

// First 56 days at 2.5 h, days 57–112 at 2.0, 113–168 at 1.0, beyond that 0.5. For 120 days: 140 +
// 112 + 8 = 260.
double CalcolaMediaOre(int giorni) {
    if (giorni <= 56)
        return 2.5 * giorni;
    double r = 2.5 * 56;
    r += 2.0 * (std::min(giorni, 112) - 56);
    if (giorni > 112)
        r += 1.0 * (std::min(giorni, 168) - 112);
    if (giorni > 168)
        r += 0.5 * (giorni - 168);
    return r;
}

} // namespace data
