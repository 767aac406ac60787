#include "import/Scrittura.h"

#include "core/VbConv.h"
#include "platform/db/Recordset.h"

#include <QSqlError>
#include <QSqlQuery>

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

Errore erroreDi(const db::Status& st) {
    return {st.number, st.text};
}

TabellaSql::TabellaSql(db::Connection& conn, const QString& nome)
    : m_conn(conn)
    , m_nome(nome)
    , m_info(conn.tableInfo(nome)) {
    if (m_info)
        for (size_t i = 0; i < m_info->columns.size(); ++i)
            m_colonne.insert(m_info->columns[i].name.toLower(), int(i));
}

const ColumnInfo* TabellaSql::colonna(const QString& nome) const {
    if (!m_info)
        return nullptr;
    // Loaders name the same few columns on every line: look them up without a scan.
    int i = m_colonne.value(nome, -1);
    if (i < 0)
        i = m_colonne.value(nome.toLower(), -1);
    return i < 0 ? nullptr : &m_info->columns[size_t(i)];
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
    // A NUL would cut the text short wherever it is read back.
    if (valore.isText() && valore.toString().contains(QChar(u'\0')))
        return Errore{db::errnum::BadValue,
                      u"Valore non valido per il campo \"%1\": contiene un carattere NUL"_s.arg(c->name)};
    db::Value out;
    const db::Status st = db::Recordset::convertForColumn(*c, valore, &out);
    if (!st.ok())
        return Errore{st.number, u"%1 (valore '%2')"_s.arg(st.text, valore.toString())};
    valore = out;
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
    return controlla(c.name, out);
}

const QString& TabellaSql::testoSql(QChar tipo, const Valori& valori) {
    m_chiave.clear();
    m_chiave += tipo;
    for (const auto& [nome, v] : valori) {
        m_chiave += u'|';
        m_chiave += nome;
    }
    auto it = m_sql.constFind(m_chiave);
    if (it != m_sql.constEnd())
        return *it;
    QStringList nomi;
    for (const auto& [nome, v] : valori)
        nomi << db::quoteName(nome);
    const QString tabella = db::quoteName(m_nome);
    QString sql;
    switch (tipo.unicode()) {
    case u'S':
        sql = u"SELECT rowid FROM %1 WHERE %2 = ? LIMIT 1"_s.arg(tabella, nomi.join(u" = ? AND "_s));
        break;
    case u'R':
        sql = u"SELECT %1 FROM %2 WHERE rowid = ?"_s.arg(nomi.join(u','), tabella);
        break;
    case u'I':
        sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(tabella, nomi.join(u','),
                                                       QStringList(nomi.size(), u"?"_s).join(u','));
        break;
    case u'U':
        sql = u"UPDATE %1 SET %2 = ? WHERE rowid = ?"_s.arg(tabella, nomi.join(u" = ?, "_s));
        break;
    }
    return *m_sql.insert(m_chiave, sql);
}

bool TabellaSql::esegui(const QString& sql, const Valori& valori, const QList<db::Value>& altri,
                        Errore& errore, QSqlQuery** risultato) {
    db::Status st;
    QSqlQuery* q = m_conn.prepared(sql, &st);
    if (!q) {
        errore = erroreDi(st);
        return false;
    }
    int i = 0;
    for (const auto& [nome, v] : valori)
        q->bindValue(i++, v.toSql());
    for (const db::Value& v : altri)
        q->bindValue(i++, v.toSql());
    if (!q->exec()) {
        errore = erroreDi(db::Connection::statusFromError(q->lastError()));
        q->finish();
        return false;
    }
    if (risultato)
        *risultato = q;
    else
        q->finish();
    return true;
}

std::optional<qint64> TabellaSql::trova(const Valori& chiave, Errore& errore, bool* ok) {
    *ok = false;
    QSqlQuery* q = nullptr;
    if (!esegui(testoSql(u'S', chiave), chiave, {}, errore, &q))
        return std::nullopt;
    *ok = true;
    std::optional<qint64> r;
    if (q->next())
        r = q->value(0).toLongLong();
    q->finish();
    return r;
}

std::optional<QList<db::Value>> TabellaSql::leggi(qint64 rowid, const QStringList& colonne, Errore& errore) {
    Valori nomi;
    for (const QString& c : colonne)
        nomi.append({c, db::Value()});
    QSqlQuery* q = nullptr;
    if (!esegui(testoSql(u'R', nomi), {}, {rowid}, errore, &q))
        return std::nullopt;
    QList<db::Value> out;
    if (q->next())
        for (int i = 0; i < colonne.size(); ++i)
            out << db::Value::fromVariant(q->value(i));
    q->finish();
    return out;
}

bool TabellaSql::inserisci(const Valori& valori, Errore& errore) {
    return esegui(testoSql(u'I', valori), valori, {}, errore);
}

bool TabellaSql::aggiorna(qint64 rowid, const Valori& valori, Errore& errore) {
    if (valori.isEmpty())
        return true;
    return esegui(testoSql(u'U', valori), valori, {rowid}, errore);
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
