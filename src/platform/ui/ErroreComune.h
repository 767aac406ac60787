#pragma once

#include "platform/db/Status.h"
#include "platform/ui/Ui.h"

#include <functional>

namespace ui {

// "Errore <n>" followed by the description: the first lines of every error box.
QString testoErrore(int number, const QString& description);
inline QString testoErrore(const db::Status& st) {
    return testoErrore(st.number, st.text);
}

// The common error box: the error, "Si è verificato un errore imprevisto..." and Riprova/Annulla,
// exclamation icon. True when the user chose to retry the failed step; on false the caller
// abandons the step (or ends in order, where the window can do nothing else).
[[nodiscard]] bool chiediRiprova(Ui& ui, const db::Status& st, const Title& title = {});

// The box of a write that failed unexpectedly: the error, "Si è verificato un errore inaspettato
// durante l'aggiornamento del record..." and Riprova/Annulla, exclamation icon. True for Riprova.
[[nodiscard]] bool chiediRiprovaAggiornamento(Ui& ui, const db::Status& st, const Title& title);
// The same box under first lines the caller has already written.
[[nodiscard]] bool chiediRiprovaAggiornamento(Ui& ui, const QString& errore, const Title& title);

// "Il record che si sta cercando di aggiornare è stato cancellato da un altro operatore. Reinserire il
// record?" (Sì/No, exclamation): true when the user wants the row written again.
[[nodiscard]] bool chiediReinserimento(Ui& ui, const QString& title);

// The box of a save refused because another workstation changed the row after it was read:
// the refusal, then whether to read the data again now (Sì/No, exclamation). True for Sì; on No
// what the user typed stays on screen, not saved.
[[nodiscard]] bool chiediRilettura(Ui& ui, const QString& title);
// The same choice after another refusal, told in `motivo`.
[[nodiscard]] bool chiediRilettura(Ui& ui, const QString& motivo, const QString& title);
// That refusal for a re-insertion that met the row stored again by another workstation while the
// user was asked; `cosa` names the row ("la domanda 7").
QString messaggioRegistrataDiNuovo(const QString& cosa);

// How a window's save ended, for the way that saves before it leaves a record or the window (a
// move, "Vai", "Esci", the close box, a print).
enum class EsitoSalvataggio {
    // Written, or nothing to write: the way goes on.
    Salvato,
    // Nothing written, and the window has said why (a check, an error, a row deleted elsewhere and
    // not stored again, a transmitted application): each way decides whether it goes on.
    NonSalvato,
    // Nothing written and no way goes on: refused for another workstation's change (the window
    // shows the row as stored now, or keeps what was typed, as the user chose), given up in an
    // error box that keeps the window, or the window has closed.
    Fermato,
};

// A save refused because another workstation changed the row, or stored it again (`motivo`):
// asks whether to read the data again. Sì runs `rileggi`, which shows the row as stored now; on
// No what was typed stays on screen. Nothing was written either way: Fermato.
EsitoSalvataggio salvataggioRifiutato(Ui& ui, const QString& motivo, const QString& title,
                                      const std::function<void()>& rileggi);
// The same for the common refusal of a row changed elsewhere.
EsitoSalvataggio salvataggioRifiutato(Ui& ui, const QString& title, const std::function<void()>& rileggi);

// The title of the boxes about another workstation's change.
inline const QString TitoloConcorrente = QStringLiteral("Accesso concorrente");

// Runs `step` until it succeeds or the user gives up in the common box. Returns the last status.
template <typename Step> db::Status riprovaFinche(Ui& ui, const Title& title, Step&& step) {
    for (;;) {
        db::Status st = step();
        if (st.ok() || !chiediRiprova(ui, st, title))
            return st;
    }
}

// The same, but a failure that `definitiva` recognises (a refusal a retry cannot mend) is told
// once with OK and returned, never offered again.
template <typename Step, typename Definitiva>
db::Status riprovaFinche(Ui& ui, const Title& title, Step&& step, Definitiva&& definitiva) {
    for (;;) {
        db::Status st = step();
        if (st.ok())
            return st;
        if (definitiva(st)) {
            ui.msgBox(st.text, Buttons::Ok, Icon::Information, title);
            return st;
        }
        if (!chiediRiprova(ui, st, title))
            return st;
    }
}

} // namespace ui
