#pragma once

#include "platform/db/Status.h"

#include <QString>

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace data {

// A copy of the database file taken through the database engine, so that it is consistent even
// while other programs write to it: written into a hidden temporary file beside destinazione,
// checked, and only then renamed over destinazione. attesaMs bounds the wait for a writer. A change
// that a writer which died left half-made in the database is rolled back there first, by the engine.
db::Status CopiaCoerente(const QString& database, const QString& destinazione, int attesaMs = 10000);

// The same copy, checked, written into `file`: an empty temporary file that the caller made and
// keeps marked as in use (files::FileInUso). Nothing is renamed.
db::Status CopiaCoerenteNelFile(const QString& database, const QString& file, int attesaMs = 10000);

// Brings the database file back to its last committed state before it is read or replaced: the
// engine rolls back, on a read-write connection of its own, a change that a program which died left
// half-written (its journal beside the file). Fails while another program writes the file (after
// attesaMs), and where the rollback cannot be written (read-only file or folder, disk error); the
// files are then as they were. A file the engine does not read as a database is no failure here.
db::Status AnnullaModificaInterrotta(const QString& database, int attesaMs);

// Checks a database file, opened read-only: the quick check of its structure (without the columns'
// constraints), or the full integrity check.
db::Status VerificaIntegrita(const QString& percorso, bool completa = false);

// Removes from the folder the temporary files that a copy, a backup or a restore cut short left
// behind, with their journals; those that a program still running marks as in use stay.
void RimuoviCopieInterrotte(const QString& cartella);

// The folder where a restore keeps a copy of the database it replaces.
QString CartellaBackupDB(const QString& percorsoProgramma);

// The message of a database held by another program while a restore needs it alone.
QString MessaggioBaseDatiInUso(const QString& database);

struct EsitoCopia {
    bool ok = false;
    // The reopening failed inside Inizializza, which has shown its message: the program ends.
    bool terminaProgramma = false;
};

// Copies the database file to percorso + "_BAK" (replacing an older copy only once the new
// one is complete), then reopens CorsiDB in the mode it had. On failure shows
// "Crea_DB_Backup - <n> - <text>" and reopens the connection as it was.
EsitoCopia Crea_DB_Backup(core::AppState& stato, core::Services& servizi, const QString& percorso);

// Puts percorso + "_BAK" back in place of the database file, replacing it in one step and only
// after checking that the copy is a readable database; then reopens CorsiDB in the mode it had.
// Without a copy it keeps the database, reports and returns false.
EsitoCopia Ripristina_DB_Backup(core::AppState& stato, core::Services& servizi, const QString& percorso);

} // namespace data
