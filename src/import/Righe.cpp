/*
 * Implements the row collector used by the loaders and the shared line loop. ValoriRiga appends
 * each value after the table has checked or converted it, and keeps the first error. perOgniRiga
 * opens the file, splits each non-blank line into fields and hands them to the caller's callback.
 */
#include "import/Righe.h"

#include "import/Avanzamento.h"
#include "platform/files/TextFile.h"

#include <utility>

namespace import {

using namespace Qt::StringLiterals;

// Once an error is held every later call is refused, so the error reported is always the first
// one.
bool ValoriRiga::valore(const QString& col, db::Value v) {
    if (m_errore)
        return false;
    if (auto e = m_t.controlla(col, v)) {
        m_errore = *e;
        return false;
    }
    m_valori.append({col, std::move(v)});
    return true;
}

bool ValoriRiga::converti(const QString& col, const QString& testo) {
    if (m_errore)
        return false;
    db::Value v;
    if (auto e = m_t.converti(col, testo, v)) {
        m_errore = *e;
        return false;
    }
    m_valori.append({col, std::move(v)});
    return true;
}

// Three passes, each taking the first match in insertion order: same string data, then equal text,
// then equal text ignoring case. An empty Value means the column was never filled.
db::Value ValoriRiga::di(const QString& col) const {
    // Names mostly come from the literal the row was filled with: the same text at the same place.
    for (const auto& [n, v] : m_valori)
        if (n.constData() == col.constData() && n.size() == col.size())
            return v;
    for (const auto& [n, v] : m_valori)
        if (n == col)
            return v;
    for (const auto& [n, v] : m_valori)
        if (n.compare(col, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool perOgniRiga(const QString& percorso, qint64& righe, Errore& errore,
                 const std::function<bool(const Campi&, Errore&)>& f, Contatore* contatore) {
    files::LineReader in(percorso);
    if (!in.isOpen()) {
        errore = {codici::FileNonTrovato, u"Impossibile trovare il file "_s + percorso};
        return false;
    }
    QString riga;
    Campi campi;
    while (in.readLine(riga)) {
        const QString pulita = senzaSpazi(riga);
        if (pulita.isEmpty())
            continue;
        const core::EsitoSeparaCampi sep = core::SeparaCampi(pulita, campi);
        if (!sep.ok) {
            errore = {sep.numeroErrore, sep.descrizione};
            return false;
        }
        if (!f(campi, errore))
            return false;
        // Only lines the callback accepted are counted, blank ones never; the counter gets its
        // final call marked true only after a clean read.
        ++righe;
        if (contatore)
            contatore->aggiorna(righe);
    }
    if (in.hasError()) {
        errore = {57, u"Errore di I/O nella lettura del file "_s + percorso};
        return false;
    }
    if (contatore)
        contatore->aggiorna(righe, true);
    return true;
}

} // namespace import
