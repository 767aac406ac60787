/*
 * Adapts the start-up steps to the program's state and services: each builds a Contesto from the
 * connection CorsiDB() returns, the user interface, the state and the progress window, then calls
 * the loader overload of the same name. The installation receives the operator selection as a
 * callback, which it runs only when it fills an empty database.
 */
#include "import/Avvio.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "exchange/frmInstOper.h"
#include "import/Contesto.h"
#include "import/Installazione.h"
#include "import/NotaAggiornamento.h"
#include "import/TabelleDecodifica.h"
#include "platform/ui/Ui.h"

namespace import {

namespace {

Contesto contesto(core::AppState& stato, core::Services& servizi, Avanzamento* avanzamento) {
    Contesto c;
    c.conn = &servizi.de->CorsiDB();
    c.ui = servizi.ui;
    c.stato = &stato;
    c.avanzamento = avanzamento;
    return c;
}

} // namespace

bool AggiornaTabelleDecodifica(core::AppState& stato, core::Services& servizi, Avanzamento* avanzamento) {
    const Contesto ctx = contesto(stato, servizi, avanzamento);
    // Runs before the reference tables are applied, so an unfinished update is dealt with first;
    // its result is not checked.
    ControllaAggiornamentoInterrotto(ctx);
    return AggiornaTabelleDecodifica(ctx);
}

bool PrimaInstallazione(core::AppState& stato, core::Services& servizi, Avanzamento* avanzamento) {
    return PrimaInstallazione(contesto(stato, servizi, avanzamento), stato,
                              [&] { SelezioneOperatori(stato, servizi); });
}

void SelezioneOperatori(core::AppState& stato, core::Services& servizi) {
    exchange::frmInstOper finestra(stato, servizi);
    finestra.setIstruzioni(
        QStringLiteral("Selezionare gli operatori per il quale si vuole installare l'applicativo"));
    servizi.ui->showModal(&finestra);
}

} // namespace import
