#pragma once

#include "ScriptedUi.h"
#include "TestDb.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace testsupport {

// Columns of a row beyond those a helper below writes itself.
using Colonne = QList<std::pair<QString, db::Value>>;

// Copies the shipped document templates (from QD_SOURCE_DIR, else from this source tree) into
// <cartella>templates; false when there are none or one cannot be copied.
bool copiaModelli(const QString& cartella);

// True when the texts stand in `testo` one after the other, in this order.
bool contieneInOrdine(const QString& testo, const QStringList& voci);

// A program folder to print from: the test database in a temporary folder, and the context of
// application 4711 of operator A 123 (province 015) printing to one PDF. The test copies the
// templates and adds the rows its prints read, then opens the database.
struct ProgrammaStampa {
    TestDb db;
    ScriptedUi ui;
    data::DE de;
    core::AppState state;
    core::Services services;
    QString cartella; // the program folder, with a trailing "/"

    ProgrammaStampa();

    bool copiaModelli() const { return testsupport::copiaModelli(cartella); }
    // The data designer opened on the database, as the program opens it.
    bool apri();
    // The PDF of the whole application.
    QString pdf() const { return cartella + QStringLiteral("QD58VREL-A123-MI-Domanda4711.pdf"); }

    // Application 4711 of "Ente Formazione Prova" (province 015, project 77).
    bool rigaDomanda(const Colonne& altre = {});
    // The operator's project 77, protocol PR-889.
    bool rigaMacrocorso(const Colonne& altre = {});
    // Province 015 (Milano, MI) and its office: Settore Formazione, Via Roma 1, Milano.
    bool rigaProvincia(const Colonne& altreUfficio = {});
    // A site of the operator.
    bool rigaSede(int componente, const QString& tipo, const QString& denominazione,
                  const Colonne& altre = {});
    // An edition of the application (PFA 1) at a site.
    bool rigaEdizione(int sede, const QString& corso, const Colonne& altre = {});
    // A stored expense line of an edition.
    bool rigaSpesa(int sede, const QString& corso, int codCentro, int codSpesa, const Colonne& altre = {});
    // A foreign partner of an edition.
    bool rigaPartner(int sede, const QString& corso, const QString& nome, const Colonne& altre = {});
};

} // namespace testsupport
