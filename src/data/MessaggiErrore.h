#pragma once

#include "platform/db/Status.h"

#include <QString>
#include <optional>

namespace data {

// What a database failure means for the user, in Italian, with what to do about it: the
// engine's own text ("database is locked", "file is not a database") and numbers are no use to
// him. percorso names the database file in the text, when known.
QString MessaggioErrore(const db::Status& errore, const QString& percorso = {});
// The same, but nothing for a failure that is not one of those known above (the caller then
// words it in its own way).
std::optional<QString> SpiegaErrore(const db::Status& errore, const QString& percorso = {});

} // namespace data
