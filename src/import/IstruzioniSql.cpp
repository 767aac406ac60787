#include "import/Scrittura.h"

namespace import {

using namespace Qt::StringLiterals;

// The text of the loaders' statements, built once per column list.

const QString& TabellaSql::segnaposto(int i) {
    static const QStringList nomi = [] {
        QStringList n;
        for (int k = 0; k < 256; ++k)
            n << u":v"_s + QString::number(k);
        return n;
    }();
    Q_ASSERT(i < nomi.size()); // more than any table has columns
    return nomi[i];
}

namespace {

// The names of the parameters from..from+n-1.
QStringList segnaposti(int from, int n) {
    QStringList out;
    for (int i = from; i < from + n; ++i)
        out << TabellaSql::segnaposto(i);
    return out;
}

// Column names mostly come from the same literal on every line: equal data is equal text.
bool stessoNome(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

TabellaSql::Istruzione& TabellaSql::istruzione(Tipo tipo, const Valori& valori, const QStringList& chiave,
                                               const QStringList& altre, quint64 propri) {
    // Loaders write the same few column lists on every line: find them without building a text,
    // starting from the one found last.
    const auto adatta = [&](const Istruzione& i) {
        if (i.tipo != tipo || i.colonne.size() != valori.size() || i.chiave != chiave ||
            i.altre.size() != altre.size() || i.propri != propri)
            return false;
        for (qsizetype k = 0; k < valori.size(); ++k)
            if (!stessoNome(i.colonne[k], valori[k].first))
                return false;
        for (qsizetype k = 0; k < altre.size(); ++k)
            if (!stessoNome(i.altre[k], altre[k]))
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
    QStringList nomiAltre;
    for (const QString& c : altre)
        nomiAltre << db::quoteName(c);
    QStringList chiavi;
    for (const QString& c : chiave)
        chiavi << db::quoteName(c);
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
        sql = u"SELECT %1 FROM %2 WHERE %3 LIMIT 1"_s.arg((QStringList{u"rowid"_s} + nomiAltre).join(u','),
                                                          tabella, uguali(u" AND "_s));
        break;
    case Tipo::Leggi:
        sql = u"SELECT %1 FROM %2 WHERE rowid = %3"_s.arg(nomi.join(u','), tabella, segnaposto(0));
        break;
    case Tipo::Inserisci:
        sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(tabella, nomi.join(u','), p.join(u','));
        break;
    case Tipo::Scrivi: {
        // A stored row that already holds every value, letter case included, is not written again.
        QStringList tutte;
        QStringList cambiate;
        for (const QString& c : nomi) {
            tutte << c + u" = excluded."_s + c;
            cambiate << c + u" IS NOT excluded."_s + c + u" COLLATE BINARY"_s;
        }
        sql = u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5 WHERE %6"_s.arg(
            tabella, nomi.join(u','), p.join(u','), chiavi.join(u','), tutte.join(u", "_s),
            cambiate.join(u" OR "_s));
        break;
    }
    case Tipo::AggiungiOAggiorna: {
        // One parameter says which further columns the stored row takes (a bit each); each column
        // takes the value added to a new row, or a parameter of its own. A stored row that would
        // not change is not written again.
        const QString& quali = segnaposto(n);
        int proprio = n + 1;
        QStringList assegna;
        QStringList cambiate;
        for (int i = 0; i < int(nomiAltre.size()); ++i) {
            const QString& c = nomiAltre[i];
            const QString se = u"(%1 & %2)"_s.arg(quali).arg(quint64(1) << i);
            const QString v = (propri >> i) & 1 ? segnaposto(proprio++) : u"excluded."_s + c;
            assegna << u"%1 = CASE WHEN %2 THEN %3 ELSE %1 END"_s.arg(c, se, v);
            cambiate << u"(%1 AND %2 IS NOT %3 COLLATE BINARY)"_s.arg(se, c, v);
        }
        sql = u"INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5 WHERE %6"_s.arg(
            tabella, nomi.join(u','), p.join(u','), chiavi.join(u','), assegna.join(u", "_s),
            cambiate.join(u" OR "_s));
        break;
    }
    case Tipo::Aggiorna:
        sql = u"UPDATE %1 SET %2 WHERE rowid = %3"_s.arg(tabella, uguali(u", "_s), segnaposto(n));
        break;
    }
    m_istruzioni.push_back({tipo, colonne, chiave, altre, propri, sql, {}, 0});
    m_ultima = m_istruzioni.size() - 1;
    return m_istruzioni.back();
}

} // namespace import
