#include "courses/RoutineScheda.h"

#include "core/General.h"
#include "core/VbConv.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace courses {

db::Status IniCert(db::Connection& db, Lista& lista) {
    db::Recordset rs(&db);
    if (db::Status st = rs.open(u"SELECT CodCert, DesCert FROM Certif ORDER BY CodCert"_s); !st.ok())
        return st;
    Lista out{VoceLista{}};
    db::Status st;
    for (; st.ok() && !rs.eof(); st = rs.moveNext()) {
        const QString codice = rs.value(u"CodCert").toString();
        out.push_back({testoVoce(codice, rs.value(u"DesCert").toString()), codice});
    }
    if (!st.ok())
        return st;
    lista = std::move(out);
    return {};
}

db::Status LeggiTipoAssociazione(db::Connection& db, qint32 numDoma, QString& tipo) {
    db::Recordset rs(&db);
    if (db::Status st =
            rs.open(u"SELECT TipoAssociazione FROM Domande WHERE NumDoma = ?"_s, {qint64(numDoma)});
        !st.ok())
        return st;
    if (rs.eof())
        return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow,
                                 u"La domanda "_s + QString::number(numDoma) + u" non è registrata."_s);
    const db::Value v = rs.value(u"TipoAssociazione");
    tipo = v.isNull() ? QString() : v.toString();
    return {};
}

db::Status ProssimoProgre(db::Connection& db, const QString& tabella, qint32 numDoma, qint32 sede,
                          const QString& corso, qint32& progre) {
    // Only a plain table name of this database is put into the statement.
    static const QRegularExpression nome(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    db::Status st;
    const bool esiste =
        nome.match(tabella).hasMatch() &&
        db.scalar(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"_s, {tabella}, &st)
                .toInt() > 0;
    if (!st.ok())
        return st;
    if (!esiste)
        return db::Status::error(db::ErrorCode::Sql, u"La tabella \""_s + tabella + u"\" non esiste."_s);
    const db::Value max = db.scalar(u"SELECT MAX(Progre) FROM "_s + tabella +
                                        u" WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ?"_s,
                                    {qint64(numDoma), qint64(sede), corso}, &st);
    if (!st.ok())
        return st;
    progre = max.isNull() ? 1 : qint32(max.toInt()) + 1;
    return {};
}

void IniPannelloMassimali(PannelloMassimali& p) {
    p.TopPannelloMassimali = 90;
}

db::Status MostraTotaleAttivita(db::Connection& db, const EdizioneSpese& ed, QString& didascalia) {
    db::Status st;
    const db::Value v = db.scalar(
        u"SELECT SUM(TotaleSpesa) FROM CorsiPropSpeseApp WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ?"_s,
        {qint64(ed.numDoma), qint64(ed.sede), ed.corso}, &st);
    if (!st.ok())
        return st;
    didascalia = core::formatNumber(double(core::NumeroDaCampo(v)), u"##,##0.00");
    return {};
}

EsitoVerificaCorso VerificaGISL(const PariGISL& p) {
    const auto fallita = [](QString testo, QString campo, int pagina) {
        EsitoVerificaCorso e;
        e.ok = false;
        e.messaggi.push_back(
            {std::move(testo), ui::Title(u"Verifica dati"_s), ui::Icon::Critical, std::move(campo), pagina});
        return e;
    };
    if (!p.chkGISI && !p.chkGINO)
        return fallita(u"Occorre indicare se l'intervento è relativo alla Gestione o Innovazione in campo "
                       u"ambientale."_s,
                       u"chkGISI"_s, scheda::Partecipanti);
    if (!p.chkSLSI && !p.chkSLNO)
        return fallita(u"Occorre indicare se l'intervento è relativo alla Sicurezza sul lavoro."_s,
                       u"chkSLSI"_s, scheda::Durata);
    if (p.chkSLSI && p.chkSLNO)
        return fallita(
            u"Selezionare SI o NO per indicare se l'intervento è relativo alla Sicurezza sul lavoro."_s,
            QString(), scheda::Durata);
    return {};
}

} // namespace courses
