/*
 * Provides the text and database helpers the loaders write through. senzaSpazi and taglia trim
 * blanks and cut a field to its width. righeDi and valoreDi run one statement and read its rows or
 * a single value. TabellaSql looks up a table's columns by name, converts and checks each field
 * against the column's kind and width, and writes rows through prepared statements. Each write
 * method builds an Istruzione through istruzione and runs it with esegui, which binds the row's
 * values first and then any extra values (a rowid, a bit mask). Where the connection's statement
 * wraps SQLite, binding and stepping go straight to the sqlite3 API.
 */
#include "import/Scrittura.h"

#include "core/VbConv.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteStatement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>
#include <vector>

namespace import {

using namespace Qt::StringLiterals;
using db::ColumnInfo;
using db::ColumnKind;

// Only U+0020 is removed, from both ends, so "  ab\t " gives "ab\t"; an all-blank text gives the
// empty text.
QString senzaSpazi(QStringView testo) {
    qsizetype a = 0;
    qsizetype b = testo.size();
    while (a < b && testo[a] == u' ')
        ++a;
    while (b > a && testo[b - 1] == u' ')
        --b;
    return testo.mid(a, b - a).toString();
}

// The text is cut before it is trimmed, so taglia(" abc ", 3) cuts to " ab" and returns "ab".
QString taglia(QStringView testo, int w) {
    return senzaSpazi(testo.left(w));
}

// When neither end is a blank, the argument itself is returned, so no new text is built; an empty
// text is returned as it is.
QString senzaSpazi(const QString& testo) {
    if (testo.isEmpty() || (testo.front() != u' ' && testo.back() != u' '))
        return testo;
    return senzaSpazi(QStringView(testo));
}

// A text that already fits goes through the QString overload, so it is not copied when it has no
// blanks at its ends.
QString taglia(const QString& testo, int w) {
    return testo.size() <= w ? senzaSpazi(testo) : senzaSpazi(QStringView(testo).left(w));
}

Errore erroreDi(const db::Status& st) {
    return {st.number, st.text};
}

// Parameters are bound by position in list order; each row keeps as many values as the result has
// columns.
std::optional<QList<QList<db::Value>>> righeDi(db::Connection& conn, const QString& sql,
                                               const QList<db::Value>& parametri, Errore& e) {
    db::Status st;
    const std::shared_ptr<QSqlQuery> q = conn.prepared(sql, &st);
    if (!q || !st.ok()) {
        e = erroreDi(st);
        return std::nullopt;
    }
    for (const db::Value& p : parametri)
        q->addBindValue(p.toSql());
    if (!q->exec()) {
        e = erroreDi(db::Connection::statusFromError(q->lastError()));
        return std::nullopt;
    }
    QList<QList<db::Value>> out;
    const int n = q->record().count();
    while (q->next()) {
        QList<db::Value> r;
        for (int i = 0; i < n; ++i)
            r.append(db::Value::fromVariant(q->value(i)));
        out.append(r);
    }
    // finish releases the statement's result, so the connection's cached statement can be run
    // again later.
    q->finish();
    return out;
}

namespace {

// A column of the current row as the driver would give it.
db::Value colonnaSqlite(sqlite3_stmt* stmt, int i) {
    // Both SQLITE_TEXT and SQLITE_BLOB fall to the default branch and are read as UTF-16 text; the
    // byte count divided by sizeof(QChar) gives the length in characters.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return db::Value(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return db::Value(sqlite3_column_double(stmt, i));
    default: {
        const auto* testo = static_cast<const QChar*>(sqlite3_column_text16(stmt, i));
        return db::Value(QString(testo, sqlite3_column_bytes16(stmt, i) / qsizetype(sizeof(QChar))));
    }
    }
}

} // namespace

// *ok is cleared first, so every early return reports a failure.
db::Value valoreDi(db::Connection& conn, const QString& sql, const QList<db::Value>& parametri, Errore& e,
                   bool* ok) {
    *ok = false;
    db::Status st;
    const std::shared_ptr<QSqlQuery> q = conn.prepared(sql, &st);
    if (!q || !st.ok()) {
        e = erroreDi(st);
        return {};
    }
    // Below the driver where it is SQLite: no QVariant per value.
    if (sqlite3_stmt* stmt = db::detail::sqliteStatement(*q)) {
        // The reset comes before binding because the cached statement may still be positioned on a
        // row from an earlier use.
        sqlite3_reset(stmt);
        if (st = db::detail::bindAll(stmt, parametri); !st.ok()) {
            e = erroreDi(st);
            return {};
        }
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            e = erroreDi(db::detail::stepFailed(stmt, rc));
            return {};
        }
        const db::Value v = rc == SQLITE_ROW ? colonnaSqlite(stmt, 0) : db::Value();
        // The value was already copied into a QString, which matters because the reset invalidates
        // the column's text pointer; the reset also leaves the statement ready for its next use.
        sqlite3_reset(stmt);
        *ok = true;
        return v;
    }
    // Any other driver takes the QSqlQuery path and keeps only the first value of the first row.
    const std::optional<QList<QList<db::Value>>> righe = righeDi(conn, sql, parametri, e);
    if (!righe)
        return {};
    *ok = true;
    return righe->isEmpty() ? db::Value() : righe->first().value(0);
}

// Each column is mapped under its declared name and under its lower-case name. A table the
// connection does not know leaves m_info null, so valida is false and colonna always finds
// nothing.
TabellaSql::TabellaSql(db::Connection& conn, const QString& nome)
    : m_conn(conn)
    , m_nome(nome)
    , m_info(conn.tableInfo(nome)) {
    if (m_info)
        for (size_t i = 0; i < m_info->columns.size(); ++i) {
            m_colonne.insert(m_info->columns[i].name, int(i));
            m_colonne.insert(m_info->columns[i].name.toLower(), int(i));
        }
}

const ColumnInfo* TabellaSql::colonna(const QString& nome) const {
    if (!m_info)
        return nullptr;
    // Loaders name the columns of a line mostly in the table's order: try the one after the last.
    const std::vector<ColumnInfo>& colonne = m_info->columns;
    // Fast path: with columns A, B, C, looking up A sets m_prossima to 1, so a following lookup of
    // B matches index 1 without hashing. Only an exact-case match counts here.
    int i = m_prossima < int(colonne.size()) && colonne[size_t(m_prossima)].name == nome ? m_prossima : -1;
    if (i < 0)
        i = m_colonne.value(nome, -1);
    // A name in another case, such as "Cod" for a declared "COD", matches through the lower-case
    // key added in the constructor.
    if (i < 0)
        i = m_colonne.value(nome.toLower(), -1);
    if (i < 0)
        return nullptr;
    // m_prossima is mutable, so this const look-up still moves the guess to the next column.
    m_prossima = i + 1;
    return &colonne[size_t(i)];
}

namespace {

Errore colonnaSconosciuta(const QString& colonna, const QString& tabella) {
    return {db::errnum::UnknownField,
            u"Impossibile trovare l'elemento %1 nella tabella %2"_s.arg(colonna, tabella)};
}

} // namespace

std::optional<Errore> TabellaSql::controlla(const QString& colonna, db::Value& valore) const {
    const ColumnInfo* c = this->colonna(colonna);
    if (!c)
        return colonnaSconosciuta(colonna, m_nome);
    return controlla(*c, valore);
}

std::optional<Errore> TabellaSql::controlla(const ColumnInfo& col, db::Value& valore) const {
    const ColumnInfo* c = &col;
    // A text for a text column, the bulk of every file, that fits: nothing to convert.
    if (c->kind == ColumnKind::Text && valore.isText()) {
        const QString t = valore.toString();
        // A width of 0 or less imposes no limit on the text.
        if ((c->width <= 0 || t.size() <= c->width) && !t.contains(QChar(u'\0')))
            return std::nullopt;
    }
    // A NUL would cut the text short wherever it is read back.
    if (valore.isText() && valore.toString().contains(QChar(u'\0')))
        return Errore{db::errnum::BadValue,
                      u"Valore non valido per il campo \"%1\": contiene un carattere NUL"_s.arg(c->name)};
    db::Value out;
    // Numbers, dates, yes/no values and texts that do not fit are left to convertForColumn; its
    // error text is shown together with the offending value.
    const db::Status st = db::Recordset::convertForColumn(*c, valore, &out);
    if (!st.ok())
        return Errore{st.number, u"%1 (valore '%2')"_s.arg(st.text, valore.toString())};
    // The caller's value is replaced by the converted one, so it is written as the column's type.
    valore = std::move(out);
    return std::nullopt;
}

std::optional<Errore> TabellaSql::converti(const QString& colonna, const QString& testo,
                                           db::Value& out) const {
    const ColumnInfo* c = this->colonna(colonna);
    if (!c)
        return colonnaSconosciuta(colonna, m_nome);
    return converti(*c, testo, out);
}

std::optional<Errore> TabellaSql::converti(const ColumnInfo& c, const QString& testo, db::Value& out) const {
    switch (c.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Double:
        // Numbers in these files use the decimal point; the Italian comma is read too.
        if (const std::optional<double> n = core::numeroDaTesto(testo))
            out = *n;
        else
            out = testo;
        break;
    default:
        // A null QString would be bound as Null: an empty field is the empty text.
        out = testo.isNull() ? QString(u""_s) : testo;
        break;
    }
    // Every converted value is then checked against the column, including the width of texts.
    return controlla(c, out);
}

namespace {

// The statement bound and stepped below the driver, which would first wrap every value in a
// QVariant: the bindings, the outcome and the error texts are the driver's.
bool eseguiSqlite(sqlite3_stmt* stmt, const Valori& valori, const QList<db::Value>& altri, Errore& errore,
                  std::optional<qint64>* primo, QList<db::Value>* letti) {
    // The statement is reset first because it may hold state from its last run. The row's values
    // plus the extra values must match the statement's parameter count exactly.
    sqlite3_reset(stmt);
    if (sqlite3_bind_parameter_count(stmt) != int(valori.size() + altri.size())) {
        errore = erroreDi(db::Connection::statusFromError(
            QSqlError(u"Parameter count mismatch"_s, QString(), QSqlError::StatementError)));
        return false;
    }
    // The short texts are narrowed into one buffer that SQLite reads in place: it stays as it is
    // until the step is over, and the next line binds every value again before stepping.
    static std::vector<char> testi;
    size_t serve = 0;
    for (const auto& [nome, v] : valori)
        serve += size_t(db::detail::roomFor(v));
    for (const db::Value& v : altri)
        serve += size_t(db::detail::roomFor(v));
    if (testi.size() < serve)
        testi.resize(serve);
    char* posto = testi.data();
    int i = 0;
    db::Status st;
    // Parameter indexes start at 1. After the first failed binding the remaining values are
    // skipped, and that error is the one reported.
    for (const auto& [nome, v] : valori)
        if (st.ok())
            st = db::detail::bindValueIn(stmt, ++i, v, posto);
    for (const db::Value& v : altri)
        if (st.ok())
            st = db::detail::bindValueIn(stmt, ++i, v, posto);
    if (!st.ok()) {
        errore = erroreDi(st);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        errore = erroreDi(db::detail::stepFailed(stmt, rc));
        return false;
    }
    // *primo is filled only when a row came back, so a lookup that matches nothing leaves it
    // empty; *letti takes columns 1 onward.
    if (primo && rc == SQLITE_ROW) {
        *primo = sqlite3_column_int64(stmt, 0);
        if (letti)
            for (int k = 1; k < sqlite3_column_count(stmt); ++k)
                letti->append(colonnaSqlite(stmt, k));
    }
    sqlite3_reset(stmt);
    return true;
}

} // namespace

bool TabellaSql::esegui(Istruzione& istr, const Valori& valori, const QList<db::Value>& altri, Errore& errore,
                        const std::function<void(QSqlQuery&)>& risultato, std::optional<qint64>* primo,
                        QList<db::Value>* letti) {
    // The statement kept from the last line while the connection's cache still holds it and
    // nobody else does (the cache's share and this one); otherwise the connection's own look-up.
    std::shared_ptr<QSqlQuery> q;
    if (istr.epoca == m_conn.statementsEpoch())
        q = istr.query.lock();
    if (!q || q.use_count() > 2) {
        db::Status st;
        q = m_conn.prepared(istr.sql, &st);
        if (!q) {
            errore = erroreDi(st);
            return false;
        }
        istr.query = q;
        istr.epoca = m_conn.statementsEpoch();
    }
    // A risultato callback needs the QSqlQuery to read its rows, so only calls without one take
    // the SQLite path.
    if (!risultato)
        if (sqlite3_stmt* stmt = db::detail::sqliteStatement(*q))
            return eseguiSqlite(stmt, valori, altri, errore, primo, letti);
    // The same order as the SQLite path: the row's values first, then the extra values, each under
    // the name from segnaposto.
    int i = 0;
    for (const auto& [nome, v] : valori)
        q->bindValue(segnaposto(i++), v.toSql());
    for (const db::Value& v : altri)
        q->bindValue(segnaposto(i++), v.toSql());
    const bool ok = q->exec();
    if (!ok)
        errore = erroreDi(db::Connection::statusFromError(q->lastError()));
    else if (risultato)
        risultato(*q);
    else if (primo && q->next()) {
        *primo = q->value(0).toLongLong();
        if (letti)
            for (int k = 1; k < q->record().count(); ++k)
                letti->append(db::Value::fromVariant(q->value(k)));
    }
    // finish frees the result, so a statement kept in istr can be run again on the next line.
    q->finish();
    return ok;
}

std::optional<qint64> TabellaSql::trova(const Valori& chiave, Errore& errore, bool* ok,
                                        const QStringList& colonne, QList<db::Value>* letti) {
    std::optional<qint64> r;
    // The statement reads further columns only when letti is given, so a plain lookup and a
    // reading lookup use different statements.
    if (letti)
        letti->clear();
    *ok = esegui(istruzione(Tipo::Cerca, chiave, {}, letti ? colonne : QStringList()), chiave, {}, errore, {},
                 &r, letti);
    return r;
}

std::optional<QList<db::Value>> TabellaSql::leggi(qint64 rowid, const QStringList& colonne, Errore& errore) {
    // The columns are passed as Valori holding Null values only so that istruzione knows which
    // columns to read; the rowid is bound as the extra value. A missing row gives an empty list,
    // not a failure.
    Valori nomi;
    for (const QString& c : colonne)
        nomi.append({c, db::Value()});
    QList<db::Value> out;
    const bool ok = esegui(istruzione(Tipo::Leggi, nomi), {}, {rowid}, errore, [&](QSqlQuery& q) {
        if (q.next())
            for (int i = 0; i < colonne.size(); ++i)
                out << db::Value::fromVariant(q.value(i));
    });
    if (!ok)
        return std::nullopt;
    return out;
}

bool TabellaSql::inserisci(const Valori& valori, Errore& errore) {
    return esegui(istruzione(Tipo::Inserisci, valori), valori, {}, errore);
}

namespace {

// Whether two lists name the same columns, in any order and letter case.
bool stesseColonne(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size())
        return false;
    for (const QString& c : b)
        if (!a.contains(c, Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace

// The comparison is repeated only when the list's data pointer or size changes; a caller passing
// the same QStringList on every line pays for it once.
bool TabellaSql::chiavePropria(const QStringList& chiave) {
    // Callers pass the same list on every line: compared once. The list kept shares its data, so
    // the same data is the same list.
    if (!m_chiaveNota || chiave.constData() != m_chiaveVista.constData() ||
        chiave.size() != m_chiaveVista.size()) {
        m_chiaveNota = true;
        m_chiaveVista = chiave;
        m_chiavePropria = m_info && stesseColonne(m_info->key, chiave);
    }
    return m_chiavePropria;
}

bool TabellaSql::aggiungiOAggiorna(const QStringList& chiave, const Valori& aggiunta,
                                   const ValoriEsistente& esistente, Errore& errore) {
    // Entry i of esistente sets bit i of quali when it is to be written and bit i of propri when
    // it has its own value. For A (written, own value), B (written, no value) and C (kept), quali
    // is 3 and propri is 1. The bound extras are 3 followed by A's value, while propri becomes
    // part of the statement.
    if (chiavePropria(chiave) && esistente.size() <= 62) {
        m_nomiAltre.clear();
        quint64 quali = 0;
        quint64 propri = 0;
        for (qsizetype i = 0; i < esistente.size(); ++i) {
            m_nomiAltre << esistente[i].colonna;
            if (esistente[i].scrivi)
                quali |= quint64(1) << i;
            if (esistente[i].valore)
                propri |= quint64(1) << i;
        }
        m_altri.clear();
        m_altri.append(db::Value(qint64(quali)));
        for (const ValoreEsistente& v : esistente)
            if (v.valore)
                m_altri.append(*v.valore);
        return esegui(istruzione(Tipo::AggiungiOAggiorna, aggiunta, chiave, m_nomiAltre, propri), aggiunta,
                      m_altri, errore);
    }
    // Without the table's own key, the row is first found by its key columns. If none matches,
    // aggiunta is inserted; otherwise only the entries marked scrivi are written, each with its
    // own value or else what aggiunta gives that column, compared without regard to case, or Null
    // when aggiunta lacks it.
    const auto aggiunto = [&](const QString& colonna) {
        for (const auto& [c, v] : aggiunta)
            if (c.compare(colonna, Qt::CaseInsensitive) == 0)
                return v;
        return db::Value();
    };
    std::optional<qint64> id;
    if (!trovaPerChiave(chiave, aggiunta, id, errore))
        return false;
    if (!id)
        return inserisci(aggiunta, errore);
    Valori scritti;
    for (const ValoreEsistente& v : esistente)
        if (v.scrivi)
            scritti.append({v.colonna, v.valore ? *v.valore : aggiunto(v.colonna)});
    return aggiorna(*id, scritti, errore);
}

bool TabellaSql::scrivi(const QStringList& chiave, const Valori& valori, Errore& errore) {
    if (chiavePropria(chiave)) // one statement where the key lets the database match the row
        return esegui(istruzione(Tipo::Scrivi, valori, chiave), valori, {}, errore);
    std::optional<qint64> id;
    if (!trovaPerChiave(chiave, valori, id, errore))
        return false;
    return id ? aggiorna(*id, valori, errore) : inserisci(valori, errore);
}

// Only those values whose column appears in chiave, in any letter case, are used in the search; a
// key column missing from valori is simply left out of it.
bool TabellaSql::trovaPerChiave(const QStringList& chiave, const Valori& valori, std::optional<qint64>& id,
                                Errore& errore) {
    Valori k;
    for (const auto& v : valori)
        if (chiave.contains(v.first, Qt::CaseInsensitive))
            k.append(v);
    bool ok = false;
    id = trova(k, errore, &ok);
    return ok;
}

bool TabellaSql::aggiorna(qint64 rowid, const Valori& valori, Errore& errore) {
    // An empty list succeeds without touching the database.
    if (valori.isEmpty())
        return true;
    return esegui(istruzione(Tipo::Aggiorna, valori), valori, {rowid}, errore);
}

bool TabellaSql::svuota(Errore& errore) {
    const db::Status st = m_conn.execute(u"DELETE FROM "_s + db::quoteName(m_nome));
    if (!st.ok())
        errore = erroreDi(st);
    return st.ok();
}

// Returns -1 after a failure, with the database error placed in errore.
qint64 TabellaSql::conta(Errore& errore) {
    db::Status st;
    const db::Value n = m_conn.scalar(u"SELECT COUNT(*) FROM "_s + db::quoteName(m_nome), {}, &st);
    if (!st.ok()) {
        errore = erroreDi(st);
        return -1;
    }
    return n.toInt();
}

} // namespace import
