#include "import/mdAggiornaDB.h"

#include "core/AppState.h"
#include "core/Cancelletto.h"
#include "core/Processi.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "data/SafetyCopy.h"
#include "data/SedeLegale.h"
#include "exchange/ScaricoOperatori.h"
#include "import/Anagrafe.h"
#include "import/Macrocorsi.h"
#include "import/NotaAggiornamento.h"
#include "import/Righe.h"
#include "import/Scrittura.h"
#include "import/TabelleDecodifica.h"
#include "import/Valori.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace import {

using namespace Qt::StringLiterals;

namespace {

const QString TitoloAggiornamento = u"Aggiornamento Base Dati"_s;
const QString DuranteOperatori = u"durante il caricamento dei dati anagrafici dell' OPERATORE/I"_s;

void mostraErrore(const Contesto& ctx, const Errore& e, const QString& titolo) {
    ctx.ui->msgBox(testoErrore(e) + u"\n\r"_s + DuranteOperatori, ui::Buttons::Ok, ui::Icon::Critical,
                   titolo);
}

// A failure of the update itself, not of one of its files.
void erroreAggiornamento(const Contesto& ctx, const db::Status& st) {
    ctx.ui->msgBox(testoErrore(erroreDi(st)) + u"\n\rdurante l'aggiornamento della base dati."_s,
                   ui::Buttons::Ok, ui::Icon::Critical, TitoloAggiornamento);
}

bool vuota(const db::Value& v) {
    return v.isNull() || v.toString().isEmpty();
}

// Appends one line to the update log (Windows-1252, CR LF).
bool scriviLog(const QString& percorso, const QString& riga, Errore& e) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(files::toCp1252(riga + u"\r\n"_s)) < 0) {
        e = {75, u"Impossibile scrivere il file di log "_s + QDir::toNativeSeparators(percorso)};
        return false;
    }
    return true;
}

// The rows of a statement, each as its values; nothing after a failure (described in e).
std::optional<QList<QList<db::Value>>> righe(db::Connection& conn, const QString& sql,
                                             const QList<db::Value>& parametri, Errore& e) {
    db::Status st;
    const std::shared_ptr<QSqlQuery> q = conn.prepared(sql, &st);
    if (!q || !st.ok()) {
        e = erroreDi(st);
        return std::nullopt;
    }
    for (const db::Value& p : parametri)
        q->addBindValue(p.toSql());
    if (!q->exec()) {
        e = erroreDi(db::Connection::statusFromError(q->lastError()));
        return std::nullopt;
    }
    QList<QList<db::Value>> out;
    const int n = q->record().count();
    while (q->next()) {
        QList<db::Value> r;
        for (int i = 0; i < n; ++i)
            r.append(db::Value::fromVariant(q->value(i)));
        out.append(r);
    }
    q->finish();
    return out;
}

// A final-printed application (or one whose flag has no value) is locked.
bool bloccata(const db::Value& stampata) {
    return stampata.isNull() || stampata.toInt() != 0;
}

bool esiste(const Contesto& ctx, const QString& nome) {
    return !files::findCaseInsensitive(ctx.cartella(), nome).isEmpty();
}

Contesto contesto(core::AppState& stato, core::Services& servizi) {
    Contesto c;
    c.conn = &servizi.de->CorsiDB();
    c.ui = servizi.ui;
    c.stato = &stato;
    return c;
}

} // namespace

QString RigaLogOperatore(qint64 numDoma, const QString& gruppo, const QString& operatore) {
    return u"- Proposta N. %1 dell'Operatore %2-%3 non aggiornata perchè bloccata (stampata in definitivo)"_s
        .arg(QString::number(numDoma), gruppo, operatore);
}

QString RigaLogSedeLegale(qint64 numDoma, const QString& gruppo, const QString& operatore) {
    return u"- Dati relativi alla sede legale della Proposta N. %1 dell'Operatore %2-%3 non aggiornati "
           u"perchè "
           u"bloccati (proposta sostituita o stampata in definitivo)"_s.arg(QString::number(numDoma), gruppo,
                                                                            operatore);
}

const QStringList& FileAggiornamento() {
    return exchange::FileAnagrafeOperatori();
}

bool AggCorsiOperCorrisp(const Contesto& ctx, const QString& fileOper, const QString& tabella,
                         const QString& /*percorsoLog*/) {
    const QString titolo = u"Aggiornamento Base Dati - AggCorsiOperCorrisp"_s;
    db::Transaction transazione(*ctx.conn);
    if (!transazione.isActive()) {
        mostraErrore(ctx, erroreDi(transazione.status()), titolo);
        return false;
    }
    TabellaSql oper(*ctx.conn, tabella);
    if (!oper.valida()) {
        mostraErrore(ctx, {3265, u"La tabella %1 non esiste nella base dati"_s.arg(tabella)}, titolo);
        return false;
    }
    qint64 n = 0;
    Errore errore;
    const bool ok = perOgniRiga(fileOper, n, errore, [&](const Campi& c, Errore& e) {
        const QString g = senzaSpazi(campo(c, 1).left(1));
        db::Value numero;
        if (auto err = oper.converti(u"Operatore"_s, campo(c, 2), numero)) {
            e = *err;
            return false;
        }
        bool trovato = false;
        const std::optional<qint64> id =
            oper.trova({{u"GrupOpe"_s, g}, {u"Operatore"_s, numero}}, e, &trovato);
        if (!trovato)
            return false;
        if (!id) {
            e = {3021, u"L'operatore %1-%2 non è presente nella tabella %3"_s.arg(g, campo(c, 2), tabella)};
            return false;
        }
        const auto attuale = oper.leggi(*id, {u"Corrispondenza"_s}, e);
        if (!attuale)
            return false;
        const db::Value corr = attuale->value(0);
        if (!corr.isNull() && corr.toInt() != 0)
            return true; // a seat already chosen stays
        data::EsitoSedeLegale esito = data::EsitoSedeLegale::Ok;
        const QString sede = data::RecuperaSedeLegale(*ctx.ui, *ctx.conn, g, qint32(numero.toInt()),
                                                      u"aggiornamento"_s, &esito);
        if (esito != data::EsitoSedeLegale::Ok) {
            e = {-2147467259, u"Lettura della sede legale non riuscita"_s}; // the database's generic failure
            return false;
        }
        return oper.aggiorna(*id, {{u"Corrispondenza"_s, db::Value(qint64(core::Val(sede)))}}, e);
    });
    if (!ok) {
        mostraErrore(ctx, errore, titolo);
        return false;
    }
    if (n == 0) {
        ctx.ui->msgBox(
            u"ATTENZIONE: il file Oper.TX1 contenente le anagrafiche degli Operatori da aggiornare "
            u"risulta vuoto. Impossibile continuare l'operazione di aggiornamento."_s,
            ui::Buttons::Ok, ui::Icon::Critical, TitoloAggiornamento);
        return false;
    }
    if (const db::Status st = transazione.commit(); !st.ok()) {
        mostraErrore(ctx, erroreDi(st), titolo);
        return false;
    }
    return true;
}

bool AggDomandeOper(const Contesto& ctx, const QString& percorsoLog) {
    const QString titolo = u"Aggiornamento Base Dati - AggCorsiOper"_s;
    const auto fallisci = [&](const Errore& e) {
        mostraErrore(ctx, e, titolo);
        return false;
    };
    db::Transaction transazione(*ctx.conn);
    if (!transazione.isActive())
        return fallisci(erroreDi(transazione.status()));
    TabellaSql dom(*ctx.conn, u"Domande"_s);
    if (!dom.valida())
        return fallisci({3265, u"La tabella Domande non esiste nella base dati"_s});
    const auto numero = [&](const QString& col, const QString& testo, db::Value& v, Errore& e) {
        if (auto err = dom.converti(col, testo, v)) {
            e = *err;
            return false;
        }
        return true;
    };

    // Operator pass.
    static const QStringList legali = {u"LegNome"_s,   u"LegComNasc"_s, u"LegProvNasc"_s,
                                       u"LegGGNasc"_s, u"LegMMNasc"_s,  u"LegAAAANasc"_s,
                                       u"ProvCCIAA"_s, u"CodCCIAA"_s,   u"AnnoCCIAA"_s};
    const QString selOper = u"SELECT rowid, NumDoma, DomandaStampata, "_s + legali.join(u", "_s) +
                            u", AttEcono FROM Domande WHERE GrupOpe = ? AND Operatore = ? ORDER BY rowid"_s;
    qint64 n = 0;
    Errore errore;
    bool ok =
        perOgniRiga(percorsoFile(ctx.cartella(), u"oper.tx1"_s), n, errore, [&](const Campi& c, Errore& e) {
            const QString g = senzaSpazi(campo(c, 1).left(1));
            db::Value op;
            if (!numero(u"Operatore"_s, campo(c, 2), op, e))
                return false;
            const auto domande = righe(*ctx.conn, selOper, {g, op}, e);
            if (!domande)
                return false;
            const QString nascita = campo(c, 9);
            const QStringList nuovi = {
                taglia(campo(c, 6), 35),       taglia(campo(c, 7), 30),       taglia(campo(c, 8), 2),
                senzaSpazi(nascita.mid(0, 2)), senzaSpazi(nascita.mid(2, 2)), senzaSpazi(nascita.mid(4, 4)),
                taglia(campo(c, 10), 2),       taglia(campo(c, 11), 7),       taglia(campo(c, 12), 4)};
            for (const QList<db::Value>& d : *domande) {
                if (bloccata(d.value(2))) {
                    if (!scriviLog(percorsoLog, RigaLogOperatore(d.value(1).toInt(), g, campo(c, 2)), e))
                        return false;
                    continue;
                }
                Valori v{{u"GrupOpe"_s, g},
                         {u"Operatore"_s, op},
                         {u"DenominazioneOp"_s, taglia(campo(c, 3), 100)},
                         {u"TipoOper"_s, taglia(campo(c, 4), 2)},
                         {u"CodFisc"_s, taglia(campo(c, 5), 16)}};
                for (int i = 0; i < legali.size(); ++i)
                    if (vuota(d.value(3 + i)))
                        v.append({legali[i], nuovi[i]});
                if (d.value(3 + int(legali.size())).isNull() && !campo(c, 13).isEmpty()) {
                    db::Value att;
                    if (!numero(u"AttEcono"_s, campo(c, 13), att, e))
                        return false;
                    v.append({u"AttEcono"_s, att});
                }
                db::Value piva;
                if (!numero(u"PIVA"_s, campo(c, 14), piva, e))
                    return false;
                v.append({u"PIVA"_s, piva.isNull() ? db::Value(u""_s) : piva});
                if (!dom.aggiorna(d.value(0).toInt(), v, e))
                    return false;
            }
            return true;
        });
    if (!ok)
        return fallisci(errore);

    // Legal-seat pass.
    static const QStringList soloVuote = {u"Cap"_s, u"Pref"_s, u"Tel"_s, u"PrefFax"_s, u"Fax"_s};
    const QString selSede =
        u"SELECT rowid, NumDoma, DomandaStampata, "_s + soloVuote.join(u", "_s) +
        u" FROM Domande WHERE GrupOpe = ? AND Operatore = ? AND Componente = ? ORDER BY rowid"_s;
    n = 0;
    ok = perOgniRiga(percorsoFile(ctx.cartella(), u"compo.tx1"_s), n, errore, [&](const Campi& c, Errore& e) {
        const QString g = senzaSpazi(campo(c, 1).left(1));
        db::Value op, compo;
        if (!numero(u"Operatore"_s, campo(c, 2), op, e) || !numero(u"Componente"_s, campo(c, 3), compo, e))
            return false;
        const auto domande = righe(*ctx.conn, selSede, {g, op, compo}, e);
        if (!domande)
            return false;
        const QStringList nuovi = {taglia(campo(c, 7), 5), taglia(campo(c, 9), 4),
                                   taglia(EstraiNumeroTelefono(campo(c, 10)), 10), taglia(campo(c, 11), 10),
                                   taglia(EstraiNumeroTelefono(campo(c, 12)), 10)};
        for (const QList<db::Value>& d : *domande) {
            if (bloccata(d.value(2))) {
                if (!scriviLog(percorsoLog, RigaLogSedeLegale(d.value(1).toInt(), g, campo(c, 2)), e))
                    return false;
                continue;
            }
            Valori v{{u"Componente"_s, compo},
                     {u"TipoCompo"_s, taglia(campo(c, 4), 2)},
                     {u"DenominazioneSL"_s, taglia(campo(c, 5), 100)}};
            const auto seNonVuoto = [&](const QString& col, const QString& valore) {
                if (!valore.isEmpty())
                    v.append({col, valore});
            };
            seNonVuoto(u"CodComune"_s, taglia(campo(c, 6), 6));
            seNonVuoto(u"Indirizzo"_s, taglia(campo(c, 8), 50));
            for (int i = 0; i < soloVuote.size(); ++i)
                if (vuota(d.value(3 + i)))
                    v.append({soloVuote[i], nuovi[i]});
            if (!senzaSpazi(campo(c, 13)).isEmpty())
                v.append({u"Cod_Quartiere"_s, db::Value(qint64(core::Val(campo(c, 13))))});
            seNonVuoto(u"StatoEstero"_s, taglia(campo(c, 14), 30));
            seNonVuoto(u"CittaEstero"_s, taglia(campo(c, 15), 30));
            if (!dom.aggiorna(d.value(0).toInt(), v, e))
                return false;
        }
        return true;
    });
    if (!ok)
        return fallisci(errore);
    if (const db::Status st = transazione.commit(); !st.ok())
        return fallisci(erroreDi(st));
    return true;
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
            ok = AggCorsiOper(ctx, file(u"oper.tx1"_s), u"CorsiOper"_s) &&
                 AggCorsiCompo(ctx, file(u"compo.tx1"_s), u"CorsiCompo"_s) &&
                 AggCorsiOperCorrisp(ctx, file(u"oper.tx1"_s), u"CorsiOper"_s, percorsoLog) &&
                 AggCorsiSediOcc(ctx, file(u"sediocc.tx1"_s), u"CorsiSediOcc"_s) &&
                 AggCorsiSediOccUtil(ctx, file(u"sediutil.tx1"_s), u"CorsiSediOccUtil"_s) &&
                 AggDomandeOper(ctx, percorsoLog) && AggMacrocorsiProp(ctx) && AggMacrocorsiProtocollo(ctx) &&
                 AggProgettiDetermina(ctx) && AggMacrocorsiDestinatario(ctx) && AggMacrocorsiPropSpese(ctx);
            if (ok) {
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
    if (!data::ApriConnessioneEsclusiva(stato, servizi)) {
        for (const QString& nome : FileAggiornamento())
            if (const QString f = files::findCaseInsensitive(ctx.cartella(), nome); !f.isEmpty())
                files::removeFile(f);
        return EsitoAggiornamento::Fallito;
    }
    const QString percorsoLog = ctx.cartella() + u"AggiornaDB.LOG"_s;
    QFile::remove(percorsoLog);
    ui::WaitCursor attesa(u);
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
    ArchiviaAggiornamento(ctx, ctx.cartella(), esito == EsitoAggiornamento::Riuscito);
    // The update's files are archived: it is over.
    if (const db::Status st = ChiudiNotaAggiornamento(*ctx.conn); !st.ok())
        erroreAggiornamento(ctx, st);
    return esito;
}

QStringList VociOperatoriInstallati(const Contesto& ctx, QString* errore) {
    Errore e;
    const auto r =
        righe(*ctx.conn, u"SELECT GrupOpe, Operatore FROM CorsiOper ORDER BY GrupOpe, Operatore"_s, {}, e);
    if (!r) {
        if (errore)
            *errore = e.descrizione;
        return {};
    }
    QStringList voci;
    for (const QList<db::Value>& riga : *r) {
        const QString v =
            exchange::VoceOperatore(riga.value(0).toString(), QString::number(riga.value(1).toInt()));
        if (!voci.contains(v))
            voci.append(v);
    }
    return voci;
}

bool cmdAggInst(core::AppState& stato, core::Services& servizi, const QString& titoloMain,
                const FinestreAggiornamento& finestre) {
    ui::Ui& u = *servizi.ui;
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
    if (!data::ApriConnessioneEsclusiva(stato, servizi))
        return riconnetti();

    const auto attesa = [&](bool mostra, const QString& testo) {
        if (finestre.attesa)
            finestre.attesa(mostra, testo);
    };
    attesa(true, u"Attendere..."_s);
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
    if (!prosegui) {
        servizi.de->CorsiDB().close();
        return false;
    }
    return riconnetti();
}

} // namespace import
