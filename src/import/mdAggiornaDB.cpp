/*
 * Runs the database update from the operator text files in the program folder. cmdAggInst asks the
 * user to confirm, opens the database exclusively and runs the dialogs through optional callbacks.
 * It then acts on the choice left in stato.EsitoDialogo and reopens the normal connection at the
 * end. AvviaAggiornamentoBaseDati checks the installation type and applies the reference tables
 * first. It then runs AggiornaBaseDati, archives the files and closes the update note.
 * AggiornaBaseDati checks the files, opens the note, makes a backup copy and runs every loader
 * inside one transaction.
 */
#include "import/mdAggiornaDB.h"

#include "core/AppState.h"
#include "core/Cancelletto.h"
#include "core/Processi.h"
#include "core/Services.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "data/SafetyCopy.h"
#include "exchange/ScaricoOperatori.h"
#include "import/Anagrafe.h"
#include "import/Macrocorsi.h"
#include "import/NotaAggiornamento.h"
#include "import/Scrittura.h"
#include "import/TabelleDecodifica.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace import {

using namespace Qt::StringLiterals;

namespace {

// A failure of the update itself, not of one of its files.
void erroreAggiornamento(const Contesto& ctx, const db::Status& st) {
    // Shows the status as an update error under the update title; the caller decides the outcome.
    ctx.ui->msgBox(testoErrore(erroreDi(st)) + u"\n\rdurante l'aggiornamento della base dati."_s,
                   ui::Buttons::Ok, ui::Icon::Critical, TitoloAggiornamento);
}

Contesto contesto(core::AppState& stato, core::Services& servizi) {
    Contesto c;
    c.conn = &servizi.de->CorsiDB();
    c.ui = servizi.ui;
    c.stato = &stato;
    return c;
}

} // namespace

// The update's files are the operator files listed by the exchange module. They are deleted when
// the exclusive connection cannot be opened.
const QStringList& FileAggiornamento() {
    return exchange::FileAnagrafeOperatori();
}

EsitoAggiornamento AggiornaBaseDati(core::AppState& stato, core::Services& servizi,
                                    const QString& percorsoLog) {
    const Contesto ctx = contesto(stato, servizi);
    ui::Ui& u = *servizi.ui;
    const QString incompleta =
        u"ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari."_s;
    if (!esiste(ctx, u"oper.tx1"_s) || !esiste(ctx, u"compo.tx1"_s)) {
        u.msgBox(incompleta, ui::Buttons::Ok, ui::Icon::Critical, TitoloAggiornamento);
        return EsitoAggiornamento::Fallito;
    }
    // sediocc.tx1 and sediutil.tx1 must both be present or both be absent: sediocc.tx1 alone
    // counts as an incomplete set.
    if (esiste(ctx, u"sediocc.tx1"_s) != esiste(ctx, u"sediutil.tx1"_s)) {
        u.msgBox(incompleta, ui::Buttons::Ok, ui::Icon::Critical, u"Installazione Base Dati"_s);
        return EsitoAggiornamento::Fallito;
    }

    // The note goes in before the copy, so that even an update stopped while the copy is made is
    // told at the next start.
    if (const db::Status st = ApriNotaAggiornamento(*ctx.conn, ctx.cartella()); !st.ok()) {
        erroreAggiornamento(ctx, st);
        return EsitoAggiornamento::Fallito;
    }
    const QString percorsoDB = stato.PercorsoDB;
    const QString bak = percorsoDB + u"_BAK"_s;
    const data::EsitoCopia copia = data::Crea_DB_Backup(stato, servizi, percorsoDB);
    // A backup that asks to end the program passes straight up, before any loader runs.
    if (copia.terminaProgramma)
        return EsitoAggiornamento::TerminaProgramma;
    if (!copia.ok) {
        u.msgBox(u"Copia di sicurezza della base dati non riuscita. Impossibile continuare l'operazione di "
                 u"aggiornamento."_s,
                 ui::Buttons::Ok, ui::Icon::Critical, TitoloAggiornamento);
        return EsitoAggiornamento::Fallito;
    }

    // Every loader writes inside one transaction, which stores the update whole or not at all,
    // even if the program is stopped half-way: the next start finds the note and says so.
    bool ok = false;
    {
        db::Transaction aggiornamento(*ctx.conn);
        if (!aggiornamento.isActive()) {
            erroreAggiornamento(ctx, aggiornamento.status());
        } else {
            const auto file = [&](const QString& nome) { return percorsoFile(ctx.cartella(), nome); };
            // && stops at the first loader that returns false, and the later ones do not run.
            // oper.tx1 is read twice: once for CorsiOper and once for the correspondences written
            // to the log.
            ok = AggCorsiOper(ctx, file(u"oper.tx1"_s), u"CorsiOper"_s) &&
                 AggCorsiCompo(ctx, file(u"compo.tx1"_s), u"CorsiCompo"_s) &&
                 AggCorsiOperCorrisp(ctx, file(u"oper.tx1"_s), u"CorsiOper"_s, percorsoLog) &&
                 AggCorsiSediOcc(ctx, file(u"sediocc.tx1"_s), u"CorsiSediOcc"_s) &&
                 AggCorsiSediOccUtil(ctx, file(u"sediutil.tx1"_s), u"CorsiSediOccUtil"_s) &&
                 AggDomandeOper(ctx, percorsoLog) && AggMacrocorsiProp(ctx) && AggMacrocorsiProtocollo(ctx) &&
                 AggProgettiDetermina(ctx) && AggMacrocorsiDestinatario(ctx) && AggMacrocorsiPropSpese(ctx);
            if (ok) {
                // The loaded mark is written inside the same transaction, so it is stored only
                // together with the data.
                db::Status st = NotaCaricato(*ctx.conn);
                if (st.ok())
                    st = aggiornamento.commit();
                if (!st.ok()) {
                    erroreAggiornamento(ctx, st);
                    ok = false;
                }
            }
        }
    } // a transaction not committed is rolled back here: the database is as before the update

    // The backup copy is deleted whatever the outcome. On failure, the rolled-back transaction has
    // already left the data as it was, and this run's log goes too.
    QFile::remove(bak);
    if (!ok) {
        u.msgBox(u"Ripristino della base dati riuscito"_s, ui::Buttons::Ok, ui::Icon::Information,
                 TitoloAggiornamento);
        QFile::remove(percorsoLog);
        return EsitoAggiornamento::Fallito;
    }

    // The log is offered once the update is stored: the question never holds the database.
    if (QFileInfo::exists(percorsoLog)) {
        bool letto = true;
        // A log with lines is offered for reading. A log read without error but with no lines is
        // deleted. A log that could not be read only produces a warning.
        if (core::FileConRighe(percorsoLog, &letto)) {
            if (u.msgBox(
                    u"E' stato creato un file di log con nome: "_s + QDir::toNativeSeparators(percorsoLog) +
                        u", contenente alcune note all'aggiornamento. E' possibile leggerlo usando il Blocco "
                        u"Note di Windows.\n\nVisualizzare subito il file di log?"_s,
                    ui::Buttons::YesNo, ui::Icon::None, TitoloAggiornamento) == ui::Answer::Yes)
                u.showLog(percorsoLog);
        } else if (letto) {
            QFile::remove(percorsoLog);
        } else {
            u.msgBox(
                u"L'aggiornamento è stato completato, ma non è stato possibile leggere il file di log "_s +
                    QDir::toNativeSeparators(percorsoLog) + u"."_s,
                ui::Buttons::Ok, ui::Icon::Exclamation, TitoloAggiornamento);
        }
    }
    return EsitoAggiornamento::Riuscito;
}

EsitoAggiornamento AvviaAggiornamentoBaseDati(core::AppState& stato, core::Services& servizi,
                                              const QString& titoloMain) {
    ui::Ui& u = *servizi.ui;
    // "CLIENT" is checked first, so a title holding both words is refused.
    if (titoloMain.contains(u"CLIENT"_s)) {
        u.msgBox(
            u"La funzione di Aggiornamento Base Dati è disponibile solo dalle installazioni di tipo SERVER."_s,
            ui::Buttons::Ok, ui::Icon::Critical, u"Funzione non disponibile"_s);
        return EsitoAggiornamento::Fallito;
    }
    if (!titoloMain.contains(u"SERVER"_s)) {
        u.msgBox(
            u"ATTENZIONE: impossibile rilevare tipo di installazione in uso (SERVER/CLIENT). \n\nContattare "
            u"il servizio di assistenza V.R.K. riportando questo messaggio."_s,
            ui::Buttons::Ok, ui::Icon::Critical, u"Anomalia"_s);
        return EsitoAggiornamento::Fallito;
    }
    const Contesto ctx = contesto(stato, servizi);
    // If the exclusive connection fails, every update file found is deleted before the update
    // fails.
    if (!data::ApriConnessioneEsclusiva(stato, servizi)) {
        for (const QString& nome : FileAggiornamento())
            if (const QString f = files::findCaseInsensitive(ctx.cartella(), nome); !f.isEmpty())
                files::removeFile(f);
        return EsitoAggiornamento::Fallito;
    }
    const QString percorsoLog = ctx.cartella() + u"AggiornaDB.LOG"_s;
    // The log starts empty, so it holds only this run's notes.
    QFile::remove(percorsoLog);
    ui::WaitCursor attesa(u);
    // A stop during the reference tables ends the program before any operator data is read.
    if (!AggiornaTabelleDecodifica(ctx))
        return EsitoAggiornamento::TerminaProgramma;
    if (!esiste(ctx, u"oper.tx1"_s)) {
        u.msgBox(u"Il file oper.tx1 con le anagrafiche degli operatori non è presente nella cartella del "
                 u"programma: nessun dato è stato caricato.\nRipetere l'aggiornamento."_s,
                 ui::Buttons::Ok, ui::Icon::Exclamation, TitoloAggiornamento);
        return EsitoAggiornamento::Fallito;
    }
    const EsitoAggiornamento esito = AggiornaBaseDati(stato, servizi, percorsoLog);
    if (esito == EsitoAggiornamento::TerminaProgramma)
        return esito;
    // The files are archived on success and on failure, with the outcome passed along.
    // TerminaProgramma skips both the archiving and the closing of the note.
    ArchiviaAggiornamento(ctx, ctx.cartella(), esito == EsitoAggiornamento::Riuscito);
    // The update's files are archived: it is over.
    if (const db::Status st = ChiudiNotaAggiornamento(*ctx.conn); !st.ok())
        erroreAggiornamento(ctx, st);
    return esito;
}

// Distinct operator entries, in group and operator order. The operator number is read as an
// integer, so a stored 7 gives "7". On a failed query the list is empty and errore, when given,
// gets the reason.
QStringList VociOperatoriInstallati(const Contesto& ctx, QString* errore) {
    Errore e;
    const auto r =
        righeDi(*ctx.conn, u"SELECT GrupOpe, Operatore FROM CorsiOper ORDER BY GrupOpe, Operatore"_s, {}, e);
    if (!r) {
        if (errore)
            *errore = e.descrizione;
        return {};
    }
    QStringList voci;
    for (const QList<db::Value>& riga : *r) {
        const QString v =
            exchange::VoceOperatore(riga.value(0).toString(), QString::number(riga.value(1).toInt()));
        // A duplicate entry is dropped; the first one keeps its place.
        if (!voci.contains(v))
            voci.append(v);
    }
    return voci;
}

bool cmdAggInst(core::AppState& stato, core::Services& servizi, const QString& titoloMain,
                const FinestreAggiornamento& finestre) {
    ui::Ui& u = *servizi.ui;
    // Declining either question does nothing and leaves the connection as it was.
    if (u.msgBox(
            u"Attivazione collegamento con Internet.\nProcedere solo dopo aver aperto la connessione \ncon "
            u"il vostro Provider"_s,
            ui::Buttons::OkCancel, ui::Icon::Information, u"Trasmissione dati"_s) != ui::Answer::Ok)
        return true;
    if (u.msgBox(
            u"ATTENZIONE: prima di procedere assicurarsi che nessuna installazione CLIENT sia connessa alla "
            u"base dati.\n\nContinuare ?"_s,
            ui::Buttons::YesNo, ui::Icon::Information, TitoloAggiornamento) != ui::Answer::Yes)
        return true;

    // Whatever way the update ends, the connection goes back to the installation's mode.
    const auto riconnetti = [&] {
        const db::Status st = data::ApriConnessione(stato, servizi);
        if (st.ok())
            return true;
        u.msgBox(u"Impossibile riaprire la base dati "_s + QDir::toNativeSeparators(stato.PercorsoDB) +
                     u":\n"_s + st.text + u"\n\nIl programma verrà chiuso: riavviarlo."_s,
                 ui::Buttons::Ok, ui::Icon::Critical, TitoloAggiornamento);
        servizi.de->CorsiDB().close();
        return false;
    };
    // When exclusive opening fails, the result is only whether the normal connection reopens.
    if (!data::ApriConnessioneEsclusiva(stato, servizi))
        return riconnetti();

    const auto attesa = [&](bool mostra, const QString& testo) {
        if (finestre.attesa)
            finestre.attesa(mostra, testo);
    };
    attesa(true, u"Attendere..."_s);
    // Cleared so that only frmFlagAgg's choice counts: "aziende" downloads companies,
    // "aggiornamento" runs the update, and anything else does nothing.
    stato.EsitoDialogo.clear();
    if (finestre.frmFlagAgg)
        finestre.frmFlagAgg();
    attesa(true, u"Aggiornamento base dati in corso.\nAttendere..."_s);

    bool prosegui = true;
    if (stato.EsitoDialogo == u"aziende") {
        if (finestre.ScaricoAziende)
            finestre.ScaricoAziende();
    } else if (stato.EsitoDialogo == u"aggiornamento") {
        QString errore;
        const QStringList voci = VociOperatoriInstallati(contesto(stato, servizi), &errore);
        if (!errore.isEmpty()) {
            u.msgBox(u"Errore \n"_s + errore, ui::Buttons::Ok, ui::Icon::Critical, u"Errore imprevisto"_s);
        } else {
            if (finestre.frmInstOper)
                finestre.frmInstOper(
                    voci, u"Impostare la lista in modo che contenga gli Operatori da aggiornare/inserire"_s);
            // frmInstOper can set "annulla", which skips the update.
            if (stato.EsitoDialogo != u"annulla") {
                const EsitoAggiornamento esito = AvviaAggiornamentoBaseDati(stato, servizi, titoloMain);
                if (esito == EsitoAggiornamento::TerminaProgramma)
                    prosegui = false;
                else if (esito == EsitoAggiornamento::Riuscito)
                    u.msgBox(u"Aggiornamento Base Dati effettuato."_s, ui::Buttons::Ok, ui::Icon::Information,
                             u"Aggiorna Base Dati"_s);
            }
        }
    }
    attesa(false, {});
    // An update that must end the program closes the connection without reopening it; false tells
    // the caller to stop.
    if (!prosegui) {
        servizi.de->CorsiDB().close();
        return false;
    }
    return riconnetti();
}

} // namespace import
