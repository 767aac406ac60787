#pragma once

#include "import/Contesto.h"

#include <QStringList>
#include <functional>

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace import {

// The files of a company download: the only names its bundle may write.
const QStringList& FileScaricoAziende();

// The generic table loader of the company files: every line (no mode line) is looked up by the
// key prefixes (as the reference tables do) and added or overwritten in its first n columns; a
// value keeps up to its column's width. One transaction; false when the file is missing or
// after the failure has been shown.
bool CaricaTabella(const Contesto& ctx, const QString& file, const QString& tabella, int n,
                   const QStringList& prefissi);
// The components of the temporary groupings, by column name. False after its message.
bool AggCorsiCompoATS(const Contesto& ctx, const QString& file, const QString& tabella);
// Loads OPERATORIats.TXT and COMPONENTIats.TXT of the program folder and archives them; says how
// it went. True when both were loaded.
bool CaricaAziendeATS(const Contesto& ctx);
// The parties' registries from Operatori.txt, Componenti.txt, SediOcc.txt, UtilizzoSediOcc.txt.
bool CaricaAziende(const Contesto& ctx);

// Compares the requested items with the operators of OPERATORIats.TXT entry by entry; when any is
// missing, writes Scarico.log with them and offers it. True when the log was written.
bool ControllaScarico(const Contesto& ctx, const QStringList& voci);

// What the company download needs of the windows.
struct FinestreScarico {
    std::function<void(bool mostra)> attesa;
    // The selection's items and request body.
    std::function<QStringList()> voci;
    std::function<QString()> parametri;
    // Shows the selection again; true when the user confirmed a new one.
    std::function<bool()> riselezione;
};

// The company download: posts the selection to the AZIENDE service, checks the reply, writes its
// files, logs the companies not returned, loads them and records the date of the download.
// Asks again for a selection while the server finds no company.
void ScaricoAziende(core::AppState& stato, core::Services& servizi, const FinestreScarico& finestre);

} // namespace import
