#include "import/Valori.h"

#include "core/AppState.h"
#include "import/Scrittura.h"
#include "platform/ui/Ui.h"

#include <QSqlError>
#include <QSqlQuery>

namespace import {

using namespace Qt::StringLiterals;

QString EstraiNumeroTelefono(const QString& testo) {
    const qsizetype barra = testo.lastIndexOf(u'/');
    return senzaSpazi(barra < 0 ? QStringView(testo) : QStringView(testo).mid(barra + 1));
}

namespace {

// The column of the SpeseViaggi row for the code, or nothing (with the reason) when the
// statement fails, no row matches or the value is Null.
std::optional<QString> leggiStato(QSqlDatabase db, const QString& colonna, const QString& codice,
                                  QString& motivo) {
    QSqlQuery q(db);
    if (!q.prepare(u"SELECT %1 FROM SpeseViaggi WHERE CodStato2 = ?"_s.arg(colonna))) {
        motivo = q.lastError().text();
        return std::nullopt;
    }
    q.addBindValue(codice);
    if (!q.exec()) {
        motivo = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next()) {
        motivo = u"Nessuno stato con codice '%1'"_s.arg(codice);
        return std::nullopt;
    }
    if (q.value(0).isNull()) {
        motivo = u"Uso non valido di Null"_s;
        return std::nullopt;
    }
    return q.value(0).toString();
}

} // namespace

QString EstraiSiglaStato(QSqlDatabase db, ui::Ui& ui, const core::AppState& stato, const QString& codice) {
    QString motivo;
    if (const std::optional<QString> v = leggiStato(db, u"CodStato"_s, codice, motivo))
        return *v;
    // A developer running with DEBUG sees why the look-up failed.
    if (stato.Debug)
        ui.msgBox(motivo, ui::Buttons::Ok, ui::Icon::None);
    ui.msgBox(u"Errore in EstraiSiglaStato"_s, ui::Buttons::Ok, ui::Icon::None);
    return {};
}

QString EstraiDenomStato(QSqlDatabase db, ui::Ui& ui, const QString& codice) {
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
