#include "applicant/Sedi.h"

#include "core/Controlli.h"
#include "core/General.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

const QString TitoloEmail = u"Indirizzo e-mail"_s;
const QString TitoloControllo = u"Controllo dati"_s;

EsitoVerificaSede esito(const QString& messaggio, const ui::Title& titolo, ui::Icon icona,
                        const QString& campo, int scheda = 0) {
    EsitoVerificaSede e;
    e.messaggio = messaggio;
    e.titolo = titolo;
    e.icona = icona;
    e.campo = campo;
    e.scheda = scheda;
    return e;
}

// The e-mail rules on an address; an empty result when it passes.
EsitoVerificaSede regolaEmail(const QString& indirizzo, const QString& campo) {
    const int regola = core::regolaEmailViolata(indirizzo);
    if (regola == 0)
        return {};
    EsitoVerificaSede e =
        esito(core::messaggioRegolaEmail(regola), TitoloEmail, ui::Icon::Information, campo);
    e.erroreEmail = true;
    return e;
}

} // namespace

EsitoVerificaSede VerificaDatiSede(const ContattiSede& c) {
    if (c.email.trimmed().isEmpty())
        return esito(u"Inserire l'indirizzo di posta elettronica."_s, {}, ui::Icon::None,
                     u"txtPostaElettronica"_s);
    if (auto e = regolaEmail(c.email, u"txtPostaElettronica"_s); !e.ok())
        return e;
    if (c.pec.trimmed().isEmpty())
        return esito(u"Inserire l'indirizzo di posta elettronica certificata."_s, {}, ui::Icon::None,
                     u"txtPEC"_s);
    if (auto e = regolaEmail(c.pec, u"txtPEC"_s); !e.ok())
        return e;
    // Blanks alone name a person here, as they always did.
    if (c.riferimento.isEmpty())
        return esito(u"Inserire la persona di riferimento."_s, TitoloControllo, ui::Icon::Critical,
                     u"txtRiferimento"_s);
    if (!c.accreditata) {
        EsitoVerificaSede e = esito(u"L'ACCREDITAMENTO è obbligatorio."_s, u"Verifica Dati"_s,
                                    ui::Icon::Critical, u"chkSez22_Acc_A"_s, 1);
        e.spuntaAccreditamento = true;
        return e;
    }
    return {};
}

EsitoVerificaSede VerificaDatiSedeLegale(const ContattiSede& c) {
    if (c.email.trimmed().isEmpty())
        return esito(u"Inserire l'inidirizo di posta elettronica."_s, TitoloControllo, ui::Icon::Critical,
                     u"txtPostaElettronica"_s);
    if (auto e = regolaEmail(c.email, u"txtPostaElettronica"_s); !e.ok())
        return e;
    if (c.pec.trimmed().isEmpty())
        return esito(u"Inserire l'indirizzo di posta certificata."_s, TitoloControllo, ui::Icon::Critical,
                     u"txtPEC"_s);
    if (auto e = regolaEmail(c.pec, u"txtPEC"_s); !e.ok())
        return e;
    if (c.riferimento.isEmpty())
        return esito(u"Inserire la persona di riferimento."_s, TitoloControllo, ui::Icon::Critical,
                     u"txtRiferimento"_s);
    return {};
}

namespace {

db::Status scriviSede(db::Connection& conn, const ChiaveSede& k, const QString& tipo, const ContattiSede& c,
                      bool reinserisci) {
    const QList<db::Value> contatti{c.cap, c.tel, c.fax, c.email, c.pec, c.riferimento, c.accreditata};
    if (reinserisci) {
        return conn.execute(
            u"INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Cap, Tel, Fax, "
            u"Email, PEC, Riferimento, Sez22_Acc_A) VALUES (?,?,?,?,?,?,?,?,?,?,?)"_s,
            QList<db::Value>{k.grupOpe, qint64(k.operatore), qint64(k.componente), tipo} + contatti);
    }
    qint64 righe = 0;
    db::Status st =
        conn.execute(u"UPDATE CorsiCompo SET TipoCompo=?, Cap=?, Tel=?, Fax=?, Email=?, PEC=?, "
                     u"Riferimento=?, Sez22_Acc_A=? WHERE GrupOpe=? AND Operatore=? AND Componente=?"_s,
                     QList<db::Value>{tipo} + contatti +
                         QList<db::Value>{k.grupOpe, qint64(k.operatore), qint64(k.componente)},
                     &righe);
    if (st.ok() && righe == 0)
        return db::Status::error(db::ErrorCode::RowDeletedElsewhere, db::errnum::RowDeletedElsewhere,
                                 u"La riga da aggiornare non è più presente."_s);
    return st;
}

} // namespace

db::Status SalvaSede(db::Connection& conn, const ChiaveSede& chiave, const QString& tipoCompo,
                     const ContattiSede& c, bool reinserisci) {
    return scriviSede(conn, chiave, tipoCompo, c, reinserisci);
}

db::Status SalvaSedeLegale(db::Connection& conn, qint32 numDoma, const ChiaveSede& k,
                           const QString& tipoCompo, const ContattiSede& c, bool reinserisci) {
    db::Transaction tx(conn);
    if (!tx.status().ok())
        return tx.status();
    qint64 righe = 0;
    db::Status st =
        conn.execute(u"UPDATE Domande SET GrupOpe=?, Operatore=?, Componente=?, Cap=?, Tel=?, Fax=?, "
                     u"EMail=?, Riferimento=?, PECSL=? WHERE NumDoma=?"_s,
                     {k.grupOpe, qint64(k.operatore), qint64(k.componente), c.cap, c.tel, c.fax, c.email,
                      c.riferimento, c.pec, qint64(numDoma)},
                     &righe);
    if (!st.ok())
        return st.code == db::ErrorCode::RowDeletedElsewhere
                   ? db::Status::error(db::ErrorCode::Sql, st.number, st.text)
                   : st;
    if (righe == 0)
        return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::Generic,
                                 u"La domanda corrente non è più presente nella base dati."_s);
    st = scriviSede(conn, k, tipoCompo, c, reinserisci);
    if (!st.ok())
        return st;
    return tx.commit();
}

QList<int> ComponentiOperatore(db::Connection& conn, const QString& grupOpe, qint32 operatore, db::Status* st,
                               bool soloSedeLegale) {
    QList<int> out;
    db::Recordset r(&conn);
    QString sql = u"SELECT Componente FROM CorsiCompo WHERE GrupOpe=? AND Operatore=?"_s;
    if (soloSedeLegale)
        sql += u" AND TipoCompo='SL'"_s;
    db::Status s = r.open(sql + u" ORDER BY Componente"_s, {grupOpe, qint64(operatore)});
    while (s.ok() && !r.eof()) {
        out << int(r.value(u"Componente").toInt());
        s = r.moveNext();
    }
    if (st)
        *st = s;
    return out;
}

QString Allinea(const QString& testo, int larghezza, const QString& allineamento) {
    if (allineamento == u"sx")
        return testo.leftJustified(larghezza, u' ');
    if (allineamento == u"dx")
        return testo.rightJustified(larghezza, u' ');
    return {};
}

QString RigaEleSedi(const db::Value& componente, const db::Value& denominazione, const db::Value& tipo,
                    const db::Value& indirizzo) {
    const QString nome = core::StringaDaCampo(denominazione);
    return Allinea(core::StringaDaCampo(componente).trimmed(), 5, u"sx"_s) + u" - "_s +
           Allinea(nome.left(20) + core::SegnoTroncamento(nome, 20), 21, u"sx"_s) + u" - "_s +
           core::StringaDaCampo(tipo) + u" - "_s + core::StringaDaCampo(indirizzo);
}

QString VoceSelComp(const db::Value& componente, const db::Value& denominazione, const db::Value& tipo,
                    const db::Value& indirizzo) {
    return core::StringaDaCampo(componente) + u" - "_s + core::StringaDaCampo(denominazione).left(35) +
           u" - "_s + core::StringaDaCampo(tipo) + u" - "_s + core::StringaDaCampo(indirizzo);
}

QString CodiceVoce(const QString& voce) {
    const qsizetype i = voce.indexOf(u" - ");
    return (i < 0 ? voce : voce.left(i)).trimmed();
}

bool ComponenteInRT(db::Connection& conn, qint32 numDoma, const QString& grupOpe, const QString& operatore,
                    const QString& componente, db::Status* st) {
    const db::Value n =
        conn.scalar(u"SELECT COUNT(*) FROM CorsiOperAtt WHERE NumDoma=? AND GrupOpe=? AND "
                    u"Operatore=? AND Componente=?"_s,
                    {qint64(numDoma), grupOpe, operatore.toLongLong(), componente.toLongLong()}, st);
    return n.toInt() > 0;
}

} // namespace applicant
