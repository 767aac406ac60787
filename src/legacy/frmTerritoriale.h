#pragma once

#include "legacy/PianoAreaRicerca.h"

namespace legacy {

// The municipalities of the region, for the territorial list of the area plan: on "Conferma"
// sets ComuneScelto (ISTAT code) unless the plan already lists the municipality.
class frmTerritoriale final : public RicercaPianoArea {
    Q_OBJECT
public:
    frmTerritoriale(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

protected:
    void impostaScelta() override;
    void azzeraScelta() override;
    bool giaPresente(db::Status* st) override;
};

} // namespace legacy
