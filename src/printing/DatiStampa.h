#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QHash>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace printing {

// One row read for a document; columns by name, letter case ignored. A missing column is Null.
class Riga final {
public:
    db::Value operator[](QStringView colonna) const { return m_valori.value(colonna.toString().toLower()); }
    void imposta(const QString& colonna, const db::Value& v) { m_valori.insert(colonna.toLower(), v); }

private:
    QHash<QString, db::Value> m_valori;
};

struct Righe {
    QList<Riga> righe;
    db::Status stato;
};

// Reads the rows of a SELECT with bound values. A connection found closed is opened again
// and the read repeated, a few times at most.
Righe leggiRighe(db::Connection& db, const QString& sql, const QList<db::Value>& parametri);

// What the documents read, one function each.
Righe leggiDomanda(db::Connection& db, qint32 numDoma);      // QryDomande
Righe leggiUfficio(db::Connection& db, const QString& prov); // ProvinceLoghiIndir, first row first
Righe leggiDenomPFP(db::Connection& db, qint32 numDoma);     // Domande.DenomPFP
// The sites with editions of the application, in Componente order; one site when `sede` is given.
Righe leggiSedi(db::Connection& db, qint32 numDoma, const QString& sede);
Righe leggiEdizioni(db::Connection& db, qint32 numDoma); // QryCorsi in Corso order
// The foreign partners and the other subjects of one edition, in Denominazione order.
Righe leggiPartner(db::Connection& db, const Riga& edizione);
Righe leggiSoggetti(db::Connection& db, const Riga& edizione);
// One edition of the site, and its partner intermediaries abroad (the earlier sheet's partners).
Righe leggiEdizione(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso);
Righe leggiPartnerIntermediari(db::Connection& db, const Riga& edizione);

// A field as printed: Null gives the empty text, a text itself, a number its decimal text
// preceded by a blank when it is not negative (" 12", "-3").
QString CampoInTesto(const db::Value& v);
// A field as printed in its stored form: Null gives the empty text, dates "dd/mm/yyyy",
// numbers in decimal without blanks.
QString TestoCampo(const db::Value& v);

} // namespace printing
