#pragma once

#include "applicant/TabellaRicerca.h"

namespace applicant {

// Picker of a foreign state ("Tabella Stati esteri"): on "Conferma" sets CodStatoScelto and
// DesStatoScelto; "Annulla" leaves them as the opener set them.
class TabNaz final : public TabellaRicerca {
    Q_OBJECT
public:
    TabNaz(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

    void CercaStato() { cerca(); }
    void cmdSele2_Click() override;

protected:
    int colonnaNome() const override { return 1; }
    QString messaggioNessuno() const override;
    QString titoloNessuno() const override;

private:
    db::Recordset* m_rs = nullptr;
};

} // namespace applicant
