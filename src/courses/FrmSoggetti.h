#pragma once

#include "courses/PartnerEdizione.h"
#include "platform/ui/Binding.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class PictureButton;
}

namespace courses {

// "Dati Anagrafici Soggetti Interessati": one other subject of the edition of the shared context
// (NumDomaCorrente, GrupOpeCorrente, OperatoreCorrente, SedeCorrente, CorsoCorrente: an edition
// already stored). DenominazioneSoggetto names the subject to edit, empty for a new one; once the
// row is stored it holds the stored name. Any sheet opens it that way and reads its own list again
// when it closes. The dialog is left only through its buttons.
class FrmSoggetti final : public QDialog {
    Q_OBJECT
public:
    FrmSoggetti(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~FrmSoggetti() override;

    const ui::BindingTable& legami() const { return m_legami; }
    SoggettoInteressato soggettoScheda() const;
    bool nuovo() const { return m_modo == ModoSalva::Nuovo; }
    // The name of the row this dialog wrote; empty when it wrote none.
    QString nomeSalvato() const { return m_salvato ? m_nomeLetto : QString(); }

    // True when the fields hold the row as read; a new subject always counts as changed.
    bool SaveModif() const;
    bool ControllaESalva();
    void cmdSalva_Click();
    void cmdEsci_Click();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void costruisci();
    void costruisciLegami();
    void IniCert();
    void AbilitaModifica(bool abilita);
    void AggControl();
    bool VerificaDatiSoggetto();
    void chiudi();

    core::AppState& m_state;
    core::Services& m_services;
    ChiaveEdizione m_chiave;
    ModoSalva m_modo = ModoSalva::Nuovo;
    QString m_nomeLetto;
    SoggettoInteressato m_letto;
    bool m_chiuso = false;
    bool m_salvato = false;

    QLineEdit* m_txtDenominazione = nullptr;
    QComboBox* m_cmbSpeseViaggi = nullptr;
    QLineEdit* m_txtCitta = nullptr;
    QLineEdit* m_txtIndirizzo = nullptr;
    QLineEdit* m_txtMail = nullptr;
    QPlainTextEdit* m_txtAttivitaSvolta = nullptr;
    ui::PictureButton* m_cmdAiuto = nullptr;
    ui::PictureButton* m_cmdSalva = nullptr;
    ui::PictureButton* m_cmdEsci = nullptr;
    ui::BindingTable m_legami;
};

// The row of a subject as a binding table reads it.
ui::Record recordSoggetto(const SoggettoInteressato& s);

} // namespace courses
