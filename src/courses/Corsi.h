#pragma once

#include "courses/CalcoloSpese.h"
#include "courses/CicloCorso.h"
#include "courses/Edizione.h"
#include "courses/ListeCorsi.h"
#include "courses/NavigazioneCorsi.h"
#include "platform/ui/Binding.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace db {
class Connection;
struct Status;
} // namespace db
namespace ui {
class PictureButton;
}

namespace courses {

class SchedaClassificazione;
class SchedaPartecipanti;
class SchedaDurata;
class SchedaPreventivo;
class SchedaPriorita;
class SchedaSoggetti;
class PannelloSpese;
class GrigliaPartner;

// "Sezione 2 - Caratteristiche dell'edizione dell'intervento": the editions of the current
// application at one site, one at a time. The window keeps the site's edition codes in code
// order and the position of the shown one; each edition is read, shown and written through the
// binding table of its columns.
class Corsi final : public QDialog, public VistaCorso, private SchedaNavigabile {
    Q_OBJECT
public:
    Corsi(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~Corsi() override;

    // The opening could not finish (a failure the user gave up on, a broken edition): the
    // window is not to be shown, or closes as soon as it is.
    bool daChiudere() const { return m_daChiudere; }

    // The columns the sheet loads and writes, with their controls and conversions.
    const ui::BindingTable& legami() const { return m_legami; }
    // Shows the edition on the controls.
    void mostraEdizione(const Edizione& ed);
    // The edition as the controls hold it; the owner, site and code come from the current
    // context (no code while none is stored).
    Edizione edizioneScheda() const override;
    DatiVerificaCorso datiVerifica() const override;
    StatoScheda& stato() override { return m_stato; }
    // The shown edition as last read from the database (empty on an empty sheet).
    const Edizione& rigaCorrente() const { return m_riga; }
    LetturaEdizione edizioneLetta() const override { return {m_riga, m_speseLette, m_speseCaricate}; }
    void adottaScritta(const LetturaEdizione& scritta) override;
    bool rileggiSpese() override;

    // Navigation buttons for the shown edition's 1-based position among count.
    void PulsantiPosizione(int posizione, int conteggio);

    // State of the sheet.
    bool SchedaVuota() const { return m_stato.SchedaVuota; }
    bool NuovaEdizione() const { return m_stato.NuovaEdizione; }
    bool EdizioneRegistrata() const { return m_stato.EdizioneRegistrata; }
    const QString& ChiaveAzione() const { return m_ChiaveAzione; }
    int ContestoAiuto() const { return m_ContestoAiuto; }
    // The site's edition codes, in order, and the shown one's index (-1: none).
    const QStringList& codiciEdizioni() const { return m_nav.codici(); }
    int posizione() const { return m_nav.posizione(); }

    // The result of a write of the shown edition.
    enum class Esito { Scritta, NonScritta, SchedaChiusa };

    // Writes the shown stored edition; never checks.
    Esito AggQuery();
    // The edition's checks, each failure shown; true when they passed.
    bool verificaCorso();
    // Checks and writes the shown edition, then moves: "Primo", "Precedente", "Successivo",
    // "Ultimo", or "Vai" to `CorsoScelto`.
    void Naviga(const QString& direzione);
    void setCorsoScelto(const QString& corso) { m_CorsoScelto = corso; }

    // Esc and the close box leave through the exit command, which may keep the sheet open.
    void reject() override;

    // Runs the first activation (the window's activation does it too).
    void Form_Activate();

    // Loads the site's stored edition with that code; false when it could not be shown (the
    // sheet has said why).
    bool AggControl(const QString& corso) override;
    // The navigation buttons for the shown edition's place among the site's editions.
    void AggiornaPulsantiNavigazione() override;
    void DisattivaPulsanti() override;
    void PulisciScheda() override;
    void AbilitaCampi(bool abilita) override;
    void PulsantiAbilitati() override;
    void PulsantiDisabilitati() override;
    // The toolbar while a new edition is entered: save, help and exit.
    void PulsantiInserimento() override;
    // Brings the tab page forward (-1: none), then focuses the named control when enabled.
    void mostraCampo(int pagina, const QString& campo) override;
    // Leaves the sheet in order.
    void chiudi() override;

    SchedaClassificazione* scheda0() const { return m_tab0; }
    SchedaPartecipanti* scheda1() const { return m_tab1; }
    SchedaDurata* scheda2() const { return m_tab2; }
    SchedaPreventivo* scheda3() const { return m_tab3; }
    SchedaPriorita* scheda4() const { return m_tab4; }
    SchedaSoggetti* scheda5() const { return m_tab5; }

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void costruisci();
    void costruisciLegami();
    void collegaEventi();
    db::Connection& db() const;

    // Opening and the sheet's states.
    void Form_Load();
    bool riempiListe();
    void SolaLettura();
    // What a locked application adds to the read-only state: every input read-only.
    void bloccaScheda();
    void schedaVuotaDopoCancellazione() override;

    // Loading, reading back and moving.
    bool caricaPosizione() override;
    bool lasciaCorso() override;
    void primaDelCaricamento() override;
    void anomalia(const db::Status& st);
    // Puts the shown edition's expense lines on the work table and the grid (the error box titled
    // `titolo` offers Retry); false when they could not be read: the grid and total stay empty.
    bool caricaSpese(const QString& titolo);

    // Lists and their cascade.
    void cmbAsse_Click();
    void cmbMisura_Click();
    void cmbAzione_Click();
    void cmbMacrocorso_Click();
    void apriListaRiempita(const QComboBox* scelta, QComboBox* riempita);
    void AbilitaOpzioniModello();
    void impostaCertificazioni(const Lista& voci);

    // Field events.
    void txtNumAll_Change();
    void txtDurataOre_Change(int i);
    void txtNumGGviaggio_Change();
    void chkGISI_Click();
    void chkSLSI_Click();
    void chkSLNO_Click();
    void chkPreSI_Click();
    void SSTab1_Click(int indice);
    void cmdTest_Click();
    void cmdVai_Click();
    void cmdSalva_Click();
    void cmdInserisci_Click();
    void cmdEsci_Click();
    void cmdElimina_Click();
    void cmdStampa_Click();

    // The edition's checks, expense grid, recomputation, partner grids and macrocourse copy.
    [[nodiscard]] db::Status caricaGrigliaSpese();
    void mostraGrigliaSpese(const QString& titolo);
    void ricalcolaSpeseSeVariate();
    void legaGrigliePartner();
    // Copies the macrocourse's defaults into the new edition and makes it the current one; false
    // (nothing copied, the sheet has said which field) when the copy cannot be complete.
    bool caricaMacrocorso(qint32 idMacrocorso);
    IngressiSpesa ingressiScheda() const;

    core::AppState& m_state;
    core::Services& m_services;
    ui::BindingTable m_legami;

    // State of the sheet.
    bool m_PrimaAttivazione = true;
    StatoScheda m_stato;
    std::unique_ptr<CicloCorso> m_ciclo;
    bool m_chiudendo = false;
    QString m_ChiaveAzione;
    int m_ContestoAiuto = 6000;
    QString m_CorsoScelto;
    NavigazioneCorsi m_nav;
    Edizione m_riga;
    db::Rows m_speseLette;        // the shown edition's stored lines as read
    bool m_speseCaricate = false; // its lines reached the work table
    bool m_caricamento = false;   // an edition is being put on the controls
    bool m_daChiudere = false;
    bool m_inAttivazione = false;
    bool m_uscendo = false; // leaving: a stored code no list offers does not hold the sheet

    QLabel* m_lblProposta = nullptr;
    QLabel* m_lblCompo = nullptr;
    QLabel* m_lblGrOpe = nullptr;
    QLabel* m_lblOpe = nullptr;
    QLabel* m_lblDenOpe = nullptr;
    QLabel* m_lblCorso = nullptr;
    QLabel* m_lblDenCorso = nullptr;

    ui::PictureButton* m_cmdFirst = nullptr;
    ui::PictureButton* m_cmdPrevious = nullptr;
    ui::PictureButton* m_cmdNext = nullptr;
    ui::PictureButton* m_cmdLast = nullptr;
    ui::PictureButton* m_cmdVai = nullptr;
    ui::PictureButton* m_cmdInserisci = nullptr;
    ui::PictureButton* m_cmdSalva = nullptr;
    ui::PictureButton* m_cmdElimina = nullptr;
    ui::PictureButton* m_cmdStampa = nullptr;
    ui::PictureButton* m_cmdDuplica = nullptr;
    ui::PictureButton* m_cmdEsci = nullptr;
    ui::PictureButton* m_cmdAiuto = nullptr;
    ui::PictureButton* m_cmdTest = nullptr;

    QTabWidget* m_SSTab1 = nullptr;
    SchedaClassificazione* m_tab0 = nullptr;
    SchedaPartecipanti* m_tab1 = nullptr;
    SchedaDurata* m_tab2 = nullptr;
    SchedaPreventivo* m_tab3 = nullptr;
    SchedaPriorita* m_tab4 = nullptr;
    SchedaSoggetti* m_tab5 = nullptr;
    PannelloSpese* m_pannello = nullptr;
    GrigliaPartner* m_grigliaPartner = nullptr;
    GrigliaPartner* m_grigliaSoggetti = nullptr;
};

// Opens the sheet modally for the current application and site (SedeCorrente).
void ApriCorsi(core::AppState& state, core::Services& services, QWidget* parent);

} // namespace courses
