#pragma once

#include <functional>

class QWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace app {

// What follows the closing of a window opened from the main window.
enum class EsitoFinestra {
    Prosegui,
    TerminaProgramma, // the window has ended the run (connection closed): no closing steps
};

// Opens a window of another part of the program from the main window (modal unless the
// window says otherwise). An empty function means that window is not available yet: its
// command stays disabled.
using ApriFinestra = std::function<EsitoFinestra(core::AppState&, core::Services&, QWidget* parent)>;

// The windows that the main window's commands open. Filled by the application at start,
// by tests with their own stand-ins.
struct FinestreMain {
    ApriFinestra frmAziendeInteressate;     // cmdPianoArea
    ApriFinestra SediOperative;             // cmdCompo
    ApriFinestra SelComp;                   // cmdCorsi (site picker, then the course-edition sheet)
    ApriFinestra SelBozza;                  // cmdStBozza, after the checks
    ApriFinestra Invia;                     // cmdInvia1, after the checks
    ApriFinestra AggiornaBaseDati;          // cmdAggInst (parent is the main window)
    ApriFinestra frmEmail;                  // cmdMailHelp
    ApriFinestra frmOpzioni;                // cmdOpzioni
    ApriFinestra frmBackup;                 // cmdBackup, shown without waiting
    ApriFinestra frmElencoSchedePrecedenti; // Label10
    ApriFinestra Operator;                  // cmdOpe (hidden)
    ApriFinestra frmRiepDomanda;            // cmdAllega (hidden)
    // The register's creation command; true when an application was created and made current.
    std::function<bool(core::AppState&, core::Services&, QWidget* parent)> CreaNuovaDomanda;
};

} // namespace app
