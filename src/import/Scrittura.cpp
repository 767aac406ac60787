#include "import/Scrittura.h"

#include "core/VbConv.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteStatement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace import {

using namespace Qt::StringLiterals;
using db::ColumnInfo;
using db::ColumnKind;

QString senzaSpazi(QStringView testo) {
    qsizetype a = 0;
    qsizetype b = testo.size();
    while (a < b && testo[a] == u' ')
        ++a;
    while (b > a && testo[b - 1] == u' ')
        --b;
    return testo.mid(a, b - a).toString();
}

QString taglia(QStringView testo, int w) {
    return senzaSpazi(testo.left(w));
}

QString senzaSpazi(const QString& testo) {
    if (testo.isEmpty() || (testo.front() != u' ' && testo.back() != u' '))
        return testo;
    return senzaSpazi(QStringView(testo));
}

QString taglia(const QString& testo, int w) {
    return testo.size() <= w ? senzaSpazi(testo) : senzaSpazi(QStringView(testo).left(w));
}

Errore erroreDi(const db::Status& st) {
    return {st.number, st.text};
}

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
    q->finish();
    return out;
}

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
    int i = m_prossima < int(colonne.size()) && colonne[size_t(m_prossima)].name == nome ? m_prossima : -1;
    if (i < 0)
        i = m_colonne.value(nome, -1);
    if (i < 0)
        i = m_colonne.value(nome.toLower(), -1);
    if (i < 0)
        return nullptr;
    m_prossima = i + 1;
    return &colonne[size_t(i)];
}

namespace {

// The name of the i-th parameter of a statement. Named parameters are bound by a ready-made name,
// which costs the driver less than a position on every line.
const QString& segnaposto(int i) {
    static const QStringList nomi = [] {
        QStringList n;
        for (int k = 0; k < 256; ++k)
            n << u":v"_s + QString::number(k);
        return n;
    }();
    Q_ASSERT(i < nomi.size()); // more than any table has columns
    return nomi[i];
}

// The names of the parameters from..from+n-1.
QStringList segnaposti(int from, int n) {
    QStringList out;
    for (int i = from; i < from + n; ++i)
        out << segnaposto(i);
    return out;
}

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
        if ((c->width <= 0 || t.size() <= c->width) && !t.contains(QChar(u'\0')))
            return std::nullopt;
    }
    // A NUL would cut the text short wherever it is read back.
    if (valore.isText() && valore.toString().contains(QChar(u'\0')))
        return Errore{db::errnum::BadValue,
                      u"Valore non valido per il campo \"%1\": contiene un carattere NUL"_s.arg(c->name)};
    db::Value out;
    const db::Status st = db::Recordset::convertForColumn(*c, valore, &out);
    if (!st.ok())
        return Errore{st.number, u"%1 (valore '%2')"_s.arg(st.text, valore.toString())};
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
    return controlla(c, out);
}

namespace {

// Column names mostly come from the same literal on every line: equal data is equal text.
bool stessoNome(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

TabellaSql::Istruzione& TabellaSql::istruzione(Tipo tipo, const Valori& valori, const QStringList& chiave) {
    // Loaders write the same few column lists on every line: find them without building a text,
    // starting from the one found last.
    const auto adatta = [&](const Istruzione& i) {
        if (i.tipo != tipo || i.colonne.size() != valori.size() || i.chiave != chiave)
            return false;
        for (qsizetype k = 0; k < valori.size(); ++k)
            if (!stessoNome(i.colonne[k], valori[k].first))
                return false;
        return true;
    };
    if (m_ultima < m_istruzioni.size() && adatta(m_istruzioni[m_ultima]))
        return m_istruzioni[m_ultima];
    for (size_t i = 0; i < m_istruzioni.size(); ++i)
        if (adatta(m_istruzioni[i])) {
            m_ultima = i;
            return m_istruzioni[i];
        }
    QStringList nomi;
    QStringList colonne;
    for (const auto& [nome, v] : valori) {
        nomi << db::quoteName(nome);
        colonne << nome;
    }
    const QString tabella = db::quoteName(m_nome);
    const int n = int(nomi.size());
    const QStringList p = segnaposti(0, n);
    const auto uguali = [&](const QString& separatore) {
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << nomi[i] + u" = "_s + p[i];
        return out.join(separatore);
    };
    QString sql;
    switch (tipo) {
    case Tipo::Cerca:
        sql = u"SELECT rowid FROM %1 WHERE %2 LIMIT 1"_s.arg(tabella, uguali(u" AND "_s));
        break;
    case Tipo::Leggi:
        sql = u"SELECT %1 FROM %2 WHERE rowid = %3"_s.arg(nomi.join(u','), tabella, segnaposto(0));
        break;
    case Tipo::Inserisci:
    case Tipo::Scrivi:
        sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(tabella, nomi.join(u','), p.join(u','));
        if (tipo == Tipo::Scrivi) {
            QStringList chiavi;
            QStringList tutte;
            for (const QString& c : chiave)
                chiavi << db::quoteName(c);
            for (const QString& c : nomi)
                tutte << c + u" = excluded."_s + c;
            sql += u" ON CONFLICT (%1) DO UPDATE SET %2"_s.arg(chiavi.join(u','), tutte.join(u", "_s));
        }
        break;
    case Tipo::Aggiorna:
        sql = u"UPDATE %1 SET %2 WHERE rowid = %3"_s.arg(tabella, uguali(u", "_s), segnaposto(n));
        break;
    }
    m_istruzioni.push_back({tipo, colonne, chiave, sql, {}, 0});
    m_ultima = m_istruzioni.size() - 1;
    return m_istruzioni.back();
}

namespace {

// The statement bound and stepped below the driver, which would first wrap every value in a
// QVariant: the bindings, the outcome and the error texts are the driver's.
bool eseguiSqlite(sqlite3_stmt* stmt, const Valori& valori, const QList<db::Value>& altri, Errore& errore,
                  std::optional<qint64>* primo) {
    sqlite3_reset(stmt);
    if (sqlite3_bind_parameter_count(stmt) != int(valori.size() + altri.size())) {
        errore = erroreDi(db::Connection::statusFromError(
            QSqlError(u"Parameter count mismatch"_s, QString(), QSqlError::StatementError)));
        return false;
    }
    int i = 0;
    db::Status st;
    for (const auto& [nome, v] : valori)
        if (st.ok())
            st = db::detail::bindValue(stmt, ++i, v);
    for (const db::Value& v : altri)
        if (st.ok())
            st = db::detail::bindValue(stmt, ++i, v);
    if (!st.ok()) {
        errore = erroreDi(st);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        errore = erroreDi(db::detail::stepFailed(stmt, rc));
        return false;
    }
    if (primo && rc == SQLITE_ROW)
        *primo = sqlite3_column_int64(stmt, 0);
    sqlite3_reset(stmt);
    return true;
}

} // namespace

bool TabellaSql::esegui(Istruzione& istr, const Valori& valori, const QList<db::Value>& altri, Errore& errore,
                        const std::function<void(QSqlQuery&)>& risultato, std::optional<qint64>* primo) {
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
    if (!risultato)
        if (sqlite3_stmt* stmt = db::detail::sqliteStatement(*q))
            return eseguiSqlite(stmt, valori, altri, errore, primo);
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
    else if (primo && q->next())
        *primo = q->value(0).toLongLong();
    q->finish();
    return ok;
}

std::optional<qint64> TabellaSql::trova(const Valori& chiave, Errore& errore, bool* ok) {
    std::optional<qint64> r;
    *ok = esegui(istruzione(Tipo::Cerca, chiave), chiave, {}, errore, {}, &r);
    return r;
}

std::optional<QList<db::Value>> TabellaSql::leggi(qint64 rowid, const QStringList& colonne, Errore& errore) {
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

bool TabellaSql::scrivi(const QStringList& chiave, const Valori& valori, Errore& errore) {
    const auto stessa = [&](const QStringList& k) {
        if (k.size() != chiave.size())
            return false;
        for (const QString& c : chiave)
            if (!k.contains(c, Qt::CaseInsensitive))
                return false;
        return true;
    };
    if (m_info && stessa(m_info->key)) // one statement where the key lets the database match the row
        return esegui(istruzione(Tipo::Scrivi, valori, chiave), valori, {}, errore);
    Valori k;
    for (const auto& v : valori)
        if (chiave.contains(v.first, Qt::CaseInsensitive))
            k.append(v);
    bool ok = false;
    const std::optional<qint64> id = trova(k, errore, &ok);
    if (!ok)
        return false;
    return id ? aggiorna(*id, valori, errore) : inserisci(valori, errore);
}

bool TabellaSql::aggiorna(qint64 rowid, const Valori& valori, Errore& errore) {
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
