#include "applicant/ScritturaOperatore.h"

#include "data/DomandaBloccata.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace applicant {

QString ColonnaRegistro(const QString& colonnaDomande) {
    if (colonnaDomande == u"ATIATS"_s)
        return {};
    return colonnaDomande == u"DenominazioneOp"_s ? u"Denominazione"_s : colonnaDomande;
}

EsitoScritturaOperatore ScriviOperatore(db::Connection& conn, db::Recordset& rs, const DatiOperatore& dati,
                                        const QHash<QString, db::Value>* rigaDaReinserire) {
    EsitoScritturaOperatore esito;
    db::Transaction t(conn);
    db::Status st = t.status();
    if (!st.ok()) {
        esito.status = st;
        return esito;
    }
    // Checked inside the transaction: another workstation may have sent it after this one read it.
    const db::Value numDoma = rigaDaReinserire ? rigaDaReinserire->value(u"NumDoma"_s) : rs.value(u"NumDoma");
    st = data::VerificaDomandaModificabile(conn, qint32(numDoma.toInt()));
    if (!st.ok()) {
        esito.bloccata = st.code == db::ErrorCode::BadValue;
        esito.status = st;
        return esito;
    }

    if (rigaDaReinserire) {
        st = rs.addNew();
        // The whole row as it was read, key included; the sheet's fields follow.
        if (const data::schema::Table* tab = data::schema::findTable(u"Domande"))
            for (const QString& c : tab->columnNames())
                if (st.ok() && !rigaDaReinserire->value(c).isNull())
                    st = rs.setValue(c, rigaDaReinserire->value(c));
    }
    for (const auto& [colonna, valore] : dati.colonne)
        if (st.ok())
            st = rs.setValue(colonna, valore);
    // The recordset may have read the row again since the sheet did (another window's writes):
    // the sheet's own reading decides. The values as the recordset converted them for storing.
    if (st.ok() && !rigaDaReinserire && !dati.domandaLetta.empty()) {
        db::Fields scritti;
        for (const auto& [colonna, valore] : dati.colonne)
            scritti.emplace_back(colonna, rs.value(colonna));
        st = db::checkWritable(conn, u"Domande"_s, {{u"NumDoma"_s, numDoma}}, dati.domandaLetta, scritti);
    }
    if (st.ok())
        st = rs.update();
    if (!st.ok()) {
        rs.cancelUpdate();
        esito.status = st;
        return esito;
    }

    esito.latoDomande = false;
    // The registry columns the sheet changes, compared exactly: an emptied field is written as
    // the empty text, not left Null. Each must still hold what the sheet read.
    const db::Fields chiave{{u"GrupOpe"_s, db::Value(dati.GrupOpe)},
                            {u"Operatore"_s, db::Value(dati.Operatore)}};
    db::Fields letti;
    db::Fields dopo;
    QStringList set;
    QList<db::Value> params;
    for (const auto& [colonna, valore] : dati.colonne) {
        const QString c = ColonnaRegistro(colonna);
        if (c.isEmpty())
            continue;
        dopo.emplace_back(c, valore);
        const auto letto = std::find_if(dati.registroLetto.begin(), dati.registroLetto.end(),
                                        [&c](const auto& f) { return f.first == c; });
        if (letto != dati.registroLetto.end()) {
            if (letto->second == valore)
                continue;
            letti.push_back(*letto);
        }
        set << c + u"=?"_s;
        params << valore;
    }
    st = db::checkUnchanged(conn, u"CorsiOper"_s, chiave, letti);
    if (st.ok() && !set.isEmpty()) {
        params << chiave[0].second << chiave[1].second;
        st = conn.execute(
            u"UPDATE CorsiOper SET "_s + set.join(u", "_s) + u" WHERE GrupOpe=? AND Operatore=?"_s, params);
    }
    if (st.ok())
        st = t.commit();
    if (st.ok())
        esito.registroLetto = std::move(dopo);
    if (!st.ok()) {
        t.rollback();
        // The application row went back with the transaction: read it again as stored. The
        // save's own failure is what the caller reports.
        static_cast<void>(rs.requery());
    }
    esito.status = st;
    return esito;
}

db::Status CopiaOperatoreInAnagrafe(db::Connection& conn, const QString& grupOpe, const QString& operatore) {
    const QList<db::Value> chiave{grupOpe, operatore};
    db::Transaction t(conn);
    db::Status st = t.status();
    if (!st.ok())
        return st;
    // Counted inside the transaction that copies, so that nothing slips in between.
    const db::Value n = conn.scalar(
        u"SELECT COUNT(*) AS NumRec FROM Operatori WHERE GrupOpe=? AND Operatore=?"_s, chiave, &st);
    if (!st.ok() || n.toInt() > 0)
        return st;
    st = conn.execute(u"INSERT INTO Operatori (GrupOpe, Operatore, Denominazione, TipoOper, CodFisc) "
                      u"SELECT GrupOpe, Operatore, Denominazione, TipoOper, CodFisc FROM CorsiOper "
                      u"WHERE GrupOpe=? AND Operatore=?"_s,
                      chiave);
    if (st.ok())
        st = conn.execute(
            u"INSERT INTO Componenti (GrupOpe, Operatore, Componente, Denominazione, CodComune, "
            u"Indirizzo) SELECT GrupOpe, Operatore, Componente, Denominazione, CodComune, Indirizzo "
            u"FROM CorsiCompo WHERE GrupOpe=? AND Operatore=?"_s,
            chiave);
    if (st.ok())
        st = t.commit();
    return st;
}

} // namespace applicant
