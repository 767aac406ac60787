/*
 * Downloads the proposing and supporting companies from a web service and loads them into the
 * database, and also loads the four company files of a local update. ScaricoAziende asks the
 * service, writes the reply to a temporary file and splits it into OPERATORIats.TXT and
 * COMPONENTIats.TXT. It then logs the requested companies missing from the reply and hands over to
 * CaricaAziendeATS. Each loader runs one file per transaction: CaricaTabella maps fields to
 * columns by position, AggCorsiCompoATS fills the components by name. Each loaded file is moved to
 * the archive folder before the next one starts.
 */
#include "import/ScaricoAziende.h"

#include "core/AppState.h"
#include "core/Cancelletto.h"
#include "core/General.h"
#include "core/IniFile.h"
#include "core/Processi.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "core/VbConv.h"
#include "data/DE.h"
#include "exchange/Conversazione.h"
#include "exchange/ScaricoOperatori.h"
#include "import/Anagrafe.h"
#include "import/Righe.h"
#include "import/Scrittura.h"
#include "import/Valori.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>

namespace import {

using namespace Qt::StringLiterals;

namespace {

const QString FileOperatori = u"OPERATORIats.TXT"_s;
const QString FileComponenti = u"COMPONENTIats.TXT"_s;
const QString Problemi =
    u"Durante l'aggiornamento 'Soggetti Proponenti / Sostenitori' si sono verificati dei "
    u"problemi, è consigliabile riprovare."_s;

QString nelProgramma(const Contesto& ctx, const QString& nome) {
    return percorsoFile(ctx.cartella(), nome);
}

// Moves a file of the program folder into the archive folder under the name given.
bool archivia(const Contesto& ctx, const QString& nome, const QString& archivio, const QString& procedura) {
    // A file absent from the folder counts as archived; a failed move shows a message naming the
    // calling procedure and returns false.
    const QString sorgente = files::findCaseInsensitive(ctx.cartella(), nome);
    if (sorgente.isEmpty())
        return true;
    const QString destinazione = QDir(cartellaArchivio(ctx.cartella())).filePath(archivio);
    if (core::SpostaFile(sorgente, destinazione))
        return true;
    ctx.ui->msgBox(u"Errore in Main."_s + procedura + u" - 75 - Impossibile spostare il file "_s +
                       QDir::toNativeSeparators(sorgente) + u" in "_s +
                       QDir::toNativeSeparators(destinazione),
                   ui::Buttons::Ok, ui::Icon::Critical);
    return false;
}

} // namespace

const QStringList& FileScaricoAziende() {
    static const QStringList nomi{FileOperatori, FileComponenti};
    return nomi;
}

bool CaricaTabella(const Contesto& ctx, const QString& file, const QString& tabella, int n,
                   const QStringList& prefissi) {
    // A missing file returns false with no message of its own; the callers then show the general
    // problems message.
    if (!QFileInfo::exists(file))
        return false;
    qint64 righe = 0;
    const auto fallisci = [&](const Errore& e) {
        // righe counts the lines already written, so the failing line is record righe + 1: a
        // failure on the third non-blank line reports record 3.
        ctx.ui->msgBox(testoErrore(e) + u"\r\ndurante l'aggiornamento della tabella "_s + tabella +
                           u", record "_s + QString::number(righe + 1) +
                           u".\n\rImpossibile continuare con l'aggiornamento."_s,
                       ui::Buttons::Ok, ui::Icon::Critical, u"Aggiornamento tabelle di decodifica"_s);
        return false;
    };
    db::Transaction transazione(*ctx.conn);
    if (!transazione.isActive())
        return fallisci(erroreDi(transazione.status()));
    TabellaSql t(*ctx.conn, tabella);
    if (!t.valida())
        return fallisci({3265, u"La tabella %1 non esiste nella base dati"_s.arg(tabella)});
    const auto& colonne = t.definizione()->columns;
    const bool sediOcc = tabella == u"PromotoriSostenitori_SediOcc";
    QStringList chiave;
    // Each prefix gives a key column by the text before '=', trimmed: "GrupOpe='" gives GrupOpe
    // and "Operatore=" gives Operatore. The first empty prefix ends the list.
    for (const QString& p : prefissi) {
        if (p.isEmpty())
            break;
        chiave << p.section(u'=', 0, 0).trimmed();
    }
    Errore errore;
    const bool ok = perOgniRiga(file, righe, errore, [&](const Campi& c, Errore& e) {
        Valori valori;
        for (int k = 1; k <= n; ++k) {
            // Field k goes to column k-1, except in PromotoriSostenitori_SediOcc where fields from
            // 2 on go to column k: with n = 10, field 2 lands in column index 2 and field 10 in
            // index 10, and column index 1 gets no value.
            const int indice = (sediOcc && k >= 2) ? k : k - 1;
            if (indice >= int(colonne.size())) {
                e = {3265, u"La tabella %1 non ha la colonna %2"_s.arg(tabella).arg(indice + 1)};
                return false;
            }
            const db::ColumnInfo& col = colonne[std::size_t(indice)];
            const QString& f = campo(c, k);
            db::Value v;
            // NULL in any letter case gives a null value, which skips the conversion and the
            // column check below.
            if (f.compare(u"NULL"_s, Qt::CaseInsensitive) == 0) {
                // no value
            } else if (col.name == u"ID_ATECO_2002") {
                // The first 50 characters are read as a number and rounded with std::nearbyint,
                // which under the default rounding mode sends halves to the even integer: 2.5
                // gives 2.
                v = qint64(std::nearbyint(core::Val(taglia(f, 50))));
            } else if (col.name == u"Fax") {
                v = taglia(EstraiNumeroTelefono(f), 10);
            } else {
                // Text is cut to the column width when the column declares one, otherwise kept
                // whole.
                if (auto err = t.converti(col, taglia(f, col.width > 0 ? col.width : int(f.size())), v)) {
                    e = *err;
                    return false;
                }
            }
            if (!v.isNull()) {
                if (auto err = t.controlla(col.name, v)) {
                    e = *err;
                    return false;
                }
            }
            valori.append({col.name, v});
        }
        // Without key columns each line is inserted; with them scrivi gets the key names to locate
        // the row.
        if (chiave.isEmpty())
            return t.inserisci(valori, e);
        return t.scrivi(chiave, valori, e);
    });
    if (!ok)
        return fallisci(errore);
    if (const db::Status st = transazione.commit(); !st.ok())
        return fallisci(erroreDi(st));
    return true;
}

bool AggCorsiCompoATS(const Contesto& ctx, const QString& file, const QString& tabella) {
    const auto fallisci = [&](const Errore& e) {
        ctx.ui->msgBox(testoErrore(e) +
                           u"\n\rdurante il caricamento dei dati anagrafici del COMPONENTE/I ATS"_s,
                       ui::Buttons::Ok, ui::Icon::Critical, u"Aggiornamento Base Dati - AggCorsiCompo"_s);
        return false;
    };
    db::Transaction transazione(*ctx.conn);
    if (!transazione.isActive())
        return fallisci(erroreDi(transazione.status()));
    TabellaSql t(*ctx.conn, tabella);
    if (!t.valida())
        return fallisci({3265, u"La tabella %1 non esiste nella base dati"_s.arg(tabella)});
    qint64 righe = 0;
    Errore errore;
    const bool ok = perOgniRiga(file, righe, errore, [&](const Campi& c, Errore& e) {
        ValoriRiga r(t);
        // GrupOpe is the first character of field 1.
        r.valore(u"GrupOpe"_s, senzaSpazi(campo(c, 1).left(1)));
        for (const auto& [col, k] : {std::pair{u"Operatore"_s, 2}, std::pair{u"Componente"_s, 3}}) {
            // An empty Operatore or Componente fails the row; the converti call that follows then
            // does nothing, since the row already holds an error.
            if (senzaSpazi(campo(c, k)).isEmpty())
                r.fallisci({codici::TipoNonCorrispondente, u"Tipo non corrispondente"_s});
            r.converti(col, campo(c, k));
        }
        r.valore(u"Denominazione"_s, taglia(campo(c, 4), 100));
        r.valore(u"CodComune"_s, taglia(campo(c, 5), 6));
        // Only the exact text "Null" leaves Cod_Quartiere out of the row.
        if (campo(c, 6) != u"Null")
            r.converti(u"Cod_Quartiere"_s, campo(c, 6));
        r.valore(u"Indirizzo"_s, taglia(campo(c, 7), 50));
        if (r.errore()) {
            e = *r.errore();
            return false;
        }
        // The row is located by the three columns GrupOpe, Operatore and Componente.
        static const QStringList chiave{u"GrupOpe"_s, u"Operatore"_s, u"Componente"_s};
        return t.scrivi(chiave, r.valori(), e);
    });
    if (!ok)
        return fallisci(errore);
    // No accepted line means nothing to load: the message is shown and the transaction is left
    // without commit.
    if (righe == 0) {
        ctx.ui->msgBox(
            u"ATTENZIONE: il file ComponentiATS.txt contenente le anagrafiche dei Componenti del R.T. da "
            u"aggiornare risulta vuoto. Impossibile continuare l'operazione di aggiornamento."_s,
            ui::Buttons::Ok, ui::Icon::Critical, u"Aggiornamento Base Dati"_s);
        return false;
    }
    if (const db::Status st = transazione.commit(); !st.ok())
        return fallisci(erroreDi(st));
    return true;
}

bool CaricaAziendeATS(const Contesto& ctx) {
    const auto problemi = [&] {
        ctx.ui->msgBox(Problemi, ui::Buttons::Ok, ui::Icon::Information, u"Aggiornamento"_s);
        return false;
    };
    // Operators are loaded and archived before components, and each archived file takes a new name
    // in the archive folder.
    if (!CaricaTabella(ctx, nelProgramma(ctx, FileOperatori), u"Operatori"_s, 6,
                       {u"GrupOpe='"_s, u"Operatore="_s}))
        return problemi();
    if (!archivia(ctx, FileOperatori, u"OperatoriATS.txt"_s, u"CaricaAziendeATS"_s))
        return false;
    if (!AggCorsiCompoATS(ctx, nelProgramma(ctx, FileComponenti), u"Componenti"_s))
        return problemi();
    if (!archivia(ctx, FileComponenti, u"Componenti.txt"_s, u"CaricaAziendeATS"_s))
        return false;
    ctx.ui->msgBox(u"Aggiornamento 'Componenti R.T.' effettuato con successo."_s, ui::Buttons::Ok,
                   ui::Icon::Information, u"Aggiornamento"_s);
    return true;
}

bool CaricaAziende(const Contesto& ctx) {
    struct Passo {
        QString file;
        QString tabella;
        int n;
        QStringList prefissi;
    };
    const QList<Passo> passi{
        {u"Operatori.txt"_s, u"Operatori"_s, 6, {u"GrupOpe='"_s, u"Operatore="_s}},
        {u"Componenti.txt"_s, u"Componenti"_s, 0, {}},
        {u"SediOcc.txt"_s, u"PromotoriSostenitori_SediOcc"_s, 10, {u"SedeOcc="_s}},
        {u"UtilizzoSediOcc.txt"_s,
         u"PromotoriSostenitori_SediOccUtil"_s,
         5,
         {u"GrupOpe='"_s, u"Operatore="_s, u"SedeOcc="_s}},
    };
    // Steps run in list order, each committed and archived before the next, so a failing step
    // stops the run with earlier files already loaded and moved.
    for (const Passo& p : passi) {
        const QString file = nelProgramma(ctx, p.file);
        // The step with n = 0 goes to AggCorsiCompo instead of CaricaTabella.
        const bool ok = p.n == 0 ? AggCorsiCompo(ctx, file, p.tabella)
                                 : CaricaTabella(ctx, file, p.tabella, p.n, p.prefissi);
        if (!ok) {
            ctx.ui->msgBox(Problemi, ui::Buttons::Ok, ui::Icon::Information, u"Aggiornamento"_s);
            return false;
        }
        if (!archivia(ctx, p.file, p.file, u"CaricaAziende"_s))
            return false;
    }
    ctx.ui->msgBox(u"Aggiornamento 'Soggetti Proponenti / Sostenitori' effettuato con successo."_s,
                   ui::Buttons::Ok, ui::Icon::Information, u"Aggiornamento"_s);
    return true;
}

bool ControllaScarico(const Contesto& ctx, const QStringList& voci) {
    // True only when missing companies were written to the log; false when the downloaded file is
    // absent, cannot be read or holds all of them.
    const QString file = files::findCaseInsensitive(ctx.cartella(), FileOperatori);
    if (file.isEmpty())
        return false;
    const auto fallisci = [&](const QString& descrizione) {
        ctx.ui->msgBox(u"Errore nel controllo dei dati scaricati."_s + descrizione, ui::Buttons::Ok,
                       ui::Icon::Critical, u"ControllaScarico"_s);
        return false;
    };
    QSet<QString> scaricati;
    qint64 righe = 0;
    Errore errore;
    const bool ok = perOgniRiga(file, righe, errore, [&](const Campi& c, Errore& e) {
        bool numero = false;
        // Codes are compared as numbers, so "007" in the file and "7" in a selection both become
        // group|7.
        const qint64 op = senzaSpazi(campo(c, 2)).toLongLong(&numero);
        if (!numero) {
            e = {codici::TipoNonCorrispondente,
                 u" Il codice operatore \"%1\" non è un numero."_s.arg(campo(c, 2))};
            return false;
        }
        scaricati.insert(campo(c, 1) + u'|' + QString::number(op));
        return true;
    });
    if (!ok)
        return fallisci(errore.descrizione);
    QStringList mancanti;
    for (const QString& v : voci) {
        bool numero = false;
        const qint64 op = exchange::CodiceVoce(v).toLongLong(&numero);
        // A selected entry whose code is not a number is always listed as missing.
        if (!numero || !scaricati.contains(exchange::GruppoVoce(v) + u'|' + QString::number(op)))
            mancanti << u"Azienda: "_s + v;
    }
    if (mancanti.isEmpty())
        return false;
    const QString log = ctx.cartella() + u"Scarico.log"_s;
    QStringList testo{u"Le seguenti aziende, indicate da procedura per lo scarico dei dati da Internet:"_s,
                      {}};
    testo << mancanti << QString() << u"non sono presenti nel DataBase centrale."_s
          << u"Verificare la correttezza dei dati ed effettuare un nuovo scarico da Internet."_s;
    // The log is rewritten from scratch at each check.
    files::removeFile(log);
    if (!files::writeLines(log, testo))
        return fallisci(u" Impossibile scrivere il file "_s + QDir::toNativeSeparators(log));
    // The log is shown only when the user confirms with OK.
    if (ctx.ui->msgBox(
            u"E' stato creato un file di log con nome: "_s + QDir::toNativeSeparators(log) +
                u", contenente gli errori riscontrati in fase di scarico da Internet. E' possibile "
                u"leggerlo usando il Blocco Note di Windows.\r\n\r\nPremendo OK il file verrà "
                u"visualizzato."_s,
            ui::Buttons::Ok, ui::Icon::Information, u"SCARICO AZIENDE"_s) == ui::Answer::Ok)
        ctx.ui->showLog(log);
    return true;
}

void ScaricoAziende(core::AppState& stato, core::Services& servizi, const FinestreScarico& finestre) {
    Contesto ctx;
    ctx.conn = &servizi.de->CorsiDB();
    ctx.ui = servizi.ui;
    ctx.stato = &stato;
    ui::Ui& u = *servizi.ui;
    // The waiting window callback is optional.
    const auto attesa = [&](bool m) {
        if (finestre.attesa)
            finestre.attesa(m);
    };
    const auto errore = [&](int numero, const QString& descrizione) {
        u.msgBox(u"Errore in Main.ScaricoAziende - "_s + QString::number(numero) + u" - "_s + descrizione,
                 ui::Buttons::Ok, ui::Icon::Critical);
    };
    // A repeated selection asks again here: a loop, not a nested download.
    for (;;) {
        // The wait cursor lasts for one pass of the loop and is restored before a repeated
        // selection asks again.
        ui::WaitCursor cursore(u);
        // The service address is left in stato.UrlServizio, which is checked right after.
        exchange::ComponiIndirizzoServizio(stato, *servizi.FileINI, u"AZIENDE"_s, false);
        if (stato.UrlServizio.trimmed().isEmpty()) {
            errore(5,
                   u"Indirizzo del servizio non impostato (chiave AZIENDE della sezione CONNESSIONE del file "
                   u"QD58VREL.INI)."_s);
            break;
        }
        // A new conversation for every request: nothing of an earlier reply counts.
        exchange::Conversazione inet(stato, servizi, exchange::Finestra::frmInstOper);
        const QString parametri = finestre.parametri ? finestre.parametri() : QString();
        inet.EseguiRichiestaServizio(parametri.toLatin1(), true);
        const QString& risposta = inet.TestoRisposta;
        const bool html = exchange::RispostaHtml(risposta);
        // ERRORE is searched in any letter case. An HTML page is reported as a server error with
        // its page shown, a reply containing ERRORE as a server reply; a cancelled or incomplete
        // request ends silently.
        if (risposta.toUpper().contains(u"ERRORE"_s) || !inet.completa() || html) {
            // A stopped request needs no message; a failed transfer has had its own.
            if (inet.annullata() || !inet.completa())
                break;
            if (html) {
                inet.SegnalaErroreServer(exchange::Forma::Servizio);
                inet.MostraPaginaErrore();
            } else {
                inet.SegnalaRispostaServer(exchange::Forma::Servizio);
            }
            break;
        }
        // A reply without the EOF marker is taken as truncated.
        if (core::ContaOccorrenze(risposta, u"EOF"_s, false) == 0) {
            u.msgBox(
                u"Si sono verificati degli errori in fase di trasmissione.\nSi consiglia di riprovare in un "
                u"secondo momento."_s,
                ui::Buttons::Ok, ui::Icon::Critical, u"Errore di trasmissione"_s);
            break;
        }
        // Files left by an earlier download must not pass for this one's.
        for (const QString& nome : FileScaricoAziende())
            if (const QString f = files::findCaseInsensitive(ctx.cartella(), nome); !f.isEmpty())
                files::removeFile(f);
        // The reply, converted with toCp1252 and ended by CRLF, is split into the two named files;
        // the temporary file is removed whether or not the split succeeds.
        const QString temporaneo = ctx.cartella() + u"$tmpFiles.tx1"_s;
        {
            QFile f(temporaneo);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                f.write(files::toCp1252(risposta + u"\r\n"_s)) < 0) {
                f.remove();
                errore(75, u"Impossibile scrivere il file "_s + QDir::toNativeSeparators(temporaneo));
                break;
            }
        }
        const core::EsitoSeparaFile separa =
            core::SeparaFileDati(ctx.cartella(), u"$tmpFiles.tx1"_s, FileScaricoAziende());
        files::removeFile(temporaneo);
        if (!separa.ok) {
            errore(75, separa.errore);
            break;
        }
        ControllaScarico(ctx, finestre.voci ? finestre.voci() : QStringList());
        // An empty operators file means no valid company came back. After the message the
        // selection may be repeated through riselezione, which restarts the loop with a fresh
        // request.
        if (core::FileVuoto(nelProgramma(ctx, FileOperatori))) {
            attesa(false);
            u.msgBox(u"Non è stato scaricato nessun soggetto Proponente / Sostenitore valido.\n\nControllare "
                     u"l'elenco degli operatori da scaricare e rieffettuare lo scarico."_s,
                     ui::Buttons::Ok, ui::Icon::Information, u"Scarico soggetti Proponenti / Sostenitori"_s);
            stato.EsitoDialogo.clear();
            if (finestre.riselezione && finestre.riselezione())
                continue;
            break;
        }
        const bool caricato = CaricaAziendeATS(ctx);
        attesa(false);
        // LastUpdate records the current date only after a complete load.
        if (caricato && servizi.userSettings)
            servizi.userSettings->setValue(u"LastUpdate"_s, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        break;
    }
    // The waiting window is closed once more after the loop, for every path that broke out before
    // hiding it.
    attesa(false);
}

} // namespace import
