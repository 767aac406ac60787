/*
 * Installs or updates the reference tables from text files in the program folder when one flag
 * file asks for it. tabelleDecodifica gives the fixed list of tables and their key columns.
 * AggiornaTabelleDecodifica picks the starting mode from the flag and asks about empty files
 * before anything is written. It then opens one transaction and calls CaricaTabellaDecodifica for
 * each non-empty file. That call validates the table, reads the mode line and writes each record.
 * The mode is passed by reference, so a file's mode line also sets the mode for the files after
 * it. Once the set is committed, the flag is removed and the files are archived.
 */
#include "import/TabelleDecodifica.h"

#include "core/Cancelletto.h"
#include "core/Processi.h"
#include "import/Avanzamento.h"
#include "import/Scrittura.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <utility>

namespace import {

using namespace Qt::StringLiterals;

namespace {

// Title of the message boxes for a single table's load: the empty-file question, every failure and
// the archive warning.
const QString TitoloCarico = u"Installazione/Aggiornamento tabelle di decodifica"_s;

// Builds one list entry. The file name is the table name plus ".txt", so "Asse" reads "Asse.txt".
// The prefixes keep their order, because key i is matched against field i of each line. n is how
// many leading fields of a line are read.
TabellaDecodifica voce(const char16_t* tabella, std::initializer_list<const char16_t*> prefissi, int n) {
    TabellaDecodifica t;
    t.tabella = QString::fromUtf16(tabella);
    t.file = t.tabella + u".txt"_s;
    for (const char16_t* p : prefissi)
        t.prefissi << QString::fromUtf16(p);
    t.colonne = n;
    return t;
}

// An empty table file: true when the user chooses to go on with the other tables.
bool chiediSeContinuare(const Contesto& ctx, const QString& percorso) {
    return ctx.ui->msgBox(u"ATTENZIONE: il file "_s + percorso +
                              u" è vuoto. Continuare l'operazione di aggiornamento sulle altre tabelle "
                              u"(scegliendo No il programma uscirà a Windows) ?"_s,
                          ui::Buttons::YesNo, ui::Icon::None, TitoloCarico) == ui::Answer::Yes;
}

// One key column, taken from a prefix: its column name and whether the line's field is used as raw
// text (prefix ending in a quote) or converted to the column's type.
struct Chiave {
    QString colonna;
    bool testo = false;
};

} // namespace

// Built once, on the first call. The list order is the order in which AggiornaTabelleDecodifica
// looks for and loads the files.
const QList<TabellaDecodifica>& tabelleDecodifica() {
    static const QList<TabellaDecodifica> set = {
        voce(u"Periodi", {u"PROV='", u"Fase=", u"Sottofase="}, 4),
        voce(u"Asse", {u"CodAsse='"}, 2),
        voce(u"Prov_Asse", {u"Prov='", u"CodAsse='"}, 2),
        voce(u"AttEcono", {u"AttEcono="}, 2),
        voce(u"Azione", {u"CodAsse='", u"CodMisura='", u"CodAzione='"}, 4),
        voce(u"Prov_Azione", {u"Prov='", u"CodAsse='", u"CodMisura='", u"CodAzione='"}, 4),
        voce(u"AzioneDestin", {u"CodAsse='", u"CodMisura='", u"CodAzione='", u"CodDest="}, 4),
        voce(u"AzionePercorsi", {u"CodAsse='", u"CodMisura='", u"CodAzione='", u"CodPerc="}, 4),
        voce(u"AzioneScolari", {u"CodAsse='", u"CodMisura='", u"CodAzione='", u"CodScol="}, 4),
        voce(u"CentroCosto", {u"CodCentro="}, 2),
        voce(u"CentroCostoSpesa", {u"CodCentro=", u"CodSpesa="}, 3),
        voce(u"Certif", {u"CodCert="}, 2),
        voce(u"Comparto", {u"CodSetto=", u"CodComp="}, 3),
        voce(u"Componenti", {u"GrupOpe='", u"Operatore=", u"Componente="}, 7),
        voce(u"Comuni", {u"CodComune='"}, 6),
        voce(u"Comuni_Quartieri", {u"ComIstat='", u"Cod_Quartiere="}, 3),
        voce(u"Destin", {u"CodDest="}, 2),
        voce(u"Metadati", {u"ID="}, 3),
        voce(u"Legami", {u"PROV='", u"ID="}, 5),
        voce(u"Misura", {u"CodAsse='", u"CodMisura='"}, 3),
        voce(u"Prov_Misura", {u"Prov='", u"CodAsse='", u"CodMisura='"}, 3),
        voce(u"Operatori", {u"GrupOpe='", u"Operatore="}, 6),
        voce(u"Orari", {u"CodOra="}, 2),
        voce(u"OreParamVoucher", {u"PROV='", u"MinOre=", u"MaxOre="}, 4),
        voce(u"Percorsi", {u"CodPerc="}, 3),
        voce(u"Province", {u"Prov='"}, 4),
        voce(u"ProvinceLoghiIndir", {u"Prov='"}, 7),
        voce(u"Regioni", {u"Regione='"}, 2),
        voce(u"Scolari", {u"CodScol="}, 2),
        voce(u"Settore", {u"CodSetto="}, 2),
        voce(u"StatiEsteri", {u"CodStato='"}, 3),
        voce(u"TipoCompo", {u"TipoCompo='"}, 2),
        voce(u"TipoFormazione", {u"CodAzi="}, 2),
        voce(u"TipoFormazioneParamAC", {u"Prov='", u"CodAzi="}, 6),
        voce(u"TipoOper", {u"GrupOpe='", u"TipoOper='"}, 3),
    };
    return set;
}

EsitoTabella CaricaTabellaDecodifica(const Contesto& ctx, const QString& percorso,
                                     const TabellaDecodifica& voce, ModoTabelle& modo) {
    // A missing file writes nothing and reports success, so the caller goes on to the next table.
    if (!QFileInfo::exists(percorso))
        return EsitoTabella::Caricata;

    // Records written so far. fallisci shows record + 1, the record being handled: a failure after
    // two written records reports "record 3". Blank lines are not counted.
    qint64 record = 0;
    const auto rifiuta = [&](const QString& testo) {
        ctx.ui->msgBox(testo + u"\r\n"_s + u"Impossibile continuare."_s, ui::Buttons::Ok, ui::Icon::Critical,
                       TitoloCarico);
        return EsitoTabella::Termina;
    };
    auto fallisci = [&](const Errore& e) {
        ctx.ui->msgBox(testoErrore(e) + u"\r\n"_s + u"durante l'aggiornamento della tabella "_s +
                           voce.tabella + u", record "_s + QString::number(record + 1) + u"."_s + u"\n\r"_s +
                           u"Impossibile continuare."_s,
                       ui::Buttons::Ok, ui::Icon::Critical, TitoloCarico);
        return EsitoTabella::Termina;
    };

    // An empty file writes nothing. Yes gives Saltata and No gives Termina.
    if (core::FileVuoto(percorso))
        return chiediSeContinuare(ctx, percorso) ? EsitoTabella::Saltata : EsitoTabella::Termina;

    // From here on, every early return leaves this transaction uncommitted; only the commit near
    // the end stores the table's rows.
    db::Transaction transazione(*ctx.conn);
    if (!transazione.isActive())
        return fallisci(erroreDi(transazione.status()));
    TabellaSql tab(*ctx.conn, voce.tabella);
    if (!tab.valida())
        return fallisci(
            {db::errnum::UnknownField, u"La tabella %1 non esiste nella base dati"_s.arg(voce.tabella)});
    const std::vector<db::ColumnInfo>& colonne = tab.definizione()->columns;
    // Field k of a line fills column k of the table definition, so the table needs at least as
    // many columns as the entry reads.
    if (qsizetype(colonne.size()) < voce.colonne)
        return fallisci({db::errnum::UnknownField,
                         u"La tabella %1 ha meno di %2 colonne"_s.arg(voce.tabella).arg(voce.colonne)});

    QList<Chiave> chiavi;
    // "CodAsse='" gives column "CodAsse" as a text key, and "CodDest=" gives "CodDest" as a
    // numeric key. A prefix with no "=" keeps its whole text as the column name. Every key column
    // must exist before any line is read.
    for (const QString& p : voce.prefissi) {
        Chiave k;
        k.testo = p.endsWith(u'\'');
        k.colonna = p.left(p.indexOf(u'='));
        if (!tab.colonna(k.colonna))
            return fallisci(
                {db::errnum::UnknownField,
                 u"Impossibile trovare l'elemento %1 nella tabella %2"_s.arg(k.colonna, voce.tabella)});
        chiavi << k;
    }

    files::LineReader in(percorso);
    if (!in.isOpen())
        return fallisci({codici::FileNonTrovato, u"Impossibile leggere il file "_s + percorso});
    // The first line is never a record: a mode names the mode of this file and of the ones after
    // it, any other text leaves the mode as it was.
    QString riga;
    if (in.readLine(riga)) {
        if (riga == u"AGGIORNAMENTO"_s)
            modo = ModoTabelle::Aggiorna;
        else if (riga == u"INSTALLAZIONE"_s)
            modo = ModoTabelle::Installa;
    }
    if (in.hasError())
        return fallisci({57, u"Errore di I/O nella lettura del file "_s + percorso});

    Errore errore;
    // In Installa mode the table is emptied before the first record, so the file's rows replace
    // its contents. In Aggiorna mode existing rows are matched by key instead.
    if (modo == ModoTabelle::Installa && !tab.svuota(errore))
        return fallisci(errore);

    // Progress display is optional; when there is none, only the counter is created.
    if (ctx.avanzamento) {
        ctx.avanzamento->mostraFile(percorso);
        ctx.avanzamento->mostraTabella(voce.tabella);
        ctx.avanzamento->mostraNumeroRecord(0);
    }
    Contatore contatore(ctx.avanzamento);

    core::CampiRiga campi;
    Valori valori;
    Valori chiave;
    valori.reserve(voce.colonne);
    while (in.readLine(riga)) {
        // A line that is empty once senzaSpazi has been applied is skipped without counting as a
        // record.
        const QString pulita = senzaSpazi(riga);
        if (pulita.isEmpty())
            continue; // a blank line (typically the last one) is no record
        const core::EsitoSeparaCampi sep = core::SeparaCampi(pulita, campi);
        if (!sep.ok)
            return fallisci({sep.numeroErrore, sep.descrizione});

        valori.clear();
        // k indexes both the fields and the columns. Skipping LOGO still advances k, so the fields
        // stay aligned: if LOGO is column 3, field 3 of the line is ignored.
        for (int k = 0; k < voce.colonne; ++k) {
            const db::ColumnInfo& c = colonne[size_t(k)];
            if (c.name == u"LOGO"_s)
                continue; // the logo is the only column the file never fills
            const QString& campo = campi[std::size_t(k)];
            db::Value v;
            std::optional<Errore> e;
            // "NULL" in any letter case leaves v empty and lets controlla decide whether the
            // column accepts it. Any other field is cut to 500 characters by taglia and converted
            // to the column's type.
            if (campo.compare(u"NULL"_s, Qt::CaseInsensitive) == 0)
                e = tab.controlla(c.name, v);
            else
                e = tab.converti(c, taglia(campo, 500), v);
            if (e)
                return fallisci(*e);
            valori.append({c.name, std::move(v)});
        }

        std::optional<qint64> esistente;
        // The key is built from the first chiavi.size() fields, in prefix order. trova gives the
        // id of the matching row, or nothing; ok false means the search itself failed.
        if (modo == ModoTabelle::Aggiorna) {
            chiave.clear();
            for (int i = 0; i < chiavi.size(); ++i) {
                // The key is the field as the line holds it: a text key untrimmed, a numeric one as its
                // number.
                db::Value v;
                if (chiavi[i].testo) {
                    // A null text field becomes the empty string, so it matches a row whose key is
                    // empty text.
                    v = campi[std::size_t(i)].isNull() ? u""_s : campi[std::size_t(i)];
                } else if (auto e = tab.converti(chiavi[i].colonna, campi[std::size_t(i)], v)) {
                    return fallisci(*e);
                }
                chiave.append({chiavi[i].colonna, v});
            }
            bool ok = false;
            esistente = tab.trova(chiave, errore, &ok);
            if (!ok)
                return fallisci(errore);
        }
        // In Installa mode esistente stays empty, so every record is inserted. In Aggiorna mode a
        // found row is overwritten and a missing one is inserted.
        const bool scritto =
            esistente ? tab.aggiorna(*esistente, valori, errore) : tab.inserisci(valori, errore);
        if (!scritto)
            return fallisci(errore);
        ++record;
        contatore.aggiorna(record);
    }
    if (in.hasError())
        return fallisci({57, u"Errore di I/O nella lettura del file "_s + percorso});
    // Installing a table replaces its rows: a file without any would only empty it.
    if (modo == ModoTabelle::Installa && record == 0)
        return rifiuta(u"Il file "_s + percorso + u" non contiene alcun record da installare. La tabella "_s +
                       voce.tabella + u" non è stata modificata."_s);
    if (const db::Status st = transazione.commit(); !st.ok())
        return fallisci(erroreDi(st));
    // The final count goes out only after the commit, with the flag marking it as final.
    contatore.aggiorna(record, true);
    return EsitoTabella::Caricata;
}

bool AggiornaTabelleDecodifica(const Contesto& ctx) {
    const QString cartella = ctx.cartella();
    // Each look-up gives the empty string when the folder holds no such file.
    const QString installa = files::findCaseInsensitive(cartella, u"installa.tab"_s);
    const QString aggiorna = files::findCaseInsensitive(cartella, u"aggiorna.tab"_s);
    // With both flags present, the tables are left untouched. The result is still true, so the
    // program goes on loading.
    if (!installa.isEmpty() && !aggiorna.isEmpty()) {
        ctx.ui->msgBox(
            u"Rilevata presenza di entrambi i files INSTALLA.TAB e AGGIORNA.TAB. "_s + u"\r\n"_s +
                u"Ambiguità nell'operazione da eseguire sulle tabelle di decodifica. "_s + u"\r\n"_s +
                u"Impossibile continuare. Si procederà con il caricamento della procedura senza alcuna "
                u"modifica delle tabelle di decodifica."_s,
            ui::Buttons::Ok, ui::Icon::Exclamation, u"Installa/Aggiorna tabelle di decodifica"_s);
        return true;
    }
    if (installa.isEmpty() && aggiorna.isEmpty())
        return true;

    const QString flag = installa.isEmpty() ? aggiorna : installa;
    // The flag sets only the starting mode; a file's first line can change it for that file and
    // the ones after it.
    ModoTabelle modo = installa.isEmpty() ? ModoTabelle::Aggiorna : ModoTabelle::Installa;
    const auto flagNonCancellabile = [&] {
        ctx.ui->msgBox(u"Impossibile aggiornare le tabelle di decodifica (file flag non cancellabile)"_s,
                       ui::Buttons::Ok, ui::Icon::Critical, u"Dravello - Aggiornamento tabelle"_s);
    };
    // The flag goes only once its tables are in: check now that it can go at all.
    if (!QFileInfo(QFileInfo(flag).absolutePath()).isWritable()) {
        // True here too: the tables are not touched and the program carries on.
        flagNonCancellabile();
        return true;
    }

    if (ctx.avanzamento)
        ctx.avanzamento->mostraTitolo(modo == ModoTabelle::Installa ? u"INSTALLAZIONE TABELLE"_s
                                                                    : u"AGGIORNAMENTO TABELLE"_s,
                                      u"Attendere ...."_s);
    // The wait cursor stays for the rest of the function, up to the archiving.
    ui::WaitCursor attesa(*ctx.ui);

    // The files of the set, in order. An empty one is asked about before anything is written, so
    // that no question waits while the tables are being written.
    struct Voce {
        const TabellaDecodifica* tabella;
        QString percorso;
        bool vuota;
    };
    QList<Voce> voci;
    for (const TabellaDecodifica& t : tabelleDecodifica()) {
        const QString percorso = files::findCaseInsensitive(cartella, t.file);
        if (percorso.isEmpty())
            continue;
        const bool vuota = core::FileVuoto(percorso);
        // No on any empty file stops everything before any write, and false ends the program. Yes
        // keeps the file in the set so it is archived, but it is not loaded.
        if (vuota && !chiediSeContinuare(ctx, percorso))
            return false;
        voci.append({&t, percorso, vuota});
    }

    // The whole set is one transaction: a run that stops anywhere leaves every table, every file
    // and the flag as they were, and the next run applies the set from its start with the same
    // modes.
    {
        db::Transaction transazione(*ctx.conn);
        const auto fallita = [&](const db::Status& st) {
            ctx.ui->msgBox(testoErrore(erroreDi(st)) + u"\r\n"_s +
                               u"durante l'aggiornamento delle tabelle di decodifica."_s + u"\n\r"_s +
                               u"Impossibile continuare."_s,
                           ui::Buttons::Ok, ui::Icon::Critical, TitoloCarico);
            return false;
        };
        if (!transazione.isActive())
            return fallita(transazione.status());
        // modo is shared by the calls, so a mode line in one file carries over to the later files.
        // Termina returns at once with the outer transaction uncommitted.
        for (const Voce& v : voci)
            if (!v.vuota &&
                CaricaTabellaDecodifica(ctx, v.percorso, *v.tabella, modo) == EsitoTabella::Termina)
                return false;
        if (const db::Status st = transazione.commit(); !st.ok())
            return fallita(st);
    }

    // The set is in: the flag goes first, so that a run stopped while the files are archived never
    // applies them again.
    if (!files::removeFile(flag))
        ctx.ui->msgBox(
            u"Le tabelle di decodifica sono state aggiornate, ma non è stato possibile cancellare il "
            u"file "_s +
                flag +
                u". Cancellarlo manualmente: finché resta, questo messaggio si ripresenterà a ogni "
                u"avvio."_s,
            ui::Buttons::Ok, ui::Icon::Exclamation, u"Dravello - Aggiornamento tabelle"_s);
    // Each file of the set, empty ones included, moves into the archive folder under its list
    // name, e.g. "Asse.txt". A failed move only warns.
    for (const Voce& v : voci) {
        const QString destinazione = QDir(cartellaArchivio(cartella)).filePath(v.tabella->file);
        if (!core::SpostaFile(v.percorso, destinazione))
            ctx.ui->msgBox(u"Impossibile spostare il file "_s + v.percorso +
                               u" nella cartella di archivio "_s + QFileInfo(destinazione).absolutePath() +
                               u"."_s,
                           ui::Buttons::Ok, ui::Icon::Exclamation, TitoloCarico);
    }
    // True once the set is committed, even if the flag or a file could not be removed.
    return true;
}

} // namespace import
