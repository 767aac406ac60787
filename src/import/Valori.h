#pragma once

#include <QSqlDatabase>
#include <QString>

namespace ui {
class Ui;
}
namespace core {
struct AppState;
}

namespace import {

// The number part of a telephone or fax field "prefix/number": the text after the last "/",
// trimmed; the whole text trimmed when there is no "/".
QString EstraiNumeroTelefono(const QString& testo);

// The system's state code and state name of the SpeseViaggi row whose CodStato2 equals codice.
// A failed look-up shows its message and gives the empty text.
QString EstraiSiglaStato(QSqlDatabase db, ui::Ui& ui, const core::AppState& stato, const QString& codice);
QString EstraiDenomStato(QSqlDatabase db, ui::Ui& ui, const QString& codice);

// "S" for any true value, "N" for false.
QString BoolToSN(bool valore);

} // namespace import
