#pragma once

#include "platform/db/Status.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace data {

// The outcome of the checks before an application is printed or sent.
struct EsitoControlliDomanda {
    enum class Esito {
        Superati,       // printing or sending may go on
        Rifiutata,      // something is missing: messaggio and titolo say what
        ErroreDatabase, // a read failed: stato holds the error, dove the step to name in the box
    };
    Esito esito = Esito::Superati;
    QString messaggio;
    QString titolo;
    QString dove;
    db::Status stato;

    bool superati() const { return esito == Esito::Superati; }
};

// The sites with course editions of an application that lack their e-mail address or reference
// person, one line each ("<Componente> - <name>" CR LF); empty when all are complete.
QString ControllaDatiSedi(db::Connection& db, qint32 numDoma, db::Status& st);

// The checks before print and send, in order: the sites' contact data, the applicant's company
// name, at least one course edition. Only the first failure is reported. They read and change
// nothing, so after a database error the caller may simply run them again. avanza (optional)
// is called between the steps, for a progress display.
EsitoControlliDomanda ControllaDomanda(db::Connection& db, qint32 numDoma,
                                       const std::function<void()>& avanza = {});

} // namespace data
