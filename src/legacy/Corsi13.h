#pragma once

#include "courses/CicloCorso.h"
#include "courses/ListeCorsi.h"
#include "courses/NavigazioneCorsi.h"
#include "legacy/Edizione13.h"
#include "legacy/VerificaCorso13.h"

#include "platform/db/Status.h"
#include "platform/ui/Binding.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace db {
class Connection;
}
namespace ui {
class DataGrid;
class FormBuilder;
class MaskedDateEdit;
class PictureButton;
} // namespace ui
namespace courses {
class GrigliaPartner;
}

namespace legacy {

class SchedaSpese13;

// What the earlier sheet asks of its expense lines and of its partner and subject grids: one place,
// so that the expense tab and the grids plug in without touching the sheet.
class SpeseCorso13 {
public:
    virtual ~SpeseCorso13() = default;
    // Copies the macrocourse's template lines to the new edition and computes them from its counts,
    // inside the caller's transaction; `totale` is their total.
    virtual db::Status copiaRighe(db::Connection& db, const Edizione13& ed, double& totale);
    // Recomputes the stored edition's lines from its counts (only when they change); `scritte`
    // tells whether they were written.
    virtual db::Status ricalcolaRighe(db::Connection& db, const Edizione13& ed, bool* scritte = nullptr);
    // Recomputes the stored edition's lines from its counts (only when they change) inside the
    // save's transaction; `totale` is their total, `scritte` whether they were written.
    virtual db::Status righeSalvataggio(db::Connection& db, const Edizione13& ed, double& totale,
                                        bool& scritte);
    // The total of the edition's stored lines.
    virtual db::Status totale(db::Connection& db, const Edizione13& ed, double& totale);
    // The range check's lines of an edition outside its action's range ("" when none).
    virtual db::Status fuoriIntervallo(db::Connection& db, const Edizione13& ed, QString& righe);
    // The partner intermediaries and subjects of the edition.
    virtual db::Status contaPartner(db::Connection& db, const Edizione13& ed, int& partner, int& soggetti);
};

// "Sezione 3 - Caratteristiche dell'intervento": the earlier edition sheet, one stored edition of
// the current application and site at a time. No command opens it. Its save, insertion, deletion,
// exit and moves are the current sheet's (CicloCorso, NavigazioneCorsi) over its own edition.
class Corsi13 final : public QDialog, public courses::VistaScheda, private courses::SchedaNavigabile {
    Q_OBJECT
public:
    Corsi13(core::AppState& state, core::Services& services, QWidget* parent = nullptr,
            std::unique_ptr<SpeseCorso13> spese = nullptr);
    ~Corsi13() override;

    bool daChiudere() const { return m_daChiudere; }

    // State of the sheet.
    bool NuovoCorso() const { return m_NuovoCorso; }
    bool CorsoInserito() const { return m_CorsoInserito; }
    bool InserimentoInCorso() const { return m_InserimentoInCorso; }
    const QString& ChiaveAzione() const { return m_ChiaveAzione; }
    const QStringList& codiciEdizioni() const { return m_nav->codici(); }
    int posizione() const { return m_nav->posizione(); }

    // The edition as the controls hold it, and as it was shown when loaded.
    Edizione13 edizioneScheda() const;
    const Edizione13& edizioneMostrata() const { return m_mostrata; }
    // The controls and the edition's columns, in the order of the load.
    const ui::BindingTable& legami() const { return m_legami; }
    DatiVerificaCorso13 datiVerifica() const;

    // The result of a write of the shown edition.
    enum class Esito { Scritta, NonScritta, SchedaChiusa };

    // Checks the edition; shows the first failure with its page and focus.
    bool VerifCorso();
    // True when the sheet still holds what the load showed (false for a new edition).
    bool CorsoInvariato() const;
    // Writes the shown stored edition when it differs from what was shown.
    Esito AggQuery();
    bool SalvaCorso();
    bool InserisciCorso();
    // "Primo", "Precedente", "Successivo", "Ultimo", or "Vai" to the chosen code.
    void Naviga(const QString& modo);
    void setCorsoScelto(const QString& corso) { m_CorsoScelto = corso; }
    bool AggControl(const QString& corso) override;
    void PulisciScheda() override;
    void Form_Activate();
    courses::StatoScheda& stato() override { return m_stato; }

    void cmdSalva_Click();
    void cmdInserisci_Click();
    void cmdElimina_Click();
    bool cmdEsci_Click();
    void cmdVai_Click();
    void cmdStampa_Click();
    void cmbMacrocorso_Click();

    // Brings the page forward (-1: none) and focuses the named control when it is enabled.
    void mostraCampo(int pagina, const QString& campo) override;
    void reject() override;

    // Widgets, for the tests and the expense and grid pieces.
    QLabel* lblCorso = nullptr;
    QLabel* lblDenCorso = nullptr;
    QLabel* lblPercorso = nullptr;
    QLabel* lblTipoPercorso = nullptr;
    QLabel* lblTotale = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QComboBox* cmbMacrocorso = nullptr;
    QComboBox* cmbAsse = nullptr;
    QComboBox* cmbMisura = nullptr;
    QComboBox* cmbAzione = nullptr;
    QComboBox* cmbSpeseViaggi = nullptr;
    QComboBox* cmbDest = nullptr;
    QComboBox* cmbCert = nullptr;
    QLineEdit* txtDenCorso = nullptr;
    QLineEdit* txtDenSottotitolo = nullptr;
    std::array<QLineEdit*, 5> txtNumAll{};
    std::array<QLineEdit*, 2> txtDurataOre{};
    QCheckBox* chkGISI = nullptr;
    QCheckBox* chkGINO = nullptr;
    QCheckBox* chkSLSI = nullptr;
    QCheckBox* chkSLNO = nullptr;
    QCheckBox* chkPreSI = nullptr;
    QCheckBox* chkPreNo = nullptr;
    QWidget* FraPrec = nullptr;
    QLineEdit* txtBando = nullptr;
    QLineEdit* txtAutorita = nullptr;
    QLineEdit* txtMisura = nullptr;
    ui::MaskedDateEdit* mskDataPresentazione = nullptr;
    ui::MaskedDateEdit* mskDataScadenza = nullptr;
    std::array<QCheckBox*, 6> chkPOC{};
    QLineEdit* txtEstremiAccordo = nullptr;
    QWidget* paginaSpese = nullptr;
    SchedaSpese13* schedaSpese = nullptr;
    ui::DataGrid* GrdPartner = nullptr;
    ui::PictureButton* CmdInsPartner = nullptr;
    ui::PictureButton* CmdModPartner = nullptr;
    ui::PictureButton* CmdCancPartner = nullptr;
    ui::DataGrid* GrdSoggetti = nullptr;
    ui::PictureButton* CmdInsSoggetto = nullptr;
    ui::PictureButton* CmdModSoggetto = nullptr;
    ui::PictureButton* CmdCancSoggetto = nullptr;
    courses::GrigliaPartner* grigliaPartner = nullptr;
    courses::GrigliaPartner* grigliaSoggetti = nullptr;
    QWidget* paginaPartner = nullptr;
    QWidget* paginaSoggetti = nullptr;

    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QPushButton* cmdVai = nullptr;
    QPushButton* cmdAiuto = nullptr;
    QPushButton* cmdInserisci = nullptr;
    QPushButton* cmdDuplica = nullptr;
    QPushButton* cmdStampa = nullptr;
    QPushButton* cmdElimina = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdEsci = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Frame (Corsi13.cpp) and tab pages (Corsi13Schede.cpp).
    void costruisci();
    QWidget* pagina0(const ui::FormBuilder& f);
    QWidget* pagina1(const ui::FormBuilder& f);
    QWidget* pagina2(const ui::FormBuilder& f);
    QWidget* pagina4(const ui::FormBuilder& f);
    QWidget* pagina5(const ui::FormBuilder& f);
    // Binding table (LegamiCorsi13.cpp).
    void costruisciLegami();
    void collegaEventi();
    db::Connection& db() const;

    // Opening, states and lists (Corsi13Stato.cpp).
    void Form_Load();
    bool riempiListe();
    void PulsantiDisabilitati() override;
    void PulsantiAbilitati() override;
    void PulsantiInserimento() override;
    void SolaLettura();
    void AbilitaCampi(bool abilita) override;
    void AggiornaPulsantiNavigazione() override;
    void DisattivaPulsanti() override;
    void schedaVuota();
    // Selects the entry of that code and text; a code the list does not offer is shown all the
    // same and its caption noted in m_nonOfferti. Runs no handler of the list.
    bool seleziona(QComboBox* lista, const QString& codice, const QString& testo, const QString& nome);
    void mostraEdizione(const Edizione13& e);
    // Fills the measure and action lists again when clearing left them with their empty entry.
    void offriClassificazione();
    // An edition that cannot be read: offers its deletion, else Retry (true) or closing the sheet.
    bool anomalia(const QString& corso, const db::Status& st);
    void chiudiScheda();
    void chiudi() override { chiudiScheda(); }

    // The shared flow and the moves (Corsi13Comandi.cpp).
    void preparaCiclo();
    bool lasciaCorso() override;
    bool caricaPosizione() override;
    void schedaVuotaDopoCancellazione() override { schedaVuota(); }

    // Field handlers (Corsi13Eventi.cpp).
    void cmbAzione_Click();
    void txtNumAll_Change();
    void txtDurataOre_Change(int i);
    void chkGISI_Click();
    void chkSLNO_Click();
    void chkSLSI_Click();
    void chkPreSI_Click();
    void aggiornaTotale();

    core::AppState& m_state;
    core::Services& m_services;
    std::unique_ptr<SpeseCorso13> m_spese;

    // The shared flow's state, under this sheet's names.
    courses::StatoScheda m_stato;
    bool& m_NuovoCorso = m_stato.NuovaEdizione;
    bool& m_CorsoInserito = m_stato.EdizioneRegistrata;
    bool& m_InserimentoInCorso = m_stato.SchedaVuota;
    // This sheet's edition in the shared flow (Corsi13Comandi.cpp).
    class Edizione13Scheda;
    std::unique_ptr<courses::EdizioneScheda> m_edizione;
    std::unique_ptr<courses::CicloCorso> m_ciclo;
    std::unique_ptr<courses::NavigazioneCorsi> m_nav;
    bool m_PrimaAttivazione = true;
    bool m_daChiudere = false;
    bool m_chiusa = false;
    bool m_caricamento = false;
    QString m_ChiaveAzione;
    QString m_CorsoScelto;
    Edizione13 m_riga;     // the stored row as read
    Edizione13 m_mostrata; // the row as the load showed it
    double m_totale = 0;
    ui::BindingTable m_legami;
    QStringList m_nonOfferti; // captions of the lists showing a code they no longer offer
};

// Opens the earlier sheet modally for the current application and site.
void ApriCorsi13(core::AppState& state, core::Services& services, QWidget* parent);

} // namespace legacy
