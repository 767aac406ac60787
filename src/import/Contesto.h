#pragma once

#include <QString>

namespace db {
class Connection;
}
namespace ui {
class Ui;
}
namespace core {
struct AppState;
}

namespace import {

class Avanzamento;

// The titles of the loaders' messages.
inline const QString TitoloInstallazione = QStringLiteral("Installazione Base Dati");
inline const QString TitoloAggiornamento = QStringLiteral("Aggiornamento Base Dati");

// What every loader works with: the program's connection, the user interface for its messages,
// the shared state (program folder, DEBUG) and, at start-up, the progress window.
struct Contesto {
    db::Connection* conn = nullptr;
    ui::Ui* ui = nullptr;
    const core::AppState* stato = nullptr;
    Avanzamento* avanzamento = nullptr; // start-up only; nullptr shows no progress

    QString cartella() const; // the program folder, with its trailing "/"
};

// The actual path of a file of the program folder, found whatever the case of its name;
// the name as given when no such file exists.
QString percorsoFile(const QString& cartella, const QString& nome);
// Whether the program folder holds a file of that name, whatever its case.
bool esiste(const Contesto& ctx, const QString& nome);
// The archive folder under the program folder: the existing one whatever its case ("CAR",
// "Car"), else a new "CAR".
QString cartellaArchivio(const QString& cartella);

} // namespace import
