/*
 * Runs the checks that come before printing one application, in a fixed order, and turns each
 * result into an EsitoControlliDomanda. A failed check becomes a refusal under the shared title; a
 * failed read becomes a database error tagged with Dove. ControllaDatiSedi supplies the first
 * check. ControllaDomanda stops at the first refusal or error and calls the progress callback
 * after each check that passes before the last.
 */
#include "data/ControlliDomanda.h"

#include "core/General.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using namespace Qt::StringLiterals;

namespace data {

namespace {

const QString Titolo = u"Stampa non disponibile"_s;
// Every database-error outcome names this same step, whichever of the three reads failed.
const QString Dove = u"IniMisura"_s;

EsitoControlliDomanda rifiutata(const QString& messaggio) {
    EsitoControlliDomanda e;
    e.esito = EsitoControlliDomanda::Esito::Rifiutata;
    e.messaggio = messaggio;
    e.titolo = Titolo;
    return e;
}

EsitoControlliDomanda errore(const db::Status& st) {
    EsitoControlliDomanda e;
    e.esito = EsitoControlliDomanda::Esito::ErroreDatabase;
    e.stato = st;
    e.dove = Dove;
    return e;
}

} // namespace

QString ControllaDatiSedi(db::Connection& db, qint32 numDoma, db::Status& st) {
    QString elenco;
    db::Recordset rs(&db);
    st = rs.open(u"Select * FROM QryCompoCorsi where numdoma=?"_s, {numDoma});
    if (!st.ok())
        return {};
    // A site must carry its e-mail address and its reference person; Null counts as empty.
    for (st = rs.moveFirst(); st.ok() && !rs.eof(); st = rs.moveNext()) {
        if (core::StringaDaCampo(rs.value(u"Email")).trimmed().isEmpty() ||
            core::StringaDaCampo(rs.value(u"Riferimento")).trimmed().isEmpty())
            elenco += core::StringaDaCampo(rs.value(u"Componente")) + u" - "_s +
                      core::StringaDaCampo(rs.value(u"CorsiCompo_Denominazione")) + u"\r\n"_s;
    }
    rs.close();
    // On a failed move the partial list is dropped and an empty string comes back, which looks
    // like "all complete"; callers must test st first, as ControllaDomanda does.
    return st.ok() ? elenco : QString();
}

EsitoControlliDomanda ControllaDomanda(db::Connection& db, qint32 numDoma,
                                       const std::function<void()>& avanza) {
    const auto passo = [&] {
        if (avanza)
            avanza();
    };
    db::Status st;
    const QString sedi = ControllaDatiSedi(db, numDoma, st);
    if (!st.ok())
        return errore(st);
    if (!sedi.isEmpty())
        return rifiutata(u"Per le seguenti sedi interessate non sono stati inseriti l'indirizzo e-mail e la "
                         u"persona di riferimento. Correggere la situazione, e ritentare la stampa."_s +
                         u"\r\n"_s + sedi);
    // After a full pass avanza has been called twice, here and after the name check; the course
    // count is followed by no call.
    passo();

    QString denominazione;
    {
        db::Recordset rs(&db);
        st = rs.open(u"SELECT * FROM Domande WHERE NumDoma=?"_s, {numDoma});
        if (!st.ok())
            return errore(st);
        // A missing row is a refusal that names the number, not a database error.
        if (rs.eof())
            return rifiutata(u"La domanda n. "_s + QString::number(numDoma) +
                             u" non è presente nella base dati."_s);
        denominazione = core::StringaDaCampo(rs.value(u"DenominazioneOp"));
        rs.close();
    }
    // An empty company name is refused just like a missing one, because both read back as empty
    // text here.
    if (denominazione.isEmpty())
        return rifiutata(
            u"Nella Sezione 1.1 - Soggetto Impresa deve essere inserita la DENOMINAZIONE DELL'IMPRESA. "
            u"Correggere la situazione, e ritentare la stampa."_s);
    passo();

    const qint64 corsi =
        db.scalar(u"SELECT Count(*) AS NumCorsi FROM CorsiProp WHERE NumDoma = ?"_s, {numDoma}, &st).toInt();
    if (!st.ok())
        return errore(st);
    // A default-constructed outcome has esito Superati with empty texts, so this is the success
    // path.
    if (corsi > 0)
        return {};
    return rifiutata(u"Non è stato inserita nessuna scheda Corso nella domanda. Correggere la situazione, e "
                     u"ritentare la stampa."_s);
}

} // namespace data
