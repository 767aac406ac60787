#pragma once

// "Dati Anagrafici Partner Intermediario": one partner intermediary abroad of the edition of the
// shared context (NumDomaCorrente, GrupOpeCorrente, OperatoreCorrente, SedeCorrente,
// CorsoCorrente: an edition already stored). DenominazionePartnerIntermediario names the partner
// to edit, empty for a new one; once the row is stored it holds the stored name. The partner grid
// of the earlier sheet opens it (GrigliePartner13.h); construct it, show it with
// services.ui->showModal, read nomeSalvato() and read the grid again. On a locked application
// (DomandaBloccata) it opens read-only and writes nothing. It is left only through its buttons.

#include "courses/SchedaParteEdizione.h"

class QComboBox;

namespace legacy {

using courses::PartnerIntermediario;

// The partner of the edition by name; NoCurrentRow when there is none.
[[nodiscard]] db::Status LeggiPartnerIntermediario(db::Connection& db, const courses::ChiaveEdizione& k,
                                                   const QString& denominazione, PartnerIntermediario& p);
// Writes the thirteen columns (the edition's key and owner from k); see courses::ModoSalva.
[[nodiscard]] db::Status SalvaPartnerIntermediario(db::Connection& db, const courses::ChiaveEdizione& k,
                                                   const PartnerIntermediario& letto,
                                                   const QString& nomeLetto,
                                                   const PartnerIntermediario& nuovo,
                                                   courses::ModoSalva modo);
// Deletes the partner of that name; RowDeletedElsewhere when it is no longer there.
[[nodiscard]] db::Status EliminaPartnerIntermediario(db::Connection& db, const courses::ChiaveEdizione& k,
                                                     const QString& denominazione);

// The first empty field (blanks count as filled), in the dialog's order; the e-mail address
// itself is checked after these.
courses::EsitoVerifica VerificaDatiPartnerIntermediario(const PartnerIntermediario& p);
// "Il soggetto partner '<nome>' è stato già inserito." and what to do.
QString messaggioPartnerIntermediarioDuplicato(const QString& denominazione);
// The row as a binding table reads it.
ui::Record recordPartnerIntermediario(const PartnerIntermediario& p);

class FrmPartner final : public courses::SchedaParteEdizione<PartnerIntermediario> {
    Q_OBJECT
public:
    FrmPartner(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~FrmPartner() override;

    PartnerIntermediario partnerScheda() const;

    // True when the fields hold the row as read; a new partner always counts as changed, unless
    // the application is locked (nothing can be saved).
    bool SaveModif() const override;

protected:
    bool verifica() override;
    PartnerIntermediario rigaDaScrivere() const override { return partnerScheda(); }
    void scritta(const PartnerIntermediario& nuovo, bool reinserita) override;

private:
    void costruisci();
    void costruisciLegami();
    void IniCert();
    void AbilitaModifica(bool abilita);

    QComboBox* m_cmbSpeseViaggi = nullptr;
    QLineEdit* m_txtCitta = nullptr;
    QLineEdit* m_txtIndirizzo = nullptr;
    QLineEdit* m_txtTelefono = nullptr;
    QLineEdit* m_txtFax = nullptr;
    QLineEdit* m_txtMail = nullptr;
    QLineEdit* m_txtPersRif = nullptr;
};

} // namespace legacy
