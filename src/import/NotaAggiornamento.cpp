/*
 * Keeps a one-row table that records a registry update as it runs, archives the update's files,
 * and at start-up settles an update a previous run left unfinished. ApriNotaAggiornamento writes
 * the row as "in corso", NotaCaricato turns it to "caricato", ChiudiNotaAggiornamento deletes it
 * and LeggiNotaAggiornamento reads it back. ControllaAggiornamentoInterrotto reads the note,
 * archives the files to CAR or BAD by its state, removes the safety copy and the log of an undone
 * update, then deletes the note and reports.
 */
#include "import/NotaAggiornamento.h"

#include "core/AppState.h"
#include "core/Cancelletto.h"
#include "core/Processi.h"
#include "exchange/ScaricoOperatori.h"
#include "platform/db/Connection.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace import {

using namespace Qt::StringLiterals;

namespace {

// Kept out of the declared schema: it holds no data of the administration, only the state of
// an update in progress, and an older database gains it with its first update.
const QString Tabella = u"AggiornamentoBaseDati"_s;
const QString InCorso = u"in corso"_s;
const QString Caricato = u"caricato"_s;
const QString FormatoInizio = u"yyyy-MM-dd hh:mm:ss"_s;

// Looks the table up in sqlite_master because an older database may lack it; a count above 0 means
// present.
bool tabellaPresente(db::Connection& conn, db::Status* st) {
    return conn.scalar(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"_s, {Tabella},
                       st)
               .toInt() > 0;
}

// Turns the stored yyyy-MM-dd hh:mm:ss text into dd/MM/yyyy 'alle' hh:mm for the messages,
// dropping the seconds; text that does not parse in that format is shown as stored.
QString leggibile(const QString& inizio) {
    const QDateTime t = QDateTime::fromString(inizio, FormatoInizio);
    return t.isValid() ? t.toString(u"dd/MM/yyyy 'alle' hh:mm"_s) : inizio;
}

} // namespace

db::Status ApriNotaAggiornamento(db::Connection& conn, const QString& cartella) {
    db::Transaction t(conn);
    if (!t.isActive())
        return t.status();
    // Creating, clearing and inserting share one transaction, so the table never holds more than
    // the new note; the LIMIT 1 reads and the one-row check of NotaCaricato rely on that single
    // row.
    db::Status st = conn.execute(u"CREATE TABLE IF NOT EXISTS AggiornamentoBaseDati (Stato TEXT NOT NULL, "
                                 u"Inizio TEXT NOT NULL, Cartella TEXT NOT NULL)"_s);
    if (st.ok())
        st = conn.execute(u"DELETE FROM AggiornamentoBaseDati"_s);
    if (st.ok())
        st = conn.execute(u"INSERT INTO AggiornamentoBaseDati (Stato, Inizio, Cartella) VALUES (?, ?, ?)"_s,
                          {InCorso, QDateTime::currentDateTime().toString(FormatoInizio), cartella});
    if (!st.ok())
        return st;
    return t.commit();
}

db::Status NotaCaricato(db::Connection& conn) {
    qint64 righe = 0;
    db::Status st = conn.execute(u"UPDATE AggiornamentoBaseDati SET Stato = ?"_s, {Caricato}, &righe);
    // Anything but exactly one changed row is an error: zero rows means the note was removed while
    // the update ran.
    if (st.ok() && righe != 1)
        st = db::Status::error(db::ErrorCode::Sql, db::errnum::Generic,
                               u"La nota dell'aggiornamento in corso non è più nella base dati."_s);
    return st;
}

db::Status ChiudiNotaAggiornamento(db::Connection& conn) {
    db::Status st;
    // With no table there is no note to remove, and the status of the check itself is returned.
    if (!tabellaPresente(conn, &st))
        return st;
    return conn.execute(u"DELETE FROM AggiornamentoBaseDati"_s);
}

NotaAggiornamento LeggiNotaAggiornamento(db::Connection& conn, db::Status* status) {
    NotaAggiornamento nota;
    db::Status st;
    // A missing table or a failed query leaves the note at Nessuna; the query status still reaches
    // the caller.
    if (tabellaPresente(conn, &st) && st.ok()) {
        const db::Value stato = conn.scalar(u"SELECT Stato FROM AggiornamentoBaseDati LIMIT 1"_s, {}, &st);
        if (st.ok() && !stato.isNull()) {
            // Any stored state other than the exact text "caricato" counts as InCorso.
            nota.stato = stato.toString() == Caricato ? StatoNota::Caricato : StatoNota::InCorso;
            nota.inizio = conn.scalar(u"SELECT Inizio FROM AggiornamentoBaseDati LIMIT 1"_s).toString();
            nota.cartella = conn.scalar(u"SELECT Cartella FROM AggiornamentoBaseDati LIMIT 1"_s).toString();
        }
    }
    if (status)
        *status = st;
    return nota;
}

int ArchiviaAggiornamento(const Contesto& ctx, const QString& cartella, bool riuscito,
                          QString* cartellaArchivio) {
    QString archivio;
    // A successful update goes to the folder cartellaArchivio names; a failed one to a BAD folder
    // found in any letter case, or to cartella/BAD when none exists as a directory.
    if (riuscito) {
        archivio = import::cartellaArchivio(cartella);
    } else {
        const QString trovato = files::findCaseInsensitive(cartella, u"BAD"_s);
        archivio =
            !trovato.isEmpty() && QFileInfo(trovato).isDir() ? trovato : QDir(cartella).filePath(u"BAD"_s);
    }
    if (cartellaArchivio)
        *cartellaArchivio = archivio;
    const QString estensione = riuscito ? u".car"_s : u".bad"_s;
    int spostati = 0;
    // Only names listed by FileAnagrafeOperatori are moved; those not present are skipped without
    // a message.
    for (const QString& nome : exchange::FileAnagrafeOperatori()) {
        const QString sorgente = files::findCaseInsensitive(cartella, nome);
        if (sorgente.isEmpty())
            continue;
        // The extension is replaced: a file a.txt becomes a.car or a.bad.
        const QString destinazione = QDir(archivio).filePath(QFileInfo(nome).completeBaseName() + estensione);
        if (core::SpostaFile(sorgente, destinazione))
            ++spostati;
        else
            ctx.ui->msgBox(u"Impossibile spostare il file "_s + QDir::toNativeSeparators(sorgente) +
                               u" nella cartella "_s + QDir::toNativeSeparators(archivio) + u"."_s,
                           ui::Buttons::Ok, ui::Icon::Exclamation, u"Aggiornamento Base Dati"_s);
    }
    return spostati;
}

void ControllaAggiornamentoInterrotto(const Contesto& ctx) {
    db::Status st;
    const NotaAggiornamento nota = LeggiNotaAggiornamento(*ctx.conn, &st);
    const QString titolo = u"Aggiornamento Base Dati"_s;
    if (!st.ok()) {
        ctx.ui->msgBox(
            u"Impossibile verificare se l'ultimo aggiornamento della base dati è stato completato:\n"_s +
                st.text,
            ui::Buttons::Ok, ui::Icon::Exclamation, titolo);
        return;
    }
    if (nota.stato == StatoNota::Nessuna)
        return;

    // The database engine has already undone whatever an unfinished update had written: what is
    // left is the update's files and its safety copy.
    const bool caricato = nota.stato == StatoNota::Caricato;
    const QString cartella = nota.cartella.isEmpty() ? ctx.cartella() : nota.cartella;
    QString archivio;
    const int spostati = ArchiviaAggiornamento(ctx, cartella, caricato, &archivio);
    archivio = QDir::toNativeSeparators(archivio);
    // The safety copy sits beside the database with _BAK appended to its path; the path comes from
    // the application state when set, otherwise from the connection.
    const QString percorsoDB =
        ctx.stato && !ctx.stato->PercorsoDB.isEmpty() ? ctx.stato->PercorsoDB : ctx.conn->path();
    QFile::remove(percorsoDB + u"_BAK"_s);
    const QString log = QDir(cartella).filePath(u"AggiornaDB.LOG"_s);
    QString testo;
    if (caricato) {
        testo = u"L'aggiornamento della base dati iniziato il %1 è stato completato, ma il programma si è "
                u"interrotto prima di concluderlo.\nI dati aggiornati sono stati salvati."_s.arg(
                    leggibile(nota.inizio));
        if (spostati > 0)
            testo +=
                u" I file dell'aggiornamento sono stati archiviati ora nella cartella "_s + archivio + u"."_s;
        // The log is named only if it exists and holds lines.
        if (QFileInfo::exists(log) && core::FileConRighe(log))
            testo +=
                u"\nLe note dell'aggiornamento sono nel file "_s + QDir::toNativeSeparators(log) + u"."_s;
    } else {
        QFile::remove(log); // its notes speak of an update that was undone
        testo = u"L'aggiornamento della base dati iniziato il %1 non è stato completato: il programma si è "
                u"interrotto prima della fine.\nLa base dati è rimasta com'era prima dell'aggiornamento: "
                u"nessun dato dell'aggiornamento è stato salvato."_s.arg(leggibile(nota.inizio));
        if (spostati > 0)
            testo += u" I file scaricati sono stati spostati nella cartella "_s + archivio + u"."_s;
        testo += u"\nRipetere l'aggiornamento con il comando \"Aggiorna base dati\"."_s;
    }
    // The note goes last, after the files are moved: a run stopped before this point finds it
    // again at the next start, when files already archived are no longer there to move.
    if (const db::Status chiusa = ChiudiNotaAggiornamento(*ctx.conn); !chiusa.ok())
        testo += u"\n\nNon è stato possibile cancellare la nota dell'aggiornamento dalla base dati ("_s +
                 chiusa.text + u"): questo messaggio si ripresenterà al prossimo avvio."_s;
    ctx.ui->msgBox(testo, ui::Buttons::Ok, caricato ? ui::Icon::Information : ui::Icon::Exclamation, titolo);
}

} // namespace import
