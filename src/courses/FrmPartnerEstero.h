#pragma once

#include "courses/PartnerEdizione.h"
#include "platform/ui/Binding.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class PictureButton;
}

namespace courses {

// "Partners Intermediari all'estero": one foreign partner of the edition of the shared context.
// DenominazionePartnerEstero names the partner to edit (its name then stays as it is); empty, a
// new partner. The dialog writes its row itself and is left only through its buttons.
class FrmPartnerEstero final : public QDialog {
    Q_OBJECT
public:
    FrmPartnerEstero(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~FrmPartnerEstero() override;

    const ui::BindingTable& legami() const { return m_legami; }
    // The partner as the fields hold it.
    PartnerEstero partnerScheda() const;
    bool nuovo() const { return m_modo == ModoSalva::Nuovo; }
    // The name of the row this dialog wrote; empty when it wrote none.
    QString nomeSalvato() const { return m_salvato ? m_nomeLetto : QString(); }

    // True when the fields hold the row as read (for a new partner: nothing typed).
    bool SaveModif() const;
    // The checks, then the save; true when the row was written.
    bool ControllaESalva();
    void cmdSalva_Click();
    void cmdEsci_Click();

    void reject() override;

private:
    void costruisci();
    void costruisciLegami();
    void IniPaesi();
    void AbilitaCampiPartner(bool abilita);
    void AggControl();
    bool verifica();
    void chiudi();

    core::AppState& m_state;
    core::Services& m_services;
    ChiaveEdizione m_chiave;
    ModoSalva m_modo = ModoSalva::Nuovo;
    QString m_nomeLetto;
    PartnerEstero m_letto;
    bool m_chiuso = false;
    bool m_salvato = false;

    QLineEdit* m_txtDenominazione = nullptr;
    QComboBox* m_cmbSpeseViaggi = nullptr;
    QLineEdit* m_txtCitta = nullptr;
    QLineEdit* m_txtIndirizzo = nullptr;
    QLineEdit* m_txtPrefTel = nullptr;
    QLineEdit* m_txtNumTel = nullptr;
    QLineEdit* m_txtPrefFax = nullptr;
    QLineEdit* m_txtNumFax = nullptr;
    QLineEdit* m_txtEmail = nullptr;
    QLineEdit* m_txtPersRif = nullptr;
    ui::PictureButton* m_cmdAiuto = nullptr;
    ui::PictureButton* m_cmdSalva = nullptr;
    ui::PictureButton* m_cmdEsci = nullptr;
    ui::BindingTable m_legami;
};

// The row of a partner as a binding table reads it.
ui::Record recordPartner(const PartnerEstero& p);

} // namespace courses
