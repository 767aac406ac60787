/*
 * Keeps the ordered edition codes of the current application and site, plus an index into them,
 * and moves an edition sheet through them. rileggiCodici reads the codes from CorsiProp using the
 * application number and site held in AppState. rileggi and rileggiSu wrap that read in the retry
 * box, and rileggiSu also places the index. Naviga first lets the sheet leave the shown edition,
 * unless the application is locked. It then picks the new index, from indiceDopoMossa or from a
 * fresh read for "Vai", and has the sheet load it and refresh its buttons.
 */
#include "courses/NavigazioneCorsi.h"
#include "courses/Edizione.h"

#include "core/AppState.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace courses {

NavigazioneCorsi::NavigazioneCorsi(db::Connection& db, ui::Ui& ui, core::AppState& state)
    : m_db(db)
    , m_ui(ui)
    , m_state(state) {}

// Codes are collected in a local list and moved in only after the whole read succeeds. A failure
// partway therefore leaves m_codici and m_pos untouched. With NumDoma and site fixed by the WHERE,
// the ORDER BY amounts to ordering by Corso.
db::Status NavigazioneCorsi::rileggiCodici() {
    db::Recordset rs(&m_db);
    if (db::Status st = rs.open(
            u"SELECT Corso FROM CorsiProp WHERE NumDoma = ? AND SedeInteressata = ? "
            u"ORDER BY NumDoma, SedeInteressata, Corso"_s,
            {db::Value(qint64(m_state.NumDomaCorrente)), db::Value(qint64(m_state.SedeCorrente.toInt()))});
        !st.ok())
        return st;
    QStringList codici;
    while (!rs.eof()) {
        codici << rs.value(0).toString();
        if (db::Status st = rs.moveNext(); !st.ok())
            return st;
    }
    m_codici = std::move(codici);
    return db::Status::success();
}

bool NavigazioneCorsi::rileggi(const QString& titolo) {
    return ui::riprovaFinche(m_ui, titolo, [this] { return rileggiCodici(); }).ok();
}

bool NavigazioneCorsi::posizionaSu(const QString& corso) {
    // indexOf returns the first match, or -1 for an absent code, which leaves m_pos unchanged.
    const int i = int(m_codici.indexOf(corso));
    if (i < 0)
        return false;
    m_pos = i;
    return true;
}

bool NavigazioneCorsi::rileggiSu(const QString& corso) {
    // The && short-circuits: if the read is abandoned, no position is tried.
    return rileggi(u"CountCorsi"_s) && posizionaSu(corso);
}

QString NavigazioneCorsi::corso() const {
    // The bounds check is needed because a re-read keeps the index while the list may shrink. For
    // example, m_pos 4 with three codes left gives an empty code.
    return m_pos >= 0 && m_pos < m_codici.size() ? m_codici.at(m_pos) : QString();
}

void NavigazioneCorsi::Naviga(const QString& direzione, const QString& scelto, SchedaNavigabile& scheda) {
    if (m_pos < 0)
        return;
    // The starting code comes from AppState rather than from m_pos.
    const QString partenza = m_state.CorsoCorrente;
    // A locked application is never checked nor written: the sheet only moves.
    if (!m_state.DomandaBloccata && !scheda.lasciaCorso())
        return;
    const int n = int(m_codici.size());
    if (n == 0)
        return;
    // A starting code missing from the list starts the move from index 0.
    int i = std::max(0, int(m_codici.indexOf(partenza)));
    if (direzione != u"Vai")
        i = indiceDopoMossa(direzione, i, n);
    else {
        // For "Vai", a failed or abandoned re-read stops the move after lasciaCorso has already
        // run.
        if (!rileggi(u"Naviga"_s))
            return;
        if (m_codici.isEmpty()) {
            scheda.schedaVuotaDopoCancellazione();
            return;
        }
        // The search stops at the end of the set: a code no longer stored keeps the shown edition.
        const int trovato = int(m_codici.indexOf(scelto));
        const int attuale = int(m_codici.indexOf(partenza));
        // With codes [A,B,C], scelto D and partenza B, i is 1. If both are missing, i is 0.
        i = trovato >= 0 ? trovato : std::max(0, attuale);
    }
    // The index is set before the sheet loads, because caricaPosizione shows the edition at the
    // current position. If loading fails, the new index stays and the buttons are not refreshed.
    m_pos = i;
    scheda.primaDelCaricamento();
    if (!scheda.caricaPosizione())
        return;
    scheda.AggiornaPulsantiNavigazione();
    m_ui.processEvents();
}

} // namespace courses
