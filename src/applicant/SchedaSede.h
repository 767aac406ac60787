#pragma once

#include "platform/db/Guarded.h"

#include "applicant/Sedi.h"
#include "platform/db/Value.h"
#include "platform/ui/Binding.h"
#include "platform/ui/ErroreComune.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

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

// The five buttons that move a site sheet through the operator's sites, and the rule of
// their states. The sheet tells it how to save the site it leaves, how to load a site and
// how to pick one from the list; the navigator keeps the ordered set and the position.
class NavigatoreSedi final {
public:
    enum class Stato { Interno, Primo, Ultimo, Nessuno };
    struct Azioni {
        // Saves the site shown, without checks. Fermato: the move stops, with the sheet on what
        // the save's box said (or closed).
        std::function<ui::EsitoSalvataggio()> salva;
        std::function<void(int componente)> carica;
        // The operator's sites read again, for Go.
        std::function<QList<int>()> rileggi;
        // The component list opened on the site shown; the chosen site, none when cancelled.
        std::function<std::optional<int>(int corrente)> scegli;
    };

    NavigatoreSedi(ui::PictureButton* primo, ui::PictureButton* precedente, ui::PictureButton* successivo,
                   ui::PictureButton* ultimo, ui::PictureButton* vai, Azioni azioni);

    // The set of sites and the one shown; sets the buttons from the position.
    void imposta(QList<int> sedi, int posizione);
    int corrente() const { return m_pos >= 0 && m_pos < m_sedi.size() ? m_sedi[m_pos] : 0; }
    const QList<int>& sedi() const { return m_sedi; }
    Stato stato() const { return m_stato; }
    void applica(Stato stato);

    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdVai_Click();

private:
    void muovi(int verso);
    Stato statoDa(int pos) const;

    ui::PictureButton* m_primo;
    ui::PictureButton* m_precedente;
    ui::PictureButton* m_successivo;
    ui::PictureButton* m_ultimo;
    ui::PictureButton* m_vai;
    Azioni m_azioni;
    QList<int> m_sedi;
    int m_pos = -1;
    Stato m_stato = Stato::Nessuno;
};

// A site sheet: the operating sites (SediOperative) or the legal seat (Componen). Both show
// one site of the operator at a time with the same controls; they differ in their rows,
// their checks, the accreditation tab and where the legal seat's contacts live.
class SchedaSede : public QDialog {
    Q_OBJECT
public:
    static constexpr int RisultatoTermina = 3;
    // Opens the component list on a site; the chosen site, none when cancelled. Replaceable.
    using ApriElenco = std::function<std::optional<int>(QWidget* parent, int corrente)>;

    ~SchedaSede() override;

    NavigatoreSedi& navigatore() { return *m_nav; }
    const ui::BindingTable& legami() const { return m_legami; }
    void setApriElenco(ApriElenco f) { m_apriElenco = std::move(f); }
    bool caricata() const { return m_caricata; }

    bool SedeNonModificata() const;
    // Checks (when ControlliAttivi), then saves; true when the site was written.
    bool VerificaESalva();
    void cmdSalva_Click();
    void cmdEsci_Click();
    void cmdAiuto_Click();

    void reject() override;
    void done(int result) override;

protected:
    enum class Tipo { Operative, Legale };
    SchedaSede(core::AppState& state, core::Services& services, Tipo tipo, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void apri();

private:
    void costruisci();
    void costruisciLegami();
    bool CaricaTipiSede();
    void CaricaSede(int componente);
    ui::EsitoSalvataggio salva(bool conControlli);
    void aggiornaLettura(const QString& tipo, const ContattiSede& c);
    bool verifica();
    ContattiSede contatti() const;
    bool sedeLegaleMostrata() const;
    void AbilitaContatti(bool abilita);
    void PulsantiSolaLettura();
    QList<int> leggiSedi(bool soloLegale, db::Status* st) const;

    core::AppState& m_state;
    core::Services& m_services;
    Tipo m_tipo;
    QString m_titolo;

    QTabWidget* m_SSTab1 = nullptr;
    QLabel* m_lblComponente = nullptr;
    QLabel* m_lblCodComune = nullptr;
    QLabel* m_lblProv = nullptr;
    QComboBox* m_cmbTipoCompo = nullptr;
    QLineEdit* m_txtDenominazione = nullptr;
    QLineEdit* m_txtComDes = nullptr;
    QLineEdit* m_txtCap = nullptr;
    QLineEdit* m_txtIndirizzo = nullptr;
    QLineEdit* m_txtTel = nullptr;
    QLineEdit* m_txtFax = nullptr;
    QLineEdit* m_txtStatoEstero = nullptr;
    QLineEdit* m_txtCittaEstero = nullptr;
    QLineEdit* m_txtRiferimento = nullptr;
    QLineEdit* m_txtPostaElettronica = nullptr;
    QLineEdit* m_txtPEC = nullptr;
    QCheckBox* m_chkSez22_Acc_A = nullptr;
    ui::PictureButton* m_cmdAiuto = nullptr;
    ui::PictureButton* m_cmdSalva = nullptr;
    ui::PictureButton* m_cmdEsci = nullptr;
    std::unique_ptr<NavigatoreSedi> m_nav;
    ApriElenco m_apriElenco;

    ui::BindingTable m_legami;
    QHash<QString, db::Value> m_riga; // the site as loaded (the legal seat's contacts from Domande)
    db::Fields m_compo;               // the site's own row as read
    db::Fields m_domandaLetta;        // the application's copy of the legal seat's contacts as read
    bool m_caricata = false;
    bool ControlliAttivi = false;
    bool ChiudiSubito = false;
    bool m_chiuso = false;
};

// "Sez. 1 - Sedi Operative Interessate".
class SediOperative final : public SchedaSede {
    Q_OBJECT
public:
    SediOperative(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
};

// "Sede Legale".
class Componen final : public SchedaSede {
    Q_OBJECT
public:
    Componen(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
};

} // namespace applicant
