/*
 * Drives a first installation from start to end. It checks CorsiOper for rows and runs the
 * operator selection. It then checks the downloaded text files and applies the reference tables.
 * Next it loads the registry and project files in one transaction. Last, it moves the registry
 * files into the archive folder. Files are archived only after the commit, so every failing return
 * leaves them in place for the next attempt.
 */
#include "import/Installazione.h"

#include "core/AppState.h"
#include "core/Cancelletto.h"
#include "core/Processi.h"
#include "import/Anagrafe.h"
#include "import/Avanzamento.h"
#include "import/Macrocorsi.h"
#include "import/Scrittura.h"
#include "import/TabelleDecodifica.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFileInfo>

namespace import {

using namespace Qt::StringLiterals;

namespace {

// Strips trailing slashes for the message text but keeps a lone "/": "/opt/prog/" gives
// "/opt/prog".
QString cartellaSenzaBarra(const Contesto& ctx) {
    QString c = ctx.cartella();
    while (c.size() > 1 && c.endsWith(u'/'))
        c.chop(1);
    return c;
}

} // namespace

bool PrimaInstallazione(const Contesto& ctx, core::AppState& stato,
                        const std::function<void()>& selezioneOperatori) {
    {
        Errore errore;
        TabellaSql oper(*ctx.conn, u"CorsiOper"_s);
        const qint64 n = oper.conta(errore);
        // A negative count means the query failed, not that the table is empty: the flags stay
        // untouched and the program ends.
        if (n < 0) {
            ctx.ui->msgBox(
                u"Errore "_s + QString::number(errore.numero) + u"\r\n"_s + errore.descrizione +
                    u"\r\n\r\nSi è verificato un errore imprevisto.\r\nRiavviare l'applicativo. Se il "
                    u"problema dovesse persistere, contattare l'assistenza tecnica."_s,
                ui::Buttons::Ok, ui::Icon::Critical, u"Errore di installazione/aggiornameto"_s);
            return false;
        }
        // Any operator row means the registry is already in place, since a failed installation
        // rolls CorsiOper back to empty.
        if (n > 0) {
            stato.InstallazioneEseguita = false;
            stato.InstallazioneInCorso = false;
            return true;
        }
    }
    stato.InstallazioneInCorso = true;
    if (ctx.avanzamento)
        ctx.avanzamento->mostraTitolo(u"INSTALLAZIONE"_s, u"Attendere..."_s);
    stato.InstallazioneEseguita = true;

    if (selezioneOperatori)
        selezioneOperatori();

    // Only ProgettiDetermina.tx1 is checked among the project files: when it is missing or empty,
    // the download is taken as incomplete.
    if (core::FileVuoto(percorsoFile(ctx.cartella(), u"ProgettiDetermina.tx1"_s))) {
        ctx.ui->msgBox(
            u"ATTENZIONE: scarico incompleto. Il file ProgettiDetermina è assente oppure vuoto. Riavviare "
            u"l'applicativo e Ritentare l'aggiornamento."_s,
            ui::Buttons::Ok, ui::Icon::None);
        return false;
    }
    // %1 takes the verb form each message needs ("spostare" or "spostate"), and the folder follows
    // without its trailing slash.
    const QString incompleta =
        u"ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari (è "
        u"possibile che si trovino ancora nella cartella temporanea dove è stato scaricato il "
        u"pacchetto di installazione da Internet. In tal caso, %1 da tale cartella tutti i files "
        u".TX1 nella cartella "_s;
    if (!esiste(ctx, u"oper.tx1"_s) || !esiste(ctx, u"compo.tx1"_s)) {
        ctx.ui->msgBox(incompleta.arg(u"spostare"_s) + cartellaSenzaBarra(ctx) + u")."_s, ui::Buttons::Ok,
                       ui::Icon::Critical, TitoloInstallazione);
        return false;
    }
    // True when exactly one of the two seat files exists: they must be both present or both
    // absent.
    if (esiste(ctx, u"sediocc.tx1"_s) != esiste(ctx, u"sediutil.tx1"_s)) {
        ctx.ui->msgBox(incompleta.arg(u"spostate"_s) + cartellaSenzaBarra(ctx) + u")."_s, ui::Buttons::Ok,
                       ui::Icon::Critical, TitoloInstallazione);
        return false;
    }

    ui::WaitCursor attesa(*ctx.ui);
    // Runs before the installation transaction is opened, so it is outside the rollback below.
    if (!AggiornaTabelleDecodifica(ctx))
        return false;

    {
        // Shows the status text and gives false; used when opening fails, for each DELETE and for
        // the commit.
        const auto fallita = [&](const db::Status& st) {
            ctx.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::Critical,
                           u"Errore di installazione/aggiornameto"_s);
            return false;
        };
        db::Transaction installazione(*ctx.conn);
        if (!installazione.isActive())
            return fallita(installazione.status());
        // Rows left by an installation interrupted in another way would be taken for duplicates.
        for (const char16_t* t : {u"CorsiCompo", u"CorsiSediOcc", u"CorsiSediOccUtil"})
            if (const db::Status st = ctx.conn->execute(u"DELETE FROM "_s + QString::fromUtf16(t)); !st.ok())
                return fallita(st);
        const auto file = [&](const QString& nome) { return percorsoFile(ctx.cartella(), nome); };
        // The && chain stops at the first failing loader; correspondence runs after components
        // because it looks up each operator's "SL" component.
        const bool anagrafe = InstallaCorsiOper(ctx, file(u"oper.tx1"_s), u"CorsiOper"_s) &&
                              InstallaCorsiCompo(ctx, file(u"compo.tx1"_s), u"CorsiCompo"_s) &&
                              AggiornaCorrispondenzaInstallazione(ctx) &&
                              InstallaCorsiSediOcc(ctx, file(u"sediocc.tx1"_s), u"CorsiSediOcc"_s) &&
                              InstallaCorsiSediOccUtil(ctx, file(u"sediutil.tx1"_s), u"CorsiSediOccUtil"_s);
        if (!anagrafe)
            return false; // the guard rolls everything back: the next start asks again

        // Each project file stands on its own: a failure is shown and the others go on.
        AggMacrocorsiProp(ctx);
        AggMacrocorsiProtocollo(ctx);
        AggProgettiDetermina(ctx);
        AggMacrocorsiDestinatario(ctx);
        AggMacrocorsiPropSpese(ctx);
        AggPartnerIntermediari(ctx);

        // A failed commit returns before archiving.
        if (const db::Status st = installazione.commit(); !st.ok())
            return fallita(st);
    }

    // Each registry file found is moved as <base>.car, so compo.tx1 becomes CAR/compo.car.
    const QString archivio = cartellaArchivio(ctx.cartella());
    for (const char16_t* nome : FileAnagrafe) {
        const QString n = QString::fromUtf16(nome);
        const QString sorgente = files::findCaseInsensitive(ctx.cartella(), n);
        if (sorgente.isEmpty())
            continue;
        const QString destinazione = QDir(archivio).filePath(QFileInfo(n).completeBaseName() + u".car"_s);
        // A failed move is only reported, and the installation still returns true.
        if (!core::SpostaFile(sorgente, destinazione))
            ctx.ui->msgBox(u"Impossibile spostare il file "_s + sorgente + u" nella cartella "_s + archivio +
                               u"."_s,
                           ui::Buttons::Ok, ui::Icon::Exclamation, TitoloInstallazione);
    }
    return true;
}

} // namespace import
