#pragma once

// The life cycle of the edition sheet (checks, save, insertion, deletion, leaving) as procedures
// that drive the sheet through VistaCorso, so that they run without the window.
//
// How the sheet uses them:
//   - The sheet implements VistaCorso and owns one CicloCorso(db, ui, state, *this); its mode
//     flags live in the StatoScheda that stato() returns (the opening and the navigation set
//     them there too). Another sheet implements VistaScheda and gives its own EdizioneScheda
//     (checks, change test, writes, texts): the flow is the same.
//   - edizioneScheda() reads every numeric box with NumeroCampo(), so that an empty box is 0 and
//     "1.234" is 1234 in the checks, the change test and the write.
//   - Toolbar: cmdSalva -> cmdSalva_Click(); cmdInserisci -> cmdInserisci_Click(); cmdElimina ->
//     cmdElimina_Click(); cmdEsci -> cmdEsci_Click() (true when the sheet was left; the window's
//     close box can call it too and ignore the close on false). PulsantiInserimento() applies
//     the table pulsantiInserimento().
//   - Choosing the expense tab for an edition without its row yet: SalvaCorso().
//   - Navigation and print check and write the shown edition first: Verifica(), then
//     AggQuery(); go on only when it returns Scritta. LasciaEdizione() does both for a move and
//     lets an unchanged edition go through EdizioneScheda::abbandona().
//   - The partner and subject grids' "Aggiungi riga" during a new edition: InserisciCorso(),
//     then their own message; go on only when it returned true.
//   - Field events: txtDurataOre(i) shows FormattaDurata() of its text; the totals come from
//     calcolaTotali() and durataTotale() (nothing to set when they give no value).
//   - Choosing a macrocourse for a new edition: CaricaMacrocorso() (DefaultMacrocorso.h) reads
//     every default first; on an error show MessaggioMacrocorso() and copy nothing; otherwise
//     select the entries by code, set the pair by previstiAccompagnatori and lock
//     ControlliBloccatiMacrocorso().
//   - The text window: ApriTesto() (Testo.h).
//   - Any other write for the shown stored edition that uses what the sheet read of it (the
//     earlier sheet's copy of the macrocourse's lines and its lines following the typed counts):
//     scriviSeComeLetta() with those columns. A row added to the edition (the partner and subject
//     grids' dialogs) goes through it with IdentitaEdizione() of the edition read, given to the
//     grid as a ScritturaEdizioneLetta.

#include "courses/Edizione.h"
#include "courses/VerificaCorso.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace core {
struct AppState;
}
namespace db {
class Connection;
}
namespace ui {
class Ui;
}

namespace courses {

// The mode of the sheet.
struct StatoScheda {
    bool SchedaVuota = false;        // no edition shown
    bool NuovaEdizione = false;      // a new edition is being entered
    bool EdizioneRegistrata = false; // the shown edition has its row
};

// What the procedures need of any edition sheet, whatever its edition.
class VistaScheda {
public:
    virtual ~VistaScheda() = default;

    virtual StatoScheda& stato() = 0;
    // Loads the site's stored edition with that code (fields, expense lines and total,
    // partners, subjects). False when it could not be loaded; the sheet has said why.
    virtual bool AggControl(const QString& corso) = 0;
    // The navigation buttons for the shown edition's place among the site's editions.
    virtual void AggiornaPulsantiNavigazione() = 0;
    virtual void PulisciScheda() = 0;
    virtual void AbilitaCampi(bool abilita) = 0;
    virtual void PulsantiAbilitati() = 0;
    virtual void PulsantiDisabilitati() = 0;
    // Applies pulsantiInserimento().
    virtual void PulsantiInserimento() = 0;
    virtual void DisattivaPulsanti() = 0;
    // Brings the tab page forward (-1: none), then gives the focus to the named control when
    // it is enabled (empty: none).
    virtual void mostraCampo(int pagina, const QString& campo) = 0;
    // Leaves the sheet.
    virtual void chiudi() = 0;
};

// What the current sheet's procedures need besides: its edition as shown and as read.
class VistaCorso : public VistaScheda {
public:
    // The edition as the controls hold it: owner and site from the context, Corso as shown
    // (empty for a new edition), numbers read with NumeroCampo().
    virtual Edizione edizioneScheda() const = 0;
    // What the checks read besides the values: the ticks and enabled states, and the rows of
    // the partner and subject grids and the expense total. `ed` and `edizioneRegistrata` are
    // filled by the caller.
    virtual DatiVerificaCorso datiVerifica() const = 0;
    // The shown stored edition as it was read with its stored lines (the save compares with it).
    virtual LetturaEdizione edizioneLetta() const = 0;
    // After a successful write: the edition as the write left it, read inside its transaction,
    // becomes what the sheet holds as read (its lines only when the sheet has them). The controls
    // already show it; a reading after the commit could hold another workstation's change that
    // they do not show, and the next save would write over it.
    virtual void adottaScritta(const LetturaEdizione& scritta) = 0;
    // The shown stored edition's expense lines could not be read: says so and offers to read them
    // again; true when they are now on the sheet.
    virtual bool rileggiSpese() { return false; }
};

// The texts in which the sheets differ.
struct TestiScheda {
    QString titolo;          // title of the sheet's questions
    QString confermaElimina; // the deletion's question
    QString nessuna;         // the offer of a new edition when none is left
    QString modificati;      // the question when leaving a changed edition
    QString bloccata;        // the opening's warning on a locked application
};
// The current sheet's.
const TestiScheda& testiCorsi();

// What the flow does with one sheet's edition: its checks, its change test, its writes and its
// deletion. The sheet's own kind of edition stays behind it.
class EdizioneScheda {
public:
    virtual ~EdizioneScheda() = default;

    virtual const TestiScheda& testi() const = 0;
    // The shown edition's code (empty for a new edition).
    virtual QString corso() const = 0;
    // Runs the checks on the shown edition, showing each message with its page and focus.
    virtual bool verifica() = 0;
    // True when the shown stored edition equals what was read; false when it differs, or when
    // what it is compared with could not be read (reported).
    virtual bool invariata() = 0;
    // Writes what changed since the reading, inside one transaction, only while the row still
    // holds what was read (RowChangedElsewhere / RowDeletedElsewhere otherwise).
    [[nodiscard]] virtual db::Status aggiorna() = 0;
    // Stores the edition again whole, as shown, after another workstation deleted it.
    [[nodiscard]] virtual db::Status reinserisci() = 0;
    // Stores the shown new edition complete under the next code, in one transaction; `corso` is
    // its code once stored.
    [[nodiscard]] virtual db::Status inserisci(QString& corso) = 0;
    // Deletes the stored edition with every row that depends on it, in one transaction.
    [[nodiscard]] virtual db::Status elimina(bool& trovata) = 0;
    // After aggiorna() or reinserisci() succeeded: what the sheet holds as read becomes what was
    // read before plus what this write stored, so that the next change test and save compare with
    // it (never another workstation's change stored after the write). False when it could not be
    // taken and the user gave up (reported): the sheet is then left.
    [[nodiscard]] virtual bool scritta() = 0;
    // A failed aggiorna() that is a fault of the reference tables, the same on every retry and no
    // concurrent access: the text that names it (the flow says it and keeps what was typed on the
    // sheet). Nothing for any other failure.
    virtual std::optional<QString> rifiutoDati(const db::Status& st) const {
        (void)st;
        return std::nullopt;
    }
    // Once, before an insertion that may be retried.
    virtual void primaDellInserimento() {}
    // The shown edition is left without storing what was typed ("No" at the exit question, a
    // failed write the user gave up on, or an exit or a move off an edition unchanged since its
    // reading).
    virtual void abbandona() {}
};

// The current sheet's edition, over its view.
std::unique_ptr<EdizioneScheda> edizioneCorsi(db::Connection& db, ui::Ui& ui, core::AppState& state,
                                              VistaCorso& vista);
// Shows the checks' messages in turn, each with its tab page and focus; true when they passed.
bool MostraEsitoVerifica(ui::Ui& ui, VistaScheda& vista, const EsitoVerificaCorso& esito);

// The toolbar while a new edition is entered: each button by name, enabled or not.
std::vector<std::pair<QString, bool>> pulsantiInserimento();

// What a numeric box's text that is no number gives: 0 (the current sheet reads it so) or nothing
// (the earlier sheet refuses it, and its checks say so).
enum class NonNumero { Zero, Rifiuto };
// A numeric box's text as a whole number: the empty text is 0; "1.234" is 1234 (Italian
// grouping), a fraction is rounded half to even; a text that is no number, or too large, gives
// `nonNumero`'s answer.
std::optional<int> NumeroCasella(const QString& testo, NonNumero nonNumero);
// A numeric box's text as the current sheet reads it: NumeroCasella() with a text that is no
// number read as 0.
int NumeroCampo(const QString& testo);
// The stay and total durations as they are shown while typed: "1234" -> "1.234"; a text that
// is no number becomes empty.
QString FormattaDurata(const QString& testo);
// The derived counts: participants (recipients + tutors + escorts) and tutors + escorts, each
// only when all its parts are typed (and, with NonNumero::Rifiuto, are numbers); the total
// duration (travel + stay) likewise.
struct TotaliPartecipanti {
    std::optional<int> totale;              // txtNumAll(3)
    std::optional<int> tutorAccompagnatori; // txtNumAll(4)
};
TotaliPartecipanti calcolaTotali(const QString& destinatari, const QString& tutor,
                                 const QString& accompagnatori, NonNumero nonNumero = NonNumero::Zero);
std::optional<int> durataTotale(const QString& giorniViaggio, const QString& durata);

// True when the sheet's edition holds the value read in every column the save writes
// (macrocourse, counts and totals included); Null reads as empty, 0 or no.
bool DatiModificabiliUguali(const Edizione& registrata, const Edizione& scheda);

// Deletes a stored edition with its expense lines (stored and work), foreign partners and
// other subjects, in one transaction. `trovata` is false when the row was already gone (the
// dependent rows are deleted all the same).
[[nodiscard]] db::Status EliminaEdizione(db::Connection& db, qint32 numDoma, qint32 sede,
                                         const QString& corso, bool& trovata);
// The same, with the tables of the edition's dependent rows named by the caller.
[[nodiscard]] db::Status EliminaEdizione(db::Connection& db, qint32 numDoma, qint32 sede,
                                         const QString& corso, const QStringList& figlie, bool& trovata);

// The edition to show after deleting `eliminato`: among the codes of the site's editions
// (ascending, as read before the deletion) the next one, else the one before; empty when it
// was the only one.
QString vicinoDopoEliminazione(const std::vector<QString>& codici, const QString& eliminato);
// The edition actually shown: the neighbour when it is still there, else the first code after
// the deleted one, else the last; empty when none is left.
QString daMostrareDopoEliminazione(const std::vector<QString>& rimasti, const QString& vicino,
                                   const QString& eliminato);

// The columns that tell an edition from another that took its code after it was deleted (the
// table has no identity beyond the key): its macrocourse and its action, with their values in `e`.
db::Fields IdentitaEdizione(const Edizione& e);

// How a write for the edition the sheet read ended.
enum class EsitoNellaLetta {
    Scritta,     // `scrivi` ran and was stored
    NonScritta,  // nothing written; the sheet has said why (and may show what is stored now)
    TenutaAVideo // nothing written: changed elsewhere, and the user chose to keep what is typed
};
// A write for the sheet's shown stored edition that must land only on the edition the sheet read:
// the sheet runs `scrivi` through CicloCorso::scriviSeComeLetta() with the columns it read.
using ScritturaEdizioneLetta =
    std::function<EsitoNellaLetta(const QString& titolo, const std::function<db::Status()>& scrivi)>;
// A failed write that no retry mends and that is no concurrent access (a fault of the reference
// tables): the text that names it and what was left undone. Nothing for any other failure.
using RifiutoScrittura = std::function<std::optional<QString>(const db::Status& st)>;
// Runs `passo` until it succeeds or the user gives up in the common box titled `titolo`. A failure
// that `rifiuto` names is said once with OK under the sheet's title `titoloScheda`, a transmitted
// application once under `titolo`: neither is offered again. Returns the last status.
[[nodiscard]] db::Status RiprovaSalvoRifiuti(ui::Ui& ui, const QString& titolo, const QString& titoloScheda,
                                             const std::function<db::Status()>& passo,
                                             const RifiutoScrittura& rifiuto);

// The message shown when a macrocourse's defaults cannot be read.
QString MessaggioMacrocorso(const db::Status& st);
// The message shown when the expense template does not allow the insertion (a retry cannot
// mend it): what is wrong and who can fix the template.
QString MessaggioModelloSpese(const db::Status& st);

// The sheet's save, insert, delete and exit, over the sheet's view.
class CicloCorso {
public:
    // The current sheet.
    CicloCorso(db::Connection& db, ui::Ui& ui, core::AppState& state, VistaCorso& vista);
    // Any sheet, with its own edition.
    CicloCorso(db::Connection& db, ui::Ui& ui, core::AppState& state, VistaScheda& vista,
               EdizioneScheda& edizione);
    ~CicloCorso();

    enum class Scrittura { Scritta, NonScritta, SchedaChiusa };

    // The edition checks on the shown edition, with their boxes, focus and tab page.
    bool Verifica();
    // True when the shown edition and its work lines equal what was read; false for a new
    // edition, or a read failure that the user did not retry (reported).
    bool DatiInvariati();
    // Writes the shown stored edition with its work expense lines when they differ from what
    // was read (unchanged: nothing written, Scritta; a locked application: NonScritta). Another
    // workstation's change refuses the write and offers to read again; a row deleted elsewhere
    // offers to store it again whole; a fault of the reference tables the edition recognises is
    // said once and keeps the sheet. Cancel on any other failure closes the sheet.
    Scrittura AggQuery();
    // Before the shown stored edition is left for another: Verifica(), then AggQuery(); an
    // unchanged edition is left through EdizioneScheda::abbandona(). True when it may be left.
    bool LasciaEdizione();
    // Checks and stores the new edition complete from its macrocourse template, then shows it.
    bool InserisciCorso();
    // A new edition: inserted, with the "Inserimento Corso" box. A stored one: checked, written.
    bool SalvaCorso();
    // The expense tab chosen on an edition without its row: a new edition is saved (checked and
    // inserted); on the empty sheet the checks show what is missing, and nothing is written.
    // A locked application only shows the tab.
    void SceltaPreventivo();

    void cmdSalva_Click();
    void cmdInserisci_Click();
    void cmdElimina_Click();
    // True when the sheet was left.
    bool cmdEsci_Click();
    // The opening's warning on a locked application.
    void AvvisoDomandaBloccata();
    // The offer of a new edition on an empty sheet; true when accepted.
    bool OffriNuovaEdizione();
    // The code of the stored edition on the sheet, which this workstation may write; empty for a
    // new or empty sheet and a transmitted application.
    QString corsoRegistrato() const;
    // Before anything is written for the shown stored edition: true when another workstation
    // deleted it, which is then said, and a stored edition shown.
    bool eliminataAltrove();
    // A write for the shown stored edition that uses what the sheet read of it (`lette`: those
    // columns with the values read; the sheets differ in them): `scrivi` runs inside one
    // transaction, only while the stored row still holds them. Deleted by another workstation:
    // nothing is written, the sheet says so and shows what is stored. Changed there (or its code
    // given to a new edition): nothing is written and the save's choice is offered, to read the
    // stored edition again or to keep everything typed on screen. A failure that `rifiuto` names is
    // said once with OK; any other offers Riprova under `titolo`; a transmitted application is said
    // once and a locked one never written.
    EsitoNellaLetta scriviSeComeLetta(const QString& titolo, const db::Fields& lette,
                                      const std::function<db::Status()>& scrivi,
                                      const RifiutoScrittura& rifiuto = {});

private:
    // AggQuery(); `invariata` tells that nothing was to be written.
    Scrittura scrivi(bool& invariata);
    void svuotaScheda();
    // After another workstation deleted the shown edition: says so, then shows the site's first
    // stored one, or none.
    void eliminata(const QString& corso);
    // After another workstation deleted the shown edition: the site's first stored one, or none.
    void mostraRegistrata();
    // Shows a stored edition; false when it could not be read (the sheet has said why).
    bool mostraEdizione(const QString& corso);
    // A write refused because another workstation changed the edition: says so and offers to read
    // it again ("Sì": the stored edition is shown; "No": what was typed stays on screen, not saved).
    // True when the user chose to keep what was typed.
    bool offriRilettura(const QString& corso);
    std::optional<std::vector<QString>> codiciSede(const QString& titolo);

    db::Connection& m_db;
    ui::Ui& m_ui;
    core::AppState& m_state;
    VistaScheda& m_vista;
    std::unique_ptr<EdizioneScheda> m_propria; // the current sheet's, when built for it
    EdizioneScheda& m_edizione;
    bool m_chiusa = false;
};

} // namespace courses
