#pragma once

#include "import/Contesto.h"

#include <QStringList>
#include <functional>

class QWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace import {

// The two refresh steps of the update, after the operator and component loaders.
//
// Gives every operator of the file without a correspondence seat its legal seat. The whole file
// in one transaction. False after the failure or the empty-file message has been shown.
bool AggCorsiOperCorrisp(const Contesto& ctx, const QString& fileOper, const QString& tabella,
                         const QString& percorsoLog);
// Copies the refreshed registry (oper.tx1, compo.tx1 of the program folder) into the
// applications of those operators; a final-printed application is left as it is and named in
// the log. False after the failure has been shown.
bool AggDomandeOper(const Contesto& ctx, const QString& percorsoLog);

// The log lines of a final-printed application left untouched.
QString RigaLogOperatore(qint64 numDoma, const QString& gruppo, const QString& operatore);
QString RigaLogSedeLegale(qint64 numDoma, const QString& gruppo, const QString& operatore);

// The ten files of an update bundle, in the order they are archived.
const QStringList& FileAggiornamento();

enum class EsitoAggiornamento {
    Fallito,         // nothing loaded, or the database was put back (messages shown)
    Riuscito,        // every loader succeeded
    TerminaProgramma // a step has ended the run (its message shown): the program must close
};

// The driver: checks the file set, takes the safety copy and runs the loaders in order, all in
// one transaction that a failing loader undoes whole; the log is offered once it is stored.
EsitoAggiornamento AggiornaBaseDati(core::AppState& stato, core::Services& servizi,
                                    const QString& percorsoLog);

// The entry: only on a SERVER installation (titoloMain is the main window's caption); reference
// tables, then the driver, then the bundle archived in CAR or BAD.
EsitoAggiornamento AvviaAggiornamentoBaseDati(core::AppState& stato, core::Services& servizi,
                                              const QString& titoloMain);

// The windows the update command shows; tests put stand-ins in their place.
struct FinestreAggiornamento {
    // Shows (with its text) or hides the main window's wait panel.
    std::function<void(bool mostra, const QString& testo)> attesa;
    // The choice of update: leaves "aggiornamento", "aziende" or "annulla" in EsitoDialogo.
    std::function<void()> frmFlagAgg;
    // The operator selection, pre-filled with the items given; a confirmed download leaves the
    // bundle in the program folder, "ANNULLA" leaves "annulla" in EsitoDialogo.
    std::function<void(const QStringList& voci, const QString& istruzioni)> frmInstOper;
    // The company download.
    std::function<void()> ScaricoAziende;
};

// The real windows, over the main window.
FinestreAggiornamento FinestreReali(core::AppState& stato, core::Services& servizi, QWidget* main);

// The database update command of the main window. Whatever way it ends, the connection is back
// in the installation's normal mode; false when the program must end (connection closed).
bool cmdAggInst(core::AppState& stato, core::Services& servizi, const QString& titoloMain,
                const FinestreAggiornamento& finestre);

// The items of the operators already in CorsiOper, each once, in key order.
QStringList VociOperatoriInstallati(const Contesto& ctx, QString* errore = nullptr);

} // namespace import
