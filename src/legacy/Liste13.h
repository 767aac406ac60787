#pragma once

#include "courses/ListeCorsi.h"

#include <QString>
#include <QVariant>
#include <vector>

class QLineEdit;

namespace legacy {

// Destination countries ("FR  FRANCIA", from the travel-cost table), by code, after the empty entry.
[[nodiscard]] db::Status IniPaesi13(db::Connection& db, courses::Lista& lista);

// The route labels of an action: its course type and the name of its second duration, or
// "non previsto" when it has none. No action: the labels' design texts.
struct PercorsoAzione {
    QString percorso = QStringLiteral("Tirocinio/Stage");
    QString tipoPercorso = QStringLiteral("Attività formativa");
    bool trovata = false; // the action has a row: the labels take its texts, else they keep theirs
    bool previsto() const { return tipoPercorso != u"non previsto"; }
};
[[nodiscard]] db::Status MostraPercorsoAzione(db::Connection& db, const QString& codAsse,
                                              const QString& codMisura, const QString& codAzione,
                                              PercorsoAzione& esito);

// The text of the box with that index, or the index itself when it names no box.
QString LeggiCasella(const QVariant& indice, const std::vector<QLineEdit*>& caselle);

} // namespace legacy
