/*
 * Small conversions used by the import: the number part of a phone field, the code form of a
 * state, and S/N for booleans. Both state look-ups share leggiStato, which reads one column of
 * SpeseViaggi by normalised state code. leggiStato returns the failure reason to its caller, which
 * decides how much of it to show.
 */
#include "import/Valori.h"

#include "core/AppState.h"
#include "core/VbConv.h"
#include "import/Scrittura.h"
#include "platform/db/Connection.h"
#include "platform/ui/Ui.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace import {

using namespace Qt::StringLiterals;

QString EstraiNumeroTelefono(const QString& testo) {
    const qsizetype barra = testo.lastIndexOf(u'/');
    // "0521/123456" gives "123456"; text without "/" gives the whole text.
    return senzaSpazi(barra < 0 ? QStringView(testo) : QStringView(testo).mid(barra + 1));
}

QString CodiceStato(const QString& codice) {
    // "07" converts to 7, which is whole, giving "7". "7.5" is not whole and "IT" is not a number,
    // so both come back unchanged.
    if (const std::optional<double> n = core::numeroDaTesto(codice); n && *n == std::trunc(*n))
        return QString::number(*n, 'f', 0);
    return codice;
}

namespace {

// The column of the SpeseViaggi row for the code, or nothing (with the reason) when the
// statement fails, no row matches or the value is Null.
std::optional<QString> leggiStato(db::Connection& db, const QString& colonna, const QString& codice,
                                  QString& motivo) {
    db::Status st;
    // Only the column name is placed into the statement text, and the callers pass fixed names.
    // The code itself is bound as a parameter.
    const auto q = db.prepared(u"SELECT %1 FROM SpeseViaggi WHERE CodStato2 = ?"_s.arg(colonna), &st);
    if (!q) {
        motivo = st.text;
        return std::nullopt;
    }
    q->bindValue(0, CodiceStato(codice));
    if (!q->exec()) {
        motivo = db::Connection::statusFromError(q->lastError()).text;
        q->finish();
        return std::nullopt;
    }
    // Only the first matching row is read.
    const bool trovato = q->next();
    const QVariant v = trovato ? q->value(0) : QVariant();
    q->finish();
    if (!trovato) {
        motivo = u"Nessuno stato con codice '%1'"_s.arg(codice);
        return std::nullopt;
    }
    if (v.isNull()) {
        motivo = u"Uso non valido di Null"_s;
        return std::nullopt;
    }
    return v.toString();
}

} // namespace

QString EstraiSiglaStato(db::Connection& db, ui::Ui& ui, const core::AppState& stato, const QString& codice) {
    QString motivo;
    if (const std::optional<QString> v = leggiStato(db, u"CodStato"_s, codice, motivo))
        return *v;
    // A developer running with DEBUG sees why the look-up failed.
    if (stato.Debug)
        ui.msgBox(motivo, ui::Buttons::Ok, ui::Icon::None);
    ui.msgBox(u"Errore in EstraiSiglaStato"_s, ui::Buttons::Ok, ui::Icon::None);
    return {};
}

QString EstraiDenomStato(db::Connection& db, ui::Ui& ui, const QString& codice) {
    QString motivo;
    if (const std::optional<QString> v = leggiStato(db, u"DesStato"_s, codice, motivo))
        return *v;
    ui.msgBox(u"Errore in EstraiDenomStato"_s, ui::Buttons::Ok, ui::Icon::None);
    return {};
}

QString BoolToSN(bool valore) {
    return valore ? u"S"_s : u"N"_s;
}

} // namespace import
