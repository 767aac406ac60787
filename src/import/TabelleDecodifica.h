#pragma once

#include "import/Contesto.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace import {

// One entry of the reference-table set: file, table, key prefixes ("CodAsse='" marks a text
// key, "CodDest=" a numeric one) and the number of leading columns the file fills.
struct TabellaDecodifica {
    QString file;
    QString tabella;
    QStringList prefissi;
    int colonne = 0;
};

// The 35 reference tables, in the order they are loaded.
const QList<TabellaDecodifica>& tabelleDecodifica();

// The load mode shared by the files of one set: a file's mode line changes it for the files
// that follow.
enum class ModoTabelle { Installa, Aggiorna };

enum class EsitoTabella {
    Caricata, // loaded (or no file: nothing to do)
    Saltata,  // empty file, the user chose to go on
    Termina,  // the user chose to stop, or the load failed: the program ends
};

// Loads one reference table from its '#'-quoted file; the whole file in one transaction, so a
// failing line leaves the table as it was. Failures are shown here.
EsitoTabella CaricaTabellaDecodifica(const Contesto& ctx, const QString& percorso,
                                     const TabellaDecodifica& tabella, ModoTabelle& modo);

// Applies the reference files of the program folder when exactly one flag file (installa.tab
// or aggiorna.tab) asks for it. The whole set loads in one transaction; once it is in, the flag
// goes and each file moves into the archive folder. A file whose first line names no mode loads
// in the mode of the file before it (at first, the flag's). False: the program must end.
bool AggiornaTabelleDecodifica(const Contesto& ctx);

} // namespace import
