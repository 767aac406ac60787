/*
 * Loads six "#"-separated files of approved projects into their tables, each through carica.
 * carica opens a transaction and reads the file with perOgniRiga. For each line it lets the
 * loader's lambda fill a Valorizza, key columns first, looks the row up by those key values, then
 * updates it or, for a loader that adds, inserts it. Loaders that only complete rows (protocol,
 * approval act, recipient) read the key alone first and pass over lines whose project is not in
 * the table. A failing line, an empty file or a failed commit shows a message and returns false
 * without committing.
 */
#include "import/Macrocorsi.h"

#include "core/Cancelletto.h"
#include "core/General.h"
#include "core/VbConv.h"
#include "import/Righe.h"
#include "import/Scrittura.h"
#include "import/Valori.h"
#include "platform/ui/Ui.h"

#include <QFileInfo>
#include <functional>

namespace import {

using namespace Qt::StringLiterals;

namespace {

bool eNull(const QString& s) {
    return s == u"null"_s; // these files mark a missing value in lower case only
}

// Holds what differs between files: file name, target table, and the title and text of the
// empty-file message.
struct Descrizione {
    QString file;
    QString tabella;
    QString titoloVuoto;
    QString testoVuoto;
};

// A row of these files: every value is read from its field's text. With a limit it takes only
// the first values (the key) and ignores the rest.
class Valorizza final : public ValoriRiga {
public:
    // A limit of -1 keeps every value; a limit of n keeps the first n and quietly drops later
    // calls, which is how carica reads only a line's key.
    explicit Valorizza(TabellaSql& t, int limite = -1)
        : ValoriRiga(t)
        , m_limite(limite) {}
    void testo(const QString& col, const QString& testo) {
        if (!pieno())
            converti(col, testo);
    }
    void valore(const QString& col, db::Value v) {
        if (!pieno())
            ValoriRiga::valore(col, std::move(v));
    }
    // Dates may be empty in these files: no date yet.
    void data(const QString& col, const QString& testo) {
        if (senzaSpazi(testo).isEmpty())
            valore(col, db::Value());
        else
            this->testo(col, testo);
    }
    // The key is positional, the first n values collected, so every loader fills its key columns
    // first; in AggPartnerIntermediari n = 2 gives IdAttivita and Denominazione.
    Valori chiave(int n) const { return valori().mid(0, n); }

private:
    // With a limit of 1, once IdAttivita is held, later testo, valore and data calls are ignored,
    // including a conversion that would have failed.
    bool pieno() const { return m_limite >= 0 && valori().size() >= m_limite; }
    int m_limite;
};

// The shared loop: open, read every line, locate and write, report. `riga` fills the values
// of a line (its first `nChiave` values are the key) and says whether a missing row is added.
// A loader that only completes rows looks the row up before it reads the rest of the line: a
// line for a project it does not hold changes nothing, whatever its other fields hold.
bool carica(const Contesto& ctx, const Descrizione& d, int nChiave, bool aggiunge,
            const std::function<void(const Campi&, Valorizza&)>& riga,
            const std::function<void()>& trovata = {}) {
    const QString percorso = percorsoFile(ctx.cartella(), d.file);
    const auto fallisci = [&](const QString& descrizione) {
        ctx.ui->msgBox(descrizione, ui::Buttons::Ok, ui::Icon::None);
        return false;
    };
    // All writes of the file share this transaction; every early return below leaves before
    // commit.
    db::Transaction transazione(*ctx.conn);
    if (!transazione.isActive())
        return fallisci(transazione.status().text);
    TabellaSql tab(*ctx.conn, d.tabella);
    qint64 righe = 0;
    Errore errore;
    const bool ok = perOgniRiga(percorso, righe, errore, [&](const Campi& c, Errore& e) {
        std::optional<qint64> id;
        bool trovato = false;
        // Key-only pass for loaders that complete rows, so a bad later field on a line for a
        // project not in the table does not fail the load.
        if (!aggiunge) {
            Valorizza k(tab, nChiave);
            riga(c, k);
            if (k.errore()) {
                e = *k.errore();
                return false;
            }
            // trovato false means the lookup failed and ends the load with e; an empty id means no
            // row has this key, and the line returns true, still counting in righe but writing
            // nothing.
            id = tab.trova(k.chiave(nChiave), e, &trovato);
            if (!trovato)
                return false;
            if (!id)
                return true;
        }
        Valorizza v(tab);
        riga(c, v);
        if (v.errore()) {
            e = *v.errore();
            return false;
        }
        if (aggiunge) {
            id = tab.trova(v.chiave(nChiave), e, &trovato);
            if (!trovato)
                return false;
        }
        if (id) {
            if (trovata)
                trovata();
            // Adding loaders rewrite every column, key included; the others drop the first nChiave
            // values: for AggMacrocorsiProtocollo (nChiave 1) that leaves NumProtocollo,
            // Data_Protocollo and Fase.
            return tab.aggiorna(*id, aggiunge ? v.valori() : v.valori().mid(nChiave), e);
        }
        // Reached only by adding loaders, since a completing loader's line without an id has
        // already returned.
        return tab.inserisci(v.valori(), e);
    });
    if (!ok)
        return fallisci(errore.descrizione);
    // Skipped lines count too, so this fires only when the file has no non-blank line.
    if (righe == 0) {
        ctx.ui->msgBox(d.testoVuoto, ui::Buttons::Ok, ui::Icon::Critical, d.titoloVuoto);
        return false;
    }
    if (const db::Status st = transazione.commit(); !st.ok())
        return fallisci(st.text);
    return true;
}

const QString TitoloMacrocorsi = u"Aggiornamento Macrocorsi"_s;

} // namespace

bool AggMacrocorsiProp(const Contesto& ctx) {
    const Descrizione d{
        u"MacrocorsiProp.tx1"_s, u"MacrocorsiProp"_s, TitoloMacrocorsi,
        u"ATTENZIONE: il file MacrocorsiProp.TX1 contenente i macrocorsi approvati risulta vuoto. "
        u"Impossibile continuare l'operazione di aggiornamento."_s};
    // IdAttivita, from field 3, is the one-column key and comes first. A field reading null leaves
    // its column out of the row; PFA is always 0.
    return carica(ctx, d, 1, true, [&](const Campi& c, Valorizza& v) {
        v.testo(u"IdAttivita"_s, campo(c, 3));
        v.testo(u"GrupOpe"_s, campo(c, 1));
        v.testo(u"Operatore"_s, campo(c, 2));
        v.testo(u"TipoAttivita"_s, campo(c, 4));
        v.testo(u"ProgrAttivita"_s, campo(c, 5));
        v.testo(u"ProgrAccorp"_s, campo(c, 6));
        v.valore(u"PFA"_s, 0);
        v.testo(u"IdCorsoPrincipale"_s, campo(c, 8));
        if (!eNull(campo(c, 9)))
            v.testo(u"IdMacrocorso"_s, campo(c, 9));
        v.testo(u"CodAsse"_s, campo(c, 10));
        v.testo(u"CodMisura"_s, campo(c, 11));
        v.testo(u"CodAzione"_s, campo(c, 12));
        v.testo(u"DenCorso"_s, campo(c, 13));
        if (!eNull(campo(c, 14)))
            v.testo(u"NumPratica"_s, campo(c, 14));
        if (!eNull(campo(c, 15)))
            v.testo(u"idConvenzione"_s, campo(c, 15));
        v.testo(u"SedeInteressata"_s, campo(c, 16));
        // null stores "00", a numeric code goes through EstraiSiglaStato, and other text fails the
        // line and with it the whole load.
        if (eNull(campo(c, 18))) {
            v.testo(u"CodStato"_s, u"00"_s);
        } else if (core::numeroDaTesto(campo(c, 18))) {
            v.testo(u"CodStato"_s, EstraiSiglaStato(*ctx.conn, *ctx.ui, *ctx.stato, campo(c, 18)));
        } else {
            v.fallisci(
                {codici::TipoNonCorrispondente,
                 u"Tipo non corrispondente: il codice dello stato '%1' non è un numero"_s.arg(campo(c, 18))});
        }
        if (!eNull(campo(c, 20)))
            v.testo(u"CodCert"_s, campo(c, 20));
        // -1 only for the exact text "S", 0 otherwise.
        v.valore(u"GI"_s, campo(c, 21) == u"S"_s ? -1 : 0);
    });
}

bool AggMacrocorsiProtocollo(const Contesto& ctx) {
    const Descrizione d{
        u"MacrocorsiProtocollo.tx1"_s, u"MacrocorsiProp"_s, TitoloMacrocorsi,
        u"ATTENZIONE: il file MacrocorsiProtocollo.TX1 contenente i dati di protocollo dei progetti "
        u"approvati risulta vuoto. Impossibile continuare l'operazione di aggiornamento."_s};
    // IdAttivita from field 3 is the key; the other three columns are written only to a row
    // already present.
    return carica(ctx, d, 1, false, [](const Campi& c, Valorizza& v) {
        v.testo(u"IdAttivita"_s, campo(c, 3));
        v.testo(u"NumProtocollo"_s, campo(c, 4));
        v.data(u"Data_Protocollo"_s, campo(c, 5));
        v.testo(u"Fase"_s, campo(c, 6));
    });
}

bool AggProgettiDetermina(const Contesto& ctx) {
    const Descrizione d{
        u"ProgettiDetermina.tx1"_s, u"MacrocorsiProp"_s, u"Aggiornamento Macrocorsi Determina"_s,
        u"ATTENZIONE: il file ProgettiDetermina.TX1 contenente i dati dei progetti approvati risulta "
        u"vuoto. Non è possibile procedere con l'aggiornamento."_s};
    return carica(ctx, d, 1, false, [](const Campi& c, Valorizza& v) {
        v.testo(u"IdAttivita"_s, campo(c, 1));
        v.testo(u"NumDetermina"_s, campo(c, 2));
        v.data(u"DataDetermina"_s, campo(c, 3));
    });
}

bool AggMacrocorsiDestinatario(const Contesto& ctx) {
    const Descrizione d{
        u"MacrocorsiDestinatario.tx1"_s, u"MacrocorsiProp"_s, TitoloMacrocorsi,
        u"ATTENZIONE: il file MacrocorsiDestinatario.TX1 contenente i dati dei progetti approvati "
        u"risulta vuoto. Impossibile continuare l'operazione di aggiornamento."_s};
    return carica(
        ctx, d, 1, false,
        [](const Campi& c, Valorizza& v) {
            v.testo(u"IdAttivita"_s, campo(c, 3));
            // Compared as a number, so "149" and "149.0" both match; any other text goes through
            // the column's own conversion.
            const std::optional<double> n = core::numeroDaTesto(campo(c, 4));
            // Recipient category 149 is recorded as 170.
            if (n && *n == 149)
                v.valore(u"CodDest"_s, 170);
            else
                v.testo(u"CodDest"_s, campo(c, 4));
        },
        [&] { core::MsgDebug(*ctx.ui, *ctx.stato, u"Accrocchio per poter utilizzare dati 25-2015"_s); });
}

bool AggMacrocorsiPropSpese(const Contesto& ctx) {
    const Descrizione d{
        u"MacrocorsiPropSpese.tx1"_s, u"MacrocorsiPropSpese"_s, u"Aggiornamento Base Dati"_s,
        u"ATTENZIONE: il file MacrocorsiPropSpese.TX1 contenente i modelli di spesa dei progetti "
        u"approvati risulta vuoto. Impossibile continuare l'operazione di aggiornamento."_s};
    // Three-column key IdAttivita, CodCentro, CodSpesa, filled first; a new triple is inserted, a
    // known one rewritten in full.
    return carica(ctx, d, 3, true, [](const Campi& c, Valorizza& v) {
        v.testo(u"IdAttivita"_s, campo(c, 1));
        v.testo(u"CodCentro"_s, campo(c, 2));
        v.testo(u"CodSpesa"_s, campo(c, 3));
        v.testo(u"IdCorsoPrincipale"_s, campo(c, 4));
        // A null field stores 0 here rather than leaving the column out.
        const auto zeroSeNull = [&](const QString& col, int k) {
            if (eNull(campo(c, k)))
                v.valore(col, 0);
            else
                v.testo(col, campo(c, k));
        };
        zeroSeNull(u"UCS"_s, 5);
        zeroSeNull(u"Dest"_s, 6);
        zeroSeNull(u"Ore"_s, 8);
        zeroSeNull(u"Sett"_s, 9);
        v.valore(u"NumDoma"_s, 0);
        v.valore(u"PFA"_s, 0);
        v.valore(u"SedeInteressata"_s, 0);
        v.valore(u"Corso"_s, u"0"_s);
    });
}

bool AggPartnerIntermediari(const Contesto& ctx) {
    const Descrizione d{
        u"PartnerIntermediari.tx1"_s, u"MacrocorsiPartnerEstero"_s, u"Aggiornamento Base Dati"_s,
        u"ATTENZIONE: il file PartnerIntermediari.TX1 contenente i partner esteri dei progetti "
        u"approvati risulta vuoto. Impossibile continuare l'operazione di aggiornamento."_s};
    return carica(ctx, d, 2, true, [&](const Campi& c, Valorizza& v) {
        // Both country lookups read field 3 and run on every line before any value is added, so
        // they do not disturb the key order.
        const QString denom = EstraiDenomStato(*ctx.conn, *ctx.ui, campo(c, 3));
        const QString sigla = EstraiSiglaStato(*ctx.conn, *ctx.ui, *ctx.stato, campo(c, 3));
        v.testo(u"IdAttivita"_s, campo(c, 1));
        v.testo(u"Denominazione"_s, campo(c, 2));
        v.testo(u"CodStato2"_s, campo(c, 3));
        v.testo(u"CodStato"_s, sigla);
        v.testo(u"Citta"_s, campo(c, 4));
        v.testo(u"Indirizzo"_s, campo(c, 5));
        v.testo(u"Telefono"_s, campo(c, 6));
        v.testo(u"Fax"_s, campo(c, 7));
        v.testo(u"Email"_s, campo(c, 8));
        v.testo(u"PersonaRif"_s, campo(c, 9));
        v.testo(u"DenomStato"_s, denom);
        v.testo(u"TipoPartner"_s, campo(c, 10).isEmpty() ? u"I"_s : campo(c, 10));
    });
}

} // namespace import
