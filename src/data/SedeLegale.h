#pragma once

#include <QString>

namespace db {
class Connection;
struct Status;
} // namespace db
namespace ui {
class Ui;
}

namespace data {

// What the caller must do after a legal-seat check.
enum class EsitoSedeLegale {
    Ok,
    ProgrammaDaTerminare, // installation without a legal seat: operators removed, message shown
    ErroreBaseDati,       // the database failed; nothing changed
};

// The Componente of the operator's legal seat as text, "0" when it has none. The legal seat is the
// operator's component of type "SL"; of several, the one with the lowest Componente. In the mode
// "Installazione" (exact text) a missing seat also shows the message, empties CorsiOper (so the next start
// runs the first installation again) and sets *esito to ProgrammaDaTerminare.
QString RecuperaSedeLegale(ui::Ui& ui, db::Connection& db, const QString& grupOpe, qint32 operatore,
                           const QString& modo, EsitoSedeLegale* esito = nullptr);

// In the mode "Installazione": writes the legal seat into Corrispondenza of every operator, in
// CorsiOper and in PromotoriSostenitori_Oper, all in one transaction. The first operator without
// a legal seat (in key order) leaves no change behind but an empty CorsiOper, after the message.
// Any other mode changes nothing. On ErroreBaseDati *errore (when given) says what failed.
EsitoSedeLegale AggiornaCorrispondenza(ui::Ui& ui, db::Connection& db, const QString& modo,
                                       db::Status* errore = nullptr);

} // namespace data
