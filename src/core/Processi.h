#pragma once

#include <QString>
#include <QStringList>

namespace ui {
class Ui;
}

namespace core {

// Shows a log file in the program's read-only viewer and returns when the user closes it.
// A file that cannot be read gives the message that tells where to find it later.
void VisLog(ui::Ui& ui, const QString& percorso);

struct EsitoProcesso {
    bool avviato = false; // false: the command could not be started (see errore)
    int codiceUscita = 0;
    QString errore;
};

// Starts a program and waits for it to end while the window events go on being served.
// The command-line form splits at blanks, honouring double quotes.
EsitoProcesso EseguiEAttendi(const QString& programma, const QStringList& argomenti);
EsitoProcesso EseguiEAttendi(const QString& rigaDiComando);

// Moves sorgente to destinazione: the destination folder is created when missing (one
// level), an existing destination file is replaced. A missing source changes nothing and
// is not a failure. False when a step fails (the source is then left where it was).
bool SpostaFile(const QString& sorgente, const QString& destinazione);

} // namespace core
