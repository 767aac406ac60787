#pragma once

#include "import/AvanzamentoEtichette.h"

namespace core {
struct AppState;
struct Services;
} // namespace core

// The two start-up steps of this layer, on the program's services: the start-up window calls
// them in this order at every start. Each returns false when the program must end (its
// message has been shown); the caller then closes the connection.
namespace import {

// The first step also finishes and reports a database update that an earlier run left unfinished.
bool AggiornaTabelleDecodifica(core::AppState& stato, core::Services& servizi, Avanzamento* avanzamento);
bool PrimaInstallazione(core::AppState& stato, core::Services& servizi, Avanzamento* avanzamento);

// Shows the operator selection of a first installation (frmInstOper, modal).
void SelezioneOperatori(core::AppState& stato, core::Services& servizi);

} // namespace import
