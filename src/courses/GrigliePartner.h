#pragma once

#include "courses/CicloCorso.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace db {
class Recordset;
}
namespace ui {
class DataGrid;
class PictureButton;
} // namespace ui

namespace courses {

// The foreign partners ("Sez. 2.3") or the other subjects ("Sez. 2.4") of the edition on the
// course-edition sheet: the grid, in name order, and its three commands "Aggiungi riga",
// "Modifica riga", "Elimina riga" (and, for the partners, the double click on a row).
//
// How the sheet uses it (two of them, built after the tabs, owned by the sheet):
//   m_grigliaPartner = new GrigliaPartner(GrigliaPartner::Tipo::PartnerEstero, m_state, m_services,
//       {t4->GrdPartnerEstero, t4->CmdInsPartner, t4->CmdModPartner, t4->CmdCancPartner},
//       [this] { return m_ciclo->SalvaCorso(); }, this);
//   and the same with Tipo::Soggetti and tab 5's GrdSoggetti, CmdInsSoggetto, CmdModSoggetto,
//   CmdCancSoggetto. The controller connects the buttons and the double click itself.
// - The edition is the shared context's (NumDomaCorrente, GrupOpeCorrente, OperatoreCorrente,
//   SedeCorrente, CorsoCorrente); an empty CorsoCorrente is a new edition, shown without rows.
//   Call aggiorna() whenever the sheet shows another edition: at the end of each load
//   (AggControl: opening, navigation, the load after an insertion or a deletion) and in
//   PulisciScheda once CorsoCorrente is empty.
// - AbilitaCampi(b) calls setModificabile(b): false disables the three buttons, and the commands
//   and the double click open nothing. A locked application (DomandaBloccata) opens nothing in
//   any case; the grids stay enabled for scrolling.
// - "Aggiungi riga" while CorsoCorrente is empty first calls assicuraEdizioneRegistrata, only
//   then: it stores the new edition as the sheet's save does (its three-line message, expense
//   lines, template partners and subjects), leaves CorsoCorrente on the new code and returns
//   true; false (a check failed and said so) stops the command. The dialog then opens.
// - setScritturaEdizione(w) with the sheet's guard (CicloCorso::scriviSeComeLetta with
//   IdentitaEdizione() of the edition read): the dialog adds its row through it, so that a row
//   never lands on another workstation's edition under the same code, nor on a deleted one.
// - righe() gives the rows shown, for the edition checks.
class GrigliaPartner final : public QObject {
    Q_OBJECT
public:
    // The earlier sheet's kinds: its partner intermediaries abroad (no double click, the last one
    // may be deleted) and its subjects; adding to a new edition confirms the insertion first.
    enum class Tipo { PartnerEstero, Soggetti, PartnerIntermediario, Soggetti13 };
    struct Controlli {
        ui::DataGrid* griglia = nullptr;
        ui::PictureButton* inserisci = nullptr;
        ui::PictureButton* modifica = nullptr;
        ui::PictureButton* elimina = nullptr;
    };

    GrigliaPartner(Tipo tipo, core::AppState& state, core::Services& services, Controlli controlli,
                   std::function<bool()> assicuraEdizioneRegistrata, QObject* parent = nullptr);
    ~GrigliaPartner() override;

    // Reads the rows of the edition of the shared context again, in name order.
    void aggiorna();
    void setModificabile(bool modificabile);
    bool modificabile() const { return m_modificabile; }
    // The commands run: editable and the application not locked (DomandaBloccata).
    bool apribile() const;

    // The rows shown.
    int righe() const;
    // The name of the row chosen in the grid; empty when none.
    QString denominazioneCorrente() const;
    // Makes the row of that name current (the first row when there is none).
    void scegli(const QString& denominazione);

    void CmdIns_Click();
    void CmdMod_Click();
    void CmdCanc_Click();
    // Double click on the partner grid.
    void Grd_DblClick();

    // Opens the row's dialog instead of the kind's own and gives the name of the row it wrote,
    // empty when none (the earlier kinds' dialogs live beside their sheet). It hands the dialog
    // the guard it is given (SchedaParteEdizione::setScritturaEdizione).
    void setDialogo(std::function<QString(const ScritturaEdizioneLetta& nellaLetta)> apri) {
        m_dialogo = std::move(apri);
    }
    // The sheet's guard for a row added to its shown stored edition; none: added straight away.
    void setScritturaEdizione(ScritturaEdizioneLetta nellaLetta) { m_nellaLetta = std::move(nellaLetta); }

private:
    // Shows the dialog; the name of the row it wrote, empty when none.
    QString apriDialogo();
    QString titoloElimina() const;
    // The shared name the kind's dialog opens.
    QString& nomeDialogo();

    Tipo m_tipo;
    core::AppState& m_state;
    core::Services& m_services;
    Controlli m_c;
    QPointer<ui::DataGrid> m_griglia; // the sheet may destroy it first
    std::function<bool()> m_assicura;
    std::unique_ptr<db::Recordset> m_rs;
    bool m_modificabile = true;
    std::function<QString(const ScritturaEdizioneLetta&)> m_dialogo;
    ScritturaEdizioneLetta m_nellaLetta;
};

} // namespace courses
