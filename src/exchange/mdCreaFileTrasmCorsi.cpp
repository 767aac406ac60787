/*
 * Builds the E records of an application, one line per edition with the edition's twelve expense
 * blocks. ScriviRec_E reads every edition and every centre-42 expense line into memory first, and
 * groups the lines by a case-folded site and code key. It then gives each edition's lines to
 * blocchiSpesa, which builds the blocks through aggiungiBloccoSpesa. A Null in a line is refused
 * with a message that names the edition, or under DEBUG is offered for retry, with the lines read
 * again through SqlSpeseCorso.
 */
#include "exchange/mdCreaFileTrasm.h"
#include "exchange/mdCreaFileTrasmInterno.h"

#include "core/Cancelletto.h"
#include "platform/files/TextFile.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

#include <QHash>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace exchange {

using trasm::campo;
using trasm::descriviCorso;
using trasm::mancante;
using trasm::testoMancante;

namespace {

// An edition's site and code as one key, equal where the database finds them equal: the code's
// column compares without regard to ASCII case.
QString chiaveCorso(const db::Value& sede, const db::Value& corso) {
    // Only lowercase ASCII letters are raised, as the column's case rule covers ASCII alone: code
    // "ab1" at site 3 gives "3|AB1", and accented letters stay as they are. The any_of test leaves
    // a code that has no lowercase letter unchanged.
    QString codice = corso.toString();
    if (std::any_of(codice.cbegin(), codice.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; })) {
        for (QChar& c : codice)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return QString::number(sede.toInt()) + u'|' + codice;
}

// One edition's expense lines, read again when a retry asks for them.
const QString SqlSpeseCorso = u"SELECT CodSpesa, Giorni, Ore, Dest, UCS, TotaleSpesa FROM CorsiPropSpese "
                              u"WHERE NumDoma=? AND SedeInteressata=? AND Corso=? AND CodCentro=42"_s;

} // namespace

// Loops until the blocks are built or the user gives up. The first pass uses lette; each retry
// points righe at rilette, which lives outside the loop, so the pointer stays valid from pass to
// pass.
mdCreaFileTrasm::Esito mdCreaFileTrasm::blocchiSpesa(qint32 numDoma, const db::Value& sede,
                                                     const db::Value& corso, const SpeseCorso& lette,
                                                     QString& blocchi) {
    const SpeseCorso* righe = &lette;
    SpeseCorso rilette;
    db::Status st;
    for (;;) {
        // Cleared on every pass, so blocks that a failed pass had already appended are dropped.
        // The caller reuses the same text for each edition.
        blocchi.clear();
        int cod = 0;
        QString colonna; // the Null column of line 42-cod
        // When a reread has failed, st is already bad and no block is tried: the pass goes
        // straight to the question below.
        for (int i = 0; st.ok() && i < 12; ++i) {
            cod = CodiciBlocchi[i];
            const auto it = righe->constFind(cod);
            // A code without a line gets its zero block. When the loop breaks, cod is left at the
            // refused code, which the message names.
            if (!aggiungiBloccoSpesa(blocchi, it == righe->constEnd() ? nullptr : &*it, cod, &st, &colonna))
                break;
        }
        if (st.ok())
            return Esito::ok();
        if (!m_debug) {
            // No column named means the failure is not a Null in a line, so it goes up as a plain
            // error for esegui to report.
            if (colonna.isEmpty())
                return Esito::errore(st);
            // Refused as any other missing value, naming edition, line and field: a bare "error
            // while creating the file" left the user no way to find the line.
            return Esito::rifiutato(testoMancante(
                descriviCorso(u"record E"_s, sede, corso, u"riga di spesa 42-"_s + QString::number(cod)),
                colonna,
                u"Aprire l'edizione da \"Sezione 2 Edizioni\", ricalcolarne il preventivo di spesa "
                u"confermando il numero dei destinatari, salvarla e ripetere l'operazione; se il campo "
                u"resta vuoto, contattare il servizio di assistenza VRK riportando questo messaggio."_s));
        }
        // Declining ends the step as already reported, so esegui shows nothing more.
        if (!ui::chiediRiprova(m_ui, st, u"Errore Bloccante"_s))
            return Esito::segnalato();
        // The retry reads the edition's lines again; a failed read is asked about in turn.
        rilette.clear();
        // As in ScriviRec_E, only the first line of each code is kept.
        st = trasm::leggi(m_db, SqlSpeseCorso, {numDoma, sede, corso}, [&](const trasm::Riga& q) {
            const int codice = int(q.valore(0).toInt());
            if (!rilette.contains(codice))
                rilette.insert(codice,
                               RigaSpesa{q.valore(1), q.valore(2), q.valore(3), q.valore(4), q.valore(5)});
        });
        righe = &rilette;
    }
}

bool mdCreaFileTrasm::ScriviRec_E(qint32 NumDoma) {
    // Not retryable as a whole: the only retry here is the one for expense lines, inside
    // blocchiSpesa.
    return esegui(u"ScriviRec_E"_s, false, [&]() -> Esito {
        // Read whole first, so no cursor stays open while a box waits for the user.
        std::vector<QList<db::Value>> corsi;
        const db::Status st =
            trasm::leggi(m_db,
                         u"SELECT SedeInteressata, Corso, IdMacrocorso, codStato, DenCorso, DenSottotitolo, "
                         u"CodAsse, CodMisura, "
                         u"CodAzione, CodCert, CodDest, GI, NumAll3 FROM CorsiProp WHERE NumDoma=? "
                         u"ORDER BY SedeInteressata, Corso"_s,
                         {NumDoma}, [&](const trasm::Riga& q) {
                             // All thirteen columns are copied inside the callback, because the
                             // Riga reads the live row and is valid only during the call.
                             QList<db::Value> r;
                             r.reserve(13);
                             for (int i = 0; i < 13; ++i)
                                 r.append(q.valore(i));
                             corsi.push_back(std::move(r));
                         });
        if (!st.ok())
            return Esito::errore(st);
        // Having no edition is an anomaly with its own message, not an empty section.
        if (corsi.empty()) {
            anomalia(u"ScriviRec_E"_s, u"ANOMALIA: nessun corso trovato. Impossibile continuare"_s);
            return Esito::segnalato();
        }
        // Every expense line of centre 42 of the application, by edition.
        QHash<QString, SpeseCorso> spese;
        // The lines of an edition mostly come together: the key is made again when the edition changes.
        db::Value sedePrima, corsoPrima;
        // Points at the current edition's map inside spese. It is taken again right after
        // spese[...], the only insertion into spese, so it is never used after spese has grown.
        SpeseCorso* righe = nullptr;
        const db::Status stSpese =
            trasm::leggi(m_db,
                         u"SELECT SedeInteressata, Corso, CodSpesa, Giorni, Ore, Dest, UCS, TotaleSpesa FROM "
                         u"CorsiPropSpese "
                         u"WHERE NumDoma=? AND CodCentro=42"_s,
                         {NumDoma}, [&](const trasm::Riga& q) {
                             db::Value sede = q.valore(0);
                             db::Value corso = q.valore(1);
                             if (!righe || !(sede == sedePrima) || !(corso == corsoPrima)) {
                                 // operator[] creates the map of an edition the first time it is
                                 // met. If the edition's lines come back in two runs, the key
                                 // finds the same map again.
                                 righe = &spese[chiaveCorso(sede, corso)];
                                 sedePrima = std::move(sede);
                                 corsoPrima = std::move(corso);
                             }
                             const int cod = int(q.valore(2).toInt());
                             if (!righe->contains(cod))
                                 righe->insert(cod, RigaSpesa{q.valore(3), q.valore(4), q.valore(5),
                                                              q.valore(6), q.valore(7)});
                         });
        if (!stSpese.ok())
            return Esito::errore(stSpese);
        // An edition with no expense line gets this empty map, so all of its blocks are zeros.
        const SpeseCorso nessuna;
        const QString applicazione = campoDomanda(NumDoma);
        const QString gruppo = core::PulisciTesto(GrupOpeRecord);
        const QString operatore = QString::number(OperatoreRecord);
        // What every E record begins with.
        const QString testa = u"#E#,#"_s + applicazione + u"#,#"_s + CodiceFile + u"#,#"_s + AnnoFile +
                              u"#,#"_s + gruppo + u"#,#"_s + operatore;
        QString blocchi;
        for (const QList<db::Value>& c : corsi) {
            const auto lette = spese.constFind(chiaveCorso(c.at(0), c.at(1)));
            // The blocks are built before the edition's own fields are checked. A Null expense
            // value is therefore reported ahead of a missing CodStato or DenCorso.
            const Esito e = blocchiSpesa(NumDoma, c.at(0), c.at(1),
                                         lette == spese.constEnd() ? nessuna : *lette, blocchi);
            if (e.tipo != Esito::Tipo::Ok)
                return e;
            const auto record = [&c] { return descriviCorso(u"record E"_s, c.at(0), c.at(1)); };
            if (mancante(c.at(3)))
                return Esito::rifiutato(testoMancante(record(), u"CodStato"_s));
            if (mancante(c.at(4)))
                return Esito::rifiutato(testoMancante(record(), u"DenCorso"_s));
            const QString azione = c.at(8).toString();
            static const char16_t* const nomi[] = {u"SedeInteressata", u"Corso",     u"IdMacrocorso",
                                                   u"CodStato",        u"DenCorso",  u"DenSottotitolo",
                                                   u"CodAsse",         u"CodMisura", u"CodAzione",
                                                   u"CodCert",         u"CodDest"};
            QString riga;
            riga.reserve(testa.size() + blocchi.size() + 512);
            riga += testa;
            // Columns SedeInteressata to CodDest. Each one is checked for characters outside
            // Windows-1252 before it is added, and the line is given up at the first such field.
            for (int i = 0; i < 11; ++i) {
                const QString t = campo(c.at(i));
                if (files::firstNonCp1252(t) >= 0) {
                    // The same refusal as every other record's.
                    return aggiungi(record, {{QString::fromUtf16(nomi[i]), t}});
                }
                riga += u"#,#"_s;
                riga += t;
            }
            riga += u"#,#"_s;
            riga += BoolToSN(c.at(11).toBool());
            riga += u"#,#"_s;
            riga += campo(c.at(12));
            riga += u"#,"_s;
            // Every block ends with its own "#,", so the field after the blocks opens straight
            // with "#".
            riga += blocchi;
            riga += u'#';
            // That field is the last character of CodAzione followed by 0: "A3" gives "#30#", and
            // an empty action gives "#0#".
            if (azione.isEmpty()) {
                riga += u'0';
            } else {
                riga += azione.back();
                riga += u'0';
            }
            riga += u"#,#"_s;
            riga += DataFile;
            riga += u'#';
            // The line is appended only once every field has passed, so a refusal leaves no
            // partial E line.
            m_righe.append(std::move(riga));
        }
        return Esito::ok();
    });
}

} // namespace exchange
