#pragma once

#include "platform/db/Value.h"
#include "printing/DatiStampa.h"

#include <QList>
#include <QString>
#include <utility>

// One edition row as the course loop reads it: application 4711, site 1, course "0001", and the
// values given.
inline printing::Riga edizione(const QList<std::pair<QString, db::Value>>& valori) {
    printing::Riga r;
    r.imposta(QStringLiteral("NumDoma"), 4711);
    r.imposta(QStringLiteral("PFA"), 1);
    r.imposta(QStringLiteral("SedeInteressata"), 1);
    r.imposta(QStringLiteral("Corso"), QStringLiteral("0001"));
    for (const auto& [colonna, valore] : valori)
        r.imposta(colonna, valore);
    return r;
}
