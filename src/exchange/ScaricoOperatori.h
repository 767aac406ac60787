#pragma once

#include "core/Cancelletto.h"
#include "platform/net/Transfer.h"

#include <QString>
#include <QStringList>
#include <optional>

// The operator registry download: the list items, the request, the test of the reply and the
// files it leaves in the program folder.
namespace exchange {

// The list item of an operator: the group letter, six blanks, a dash, a blank and the code
// padded with blanks to five characters ("D      - 123  ").
QString VoceOperatore(const QString& gruppo, const QString& codice);
// The group letter and the code of an item.
QString GruppoVoce(const QString& voce);
QString CodiceVoce(const QString& voce);

// The request's form: "g" and "c" for every item, in list order.
QList<net::FormField> CampiRichiestaOperatori(const QStringList& voci);

// A reply is a registry bundle when it is complete, holds no "ERRORE" and names ".tx1" (in any
// case) exactly ten times.
bool RispostaOperatoriAccettata(const QString& testo, bool completa);

// The files of the registry bundle: the only names the operator download may write.
const QStringList& FileAnagrafeOperatori();

// Writes the bundle through "$tmpDenOp.tx1" into the files it names in the program folder and
// removes the temporary file. A bundle that names any other file than those of the registry is
// refused whole: no file is written and errore says so.
core::EsitoSeparaFile SalvaPacchetto(const QString& cartella, const QString& testo);

// One line of the confirmation list per line of the operators file: group, code padded to six,
// tax code and name (cut to 42 characters followed by "..."). Nothing when the file is missing.
std::optional<QStringList> RigheConferma(const QString& fileOperatori);

} // namespace exchange
