#pragma once

#include "data/Schema.h"
#include "import/Errore.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace import {

// VB's Trim: blanks only, tabs stay.
QString senzaSpazi(QStringView testo);
// The first w characters, then the blanks around them removed.
QString taglia(QStringView testo, int w);

using Valori = QList<std::pair<QString, QVariant>>;

// One table of the schema written through cached prepared statements. Every value is checked
// against the column's description (type, width, required) before it reaches the database,
// so a refusal names the column and the value.
class TabellaSql final {
public:
    TabellaSql(QSqlDatabase db, const QString& nome);
    TabellaSql(const TabellaSql&) = delete;
    TabellaSql& operator=(const TabellaSql&) = delete;

    bool valida() const { return m_def != nullptr; }
    const data::schema::Table* definizione() const { return m_def; }
    QString nome() const { return m_nome; }

    // The column's value for a field text: numbers, yes/no and dates are read from the text,
    // texts must fit the width. A Null (invalid QVariant) is checked against "required".
    std::optional<Errore> converti(const data::schema::Column& c, const QString& testo, QVariant& out) const;
    std::optional<Errore> converti(const QString& colonna, const QString& testo, QVariant& out) const;
    // Checks a value that is already typed (a number computed by the loader, a Null).
    std::optional<Errore> controlla(const QString& colonna, QVariant& valore) const;

    // The rowid of the first row whose key columns equal the values; nothing when none does.
    std::optional<qint64> trova(const Valori& chiave, Errore& errore, bool* ok);
    // The values of some columns of a row.
    std::optional<QVariantList> leggi(qint64 rowid, const QStringList& colonne, Errore& errore);
    bool inserisci(const Valori& valori, Errore& errore);
    bool aggiorna(qint64 rowid, const Valori& valori, Errore& errore);
    bool svuota(Errore& errore);
    // Number of rows.
    qint64 conta(Errore& errore);

private:
    const data::schema::Column* colonna_(const QString& nome) const;
    QString chiaveCache(QChar tipo, const Valori& valori);
    QSqlQuery* prepara(const QString& chiave, const QString& sql, Errore& errore);
    bool esegui(QSqlQuery& q, Errore& errore);

    QSqlDatabase m_db;
    QString m_nome;
    const data::schema::Table* m_def = nullptr;
    QHash<QString, QSqlQuery*> m_statements;
    QString m_chiave;
    QHash<QString, const data::schema::Column*> m_colonne; // by lower-case name
    std::vector<std::unique_ptr<QSqlQuery>> m_owned;
};

// A nested transaction: rolled back unless conferma() ran. Outside a transaction it starts one.
class Savepoint final {
public:
    Savepoint(QSqlDatabase db, QString nome);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    bool attivo() const { return m_attivo; }
    QString errore() const { return m_errore; }
    bool conferma();
    void annulla();

private:
    QSqlDatabase m_db;
    QString m_nome;
    bool m_attivo = false;
    QString m_errore;
};

// An SQL failure worded for the user, with the number the program shows for it.
Errore erroreSql(const QSqlQuery& q);

} // namespace import
