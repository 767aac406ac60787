/*
 * Loads the registry files of operators, components, occasional seats and seat usage into their
 * tables. For an installation it inserts every line; for an update it merges each line into the
 * stored rows. Caricamento ties one file to one table in a transaction: leggi fills a reused Riga
 * per line and hands it to a store step, fallisci shows the failure it kept, conferma commits.
 * Operators and components also copy lines into their PromotoriSostenitori tables. Each exported
 * Agg/Installa pair calls one loader with the installation flag false or true.
 */
#include "import/Anagrafe.h"

#include "core/Cancelletto.h"
#include "core/VbConv.h"
#include "data/SedeLegale.h"
#include "import/Avanzamento.h"
#include "import/Righe.h"
#include "import/Scrittura.h"
#include "import/Valori.h"
#include "platform/ui/Ui.h"

#include <QFileInfo>
#include <functional>
#include <string>

namespace import {

using namespace Qt::StringLiterals;

namespace {

// A row of the registry: texts are stored as given, a missing one as empty.
class Riga final : public ValoriRiga {
public:
    using ValoriRiga::ValoriRiga;
    // A conversion failure stays in the row rather than being returned; leggi reads it from
    // errore() once the fill step ends.
    bool testo(const QString& col, const QString& v) { return valore(col, v.isNull() ? u""_s : v); }
    // A number read from the field's text.
    bool numero(const QString& col, const QString& campo) { return converti(col, campo); }
};

// A column name written in the code, without a copy: the same name on every line is the same text,
// which the statements' look-up finds at once.
QString nomeColonna(const char16_t* c) {
    // The QString points into the array without copying it, so c must be a literal or other text
    // that outlives the result.
    return QString::fromRawData(reinterpret_cast<const QChar*>(c),
                                qsizetype(std::char_traits<char16_t>::length(c)));
}

// The values of the named columns out of a row.
Valori scegli(const Riga& r, std::initializer_list<const char16_t*> colonne) {
    // Values come out in the order of colonne, each read from the row by di.
    Valori out;
    out.reserve(qsizetype(colonne.size()));
    for (const char16_t* c : colonne) {
        const QString n = nomeColonna(c);
        out.append({n, r.di(n)});
    }
    return out;
}

void mostraErrore(const Contesto& ctx, const Errore& e, const QString& durante, const QString& titolo) {
    ctx.ui->msgBox(testoErrore(e) + u"\n\r"_s + durante, ui::Buttons::Ok, ui::Icon::Critical, titolo);
}

void mostraAvvio(const Contesto& ctx, const QString& file, const QString& tabella) {
    // Without a progress window nothing is shown; otherwise the count restarts at 0 for each file.
    if (!ctx.avanzamento)
        return;
    ctx.avanzamento->mostraFile(file);
    ctx.avanzamento->mostraTabella(tabella);
    ctx.avanzamento->mostraNumeroRecord(0);
}

// A column of a stored row that takes the value the line adds, when scrivi holds.
ValoreEsistente comeAggiunta(const char16_t* colonna, bool scrivi = true) {
    // The third member stays empty here; esistenteComponente gives Tel and Fax a value of their
    // own in it.
    return {nomeColonna(colonna), scrivi, std::nullopt};
}

// One registry file written into its table inside a savepoint of its own; the installation shows
// the file, the table and the running count on the start-up window. A failure is shown with
// what was being loaded (durante) under the title given.
class Caricamento final {
public:
    // The transaction and table are built here, after the other members, from the same connection;
    // a transaction that failed to start is reported only when leggi runs.
    Caricamento(const Contesto& ctx, const QString& file, const QString& tabella, bool installa,
                const QString& durante, const QString& titoloErrore)
        : m_ctx(ctx)
        , m_file(file)
        , m_nomeTabella(tabella)
        , m_installa(installa)
        , m_durante(durante)
        , m_titoloErrore(titoloErrore)
        , m_transazione(*ctx.conn)
        , m_tabella(*ctx.conn, tabella) {}

    TabellaSql& tabella() { return m_tabella; }
    // Lines read by perOgniRiga; callers test it for 0 to find an empty file.
    qint64 righe() const { return m_righe; }

    // Every line fills a row (riempi), then scrivi stores it. False at the first failure, not
    // shown yet: fallisci() shows it.
    bool leggi(const std::function<void(Riga&, const Campi&)>& riempi,
               const std::function<bool(const Riga&, const Campi&, Errore&)>& scrivi) {
        // The file, the table and the running count are shown only for an installation.
        if (m_installa)
            mostraAvvio(m_ctx, m_file, m_nomeTabella);
        Contatore contatore(m_installa ? m_ctx.avanzamento : nullptr);
        // A transaction that did not start, or a missing table (error 3265), fails before any line
        // is read.
        if (!m_transazione.isActive()) {
            m_errore = erroreDi(m_transazione.status());
            return false;
        }
        if (!m_tabella.valida()) {
            m_errore = {3265, u"La tabella %1 non esiste nella base dati"_s.arg(m_nomeTabella)};
            return false;
        }
        Riga r(m_tabella); // one row reused for every line, so that its values keep their room
        return perOgniRiga(
            m_file, m_righe, m_errore,
            [&](const Campi& c, Errore& e) {
                // Each line starts from azzera; an error the row kept while filling stops the walk
                // before the store step.
                r.azzera();
                riempi(r, c);
                if (r.errore()) {
                    e = *r.errore();
                    return false;
                }
                return scrivi(r, c, e);
            },
            &contatore);
    }

    // Shows the kept error with m_durante under m_titoloErrore; always false, so callers return it
    // directly.
    bool fallisci() const {
        mostraErrore(m_ctx, m_errore, m_durante, m_titoloErrore);
        return false;
    }
    bool fallisci(const Errore& e) {
        m_errore = e;
        return fallisci();
    }

    // Keeps what was written; a failure is shown.
    bool conferma() {
        // A failed commit is kept and shown like any other failure.
        const db::Status st = m_transazione.commit();
        if (st.ok())
            return true;
        m_errore = erroreDi(st);
        return fallisci();
    }

private:
    const Contesto& m_ctx;
    const QString m_file;
    const QString m_nomeTabella;
    const bool m_installa;
    const QString m_durante;
    const QString m_titoloErrore;
    db::Transaction m_transazione;
    TabellaSql m_tabella;
    qint64 m_righe = 0;
    Errore m_errore;
};

// The operators' and components' files cannot be empty: an installation cannot go on without
// them, and an update would find nothing to do.
bool fileVuoto(const Contesto& ctx, bool installa, const QString& installazione,
               const QString& aggiornamento) {
    // Always false. The installation box adds that the program cannot be used and takes the
    // installation title; the update box shows its own text under the update title.
    if (installa)
        ctx.ui->msgBox(installazione + u"\n\r"_s + u"Impossibile utilizzare il programma."_s, ui::Buttons::Ok,
                       ui::Icon::Critical, TitoloInstallazione);
    else
        ctx.ui->msgBox(aggiornamento, ui::Buttons::Ok, ui::Icon::Critical, TitoloAggiornamento);
    return false;
}

// ---- Operators

const QStringList colonneLegali = {u"LegNome"_s,   u"LegComNasc"_s, u"LegProvNasc"_s,
                                   u"LegGGNasc"_s, u"LegMMNasc"_s,  u"LegAAAANasc"_s,
                                   u"ProvCCIAA"_s, u"CodCCIAA"_s,   u"AnnoCCIAA"_s};

// Nine values in the order of colonneLegali; field 9 gives three of them, its first two, next two
// and next four characters.
QStringList valoriLegali(const Campi& c) {
    const QString& nascita = campo(c, 9);
    return {taglia(campo(c, 6), 35),       taglia(campo(c, 7), 30),       taglia(campo(c, 8), 2),
            senzaSpazi(nascita.mid(0, 2)), senzaSpazi(nascita.mid(2, 2)), senzaSpazi(nascita.mid(4, 4)),
            taglia(campo(c, 10), 2),       taglia(campo(c, 11), 7),       taglia(campo(c, 12), 4)};
}

// The row an operator's line gives to a new row.
void rigaOperatore(Riga& r, const Campi& c, bool installa) {
    r.testo(u"GrupOpe"_s, taglia(campo(c, 1), 1));
    r.numero(u"Operatore"_s, campo(c, 2));
    r.testo(u"Denominazione"_s, taglia(campo(c, 3), 100));
    r.testo(u"TipoOper"_s, taglia(campo(c, 4), 2));
    r.testo(u"CodFisc"_s, taglia(campo(c, 5), 16));
    const QStringList legali = valoriLegali(c);
    for (int i = 0; i < colonneLegali.size(); ++i)
        r.testo(colonneLegali[i], legali[i]);
    // An empty field 13 gives a null AttEcono instead of a conversion of empty text.
    if (campo(c, 13).isEmpty())
        r.valore(u"AttEcono"_s, db::Value());
    else
        r.numero(u"AttEcono"_s, campo(c, 13));
    // PIVA is kept as the field's text, uncut.
    r.testo(u"PIVA"_s, campo(c, 14));
    // Only an installation sets Corrispondenza to 0 and blanks the seven bank columns; an update
    // leaves them out of the row.
    if (installa) {
        r.valore(u"Corrispondenza"_s, 0);
        for (const char16_t* banca : {u"ContABI", u"ContDesBanca", u"ContCAB", u"ContAge", u"ContIndirAge",
                                      u"ContNumCC", u"ContIntCC"})
            r.testo(nomeColonna(banca), u""_s);
    }
}

bool copiaOperatore(TabellaSql& party, const Riga& r, Errore& e) {
    // Only the five identity columns go to the party table, keyed by group and operator.
    const Valori cinque = scegli(r, {u"GrupOpe", u"Operatore", u"Denominazione", u"TipoOper", u"CodFisc"});
    static const QStringList chiave{u"GrupOpe"_s, u"Operatore"_s};
    return party.scrivi(chiave, cinque, e);
}

bool caricaOperatori(const Contesto& ctx, const QString& file, const QString& tabella, bool installa) {
    Caricamento car(ctx, file, tabella, installa,
                    u"durante il caricamento dei dati anagrafici dell' OPERATORE/I"_s,
                    installa ? TitoloInstallazione : u"Aggiornamento Base Dati - AggCorsiOper"_s);
    TabellaSql& oper = car.tabella();
    TabellaSql party(*ctx.conn, u"PromotoriSostenitori_Oper"_s);
    // An installation only adds rows: their party copies are made at the end, in one statement.
    db::Status st;
    // Example: with rows up to rowid 40 before the load, the closing copy takes every row above
    // 40, the rows inserted after it. An update reads nothing and keeps 0.
    const qint64 ultimaPrima =
        installa ? ctx.conn->scalar(u"SELECT IFNULL(MAX(rowid), 0) FROM "_s + db::quoteName(tabella), {}, &st)
                       .toInt()
                 : 0;
    if (!st.ok())
        return car.fallisci(erroreDi(st));
    ValoriEsistente esistente; // reused for every line, so that it keeps its room
    const bool ok = car.leggi(
        [&](Riga& r, const Campi& c) { rigaOperatore(r, c, installa); },
        [&](const Riga& r, const Campi& c, Errore& e) {
            // An installation inserts the whole row and makes no party copy per line.
            if (installa)
                return oper.inserisci(r.valori(), e);
            // A stored operator keeps what an empty field would blank.
            esistente.clear();
            // Identity columns are always written; each legal column only where the line's value
            // has text; AttEcono and PIVA only where their fields do.
            for (const char16_t* col : {u"GrupOpe", u"Operatore", u"Denominazione", u"TipoOper", u"CodFisc"})
                esistente.append(comeAggiunta(col));
            for (const QString& col : colonneLegali)
                esistente.append({col, !r.di(col).toString().isEmpty(), std::nullopt});
            esistente.append(comeAggiunta(u"AttEcono", !campo(c, 13).isEmpty()));
            esistente.append(comeAggiunta(u"PIVA", !campo(c, 14).isEmpty()));
            static const QStringList chiave{u"GrupOpe"_s, u"Operatore"_s};
            // A failed merge stops the line before its party copy.
            if (!oper.aggiungiOAggiorna(chiave, r.valori(), esistente, e))
                return false;
            return copiaOperatore(party, r, e);
        });
    if (!ok)
        return car.fallisci();
    // An empty file shows its message and returns before the party copy and the commit.
    if (car.righe() == 0)
        return fileVuoto(
            ctx, installa, u"ATTENZIONE: non è presente alcun OPERATORE da caricare nella base dati."_s,
            u"ATTENZIONE: il file Oper.TX1 contenente le anagrafiche degli Operatori da aggiornare "
            u"risulta vuoto. Impossibile continuare l'operazione di aggiornamento."_s);
    if (installa) {
        const QString cinque = u"GrupOpe, Operatore, Denominazione, TipoOper, CodFisc"_s;
        // One statement copies the new rows' five columns in rowid order; a pair already in the
        // party table has its other columns replaced.
        st = ctx.conn->execute(
            u"INSERT INTO PromotoriSostenitori_Oper (%1) SELECT %1 FROM %2 WHERE rowid > ? ORDER BY rowid "
            u"ON CONFLICT (GrupOpe, Operatore) DO UPDATE SET GrupOpe = excluded.GrupOpe, "
            u"Denominazione = excluded.Denominazione, TipoOper = excluded.TipoOper, CodFisc = excluded.CodFisc"_s
                .arg(cinque, db::quoteName(tabella)),
            {ultimaPrima});
        if (!st.ok())
            return car.fallisci(erroreDi(st));
    }
    return car.conferma();
}

// ---- Components

void rigaComponente(Riga& r, const Campi& c) {
    // Unlike the operator row, the group is the first character with spaces removed, and
    // Cod_Quartiere and ID_ATECO_2002 go through core::Val rather than the column conversion.
    r.testo(u"GrupOpe"_s, senzaSpazi(campo(c, 1).left(1)));
    r.numero(u"Operatore"_s, campo(c, 2));
    r.numero(u"Componente"_s, campo(c, 3));
    r.testo(u"TipoCompo"_s, taglia(campo(c, 4), 2));
    r.testo(u"Denominazione"_s, taglia(campo(c, 5), 100));
    r.testo(u"CodComune"_s, taglia(campo(c, 6), 6));
    r.testo(u"Cap"_s, taglia(campo(c, 7), 5));
    r.testo(u"Indirizzo"_s, taglia(campo(c, 8), 50));
    r.testo(u"Pref"_s, taglia(campo(c, 9), 4));
    r.testo(u"Tel"_s, taglia(EstraiNumeroTelefono(campo(c, 10)), 10));
    r.testo(u"PrefFax"_s, taglia(campo(c, 11), 10));
    r.testo(u"Fax"_s, taglia(EstraiNumeroTelefono(campo(c, 12)), 10));
    r.valore(u"Cod_Quartiere"_s, core::Val(campo(c, 13)));
    r.testo(u"StatoEstero"_s, taglia(campo(c, 14), 30));
    r.testo(u"CittaEstero"_s, taglia(campo(c, 15), 30));
    r.valore(u"ID_ATECO_2002"_s, core::Val(senzaSpazi(campo(c, 16))));
    // Email and Riferimento start empty in every new row.
    r.testo(u"Email"_s, u""_s);
    r.testo(u"Riferimento"_s, u""_s);
}

// What a line changes in a stored component: the identity always, the rest where the file has a value.
bool esistenteComponente(TabellaSql& t, const Riga& r, const Campi& c, ValoriEsistente& out, Errore& e) {
    out.clear();
    for (const char16_t* col :
         {u"GrupOpe", u"Operatore", u"Componente", u"TipoCompo", u"Denominazione", u"CodComune"})
        out.append(comeAggiunta(col));
    const auto seNonVuoto = [&](const char16_t* col) {
        out.append(comeAggiunta(col, !r.di(nomeColonna(col)).toString().isEmpty()));
    };
    // Cap and Pref are written only when the line's cut value has text; Indirizzo always, even
    // when empty.
    seNonVuoto(u"Cap");
    out.append(comeAggiunta(u"Indirizzo"));
    seNonVuoto(u"Pref");
    // The number part whole, not cut as for a new row.
    const auto numeroIntero = [&](const char16_t* colonna, int k) {
        const QString col = nomeColonna(colonna);
        // Writing is decided on the raw field cut to 10, but the value written is the whole
        // extracted number, checked against the column by controlla. An extracted number longer
        // than 10 characters is written uncut here, though a new row would cut it.
        if (taglia(campo(c, k), 10).isEmpty()) {
            out.append({col, false, db::Value()});
            return true;
        }
        db::Value v = EstraiNumeroTelefono(campo(c, k));
        if (auto err = t.controlla(col, v)) {
            e = *err;
            return false;
        }
        out.append({col, true, std::move(v)});
        return true;
    };
    if (!numeroIntero(u"Tel", 10))
        return false;
    seNonVuoto(u"PrefFax");
    if (!numeroIntero(u"Fax", 12))
        return false;
    // Cod_Quartiere is written when field 13 has more than spaces; ID_ATECO_2002 always.
    out.append(comeAggiunta(u"Cod_Quartiere", !senzaSpazi(campo(c, 13)).isEmpty()));
    seNonVuoto(u"StatoEstero");
    seNonVuoto(u"CittaEstero");
    out.append(comeAggiunta(u"ID_ATECO_2002"));
    return true;
}

// Same shape as caricaOperatori, but every component, installed or merged, is copied to the party
// table line by line.
bool caricaComponenti(const Contesto& ctx, const QString& file, const QString& tabella, bool installa) {
    Caricamento car(ctx, file, tabella, installa,
                    installa ? u"durante il caricamento dei dati anagrafici dei COMPONENTI"_s
                             : u"durante il caricamento dei dati anagrafici del COMPONENTE/I"_s,
                    installa ? TitoloInstallazione : u"Aggiornamento Base Dati - AggCorsiCompo"_s);
    TabellaSql& compo = car.tabella();
    TabellaSql party(*ctx.conn, u"PromotoriSostenitori_Compo"_s);
    ValoriEsistente esistente; // reused for every line, so that it keeps its room
    const bool ok =
        car.leggi([](Riga& r, const Campi& c) { rigaComponente(r, c); },
                  [&](const Riga& r, const Campi& c, Errore& e) {
                      // A failed insert or merge stops the line before the party copy.
                      if (installa) {
                          if (!compo.inserisci(r.valori(), e))
                              return false;
                      } else {
                          static const QStringList chiave{u"GrupOpe"_s, u"Operatore"_s, u"Componente"_s};
                          if (!esistenteComponente(compo, r, c, esistente, e) ||
                              !compo.aggiungiOAggiorna(chiave, r.valori(), esistente, e))
                              return false;
                      }
                      // The party copy takes the line in full, whatever it held.
                      const Valori copia = scegli(
                          r, {u"GrupOpe", u"Operatore", u"Componente", u"TipoCompo", u"Denominazione",
                              u"CodComune", u"Cap", u"Indirizzo", u"Pref", u"Tel", u"PrefFax", u"Fax",
                              u"StatoEstero", u"CittaEstero", u"Email", u"Riferimento", u"ID_ATECO_2002"});
                      // Same three-column key as the merge above.
                      static const QStringList chiave{u"GrupOpe"_s, u"Operatore"_s, u"Componente"_s};
                      return party.scrivi(chiave, copia, e);
                  });
    if (!ok)
        return car.fallisci();
    // As for operators, an empty file returns before the commit.
    if (car.righe() == 0)
        return fileVuoto(
            ctx, installa, u"ATTENZIONE: non è presente alcun COMPONENTE da caricare nella base dati."_s,
            u"ATTENZIONE: il file Compo.TX1 contenente le anagrafiche dei Componenti da aggiornare "
            u"risulta vuoto. Impossibile continuare l'operazione di aggiornamento."_s);
    return car.conferma();
}

// ---- Occasional seats

const QString DuranteSedi = u"durante il caricamento dei dati anagrafici delle SEDI OCCASIONALI"_s;
const QString DuranteUtilizzo = u"durante il caricamento dei dati di utilizzo delle SEDI OCCASIONALI"_s;

QString fileUtilizzo(const QString& fileSedi) {
    // The usage file is always sediutil.tx1 in the seats file's folder.
    return percorsoFile(QFileInfo(fileSedi).absolutePath(), u"sediutil.tx1"_s);
}

bool haRighe(const QString& percorso) {
    // A missing file counts as having no lines.
    return QFileInfo::exists(percorso) && core::FileConRighe(percorso);
}

void rigaSede(Riga& r, const Campi& c, bool installa) {
    r.numero(u"SedeOcc"_s, campo(c, 1));
    r.testo(u"Denominazione"_s, taglia(campo(c, 2), 100));
    r.testo(u"Indirizzo"_s, taglia(campo(c, 3), 50));
    r.testo(u"CodComune"_s, taglia(campo(c, 4), 6));
    r.testo(u"Cap"_s, taglia(campo(c, 5), 5));
    r.testo(u"Pref"_s, taglia(campo(c, 6), 4));
    r.testo(u"Tel"_s, taglia(EstraiNumeroTelefono(campo(c, 7)), 10));
    // PrefFax is cut to 4 here, not to 10 as for components.
    r.testo(u"PrefFax"_s, taglia(campo(c, 8), 4));
    r.testo(u"Fax"_s, taglia(EstraiNumeroTelefono(campo(c, 9)), 10));
    // An installation stores Cod_Quartiere; an update instead tags the row with TipoCompo "UO".
    if (installa)
        r.valore(u"Cod_Quartiere"_s, core::Val(campo(c, 10)));
    else
        r.testo(u"TipoCompo"_s, u"UO"_s);
}

bool caricaSedi(const Contesto& ctx, const QString& file, const QString& tabella, bool installa) {
    const QString titoloErrore =
        installa ? TitoloInstallazione : u"Aggiornamento Base Dati - AggCorsiSediOcc"_s;
    // A missing seats file is not an error: nothing is loaded and the usage file is not checked.
    if (!QFileInfo::exists(file))
        return true;
    const QString utilizzo = fileUtilizzo(file);
    const QString finale = installa ? u"Impossibile continuare l'installazione."_s
                                    : u"Impossibile continuare l'operazione di aggiornamento."_s;
    const auto incongruenza = [&](const QString& testo) {
        ctx.ui->msgBox(testo + u"\n\r"_s + finale, ui::Buttons::Ok, ui::Icon::Critical,
                       installa ? TitoloInstallazione : TitoloAggiornamento);
        return false;
    };
    // For an update both files are checked before loading. One with lines and the other without is
    // an inconsistency; both empty end in success before any transaction is built.
    if (!installa) {
        const bool sedi = haRighe(file);
        const bool usi = haRighe(utilizzo);
        if (sedi && !usi)
            return incongruenza(
                u"ATTENZIONE: il file con i dati di utilizzo delle sedi occasionali da parte degli operatori "
                u"è vuoto, "
                u"mentre non lo è il file con i dati anagrafici delle sedi stesse. Vi è quindi una incongruenza nei dati."_s);
        if (!sedi && usi)
            return incongruenza(
                u"ATTENZIONE: il file con i dati anagrafici delle sedi occasionali è vuoto, mentre non lo è "
                u"quello con "
                u"i dati di utilizzo delle sedi stesse. Vi è quindi una incongruenza nei dati."_s);
        if (!sedi)
            return true;
    }

    Caricamento car(ctx, file, tabella, installa, DuranteSedi, titoloErrore);
    TabellaSql& sedi = car.tabella();
    const bool ok =
        car.leggi([&](Riga& r, const Campi& c) { rigaSede(r, c, installa); },
                  [&](const Riga& r, const Campi&, Errore& e) {
                      if (installa)
                          return sedi.inserisci(r.valori(), e);
                      bool trovato = false;
                      // Looks the seat up by SedeOcc alone; trovato false stops the line with
                      // trova's error, and no match inserts the whole row.
                      const std::optional<qint64> id = sedi.trova(scegli(r, {u"SedeOcc"}), e, &trovato);
                      if (!trovato)
                          return false;
                      if (!id)
                          return sedi.inserisci(r.valori(), e);
                      // A stored seat always takes the line's SedeOcc and Denominazione;
                      // Indirizzo, CodComune and Cap only when the line has them.
                      Valori esistente = scegli(r, {u"SedeOcc", u"Denominazione"});
                      for (const QString& col : {u"Indirizzo"_s, u"CodComune"_s, u"Cap"_s})
                          if (!r.di(col).toString().isEmpty())
                              esistente.append({col, r.di(col)});
                      // A stored telephone or fax part is never overwritten.
                      const QStringList telefoni = {u"Pref"_s, u"Tel"_s, u"PrefFax"_s, u"Fax"_s};
                      // Reads the four stored telephone parts of the matched row, in the order of
                      // telefoni.
                      const std::optional<QList<db::Value>> attuali = sedi.leggi(*id, telefoni, e);
                      if (!attuali)
                          return false;
                      // Example: stored Tel "123" with line Tel "456" keeps "123"; a stored empty
                      // Pref takes the line's Pref.
                      for (int i = 0; i < telefoni.size(); ++i)
                          if (attuali->value(i).toString().isEmpty())
                              esistente.append({telefoni[i], r.di(telefoni[i])});
                      return sedi.aggiorna(*id, esistente, e);
                  });
    if (!ok)
        return car.fallisci();
    // An installation checks consistency after loading, from the count of lines read, and returns
    // before the commit when it fails.
    if (installa) {
        const bool usi = haRighe(utilizzo);
        if (car.righe() > 0 && !usi)
            return incongruenza(
                u"ATTENZIONE: il file con i dati di utilizzo delle sedi occasionali è vuoto. La base dati è incompleta."_s);
        if (car.righe() == 0 && usi)
            return incongruenza(
                u"ATTENZIONE: il file con i dati anagrafici delle sedi occasionali è vuoto, ma non lo è "
                u"quello con i dati di utilizzo delle sedi stesse. La base dati è incompleta."_s);
    }
    return car.conferma();
}

bool caricaUtilizzo(const Contesto& ctx, const QString& file, const QString& tabella, bool installa) {
    const QString titoloErrore =
        installa ? TitoloInstallazione : u"Aggiornamento Base Dati - AggCorsiSediOccUtil"_s;
    // A missing usage file loads nothing and succeeds.
    if (!QFileInfo::exists(file))
        return true;
    Caricamento car(ctx, file, tabella, installa, DuranteUtilizzo, titoloErrore);
    TabellaSql& usi = car.tabella();
    const bool ok = car.leggi(
        [](Riga& r, const Campi& c) {
            r.testo(u"GrupOpe"_s, senzaSpazi(campo(c, 1).left(1)));
            r.numero(u"Operatore"_s, campo(c, 2));
            r.numero(u"SedeOcc"_s, campo(c, 3));
            r.testo(u"Email"_s, u""_s);
            r.testo(u"Riferimento"_s, u""_s);
        },
        [&](const Riga& r, const Campi&, Errore& e) {
            if (installa)
                return usi.inserisci(r.valori(), e);
            static const QStringList chiave{u"GrupOpe"_s, u"Operatore"_s, u"SedeOcc"_s};
            // Built once on first use; for a stored row only the three key columns are listed,
            // while a new row takes the whole line, empty Email and Riferimento included.
            static const ValoriEsistente esistente{comeAggiunta(u"GrupOpe"), comeAggiunta(u"Operatore"),
                                                   comeAggiunta(u"SedeOcc")};
            return usi.aggiungiOAggiorna(chiave, r.valori(), esistente, e);
        });
    if (!ok)
        return car.fallisci();
    return car.conferma();
}

} // namespace

bool AggCorsiOper(const Contesto& ctx, const QString& file, const QString& tabella) {
    return caricaOperatori(ctx, file, tabella, false);
}

bool InstallaCorsiOper(const Contesto& ctx, const QString& file, const QString& tabella) {
    return caricaOperatori(ctx, file, tabella, true);
}

bool AggCorsiCompo(const Contesto& ctx, const QString& file, const QString& tabella) {
    return caricaComponenti(ctx, file, tabella, false);
}

bool InstallaCorsiCompo(const Contesto& ctx, const QString& file, const QString& tabella) {
    return caricaComponenti(ctx, file, tabella, true);
}

bool AggCorsiSediOcc(const Contesto& ctx, const QString& file, const QString& tabella) {
    return caricaSedi(ctx, file, tabella, false);
}

bool InstallaCorsiSediOcc(const Contesto& ctx, const QString& file, const QString& tabella) {
    return caricaSedi(ctx, file, tabella, true);
}

bool AggCorsiSediOccUtil(const Contesto& ctx, const QString& file, const QString& tabella) {
    return caricaUtilizzo(ctx, file, tabella, false);
}

bool InstallaCorsiSediOccUtil(const Contesto& ctx, const QString& file, const QString& tabella) {
    return caricaUtilizzo(ctx, file, tabella, true);
}

bool AggiornaCorrispondenzaInstallazione(const Contesto& ctx) {
    db::Status errore;
    // Ok succeeds; ProgrammaDaTerminare fails with no message here; ErroreBaseDati falls through
    // to show the status AggiornaCorrispondenza filled in.
    switch (data::AggiornaCorrispondenza(*ctx.ui, *ctx.conn, u"Installazione"_s, &errore)) {
    case data::EsitoSedeLegale::Ok:
        return true;
    case data::EsitoSedeLegale::ProgrammaDaTerminare:
        return false;
    case data::EsitoSedeLegale::ErroreBaseDati:
        break;
    }
    mostraErrore(ctx, erroreDi(errore), u"durante l'impostazione della sede di corrispondenza"_s,
                 TitoloInstallazione);
    return false;
}

} // namespace import
