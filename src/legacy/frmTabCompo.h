#pragma once

#include "legacy/PianoAreaRicerca.h"

namespace legacy {

// Every site of every operator in the registry, for the area plan's accredited seats: on
// "Conferma" sets FiltroCorsiSede (the sign that a seat was chosen) and SedeAccreditataScelta
// (GrupOpe, Operatore, Componente) unless the plan already lists the seat.
class frmTabCompo final : public RicercaPianoArea {
    Q_OBJECT
public:
    frmTabCompo(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

protected:
    void impostaScelta() override;
    void azzeraScelta() override;
    bool giaPresente(db::Status* st) override;
};

} // namespace legacy
