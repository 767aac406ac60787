#pragma once

#include "platform/db/Status.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}
namespace ui {
class Ui;
}

namespace data {

// Look-ups of one fact by its key. The four on reference tables show an "Errore" box when the
// database fails and then return the empty text or 0; no row gives the empty text or 0 too.
QString RecuperaDesStato(ui::Ui& ui, db::Connection& db, const QString& codStato);
// colonna: "ImpSett1", "ImpSett2", "ImpSettE" or "ImpViaggio"; the amount with its cents.
double RecuperaSpesaViaggio(ui::Ui& ui, db::Connection& db, const QString& codStato, const QString& colonna);
QString RecuperaDesProv(ui::Ui& ui, db::Connection& db, const QString& prov);
QString RecuperaSigProv(ui::Ui& ui, db::Connection& db, const QString& prov);

// Facts of an application or a macrocourse: nothing when the row is missing or the database
// fails; a Null reads as 0 or the empty text.
std::optional<int> RecuperaFase(db::Connection& db, qint32 numDoma);
std::optional<QString> RecuperaNumProtocollo(db::Connection& db, qint32 numDoma);
// "ProgrAttivita-ProgrAccorp" ("3-1"; "3-" when ProgrAccorp is Null).
std::optional<QString> RecuperaProgrAttivita(db::Connection& db, qint32 idMacrocorso);

// A total, or the failure that kept it from being read (then the value means nothing).
template <typename T> struct Totale {
    T valore{};
    db::Status stato;
    bool ok() const { return stato.ok(); }
};

// Totals over one application (its expense lines or its course editions). Null counts as 0,
// except in TotaleCostoCorsi, where an edition without its total fails naming the edition; the
// sums are wide, so no total overflows. A failing database is reported, never read as 0.
Totale<double> TotaleSpesaDomanda(db::Connection& db, qint32 numDoma);
Totale<qint64> ContaCorsi(db::Connection& db, qint32 numDoma);
Totale<qint64> TotaleAllievi(db::Connection& db, qint32 numDoma);      // NumAll0, each rounded
Totale<double> TotaleCostoCorsi(db::Connection& db, qint32 numDoma);   // CostoTotale
Totale<qint64> TotaleOreAllievi(db::Connection& db, qint32 numDoma);   // DurataAnnOre x NumAll, each rounded
Totale<double> TotaleParametriA11(db::Connection& db, qint32 numDoma); // a11_ParamA1 x a11_Ore x a11_ParamC1
Totale<double> TotaleParametriA21(db::Connection& db, qint32 numDoma); // a21_ParamA1 x a21_Ore x a21_ParamC1
Totale<double> TotaleParametriB1(db::Connection& db, qint32 numDoma);  // b1_ParamB1 x b1NumGiorni x b1NumAll
Totale<double> TotaleParametri(db::Connection& db, qint32 numDoma);    // the three above together

// The weight of a stay of the given days: 2.5 a day for the first 56 days, 2 for the next 56,
// 1 for the next 56, 0.5 for each day after the 168th.
double CalcolaMediaOre(int giorni);

} // namespace data
