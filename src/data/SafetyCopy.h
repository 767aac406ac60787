#pragma once

#include <QString>

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace data {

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
