#pragma once

// The partner-intermediary grid ("Sez. 2.3", GrdPartner) and the subject grid ("Sez. 2.4",
// GrdSoggetti) of the earlier course-edition sheet, with their buttons "Aggiungi riga",
// "Modifica riga" and "Elimina riga".
//
// How the sheet uses them (built after the tabs, owned by the sheet):
//   m_grdPartner = GrigliaPartner13(m_state, m_services,
//       {t3->GrdPartner, t3->CmdInsPartner, t3->CmdModPartner, t3->CmdCancPartner},
//       [this] { return InserisciCorso(); }, this);
//   m_grdSoggetti = GrigliaSoggetti13(m_state, m_services,
//       {t4->GrdSoggetti, t4->CmdInsSoggetto, t4->CmdModSoggetto, t4->CmdCancSoggetto},
//       [this] { return InserisciCorso(); }, this);
// The controller connects the buttons itself. Call aggiorna() at the end of each load and when the
// sheet is cleared for a new edition (CorsoCorrente empty: no rows); setModificabile(b) with the
// sheet's other data controls. A locked application (DomandaBloccata) opens nothing. The sheet gives
// each its guard for added rows (courses::GrigliaPartner::setScritturaEdizione).
// "Aggiungi riga" on an edition not stored yet calls the given insertion first: true when the
// edition passed its checks and was stored (CorsoCorrente then names it); the box "Corso
// inserito" follows, then the dialog (FrmPartner, courses::FrmSoggetti).

#include "courses/GrigliePartner.h"

namespace legacy {

courses::GrigliaPartner* GrigliaPartner13(core::AppState& state, core::Services& services,
                                          courses::GrigliaPartner::Controlli controlli,
                                          std::function<bool()> inserisciCorso, QObject* parent);
courses::GrigliaPartner* GrigliaSoggetti13(core::AppState& state, core::Services& services,
                                           courses::GrigliaPartner::Controlli controlli,
                                           std::function<bool()> inserisciCorso, QObject* parent);

} // namespace legacy
