#pragma once

#include "core/Cancelletto.h"
#include "import/Errore.h"
#include "import/Scrittura.h"

#include <QString>
#include <functional>
#include <optional>

namespace import {

class Contatore;

// What the loaders of the "#"-separated files share.

using Campi = core::CampiRiga;

// Field k of the line, numbered from 1.
inline const QString& campo(const Campi& c, int k) {
    return c[std::size_t(k - 1)];
}

// Collects the values of a row, each checked against its column; after the first refusal the
// row takes nothing more and errore() says why.
class ValoriRiga {
public:
    explicit ValoriRiga(TabellaSql& t)
        : m_t(t) {
        m_valori.reserve(32); // the widest row of these files, so that it never grows
    }
    // Empties the row for the next line.
    void azzera() {
        m_valori.clear();
        m_errore.reset();
    }
    // A value already typed.
    bool valore(const QString& col, db::Value v);
    // A value read from the field's text (a number, a date...): the load fails when it is not one.
    bool converti(const QString& col, const QString& testo);
    void fallisci(const Errore& e) {
        if (!m_errore)
            m_errore = e;
    }
    // The value collected for the column; nothing when it was not.
    db::Value di(const QString& col) const;
    const Valori& valori() const { return m_valori; }
    std::optional<Errore> errore() const { return m_errore; }

private:
    TabellaSql& m_t;
    Valori m_valori;
    std::optional<Errore> m_errore;
};

// Reads the file line by line (blank lines skipped) and hands each split line to f, counting
// the lines f took. False at the first failure, described in errore.
bool perOgniRiga(const QString& percorso, qint64& righe, Errore& errore,
                 const std::function<bool(const Campi&, Errore&)>& f, Contatore* contatore = nullptr);

} // namespace import
