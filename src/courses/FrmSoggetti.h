#pragma once

#include "courses/SchedaParteEdizione.h"

class QComboBox;
class QPlainTextEdit;

namespace courses {

// "Dati Anagrafici Soggetti Interessati": one other subject of the edition of the shared context
// (NumDomaCorrente, GrupOpeCorrente, OperatoreCorrente, SedeCorrente, CorsoCorrente: an edition
// already stored). DenominazioneSoggetto names the subject to edit, empty for a new one; once the
// row is stored it holds the stored name. Any sheet opens it that way and reads its own list again
// when it closes. The dialog is left only through its buttons.
class FrmSoggetti final : public SchedaParteEdizione<SoggettoInteressato> {
    Q_OBJECT
public:
    FrmSoggetti(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~FrmSoggetti() override;

    SoggettoInteressato soggettoScheda() const;

    // True when the fields hold the row as read; a new subject always counts as changed.
    bool SaveModif() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool verifica() override;
    SoggettoInteressato rigaDaScrivere() const override { return soggettoScheda(); }
    void scritta(const SoggettoInteressato& nuovo, bool reinserita) override;

private:
    void costruisci();
    void costruisciLegami();
    void IniCert();
    void AbilitaModifica(bool abilita);

    QComboBox* m_cmbSpeseViaggi = nullptr;
    QLineEdit* m_txtCitta = nullptr;
    QLineEdit* m_txtIndirizzo = nullptr;
    QLineEdit* m_txtMail = nullptr;
    QPlainTextEdit* m_txtAttivitaSvolta = nullptr;
};

// The row of a subject as a binding table reads it.
ui::Record recordSoggetto(const SoggettoInteressato& s);

} // namespace courses
