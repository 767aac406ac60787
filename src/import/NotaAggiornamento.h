#pragma once

#include "import/Contesto.h"
#include "platform/db/Status.h"

#include <QString>

namespace db {
class Connection;
}

namespace import {

// The database keeps a note of a registry update while it runs, so that an update the program
// did not finish is told at the next start. The note is written ("in corso") before the safety
// copy, becomes "caricato" in the same commit as the update's data, and goes once the update's
// files are archived.
enum class StatoNota { Nessuna, InCorso, Caricato };

struct NotaAggiornamento {
    StatoNota stato = StatoNota::Nessuna;
    QString inizio;   // when the update started, as the user reads it
    QString cartella; // the program folder that holds the update's files
};

// Writes the note of an update that starts now (in its own transaction).
db::Status ApriNotaAggiornamento(db::Connection& conn, const QString& cartella);
// Marks the update's data as stored: run it inside the update's transaction.
db::Status NotaCaricato(db::Connection& conn);
// Removes the note.
db::Status ChiudiNotaAggiornamento(db::Connection& conn);
NotaAggiornamento LeggiNotaAggiornamento(db::Connection& conn, db::Status* status = nullptr);

// Moves each file of the update bundle found in the folder to CAR/<name>.car (riuscito) or
// BAD/<name>.bad; a file that cannot be moved is reported. The number of files moved; archivio
// receives the folder.
int ArchiviaAggiornamento(const Contesto& ctx, const QString& cartella, bool riuscito,
                          QString* archivio = nullptr);

// At start-up: finishes and reports an update that a previous run left unfinished. One whose
// data were not stored is reported as such (the database is as it was before it, its files go
// to BAD); one whose data were stored has its files archived in CAR. Either way the safety copy
// goes. Never ends the program.
void ControllaAggiornamentoInterrotto(const Contesto& ctx);

} // namespace import
