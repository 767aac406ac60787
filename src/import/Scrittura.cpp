#include "import/Scrittura.h"

#include "core/VbConv.h"
#include "platform/db/Conversione.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <cmath>

namespace import {

using namespace Qt::StringLiterals;
using data::schema::ColType;
using data::schema::Column;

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

namespace {

QString quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

Errore tipoNonCorrispondente(const Column& c, const QString& testo) {
    return {codici::TipoNonCorrispondente,
            u"Tipo non corrispondente: il valore '%1' non è adatto alla colonna %2"_s.arg(testo, c.name)};
}

std::optional<QString> leggiData(const QString& testo) {
    const QDate d = db::conv::parseDate(testo);
    if (!d.isValid())
        return std::nullopt;
    return d.toString(u"yyyy-MM-dd"_s);
}

} // namespace

Errore erroreSql(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    const QString testo = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (testo.contains(u"UNIQUE constraint"_s) || testo.contains(u"PRIMARY KEY"_s))
        return {
            codici::ErroreBaseDati,
            u"Le modifiche richieste non sono state apportate perché creerebbero valori duplicati nella chiave (%1)"_s
                .arg(testo)};
    return {codici::ErroreBaseDati, testo};
}

TabellaSql::TabellaSql(QSqlDatabase db, const QString& nome)
    : m_db(std::move(db))
    , m_nome(nome)
    , m_def(data::schema::findTable(nome)) {
    if (m_def) {
        m_nome = m_def->name;
        for (const Column& c : m_def->columns)
            m_colonne.insert(c.name.toLower(), &c);
    }
}

const Column* TabellaSql::colonna_(const QString& nome) const {
    // Loaders name the same few columns on every line: look them up without a scan.
    if (const Column* c = m_colonne.value(nome))
        return c;
    return m_colonne.value(nome.toLower());
}

std::optional<Errore> TabellaSql::controlla(const QString& colonna, QVariant& valore) const {
    const Column* c = colonna_(colonna);
    if (!c)
        return Errore{3265, u"Impossibile trovare l'elemento %1 nella tabella %2"_s.arg(colonna, m_nome)};
    if (!valore.isValid() || valore.isNull()) {
        if (c->notNull || m_def->primaryKey.contains(c->name, Qt::CaseInsensitive))
            return Errore{codici::ValoreNullNonAmmesso,
                          u"Il campo '%1.%2' non può contenere un valore Null"_s.arg(m_nome, c->name)};
        valore = QVariant();
        return std::nullopt;
    }
    if (c->isInteger()) {
        bool ok = false;
        const double d = valore.toDouble(&ok);
        if (!ok)
            return tipoNonCorrispondente(*c, valore.toString());
        if (c->type == ColType::Boolean) {
            valore = qint64(d != 0 ? -1 : 0);
            return std::nullopt;
        }
        bool inRange = true;
        const qint32 n = core::CLng(d, &inRange);
        if (!inRange || n < c->minimum() || n > c->maximum())
            return Errore{codici::Overflow, u"Overflow: il valore %1 non è ammesso nella colonna %2"_s.arg(
                                                valore.toString(), c->name)};
        valore = qint64(n);
        return std::nullopt;
    }
    if (c->type == ColType::Double) {
        bool ok = false;
        const double d = valore.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return tipoNonCorrispondente(*c, valore.toString());
        valore = d;
        return std::nullopt;
    }
    if (c->isText()) {
        QString s = valore.toString();
        if (s.isNull())
            s = u""_s;
        if (c->type == ColType::VarChar && s.size() > c->width)
            return Errore{
                codici::CampoTroppoPiccolo,
                u"Il campo %1 è troppo piccolo per il valore '%2' (%3 caratteri, al massimo %4)"_s.arg(
                    c->name, s, QString::number(s.size()), QString::number(c->width))};
        valore = s;
    }
    return std::nullopt;
}

std::optional<Errore> TabellaSql::converti(const QString& colonna, const QString& testo,
                                           QVariant& out) const {
    const Column* c = colonna_(colonna);
    if (!c)
        return Errore{3265, u"Impossibile trovare l'elemento %1 nella tabella %2"_s.arg(colonna, m_nome)};
    return converti(*c, testo, out);
}

std::optional<Errore> TabellaSql::converti(const Column& c, const QString& testo, QVariant& out) const {
    switch (c.type) {
    case ColType::VarChar:
    case ColType::Memo:
    case ColType::Blob:
        // A null QString would be bound as Null: an empty field is the empty text.
        out = testo.isNull() ? QString(u""_s) : testo;
        return controlla(c.name, out);
    case ColType::Boolean: {
        const QString t = testo.trimmed();
        if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0 ||
            t.compare(u"Vero"_s, Qt::CaseInsensitive) == 0) {
            out = qint64(-1);
            return std::nullopt;
        }
        if (t.compare(u"False"_s, Qt::CaseInsensitive) == 0 ||
            t.compare(u"Falso"_s, Qt::CaseInsensitive) == 0) {
            out = qint64(0);
            return std::nullopt;
        }
        [[fallthrough]];
    }
    case ColType::TinyInt:
    case ColType::SmallInt:
    case ColType::Integer:
    case ColType::Double: {
        const std::optional<double> n = core::numeroDaTesto(testo);
        if (!n)
            return tipoNonCorrispondente(c, testo);
        out = *n;
        return controlla(c.name, out);
    }
    case ColType::DateText:
    case ColType::DateTime: {
        const std::optional<QString> d = leggiData(testo);
        if (!d)
            return tipoNonCorrispondente(c, testo);
        out = *d;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// The statement's cache key: its kind and the column names, in order.
QString TabellaSql::chiaveCache(QChar tipo, const Valori& valori) {
    m_chiave.clear();
    m_chiave += tipo;
    for (const auto& [nome, v] : valori) {
        m_chiave += u'|';
        m_chiave += nome;
    }
    return m_chiave;
}

QSqlQuery* TabellaSql::prepara(const QString& chiave, const QString& sql, Errore& errore) {
    if (QSqlQuery* q = m_statements.value(chiave))
        return q;
    auto q = std::make_unique<QSqlQuery>(m_db);
    if (!q->prepare(sql)) {
        errore = erroreSql(*q);
        return nullptr;
    }
    QSqlQuery* p = q.get();
    m_owned.push_back(std::move(q));
    m_statements.insert(chiave, p);
    return p;
}

bool TabellaSql::esegui(QSqlQuery& q, Errore& errore) {
    if (!q.exec()) {
        errore = erroreSql(q);
        return false;
    }
    return true;
}

std::optional<qint64> TabellaSql::trova(const Valori& chiave, Errore& errore, bool* ok) {
    *ok = false;
    QSqlQuery* q = m_statements.value(chiaveCache(u'S', chiave));
    if (!q) {
        QStringList cond;
        for (const auto& [nome, v] : chiave)
            cond << quoted(nome) + u" = ?"_s;
        q = prepara(chiaveCache(u'S', chiave),
                    u"SELECT rowid FROM %1 WHERE %2 LIMIT 1"_s.arg(quoted(m_nome), cond.join(u" AND "_s)),
                    errore);
    }
    if (!q)
        return std::nullopt;
    for (int i = 0; i < chiave.size(); ++i)
        q->bindValue(i, chiave[i].second);
    if (!esegui(*q, errore))
        return std::nullopt;
    *ok = true;
    std::optional<qint64> r;
    if (q->next())
        r = q->value(0).toLongLong();
    q->finish();
    return r;
}

std::optional<QVariantList> TabellaSql::leggi(qint64 rowid, const QStringList& colonne, Errore& errore) {
    QStringList nomi;
    for (const QString& c : colonne)
        nomi << quoted(c);
    QSqlQuery* q =
        prepara(u"R|"_s + nomi.join(u'|'),
                u"SELECT %1 FROM %2 WHERE rowid = ?"_s.arg(nomi.join(u','), quoted(m_nome)), errore);
    if (!q)
        return std::nullopt;
    q->bindValue(0, rowid);
    if (!esegui(*q, errore))
        return std::nullopt;
    QVariantList out;
    if (q->next())
        for (int i = 0; i < colonne.size(); ++i)
            out << q->value(i);
    q->finish();
    return out;
}

bool TabellaSql::inserisci(const Valori& valori, Errore& errore) {
    QSqlQuery* q = m_statements.value(chiaveCache(u'I', valori));
    if (!q) {
        QStringList nomi;
        QStringList segni;
        for (const auto& [nome, v] : valori) {
            nomi << quoted(nome);
            segni << u"?"_s;
        }
        q = prepara(
            chiaveCache(u'I', valori),
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(quoted(m_nome), nomi.join(u','), segni.join(u',')),
            errore);
    }
    if (!q)
        return false;
    for (int i = 0; i < valori.size(); ++i)
        q->bindValue(i, valori[i].second);
    return esegui(*q, errore);
}

bool TabellaSql::aggiorna(qint64 rowid, const Valori& valori, Errore& errore) {
    if (valori.isEmpty())
        return true;
    QSqlQuery* q = m_statements.value(chiaveCache(u'U', valori));
    if (!q) {
        QStringList set;
        for (const auto& [nome, v] : valori)
            set << quoted(nome) + u" = ?"_s;
        q = prepara(chiaveCache(u'U', valori),
                    u"UPDATE %1 SET %2 WHERE rowid = ?"_s.arg(quoted(m_nome), set.join(u',')), errore);
    }
    if (!q)
        return false;
    int i = 0;
    for (; i < valori.size(); ++i)
        q->bindValue(i, valori[i].second);
    q->bindValue(i, rowid);
    return esegui(*q, errore);
}

bool TabellaSql::svuota(Errore& errore) {
    QSqlQuery q(m_db);
    if (!q.exec(u"DELETE FROM "_s + quoted(m_nome))) {
        errore = erroreSql(q);
        return false;
    }
    return true;
}

qint64 TabellaSql::conta(Errore& errore) {
    QSqlQuery q(m_db);
    if (!q.exec(u"SELECT COUNT(*) FROM "_s + quoted(m_nome)) || !q.next()) {
        errore = erroreSql(q);
        return -1;
    }
    return q.value(0).toLongLong();
}

Savepoint::Savepoint(QSqlDatabase db, QString nome)
    : m_db(std::move(db))
    , m_nome(std::move(nome)) {
    QSqlQuery q(m_db);
    m_attivo = q.exec(u"SAVEPOINT "_s + quoted(m_nome));
    if (!m_attivo)
        m_errore = q.lastError().text();
}

Savepoint::~Savepoint() {
    annulla();
}

bool Savepoint::conferma() {
    if (!m_attivo)
        return false;
    QSqlQuery q(m_db);
    if (!q.exec(u"RELEASE SAVEPOINT "_s + quoted(m_nome))) {
        m_errore = q.lastError().text();
        annulla();
        return false;
    }
    m_attivo = false;
    return true;
}

void Savepoint::annulla() {
    if (!m_attivo)
        return;
    m_attivo = false;
    QSqlQuery q(m_db);
    q.exec(u"ROLLBACK TO SAVEPOINT "_s + quoted(m_nome));
    q.exec(u"RELEASE SAVEPOINT "_s + quoted(m_nome));
}

} // namespace import
