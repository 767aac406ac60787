#pragma once

// The moves among the site's editions, shared by the edition sheets: the codes in code order, the
// shown one's index, and the move itself. The sheet loads an edition and says whether the shown
// one may be left.

#include "platform/db/Status.h"

#include <QString>
#include <QStringList>

namespace core {
struct AppState;
}
namespace db {
class Connection;
}
namespace ui {
class Ui;
}

namespace courses {

// What a move asks of the sheet.
class SchedaNavigabile {
public:
    virtual ~SchedaNavigabile() = default;
    // Checks and writes the shown edition before it is left; false keeps it shown.
    virtual bool lasciaCorso() = 0;
    // Shows the edition at the current position; false when it could not be shown (the sheet has
    // said why).
    virtual bool caricaPosizione() = 0;
    // No edition is left at the site.
    virtual void schedaVuotaDopoCancellazione() = 0;
    virtual void AggiornaPulsantiNavigazione() = 0;
    // Just before another edition is loaded.
    virtual void primaDelCaricamento() {}
};

class NavigazioneCorsi {
public:
    NavigazioneCorsi(db::Connection& db, ui::Ui& ui, core::AppState& state);

    // Reads the site's codes again: the set changes with insertions and deletions, here and on
    // other workstations. The position keeps its index.
    [[nodiscard]] db::Status rileggiCodici();
    // The same, with the error box's Retry; false when the user gave up.
    bool rileggi(const QString& titolo);
    // Puts the position on that code; false when it is not among the codes.
    bool posizionaSu(const QString& corso);
    // Before a sheet loads `corso`: the codes read again (the box of a failure is titled
    // "CountCorsi", as every count of the editions) and the position put on it.
    bool rileggiSu(const QString& corso);

    const QStringList& codici() const { return m_codici; }
    int posizione() const { return m_pos; }
    void setPosizione(int pos) { m_pos = pos; }
    // The shown edition's code (empty: none).
    QString corso() const;

    // Checks and writes the shown edition (never on a locked application), then shows the edition
    // of the move: "Primo", "Precedente", "Successivo", "Ultimo", or "Vai" to `scelto`. A code
    // no longer stored keeps the shown edition.
    void Naviga(const QString& direzione, const QString& scelto, SchedaNavigabile& scheda);

private:
    db::Connection& m_db;
    ui::Ui& m_ui;
    core::AppState& m_state;
    QStringList m_codici;
    int m_pos = -1;
};

} // namespace courses
