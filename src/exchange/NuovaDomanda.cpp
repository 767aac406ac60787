#include "exchange/NuovaDomanda.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace exchange {

using db::Value;

int ProssimoProgressivo(core::AppState& stato, core::Services& servizi) {
    // Province compared as text, operator as a number.
    const Value ultimo = servizi.de->CorsiDB().scalar(
        QStringLiteral("SELECT MAX(Domanda) FROM Domande WHERE GrupOpe = ? AND Operatore = ? AND Prov = ?"),
        {Value(stato.GrupOpeCorrente), Value(stato.OperatoreCorrente.toLongLong()),
         Value(stato.ProvCorrente)});
    return ultimo.isNull() ? 1 : int(ultimo.toInt()) + 1;
}

EsitoAggiunta AggiungiDomanda(core::AppState& stato, core::Services& servizi, qint32 numDoma) {
    EsitoAggiunta esito;
    const int domanda = ProssimoProgressivo(stato, servizi);
    if (domanda < 1 || domanda > 32767) {
        esito.errore = QStringLiteral("Progressivo della domanda non valido.");
        return esito;
    }
    db::Recordset& rs = servizi.de->rs(u"Domande");
    if (!rs.isOpen()) {
        const db::Status s = rs.open();
        if (!s.ok()) {
            esito.errore = s.text;
            return esito;
        }
    }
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

    db::Status s = rs.addNew();
    for (auto it = valori.cbegin(); s.ok() && it != valori.cend(); ++it)
        s = rs.setValue(it->first, it->second);
    if (s.ok())
        s = rs.update();
    if (!s.ok()) {
        // Nothing half-made stays pending in the shared recordset.
        rs.cancelUpdate();
        // No edit is pending and an empty filter always compiles: this cannot fail.
        (void)rs.setFilter(QString());
        esito.errore = s.text;
        return esito;
    }
    // The row is stored, so no edit is pending: removing the filter cannot fail.
    (void)rs.setFilter(QString());
    esito.ok = true;
    return esito;
}

} // namespace exchange
