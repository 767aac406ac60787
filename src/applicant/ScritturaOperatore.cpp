#include "applicant/ScritturaOperatore.h"

#include "data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using namespace Qt::StringLiterals;

namespace applicant {

EsitoScritturaOperatore ScriviOperatore(db::Connection& conn, db::Recordset& rs, const DatiOperatore& dati,
                                        const QHash<QString, db::Value>* rigaDaReinserire) {
    EsitoScritturaOperatore esito;
    db::Transaction t(conn);
    db::Status st = t.status();
    if (!st.ok()) {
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
    if (st.ok())
        st = rs.update();
    if (!st.ok()) {
        rs.cancelUpdate();
        esito.status = st;
        return esito;
    }

    esito.latoDomande = false;
    db::Recordset oper(&conn);
    st = oper.open(u"SELECT * FROM CorsiOper WHERE GrupOpe=? AND Operatore=?"_s,
                   {dati.GrupOpe, dati.Operatore});
    for (const auto& [colonna, valore] : dati.colonne) {
        if (!st.ok())
            break;
        if (colonna == u"ATIATS"_s)
            continue;
        st = oper.setValue(colonna == u"DenominazioneOp"_s ? u"Denominazione"_s : colonna, valore);
    }
    if (st.ok())
        st = oper.update();
    if (st.ok())
        st = t.commit();
    if (!st.ok()) {
        oper.cancelUpdate();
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
