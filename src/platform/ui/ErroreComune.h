#pragma once

#include "platform/db/Status.h"
#include "platform/ui/Ui.h"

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
