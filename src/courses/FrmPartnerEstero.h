#pragma once

#include "courses/SchedaParteEdizione.h"

class QComboBox;

namespace courses {

// "Partners Intermediari all'estero": one foreign partner of the edition of the shared context.
// DenominazionePartnerEstero names the partner to edit (its name then stays as it is); empty, a
// new partner. The dialog writes its row itself and is left only through its buttons.
class FrmPartnerEstero final : public SchedaParteEdizione<PartnerEstero> {
    Q_OBJECT
public:
    FrmPartnerEstero(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~FrmPartnerEstero() override;

    // The partner as the fields hold it.
    PartnerEstero partnerScheda() const;

protected:
    bool verifica() override;
    PartnerEstero rigaDaScrivere() const override;
    void scritta(const PartnerEstero& nuovo, bool reinserita) override;

private:
    void costruisci();
    void costruisciLegami();
    void IniPaesi();
    void AbilitaCampiPartner(bool abilita);

    QComboBox* m_cmbSpeseViaggi = nullptr;
    QLineEdit* m_txtCitta = nullptr;
    QLineEdit* m_txtIndirizzo = nullptr;
    QLineEdit* m_txtPrefTel = nullptr;
    QLineEdit* m_txtNumTel = nullptr;
    QLineEdit* m_txtPrefFax = nullptr;
    QLineEdit* m_txtNumFax = nullptr;
    QLineEdit* m_txtEmail = nullptr;
    QLineEdit* m_txtPersRif = nullptr;
};

// The row of a partner as a binding table reads it.
ui::Record recordPartner(const PartnerEstero& p);

} // namespace courses
