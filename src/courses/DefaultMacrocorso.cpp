/*
 * Builds a new course edition from a macrocourse. `CaricaMacrocorso` reads the macrocourse row and
 * its plan row (the row named by `IdCorsoPrincipale`) for the protocol. It then collects the
 * descriptions of axis, measure, action, country and recipients, the first certification of the
 * action, and the macrocourse's expense settings. `VerificaVociMacrocorso` checks those codes
 * against the lists the sheet offers. `InserisciEdizioneDaModello` inserts the edition in one
 * transaction: it loads the model expense lines, computes them from `ingressiEdizione`, stores the
 * total and copies the macrocourse partners.
 */
#include "courses/DefaultMacrocorso.h"

#include "courses/ListeCorsi.h"
#include "courses/SpeseLavoro.h"

#include "core/General.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

// Every missing row or description becomes a `NoCurrentRow` error carrying the given message.
db::Status mancante(const QString& cosa) {
    return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow, cosa);
}

// The description of a code with its full key; no row or a Null description is an error.
db::Status descrizione(db::Connection& db, const QString& sql, const QList<db::Value>& chiave,
                       const QString& cosa, QString& out) {
    // `out` is assigned only on success, so on any error the caller's string keeps its previous
    // value.
    db::Status st;
    const db::Value v = db.scalar(sql, chiave, &st);
    if (!st.ok())
        return st;
    if (v.isNull())
        return mancante(u"Manca la descrizione di "_s + cosa + u'.');
    out = v.toString();
    return st;
}

// The macrocourse columns as read, plus the id of the plan row that holds the protocol data.
struct RigaMacrocorso {
    QString denCorso, progrAttivita, progrAccorp, codAsse, codMisura, codAzione, codStato, codDest;
    qint32 idCorsoPrincipale = 0;
};

// No row gives an ok status with `trovata` false, leaving the caller to choose the error; only the
// first row is read.
db::Status leggiRiga(db::Connection& db, qint32 id, RigaMacrocorso& r, bool& trovata) {
    db::Recordset rs(&db);
    if (db::Status st =
            rs.open(u"SELECT DenCorso, ProgrAttivita, ProgrAccorp, CodAsse, CodMisura, CodAzione, "
                    u"CodStato, CodDest, IdCorsoPrincipale FROM MacrocorsiProp WHERE IdAttivita = ?"_s,
                    {db::Value(qint64(id))});
        !st.ok())
        return st;
    trovata = !rs.eof();
    if (!trovata)
        return {};
    r.denCorso = core::StringaDaCampo(rs.value(0));
    r.progrAttivita = core::StringaDaCampo(rs.value(1));
    r.progrAccorp = core::StringaDaCampo(rs.value(2));
    r.codAsse = core::StringaDaCampo(rs.value(3));
    r.codMisura = core::StringaDaCampo(rs.value(4));
    r.codAzione = core::StringaDaCampo(rs.value(5));
    r.codStato = core::StringaDaCampo(rs.value(6));
    r.codDest = core::StringaDaCampo(rs.value(7));
    r.idCorsoPrincipale = qint32(rs.value(8).toInt());
    return {};
}

} // namespace

// These strings must match the controls' object names, including `txtDurataOre_0` for the first
// duration field; renaming a control breaks the match silently.
QStringList ControlliBloccatiMacrocorso() {
    return {u"cmbAsse"_s, u"cmbMisura"_s,   u"cmbAzione"_s,      u"cmbSpeseViaggi"_s, u"cmbCert"_s,
            u"cmbDest"_s, u"cmbFasciaKm"_s, u"txtDurataOre_0"_s, u"txtNumGGviaggio"_s};
}

// Everything is built in a local copy and moved into `out` only at the end, so any failure leaves
// `out` unchanged.
db::Status CaricaMacrocorso(db::Connection& db, qint32 idMacrocorso, DefaultMacrocorso& out) {
    RigaMacrocorso r;
    bool trovata = false;
    if (db::Status st = leggiRiga(db, idMacrocorso, r, trovata); !st.ok())
        return st;
    if (!trovata)
        return mancante(u"Il macrocorso %1 non esiste."_s.arg(idMacrocorso));

    DefaultMacrocorso d;
    d.idMacrocorso = idMacrocorso;
    d.denCorso = r.denCorso;
    d.progrAttivita = r.progrAttivita;
    d.progrAccorp = r.progrAccorp;
    d.codAsse = r.codAsse;
    d.codMisura = r.codMisura;
    d.codAzione = r.codAzione;
    d.codStato = r.codStato;
    d.codDest = r.codDest;

    {
        // The protocol number and date come from the plan row, not from the macrocourse row
        // itself.
        db::Recordset piano(&db);
        if (db::Status st = piano.open(
                u"SELECT NumProtocollo, Data_Protocollo FROM MacrocorsiProp WHERE IdAttivita = ?"_s,
                {db::Value(qint64(r.idCorsoPrincipale))});
            !st.ok())
            return st;
        if (piano.eof())
            return mancante(u"Il piano del macrocorso %1 non esiste."_s.arg(idMacrocorso));
        d.numProtocollo = core::StringaDaCampo(piano.value(0));
        const db::Value data = piano.value(1);
        // A date-typed value is turned to text with `toString`; any other type goes through
        // `StringaDaCampo`.
        d.dataProtocollo =
            data.type() == db::Value::Type::Date ? data.toString() : core::StringaDaCampo(data);
    }

    if (db::Status st = LeggiDescrizione(db, d.codAsse, u"Asse"_s, d.desAsse); !st.ok())
        return st;
    if (db::Status st = descrizione(db, u"SELECT DesMisura FROM Misura WHERE CodAsse = ? AND CodMisura = ?"_s,
                                    {db::Value(d.codAsse), db::Value(d.codMisura)},
                                    u"la linea di intervento "_s + d.codMisura, d.desMisura);
        !st.ok())
        return st;
    if (db::Status st = descrizione(
            db, u"SELECT DesAzione FROM Azione WHERE CodAsse = ? AND CodMisura = ? AND CodAzione = ?"_s,
            {db::Value(d.codAsse), db::Value(d.codMisura), db::Value(d.codAzione)},
            u"l'azione "_s + d.codAzione, d.desAzione);
        !st.ok())
        return st;
    // "00" (or nothing): the macrocourse names no country, the user chooses it on the sheet.
    if (d.codStato == u"00"_s)
        d.codStato.clear();
    // With no country, the description lookup is skipped and `desStato` stays empty.
    if (!d.codStato.isEmpty())
        if (db::Status st = LeggiDescrizione(db, d.codStato, u"dbVrelSostegniE1"_s, d.desStato); !st.ok())
            return st;
    if (db::Status st = LeggiDescrizione(db, d.codDest, u"Destin"_s, d.desDest); !st.ok())
        return st;

    // The key joins the three codes with dots, e.g. axis "1", measure "2" and action "3" give
    // "1.2.3". Entry 1 is taken only when the list holds more than one entry; otherwise `codCert`
    // stays empty.
    const Lista cert = IniCertAzione(d.codAsse + u'.' + d.codMisura + u'.' + d.codAzione);
    if (cert.size() > 1)
        d.codCert = cert[1].codice;

    // The companions, distance band, duration and travel days are read from the macrocourse's
    // expense settings, each keyed by its id.
    if (db::Status st = PrevistiAccompagnatori(db, idMacrocorso, d.previstiAccompagnatori); !st.ok())
        return st;
    if (db::Status st = RecuperaFasciaKMModello(db, idMacrocorso, d.fasciaKM); !st.ok())
        return st;
    if (db::Status st = RecuperaSettSpesa28(db, idMacrocorso, d.durata); !st.ok())
        return st;
    if (db::Status st = RecuperaSettSpesa14(db, idMacrocorso, d.giorniViaggio); !st.ok())
        return st;
    out = std::move(d);
    return {};
}

// Each code must be found in its list by `indiceCodice`. The first one missing stops the check
// with a `BadValue` error naming the field, and only the country may be empty.
db::Status VerificaVociMacrocorso(const DefaultMacrocorso& d, const ListeMacrocorso& liste) {
    struct Voce {
        const Lista& lista;
        QString codice;
        const char16_t* campo;
        bool facoltativo = false; // may be empty: the user chooses it
    };
    const Voce voci[] = {
        {liste.assi, d.codAsse, u"la MISURA"},
        {liste.misure, d.codMisura, u"la LINEA DI INTERVENTO"},
        {liste.azioni, d.codAzione, u"l'AZIONE"},
        {liste.paesi, d.codStato, u"il PAESE DI DESTINAZIONE", true},
        {liste.destinatari, d.codDest, u"la tipologia dei DESTINATARI"},
        {liste.fasce, d.fasciaKM, u"la fascia chilometrica"},
    };
    for (const Voce& v : voci) {
        if (v.codice.isEmpty() && v.facoltativo)
            continue;
        if (indiceCodice(v.lista, v.codice) < 0)
            return db::Status::error(db::ErrorCode::BadValue,
                                     u"Il codice \""_s + v.codice + u"\" indicato dal macrocorso per "_s +
                                         QString::fromUtf16(v.campo) + u" non è tra quelli ammessi."_s);
    }
    return {};
}

// Turns the numbers into text: `numAll[0]`, `numAll[1]` and `numAll[2]` feed recipients, tutors
// and companions. For example, 100 hours becomes "100". The action key is built only when an
// action is set, otherwise it stays empty.
IngressiSpesa ingressiEdizione(const Edizione& ed) {
    IngressiSpesa in;
    in.durata = QString::number(ed.durataAnnOre);
    in.giorniViaggio = QString::number(ed.numGGviaggio);
    in.sostLing = QString::number(ed.numAllSostLing);
    in.destinatari = QString::number(ed.numAll[0]);
    in.tutor = QString::number(ed.numAll[1]);
    in.accompagnatori = QString::number(ed.numAll[2]);
    in.fasciaKm = ed.fasciaKM;
    in.paese = ed.codStato;
    in.chiaveAzione =
        ed.codAzione.isEmpty() ? QString() : ed.codAsse + u'.' + ed.codMisura + u'.' + ed.codAzione;
    return in;
}

// Every step works on the copy `nuova` inside the transaction. `ed` is replaced only after the
// commit succeeds, so on any failure the caller keeps its original edition.
db::Status InserisciEdizioneDaModello(db::Connection& db, Edizione& ed) {
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    Edizione nuova = ed;
    if (db::Status st = InserisciEdizione(db, nuova); !st.ok())
        return st;
    // Read back as stored, without lines yet: the update below writes the total and the lines.
    const LetturaEdizione inserita{nuova, {}, true};
    // The key is taken after the insert, so it holds the values `InserisciEdizione` left in
    // `nuova`.
    const EdizioneSpese es{nuova.numDoma, nuova.sede, nuova.corso};
    if (db::Status st =
            CaricaSpeseModello(db, es, AzioneScelta{nuova.codAsse, nuova.codMisura, nuova.codAzione});
        !st.ok())
        return st;
    // The lines are computed from the inserted edition's own numbers, and the total is read into
    // `nuova.costoTotale` before the update writes it.
    if (db::Status st = CalcolaSpese(db, es, ingressiEdizione(nuova)); !st.ok())
        return st;
    if (db::Status st = TotaleSpeseCorso(db, es, nuova.costoTotale); !st.ok())
        return st;
    // The row again, now with its total, and the computed lines stored beside it.
    if (db::Status st = AggiornaEdizione(db, inserita, nuova, true); !st.ok())
        return st;
    // The partners of the macrocourse are copied under the edition's key and its operator group
    // and operator.
    const EdizioneOperatore eo{es, nuova.grupOpe, nuova.operatore};
    if (db::Status st = CaricaPartnerMacrocorso(db, eo, nuova.idMacrocorso); !st.ok())
        return st;
    if (db::Status st = CaricaPartnerMacrocorsoAltro(db, eo, nuova.idMacrocorso); !st.ok())
        return st;
    if (db::Status st = tr.commit(); !st.ok())
        return st;
    ed = std::move(nuova);
    return {};
}

} // namespace courses
