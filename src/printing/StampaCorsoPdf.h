#pragma once

// The edition sheet's own print of the edition it shows (its command cmdStampa): one PDF
// QD58VREL-<G><Op>-<SigProv>-Domanda<n>Corso<c>.pdf in the program folder with the edition's
// page, its expense page (from the sheet's work lines), one page per foreign partner and one
// per other subject.
//
// How the sheet calls it from cmdStampa_Click, with its own connection (the one that holds its
// expense work lines, services.de->CorsiDB()) and the context naming the edition shown
// (NumDomaCorrente, SedeCorrente, CorsoCorrente):
//     printing::AzioniStampaCorso azioni;
//     azioni.verifica = [this] { return VerifCorso(); };
//     azioni.salva = [this] { return <AggQuery succeeded>; };
//     azioni.finestra = this;
//     printing::StampaCorso(m_state, *m_services.ui, m_services.de->CorsiDB()).cmdStampa_Click(azioni);
// While the pages are made the sheet takes no command: the print disables `finestra` (the pages
// let window events through), and the sheet refuses to close while it is disabled.

#include "printing/DatiStampa.h"
#include "printing/SchedeEdizione.h"
#include "printing/StampaEdizione.h"

#include <QString>
#include <functional>

class QWidget;

namespace core {
struct AppState;
}
namespace db {
class Connection;
}
namespace ui {
class Ui;
}

namespace printing {

// What the sheet runs before the pages. Each says why itself when it gives false; an empty one
// is skipped.
struct AzioniStampaCorso {
    std::function<bool()> verifica; // the edition's checks
    std::function<bool()> salva;    // the edition written with its expense lines
    // Disabled from the save's end to the final message, so that no command (a move to another
    // edition above all) runs while the pages are made.
    QWidget* finestra = nullptr;
};

enum class EsitoStampaCorso {
    Rinunciata,    // the user did not confirm
    NonVerificata, // the checks failed
    NonSalvata,    // the save failed: nothing printed
    Fallita,       // a page or the file could not be made (said in a box)
    Creata,        // the PDF was made and announced
};

class StampaCorso final {
public:
    StampaCorso(core::AppState& state, ui::Ui& ui, db::Connection& db);

    // The whole print: confirmation, checks, save (not on a locked application), the pages and
    // the file. "E' stato creato il file ..." only when the file was made.
    EsitoStampaCorso cmdStampa_Click(const AzioniStampaCorso& azioni);

    // The pages, each raising the page counter. The edition row is read by LeggiEdizione first.
    // False when a page could not be made (its reason has been shown).
    [[nodiscard]] bool LeggiEdizione();
    bool StampaScheda();
    bool StampaSpese();
    bool StampaPartner();
    bool StampaSoggetti();

    StampaEdizione& pagine() { return m_pagine; }

private:
    TestataEdizione testata() const;
    QList<db::Value> chiave() const;
    // The partners or subjects of the edition by name; false, with the failure shown, when the
    // read failed.
    bool leggiParti(const QString& tabella, Righe& righe);

    core::AppState& m_state;
    ui::Ui& m_ui;
    db::Connection& m_db;
    StampaEdizione m_pagine;
    Riga m_edizione;
};

} // namespace printing
