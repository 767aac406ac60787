#pragma once

#include <QString>

namespace db {
class Connection;
}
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

// The code under which SpeseViaggi lists a state: a code that is a number is written as that
// number ("07" and " 7" are both "7"); any other code as given.
QString CodiceStato(const QString& codice);

// The system's state code and state name of the SpeseViaggi row whose CodStato2 equals the
// code (read by CodiceStato). A failed look-up shows its message and gives the empty text.
QString EstraiSiglaStato(db::Connection& db, ui::Ui& ui, const core::AppState& stato, const QString& codice);
QString EstraiDenomStato(db::Connection& db, ui::Ui& ui, const QString& codice);

// "S" for any true value, "N" for false.
QString BoolToSN(bool valore);

} // namespace import
