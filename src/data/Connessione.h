#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Status.h"

#include <QList>
#include <QString>
#include <optional>

namespace core {
struct AppState;
struct Services;
class IniFile;
} // namespace core
namespace ui {
class Ui;
}

namespace data {

// The start-up configuration of the connection: reads the settings file, checks the database
// and help files, opens CorsiDB (exclusive for "StandAlone", shared for "Multiutenza"), binds
// the named commands and works out the server's name. Shows its own messages. Returns false
// when the program must end (after blanking the installation keys where the settings are wrong).
// `modo` overrides the installation's mode (the safety copy reopens in the caller's mode).
// Setting the help file on the main window is left to the caller.
bool Inizializza(core::AppState& stato, core::Services& servizi,
                 std::optional<db::Connection::Mode> modo = std::nullopt);

// Closes CorsiDB and opens it again with the current settings and the installation's mode.
// No message: errors go back to the caller.
db::Status ApriConnessione(core::AppState& stato, core::Services& servizi);

// Closes CorsiDB and opens it for this program alone. On failure shows why and returns false;
// the connection then stays closed.
bool ApriConnessioneEsclusiva(core::AppState& stato, core::Services& servizi);

// Blanks the installation keys, so that the next start asks for the installation mode again. When
// they cannot be written, a message says so and why: the next start will stop as this one did.
void AzzeraImpostazioni(ui::Ui& ui, core::IniFile& fileIni);

// Reports the errors of the connection, one box each; the caller then ends the program.
void CorsiDB_InfoMessage(ui::Ui& ui, const QList<db::Status>& errori);

// The scheme and host of an address ("https://host/percorso" -> "https://host"); the whole
// address when no path follows the host; empty when the address has no "//".
QString NomeServerDa(const QString& indirizzo);

// The mode that goes with an installation type.
db::Connection::Mode modoInstallazione(const QString& tipoInstallazione);

} // namespace data
