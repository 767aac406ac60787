/*
 * Adds a Domande row for an application number. AggiungiDomanda opens a transaction, takes the
 * next progressive from ProssimoProgressivo, and fills the shared Domande recordset with state
 * values and defaults. It then runs the optional completion callback and commits. Any failure
 * after the progressive is read cancels the pending edit, rolls back, closes the recordset and
 * reports the text, with a flag saying whether the completion step failed.
 */
#include "exchange/NuovaDomanda.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace exchange {

using db::Value;

// Returns the highest Domanda plus one for the current group, operator and province, 1 when no row
// matches, and -1 when the query fails. Example: existing 3 and 7 give 8.
int ProssimoProgressivo(core::AppState& stato, core::Services& servizi) {
    // Province compared as text, a missing one equal to another missing one; operator as a number.
    db::Status st;
    const Value ultimo = servizi.de->CorsiDB().scalar(
        QStringLiteral("SELECT MAX(Domanda) FROM Domande WHERE GrupOpe = ? AND Operatore = ? "
                       "AND IFNULL(Prov, '') = IFNULL(?, '')"),
        {Value(stato.GrupOpeCorrente), Value(stato.OperatoreCorrente.toLongLong()),
         Value(stato.ProvCorrente)},
        &st);
    if (!st.ok())
        return -1;
    return ultimo.isNull() ? 1 : int(ultimo.toInt()) + 1;
}

EsitoAggiunta AggiungiDomanda(core::AppState& stato, core::Services& servizi, qint32 numDoma,
                              const Completamento& completa) {
    EsitoAggiunta esito;
    db::Recordset& rs = servizi.de->rsDomande();
    db::Transaction transazione(servizi.de->CorsiDB());
    if (!transazione.status().ok()) {
        esito.errore = transazione.status().text;
        return esito;
    }
    // Read inside the transaction, so a second workstation cannot slip in between.
    const int domanda = ProssimoProgressivo(stato, servizi);
    // Refuses both the -1 of a failed query and any progressive above 32767.
    if (domanda < 1 || domanda > 32767) {
        esito.errore = QStringLiteral("Progressivo della domanda non valido.");
        return esito;
    }
    // The shared recordset is opened only when no earlier caller left it open.
    if (!rs.isOpen()) {
        const db::Status s = rs.open();
        if (!s.ok()) {
            esito.errore = s.text;
            return esito;
        }
    }
    // The seven text fields get empty text and the six Allega flags get false, set explicitly with
    // the row.
    const QString vuoto = QStringLiteral("");
    QList<std::pair<QString, Value>> valori{
        {QStringLiteral("NumDoma"), Value(numDoma)},
        {QStringLiteral("IdProgetto"), Value(stato.IdProgettoCorrente)},
        {QStringLiteral("DenomPFP"), Value(stato.DenomPFPScelta)},
        {QStringLiteral("GrupOpe"), Value(stato.GrupOpeCorrente)},
        {QStringLiteral("Operatore"), Value(stato.OperatoreCorrente.toLongLong())},
        {QStringLiteral("Prov"), Value(stato.ProvCorrente)},
        {QStringLiteral("Domanda"), Value(domanda)},
        {QStringLiteral("Fase"), Value(stato.FaseScelta.toInt())},
        {QStringLiteral("SottoFase"), Value(stato.SottoFaseScelta.toInt())},
        {QStringLiteral("DomandaStampata"), Value(false)},
        {QStringLiteral("DomandaTrasmessa"), Value(false)},
    };
    for (const char* c : {"A_DomPrece", "A_GGPrece", "A_MMPrece", "A_AAAAPrece", "A_DomPROV", "A_Direttiva",
                          "A_AnnoDirettiva"})
        valori.append({QString::fromLatin1(c), Value(vuoto)});
    for (int i = 1; i <= 6; ++i)
        valori.append({QStringLiteral("Allega_%1").arg(i), Value(false)});

    // Returns a copy of esito after undoing the edit, the transaction and the open recordset.
    const auto fallito = [&](const QString& testo, bool nelCompletamento) {
        // Nothing half-made stays pending in the shared recordset, nor in the database.
        rs.cancelUpdate();
        transazione.rollback();
        rs.close();
        esito.errore = testo;
        esito.nelCompletamento = nelCompletamento;
        return esito;
    };
    db::Status s = rs.addNew();
    // Stops at the first field that fails; s carries that error on to fallito.
    for (auto it = valori.cbegin(); s.ok() && it != valori.cend(); ++it)
        s = rs.setValue(it->first, it->second);
    if (s.ok())
        s = rs.update();
    if (!s.ok())
        return fallito(s.text, false);
    // The completion runs after update but before commit, so its failure also rolls back the new
    // row.
    if (completa) {
        const EsitoAggiunta c = completa(numDoma);
        if (!c.ok)
            return fallito(c.errore, true);
    }
    s = transazione.commit();
    if (!s.ok())
        return fallito(s.text, false);
    // The row is stored, so no edit is pending: removing the filter cannot fail.
    (void)rs.setFilter(QString());
    esito.ok = true;
    return esito;
}

} // namespace exchange
