#pragma once

#include <QString>

namespace app {

struct EsitoCopia {
    bool ok = true;
    int numero = 0;      // error number shown to the user
    QString descrizione; // its description
};

// The rotating copy of the database file in the program folder: backup.001 -> .002 -> .003 -> .001,
// with one marker file (001.lst, 002.lst or 003.lst) naming the copy written last.
EsitoCopia CopiaDiRiserva(const QString& cartellaProgramma, const QString& percorsoDB);

} // namespace app
