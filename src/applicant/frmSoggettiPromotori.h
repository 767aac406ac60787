#pragma once

#include "applicant/SoggettiPromotori.h"
#include "platform/ui/Binding.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class DataGrid;
class PictureButton;
} // namespace ui

namespace applicant {

// The title of the window and of its boxes, and of those of the earlier applications' list it opens.
inline const QString TitoloSoggettiPromotori = QStringLiteral("Sezione 1.1 - Soggetti Promotori");

// "Sezione 1.1 - Soggetti Promotori": the parties of the current application, the promoting one
// marked by a double click, the earlier application's particulars and the promoter's details.
class frmSoggettiPromotori final : public QDialog {
    Q_OBJECT
public:
    frmSoggettiPromotori(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~frmSoggettiPromotori() override;

    ui::DataGrid* griglia() const { return m_GrdSoggetti; }
    // The party whose details the panel shows.
    const Soggetto& promotore() const { return m_promotore; }

    void cmdAggiungi_Click();
    void cmdRimuovi_Click();
    void GrdSoggetti_DblClick();
    void cmdOK_Click();
    void cmdAiuto_Click();

    // Adds the party chosen in the picker, when one was chosen.
    void AggiungiSoggetto(const Soggetto& s);
    void AggiornaGrigliaSoggetti();
    void AbilitaSezione(bool on);
    bool VerificaDatiSezione();
    bool SalvaDatiSezione();
    void CaricaDomandaPrecedente();
    void VisualizzaDatiPromotore(bool mostra);
    // What the two blocks show, as they would be saved.
    DomandaPrecedente domandaPrecedente() const;
    DatiPromotore datiPromotore() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void costruisci();
    bool cercaPromotore();
    // Reports a failed read or write; true when it went through.
    bool esito(const db::Status& st);
    bool mostraEsito(const EsitoVerifica& e);

    core::AppState& m_state;
    core::Services& m_services;
    Soggetto m_promotore;
    LetturaSezione m_letta; // what the save compares with
    ListaProvince m_province;
    ui::BindingTable m_legamiPrecedente;
    ui::BindingTable m_legamiPromotore;
    QList<ComponentePromotore> m_componenti;

    ui::DataGrid* m_GrdSoggetti = nullptr;
    QPushButton* m_cmdAggiungi = nullptr;
    QPushButton* m_cmdRimuovi = nullptr;
    QGroupBox* m_fDomandaPrecedente = nullptr;
    QLineEdit* m_txtDomPrece = nullptr;
    QLineEdit* m_txtGGPrece = nullptr;
    QLineEdit* m_txtMMPrece = nullptr;
    QLineEdit* m_txtAAAAPrece = nullptr;
    QComboBox* m_cmbDomProv = nullptr;
    QLineEdit* m_txtDirettiva = nullptr;
    QLineEdit* m_txtAnnoDirettiva = nullptr;
    QGroupBox* m_fSoggettoPromotore = nullptr;
    QLabel* m_lblGrOpe = nullptr;
    QLabel* m_lblOpe = nullptr;
    QLabel* m_lbCodFiscale = nullptr;
    QComboBox* m_cmbCorrispondenza = nullptr;
    QLineEdit* m_txEmail = nullptr;
    QLineEdit* m_txRiferimento = nullptr;
};

} // namespace applicant
