#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

namespace core {

// The fields of the '#'-quoted record parsed last: slot k holds field k + 1.
using CampiRiga = std::array<QString, 51>;

// How a parse ended. The error numbers are those the loaders show: 6 for a field that is
// never closed, 9 for a character in a 52nd or later field.
struct EsitoSeparaCampi {
    bool ok = true;
    int numeroErrore = 0;
    QString descrizione;
};

// Splits a line such as #A#,#12#,#X# into campi (all 51 slots emptied first). The first
// character and the separators are never examined. On an error the slots hold the fields
// read so far.
EsitoSeparaCampi SeparaCampi(QStringView riga, CampiRiga& campi);

// How a bundle split ended. Nothing of the program folder changes unless ok is true.
struct EsitoSeparaFile {
    bool ok = false;
    QStringList scritti; // the paths of the files written, in bundle order
    QString rifiutato;   // the first section name that the download does not expect
    QString errore;      // what went wrong, in Italian, when ok is false
};

// Splits the download bundle cartellaProgramma/nomePacchetto into the files its sections name,
// in the program folder. Only the names of ammessi (matched without regard to case) may be
// written: a section with any other name refuses the whole bundle and nothing is written. Each
// section goes to a hidden temporary file first; the files replace their old copies (an existing
// file of that name in any case) only once the whole bundle has been read and written.
EsitoSeparaFile SeparaFileDati(const QString& cartellaProgramma, const QString& nomePacchetto,
                               const QStringList& ammessi);

// Removes the temporary files that a split cut short (by a crash) left in the folder.
void RimuoviTemporaneiScarico(const QString& cartellaProgramma);

// The file's name, LF, then every line of cartellaProgramma/nomeFile followed by LF: the body
// of an upload. Nothing when the file cannot be read.
std::optional<QString> LeggiFileTesto(const QString& cartellaProgramma, const QString& nomeFile);

// True when no file exists at percorso or the file has no line.
bool FileVuoto(const QString& percorso);
// True when the file has at least one line; false, with *ok false, when it cannot be read.
bool FileConRighe(const QString& percorso, bool* ok = nullptr);

// Every "#", CR and LF replaced by one blank, so the text can go into a '#'-quoted field.
QString PulisciTesto(const QString& testo);

} // namespace core
