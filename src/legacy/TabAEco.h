#pragma once

#include "legacy/PianoAreaRicerca.h"

namespace legacy {

// The economic-activity groups, for the sectoral list of the area plan: on "Conferma" sets
// AtecoScelto (ID_ATECO) unless the plan already lists the group.
class TabAEco final : public RicercaPianoArea {
    Q_OBJECT
public:
    TabAEco(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

protected:
    void impostaScelta() override;
    void azzeraScelta() override;
    bool giaPresente(db::Status* st) override;
};

} // namespace legacy
