#pragma once

#include "applicant/VerificaOperatore.h"
#include "platform/db/Guarded.h"
#include "platform/db/Status.h"
#include "platform/db/Value.h"
#include "platform/ui/Binding.h"
#include "platform/ui/ErroreComune.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class PictureButton;
}

namespace applicant {

// The windows of the sites subsystem that the applicant sheet opens. Each shows its window
// modally over the given parent; the protocol runs through the shared state (SelComp reads
// GrupOpeSelezione, OperatoreSelezione and ChiamanteSelezione and sets ComponenteSelezione).
// A window that is not there leaves its button disabled. The opener of the sheet hands them
// over with setFinestreSedi before showing it.
struct FinestreSedi {
    std::function<void(QWidget*)> Componen;
    std::function<void(QWidget*)> SelComp;
    std::function<void(QWidget*)> frmComposizioneATS;
};

// "Sezione 1.2 - Soggetto Attuatore": the applicant's data kept in the current application's
// row, saved there and into the operator's registry row.
class Operator final : public QDialog {
    Q_OBJECT
public:
    // The result of a sheet closed because the user gave up after an error: the program ends.
    static constexpr int RisultatoTermina = 3;

    Operator(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~Operator() override;

    // The sites windows this sheet opens (before it is shown); none until then.
    void setFinestreSedi(FinestreSedi finestre);

    bool DatiModificati() const;
    // The checks: the first failing one shows its message, brings its tab forward and moves
    // the focus to its field.
    bool VerificaDatiOperatore();
    // Checks, then saves; true when the rows were written.
    bool VerificaESalva();
    // Writes the application row and the operator's registry row together, or neither. Fermato:
    // refused for another workstation's change, or given up in the error box; the sheet stays.
    ui::EsitoSalvataggio SalvaOperatore();
    // Copies the applicant and its seats into the registry of bodies when missing there.
    db::Status CopiaOperatoreInAnagrafe();

    int EsistonoComponentiRT() const;
    int ContaCapofila() const;
    bool InserisciCapofila();
    void CancellaComponentiRT();
    static QString AggiungiZero(const QString& testo);

    // The columns, controls and conversions that load, save and compare the sheet.
    const ui::BindingTable& legami() const { return m_legami; }

    // Event handlers, named after the control and event.
    void txtcomleg_GotFocus();
    void txtcomleg_LostFocus();
    void cmdComuNasc_Click();
    void cmdStatoEstero_Click();
    void chkATS_Click();
    void CmdATS_Click();
    void cmdSalva_Click();
    void cmdSedeLeg_Click();
    void cmdAiuto_Click();
    void cmdEsci_Click();

    // Esc and the close box leave through "Esci".
    void reject() override;
    // Every way out closes the shared recordset and clears its filter.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void costruisci();
    bool carica();
    db::Status CaricaListe();
    void CaricaDatiOperatore();
    void LeggiRegistro();
    void AbilitaModifica(bool abilita);
    void AbilitaPulsanti();
    void BloccaPulsanti();
    void aggiornaPulsanteATS();
    CampiOperatore campi() const;
    // The sheet's binding table: column, control and conversions, in the order of the save.
    void costruisciLegami();
    // The application's row as the sheet read it (or last saved it).
    ui::Record rigaCaricata() const;
    // Takes that reading from the shared recordset's current row.
    void fotografaRiga();
    void chiudi();
    // A picker could not load and the user gave up: the sheet closes and the program ends.
    void termina();

    core::AppState& m_state;
    core::Services& m_services;
    FinestreSedi m_finestre;

    QTabWidget* m_SSTab1 = nullptr;
    QLabel* m_lblGrOpe = nullptr;
    QLabel* m_lblOpe = nullptr;
    QLabel* m_lblCodFiscPIva = nullptr;
    QLabel* m_lblCodFisc = nullptr;
    QComboBox* m_cmbTOper = nullptr;
    QComboBox* m_cmbCorrispondenza = nullptr;
    QComboBox* m_cmbAEco = nullptr;
    QLineEdit* m_txtDenomi = nullptr;
    QLineEdit* m_txtLegNome = nullptr;
    QLineEdit* m_txtcomleg = nullptr;
    QLineEdit* m_txtProvLeg = nullptr;
    QLineEdit* m_txtGGLeg = nullptr;
    QLineEdit* m_txtMMLeg = nullptr;
    QLineEdit* m_txtAAAALeg = nullptr;
    QLineEdit* m_txtIntCC = nullptr;
    QLineEdit* m_txtDesBanca = nullptr;
    QLineEdit* m_txtContAge = nullptr;
    QLineEdit* m_txtIndirAge = nullptr;
    QLineEdit* m_txtNumCC = nullptr;
    QLineEdit* m_txtIBAN = nullptr;
    QLineEdit* m_txtProvCC = nullptr;
    QLineEdit* m_txtCodCC = nullptr;
    QLineEdit* m_txtAnnCC = nullptr;
    QCheckBox* m_chkATS = nullptr;
    ui::PictureButton* m_CmdATS = nullptr;
    ui::PictureButton* m_cmdComuNasc = nullptr;
    ui::PictureButton* m_cmdStatoEstero = nullptr;
    ui::PictureButton* m_cmdSedeLeg = nullptr;
    ui::PictureButton* m_cmdAiuto = nullptr;
    ui::PictureButton* m_cmdSalva = nullptr;
    ui::PictureButton* m_cmdEsci = nullptr;

    QString TestoLuogoNascita;
    bool RicontrollaLuogoNascita = false;
    bool ChiudiAllAttivazione = false;
    int IdAiuto = 17000;
    bool m_chiuso = false;
    bool m_inVerificaLuogo = false; // the look-up's own questions move the focus
    // The application row as loaded: a row deleted elsewhere is written back whole.
    QHash<QString, db::Value> m_rigaLetta;
    // Every column of the view as read (names in small letters): what "changed?" compares with.
    QHash<QString, db::Value> m_vistaLetta;
    // The registry copy (CorsiOper) as read with the screen, then as this sheet's saves left it:
    // its save must not overwrite another workstation's change.
    db::Fields m_registroLetto;
    ui::BindingTable m_legami;
};

} // namespace applicant
