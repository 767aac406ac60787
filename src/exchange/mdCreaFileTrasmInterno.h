#pragma once

// What the parts of the transmission file writer share: the reading of its rows, the text forms
// of their values and the file's bytes.

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QSqlQuery;
struct sqlite3_stmt;

namespace db {
class Connection;
}

namespace exchange::trasm {

// The classic number and text of a Null where a value is needed.
inline constexpr int ErrNull = 94;
inline const QString TestoNull = QStringLiteral("Utilizzo non valido di Null");

// One row of a read: its values as the database driver gives them (integers, doubles, texts,
// Null; a blob as UTF-8 text) and its column names.
class Riga {
public:
    explicit Riga(sqlite3_stmt* stmt)
        : m_stmt(stmt) {}
    explicit Riga(const QSqlQuery& query)
        : m_query(&query) {}

    int colonne() const;
    db::Value valore(int i) const;
    QString nome(int i) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
    const QSqlQuery* m_query = nullptr;
};

// Runs a SELECT with bound values and calls perRiga on each row. The rows are stepped on the
// connection's prepared statement directly; no read lock outlives the call.
db::Status leggi(db::Connection& db, const QString& sql, const QList<db::Value>& params,
                 const std::function<void(const Riga&)>& perRiga);

// A column's plain text form. Text has "#", CR and LF turned into blanks, so that every field
// stays one field on one line.
QString campo(const db::Value& v);
// A date column as "yyyymmdd"; Null gives the empty text, a text that is no date an error.
std::optional<QString> campoData(const db::Value& v);
// The refusal of a required value that is missing, then what to do (by default: fill it in).
QString testoMancante(const QString& record, const QString& campo, const QString& rimedio = {});
// Null or blank: a value the administration needs cannot be written empty.
bool mancante(const db::Value& v);
// "<tipo> (edizione <corso> della sede <sede>)", or "(edizione ..., <dettaglio>)".
QString descriviCorso(const QString& tipo, const db::Value& sede, const db::Value& corso,
                      const QString& dettaglio = {});

// The file's bytes: each line in Windows-1252 followed by CR LF.
QByteArray codificaRighe(const QStringList& righe);

} // namespace exchange::trasm
