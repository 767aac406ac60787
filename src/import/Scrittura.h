#pragma once

#include "import/Errore.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace import {

// VB's Trim: blanks only, tabs stay.
QString senzaSpazi(QStringView testo);
QString senzaSpazi(const QString& testo); // the same text, not a copy, when there is nothing to remove
// The first w characters, then the blanks around them removed.
QString taglia(QStringView testo, int w);
QString taglia(const QString& testo, int w);

using Valori = QList<std::pair<QString, db::Value>>;

// A value that a stored row takes only when scrivi holds; otherwise the row keeps its own. Without
// a value of its own, the stored row takes the value the line adds to a new row.
struct ValoreEsistente {
    QString colonna;
    bool scrivi = true;
    std::optional<db::Value> valore;
};
using ValoriEsistente = QList<ValoreEsistente>;

// A database failure as the loaders show it.
Errore erroreDi(const db::Status& st);

// The rows of a statement, each as its values; nothing after a failure (described in errore).
std::optional<QList<QList<db::Value>>> righeDi(db::Connection& conn, const QString& sql,
                                               const QList<db::Value>& parametri, Errore& errore);

// The first column of the first row of a statement; Null when there is no row. *ok is false on
// a failure (described in errore).
db::Value valoreDi(db::Connection& conn, const QString& sql, const QList<db::Value>& parametri,
                   Errore& errore, bool* ok);

// One table written by the loaders through the program's connection: its statements, its
// value checks and its error texts are the connection's own.
class TabellaSql final {
public:
    TabellaSql(db::Connection& conn, const QString& nome);
    TabellaSql(const TabellaSql&) = delete;
    TabellaSql& operator=(const TabellaSql&) = delete;

    bool valida() const { return m_info != nullptr; }
    const db::TableInfo* definizione() const { return m_info; }
    QString nome() const { return m_nome; }
    const db::ColumnInfo* colonna(const QString& nome) const;

    // The column's value for a field text: numbers, yes/no and dates are read from the text,
    // texts must fit the width; a text holding a NUL character is refused.
    std::optional<Errore> converti(const db::ColumnInfo& c, const QString& testo, db::Value& out) const;
    std::optional<Errore> converti(const QString& colonna, const QString& testo, db::Value& out) const;
    // Checks a value that is already typed (a number computed by the loader, a Null).
    std::optional<Errore> controlla(const QString& colonna, db::Value& valore) const;

    // The rowid of the first row whose key columns equal the values; nothing when none does.
    // With *letti, it also takes that row's values of the columns named in colonne.
    std::optional<qint64> trova(const Valori& chiave, Errore& errore, bool* ok,
                                const QStringList& colonne = {}, QList<db::Value>* letti = nullptr);
    // The values of some columns of a row.
    std::optional<QList<db::Value>> leggi(qint64 rowid, const QStringList& colonne, Errore& errore);
    bool inserisci(const Valori& valori, Errore& errore);
    // Adds the row, or writes every value into the row with the same key (the key columns are
    // among the values).
    bool scrivi(const QStringList& chiave, const Valori& valori, Errore& errore);
    // Adds the row of aggiunta, or writes the values of esistente that apply into the row with
    // the same key (the key columns are among the values). Where the key is the table's own this
    // is one statement, and a stored row that would not change is not written again. At most 62
    // columns in esistente.
    bool aggiungiOAggiorna(const QStringList& chiave, const Valori& aggiunta,
                           const ValoriEsistente& esistente, Errore& errore);
    bool aggiorna(qint64 rowid, const Valori& valori, Errore& errore);
    bool svuota(Errore& errore);
    // Number of rows; -1 on a failure.
    qint64 conta(Errore& errore);

    // The name of the i-th parameter of a statement. Named parameters are bound by a ready-made
    // name, which costs the driver less than a position on every line.
    static const QString& segnaposto(int i);

private:
    std::optional<Errore> controlla(const db::ColumnInfo& c, db::Value& valore) const;
    // Whether the columns are the table's own key, which lets the database match the row.
    bool chiavePropria(const QStringList& chiave);
    // The row whose key columns (among valori) match, found without the table's own key; false on
    // a failure.
    bool trovaPerChiave(const QStringList& chiave, const Valori& valori, std::optional<qint64>& id,
                        Errore& errore);

    enum class Tipo { Cerca, Leggi, Inserisci, Aggiorna, Scrivi, AggiungiOAggiorna };
    struct Istruzione {
        Tipo tipo;
        QStringList colonne;
        QStringList chiave;
        QStringList altre;
        quint64 propri = 0; // AggiungiOAggiorna: the further columns with a value of their own
        QString sql;
        // The connection's prepared statement, found again without hashing the text on every line.
        std::weak_ptr<QSqlQuery> query;
        quint64 epoca = 0; // the connection's statementsEpoch() when query was taken
    };

    // The statement of a kind for these columns, made once per column list; altre: the further
    // columns it reads (Cerca) or may write into a stored row (AggiungiOAggiorna).
    Istruzione& istruzione(Tipo tipo, const Valori& valori, const QStringList& chiave = {},
                           const QStringList& altre = {}, quint64 propri = 0);
    // Runs the statement with the values bound in order; risultato reads its rows, or *primo
    // takes the first column of the first row as an integer and *letti the columns after it.
    bool esegui(Istruzione& istr, const Valori& valori, const QList<db::Value>& altri, Errore& errore,
                const std::function<void(QSqlQuery&)>& risultato = {}, std::optional<qint64>* primo = nullptr,
                QList<db::Value>* letti = nullptr);

    db::Connection& m_conn;
    QString m_nome;
    const db::TableInfo* m_info = nullptr;
    QHash<QString, int> m_colonne;       // name as declared and in small letters -> column
    mutable int m_prossima = 0;          // the column after the last one looked up
    std::deque<Istruzione> m_istruzioni; // references stay valid as it grows
    size_t m_ultima = 0;                 // the statement found last
    QList<db::Value> m_altri;            // room for the values bound after a row's, kept between lines
    QStringList m_nomiAltre;             // and for the names of the further columns
    QStringList m_chiaveVista;           // the key columns checked last, and whether they are its key
    bool m_chiavePropria = false;
    bool m_chiaveNota = false;
};

} // namespace import
