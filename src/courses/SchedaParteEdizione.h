#pragma once

#include "courses/CicloCorso.h"
#include "courses/PartnerEdizione.h"
#include "platform/ui/Binding.h"

#include <QDialog>

class QHBoxLayout;
class QLineEdit;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class FormBuilder;
class PictureButton;
} // namespace ui

namespace courses {

// How one kind of row of an edition is read and written.
template <class Riga> struct OperazioniRiga {
    // Names the read in its error message: "Errore in <origine>.AggControl - ...".
    QString origine;
    db::Status (*leggi)(db::Connection&, const ChiaveEdizione&, const QString& denominazione, Riga&);
    db::Status (*salva)(db::Connection&, const ChiaveEdizione&, const Riga& letto, const QString& nomeLetto,
                        const Riga& nuovo, ModoSalva);
    ui::Record (*record)(const Riga&);
    QString (*messaggioDuplicato)(const QString& denominazione);
};

// A dialog over one row of the edition of the shared context (a foreign partner, another subject):
// the save after the checks, the question when it is left with changes, and what happens when
// another workstation changed the row meanwhile (read it again, or keep what was typed) or removed
// it (add it again). It is left only through its buttons.
template <class Riga> class SchedaParteEdizione : public QDialog {
public:
    ~SchedaParteEdizione() override;

    const ui::BindingTable& legami() const { return m_legami; }
    bool nuovo() const { return m_modo == ModoSalva::Nuovo; }
    // The name of the row this dialog wrote; empty when it wrote none.
    QString nomeSalvato() const { return m_salvato ? m_nomeLetto : QString(); }
    // The sheet's guard for a row added to its edition (a new one, or one stored again): the
    // insertion runs through it, so that it lands only on the edition the sheet read. Refused, the
    // sheet has said so and shows what is stored; the dialog closes with nothing written. Without
    // it the row is added straight away.
    void setScritturaEdizione(ScritturaEdizioneLetta nellaLetta) { m_nellaLetta = std::move(nellaLetta); }

    // True when the fields hold the row as read (for a new row: nothing typed).
    virtual bool SaveModif() const;
    // The checks, then the save; true when the row was written.
    bool ControllaESalva();
    void cmdSalva_Click();
    void cmdEsci_Click();

    void reject() override;

protected:
    SchedaParteEdizione(core::AppState& state, core::Services& services, OperazioniRiga<Riga> operazioni,
                        QWidget* parent);

    // The row of the current edition named `nome`; empty, a new row.
    void apri(const QString& nome);
    // The row named, read into the fields.
    void AggControl();
    // Aiuto, Salva and Esci at the end of `pulsanti`, wired; a "#" that reached the name box
    // (pasted) becomes "SHARP" when the box is left.
    void aggiungiPulsanti(const ui::FormBuilder& f, QHBoxLayout* pulsanti);
    // The entries of a state list read by `leggi`, asked again while the user chooses to retry;
    // none when the user gives up (the dialog still opens and can be left).
    std::vector<QString> vociStati(db::Status (*leggi)(db::Connection&, std::vector<QString>&));
    // The message of a failed check, then the focus on its field when the field can take it.
    void segnalaCampo(const EsitoVerifica& e);
    // A failed check said (the travel-expenses list's without icon, the focus left where it is),
    // else the e-mail address checked; true when both pass.
    bool verificaConEmail(const EsitoVerifica& e, const QString& email);

    // The checks of the fields, each failure with its message; true when they pass.
    virtual bool verifica() = 0;
    // The row as the save writes it.
    virtual Riga rigaDaScrivere() const = 0;
    // After the row was written; `reinserita` when it was added again after another workstation
    // removed it.
    virtual void scritta(const Riga& nuovo, bool reinserita);

    core::AppState& m_state;
    core::Services& m_services;
    ChiaveEdizione m_chiave;
    ModoSalva m_modo = ModoSalva::Nuovo;
    QString m_nomeLetto;
    Riga m_letto;

    QLineEdit* m_txtDenominazione = nullptr;
    ui::PictureButton* m_cmdAiuto = nullptr;
    ui::PictureButton* m_cmdSalva = nullptr;
    ui::PictureButton* m_cmdEsci = nullptr;
    ui::BindingTable m_legami;

private:
    void chiudi();
    // Writes the row in `modo`; `st` is the write's outcome when it ran (Scritta). Otherwise nothing
    // was written: the sheet's edition is no longer the one read, or the user gave up on its check.
    EsitoNellaLetta scrivi(const Riga& nuovo, ModoSalva modo, db::Status& st);

    const OperazioniRiga<Riga> m_op;
    ScritturaEdizioneLetta m_nellaLetta;
    bool m_chiuso = false;
    bool m_salvato = false;
};

extern template class SchedaParteEdizione<PartnerEstero>;
extern template class SchedaParteEdizione<SoggettoInteressato>;
extern template class SchedaParteEdizione<PartnerIntermediario>;

} // namespace courses
