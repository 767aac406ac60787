#pragma once

#include "import/Contesto.h"

#include <QString>

namespace import {

// The provider registry: operators (oper.tx1), components (compo.tx1), occasional seats
// (sediocc.tx1) and their use (sediutil.tx1), each with two modes.
//
// Update mode (Agg...): looks every line's key up, adds or refreshes the row, and the whole file
// is written in one transaction: a failure leaves the tables as they were. The result says
// whether the file was stored; every failure has been shown.
//
// Installation mode (Installa...): adds every line, shows the progress on the start-up window.
// It writes inside the first installation's transaction; on false (failure shown) the caller
// undoes the installation and the program ends.

bool AggCorsiOper(const Contesto& ctx, const QString& file, const QString& tabella);
bool InstallaCorsiOper(const Contesto& ctx, const QString& file, const QString& tabella);

// The update mode writes into the table named (CorsiCompo, or Componenti for the parties'
// registry), which has the registry layout's columns.
bool AggCorsiCompo(const Contesto& ctx, const QString& file, const QString& tabella);
bool InstallaCorsiCompo(const Contesto& ctx, const QString& file, const QString& tabella);

bool AggCorsiSediOcc(const Contesto& ctx, const QString& file, const QString& tabella);
bool AggCorsiSediOccUtil(const Contesto& ctx, const QString& file, const QString& tabella);
bool InstallaCorsiSediOcc(const Contesto& ctx, const QString& file, const QString& tabella);
bool InstallaCorsiSediOccUtil(const Contesto& ctx, const QString& file, const QString& tabella);

// Gives every operator its legal seat as correspondence seat (CorsiOper and its party copy).
// An operator without a legal seat ("SL" component) shows its message and gives false.
bool AggiornaCorrispondenzaInstallazione(const Contesto& ctx);

} // namespace import
