#pragma once

#include "applicant/TabNaz.h"

namespace applicant {

// Picker of an Italian municipality ("Tabella Comuni"), sorted by name on every opening:
// on "Conferma" sets ComuneScelto (ISTAT code) and DatiComuneScelto (name, province
// abbreviation, postal code).
class TabComu final : public TabellaRicerca {
    Q_OBJECT
public:
    TabComu(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~TabComu() override;

    void CercaComune() { cerca(); }
    void cmdSele2_Click() override;

protected:
    int colonnaNome() const override { return 1; }
    QString messaggioNessuno() const override;
    QString titoloNessuno() const override;

private:
    db::Recordset* m_rs = nullptr;
};

} // namespace applicant
