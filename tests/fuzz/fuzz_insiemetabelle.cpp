// The reference-table set as a start applies it: a flag file (INSTALLA.TAB or AGGIORNA.TAB, or
// both) and the tables' files. The first byte picks the flags (bits 1 and 2), whether an empty part
// is an empty table file rather than no file (bit 3), the answer to the question an empty file
// asks (bit 4: go on) and whether the set is applied to tables that already hold rows (bit 5); the
// second byte picks the table of the first file; the files follow, separated by the byte 0x1E, for
// the tables in their order from there.
// Whatever the files hold, the set goes in whole or not at all: a set that stops leaves every
// table, file and flag as it was; a set that goes in removes its flag, archives its files and
// leaves in each table the records of its file, counted here apart from the loader.
// With bit 5 the files are installed first; once they are in, a second set made here from the
// stored rows updates them: its lines repeat keys with their own or other rows' values and bring
// back keys taken out of the tables beforehand. Every value of it went in once, so that set must go
// in, and must leave each table with its keys once each, holding the values of the last line.
#include "Supporto.h"
#include "data/Schema.h"
#include "import/Contesto.h"
#include "import/TabelleDecodifica.h"
#include "platform/db/Connection.h"
#include "platform/files/TextFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

namespace {

[[noreturn]] void differenza(const char* cosa, const QString& file = {}) {
    std::fprintf(stderr, "insieme di tabelle: %s %s\n", cosa, qPrintable(file));
    std::abort();
}

qint64 righe(fuzz::Programma& p, const QString& tabella) {
    return p.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"") + tabella + u'"').toInt();
}

qint64 righe(fuzz::Programma& p) {
    qint64 n = 0;
    for (const import::TabellaDecodifica& t : import::tabelleDecodifica())
        n += righe(p, t.tabella);
    return n;
}

// Answers the question of an empty table file as the input says, and counts it.
class UiDomanda final : public fuzz::UiMuta {
public:
    explicit UiDomanda(bool continua)
        : m_continua(continua) {}
    ui::Answer msgBox(const QString& text, ui::Buttons buttons, ui::Icon icon,
                      const ui::Title& title) override {
        ultimo = text;
        if (!text.contains(QStringLiteral(" è vuoto. Continuare")))
            return UiMuta::msgBox(text, buttons, icon, title);
        ++domande;
        return m_continua ? ui::Answer::Yes : ui::Answer::No;
    }
    int domande = 0;
    QString ultimo; // the last box, to name why a set stopped

private:
    bool m_continua;
};

// A file's lines as the loader reads them: ended by CR LF, LF or a lone CR.
QList<QByteArray> lineeDi(const QByteArray& b) {
    QList<QByteArray> out;
    QByteArray riga;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] == '\r' || b[i] == '\n') {
            out.append(riga);
            riga.clear();
            if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n')
                ++i;
        } else {
            riga += b[i];
        }
    }
    if (!riga.isEmpty())
        out.append(riga);
    return out;
}

// The rows an applied set leaves in each table: a file's first line may name the mode of it and of
// the files after it, every other line but those of spaces only is a record. Installing puts in one row for
// each record; updating tables that start empty at least one and at most one for each record.
void controllaRighe(fuzz::Programma& p, const QHash<QString, QByteArray>& contenuti, bool installa) {
    for (const import::TabellaDecodifica& t : import::tabelleDecodifica()) {
        const qint64 n = righe(p, t.tabella);
        if (!contenuti.contains(t.file) || contenuti[t.file].isEmpty()) {
            if (n != 0)
                differenza("righe in una tabella senza file o con il file vuoto:", t.tabella);
            continue;
        }
        const QList<QByteArray> linee = lineeDi(contenuti[t.file]);
        if (linee.value(0) == "INSTALLAZIONE")
            installa = true;
        else if (linee.value(0) == "AGGIORNAMENTO")
            installa = false;
        qint64 record = 0;
        for (qsizetype i = 1; i < linee.size(); ++i)
            if (!std::all_of(linee[i].begin(), linee[i].end(), [](char c) { return c == ' '; }))
                ++record;
        if (installa ? n != record : (record == 0 ? n != 0 : n < 1 || n > record))
            differenza(qPrintable(QStringLiteral("%1 righe per %2 record:").arg(n).arg(record)), t.tabella);
    }
}

// An applied set leaves no flag behind and every file of it in the archive folder.
void controllaApplicato(fuzz::Programma& p, const QStringList& flag, const QStringList& file) {
    const QString archivio = import::cartellaArchivio(p.cartella());
    for (const QString& f : flag)
        if (QFile::exists(p.percorso(f)))
            differenza("flag rimasto dopo un insieme applicato:", f);
    for (const QString& f : file)
        if (QFile::exists(p.percorso(f)) || !QFile::exists(QDir(archivio).filePath(f)))
            differenza("file non archiviato dopo un insieme applicato:", f);
}

// A stored row: its rowid and the values of all its columns, as the database gives them back.
struct Riga {
    qint64 rowid = 0;
    QVariantList valori;
};

QList<Riga> righeDi(fuzz::Programma& p, const QString& tabella) {
    const std::shared_ptr<QSqlQuery> q =
        p.conn().prepared(QStringLiteral("SELECT rowid, * FROM \"") + tabella + u'"');
    if (!q || !q->exec())
        fuzz::preparazioneFallita(qPrintable(QStringLiteral("lettura della tabella ") + tabella));
    QList<Riga> out;
    const int colonne = q->record().count();
    while (q->next()) {
        Riga r;
        r.rowid = q->value(0).toLongLong();
        for (int i = 1; i < colonne; ++i)
            r.valori.append(q->value(i));
        out.append(r);
    }
    q->finish();
    return out;
}

// A value as text that tells its kind, a number to its last digit.
QString confrontabile(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::Double:
        return QStringLiteral("r ") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QString:
        return QStringLiteral("t ") + v.toString();
    case QMetaType::QByteArray:
        return QStringLiteral("b ") + QString::fromLatin1(v.toByteArray().toHex());
    default:
        return QStringLiteral("i ") + v.toString();
    }
}

// The rows of a table in an order that does not depend on the rowids.
QList<QStringList> confrontabili(const QList<Riga>& righe) {
    QList<QStringList> out;
    for (const Riga& r : righe) {
        QStringList c;
        for (const QVariant& v : r.valori)
            c << confrontabile(v);
        out << c;
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool parolaNull(const QVariant& v) {
    return v.typeId() == QMetaType::QString &&
           v.toString().compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0;
}

// A stored value as the field of a table file that the loader reads back as the same value; nothing
// when there is none. The word NULL alone is read as Null: a text that is that word gets a blank,
// which the loader trims. A fraction is written with its exponent, which the Italian form (where a
// point separates the thousands) never has.
std::optional<QString> campoDi(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'e', 16);
    case QMetaType::QString:
        return parolaNull(v) ? u' ' + v.toString() : v.toString();
    default:
        return std::nullopt;
    }
}

// What the second set does with a stored row.
enum class Scelta { Resta, Stessi, Altri, Nuova };

// The second set of a run with bit 5: made from the rows the first one stored, applied in update
// mode, and checked against the rows it must leave.
void aggiornaRighe(fuzz::Programma& p, std::minstd_rand& caso) {
    QHash<QString, QList<Riga>> attese;
    QStringList file;
    QList<QByteArray> testi;
    for (const import::TabellaDecodifica& t : import::tabelleDecodifica()) {
        const QList<Riga> righe = righeDi(p, t.tabella);
        if (righe.isEmpty())
            continue;
        const data::schema::Table* schema = data::schema::findTable(t.tabella);
        if (!schema || schema->columns.size() < t.colonne)
            fuzz::preparazioneFallita(qPrintable(QStringLiteral("colonne della tabella ") + t.tabella));
        const auto logo = [&](int j) { return schema->columns[j].name == QStringLiteral("LOGO"); };
        // The columns a line may give another value: not the key, nor a column of a further unique
        // index (two rows given the same value would stop the set), nor the logo, which no file fills.
        QList<int> libere;
        for (int j = int(t.prefissi.size()); j < t.colonne; ++j) {
            bool fissa = logo(j);
            for (const QStringList& u : schema->uniqueKeys)
                fissa = fissa || u.contains(schema->columns[j].name, Qt::CaseInsensitive);
            if (!fissa)
                libere << j;
        }
        QByteArray testo = caso() % 2 ? "AGGIORNAMENTO\r\n" : "\r\n";
        QList<Riga>& attesa = attese[t.tabella];
        QList<qint64> tolte;
        int linee = 0;
        for (const Riga& r : righe) {
            // A Null key, or a text key that is the word NULL, is a field the update reads otherwise.
            bool ripetibile = true;
            for (int i = 0; i < t.prefissi.size(); ++i)
                ripetibile = ripetibile && !r.valori[i].isNull() && !parolaNull(r.valori[i]);
            const Scelta scelta = ripetibile ? Scelta(caso() % 4) : Scelta::Resta;
            Riga dopo = r;
            if (scelta == Scelta::Altri)
                for (int j : libere) {
                    // Another row's value, where some row has one.
                    const qsizetype da = qsizetype(caso() % righe.size());
                    for (qsizetype k = 0; k < righe.size(); ++k) {
                        const QVariant& v = righe[(da + k) % righe.size()].valori[j];
                        if (confrontabile(v) != confrontabile(r.valori[j]) && campoDi(v)) {
                            dopo.valori[j] = v;
                            break;
                        }
                    }
                }
            QStringList campi;
            for (int j = 0; scelta != Scelta::Resta && j < t.colonne; ++j) {
                const std::optional<QString> c = logo(j) ? QString() : campoDi(dopo.valori[j]);
                if (!c)
                    break;
                campi << *c;
            }
            if (campi.size() < t.colonne) {
                attesa << r;
                continue;
            }
            testo += files::toCp1252(u'#' + campi.join(QStringLiteral("#,#")) + u'#') + "\r\n";
            ++linee;
            if (scelta == Scelta::Nuova)
                tolte << r.rowid;
            attesa << dopo;
        }
        if (linee > 0) {
            file << t.file;
            testi << testo;
        }
        for (qint64 rowid : std::as_const(tolte))
            if (!p.conn()
                     .execute(QStringLiteral("DELETE FROM \"") + t.tabella +
                                  QStringLiteral("\" WHERE rowid = ?"),
                              {db::Value(rowid)})
                     .ok())
                fuzz::preparazioneFallita(qPrintable(QStringLiteral("righe tolte da ") + t.tabella));
    }
    if (file.isEmpty())
        return;
    const QString flag = QStringLiteral("AGGIORNA.TAB");
    fuzz::scriviInput(p.percorso(flag), QByteArray());
    for (qsizetype i = 0; i < file.size(); ++i)
        fuzz::scriviInput(p.percorso(file[i]), testi[i]);

    UiDomanda ui(false);
    import::Contesto ctx = p.contesto();
    ctx.ui = &ui;
    if (!import::AggiornaTabelleDecodifica(ctx))
        differenza("aggiornamento di righe esistenti non applicato:", ui.ultimo);
    controllaApplicato(p, {flag}, file);
    for (auto it = attese.cbegin(); it != attese.cend(); ++it) {
        const QList<Riga> lette = righeDi(p, it.key());
        if (confrontabili(lette) != confrontabili(it.value()))
            differenza(
                qPrintable(QStringLiteral("dopo l'aggiornamento %1 righe invece di %2, o con altri valori:")
                               .arg(lette.size())
                               .arg(it.value().size())),
                it.key());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    (void)fuzz::programma();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Programma& p = fuzz::programma();
    if (size < 2)
        return 0;
    const bool suRighe = data[0] & 16;
    const bool entrambi = !suRighe && (data[0] & 2);
    const bool installa = suRighe || (data[0] & 1) == 0;
    const bool fileVuoti = data[0] & 4;
    const bool continua = data[0] & 8;
    QStringList flag;
    if (entrambi || installa)
        flag << QStringLiteral("INSTALLA.TAB");
    if (entrambi || !installa)
        flag << QStringLiteral("aggiorna.tab");
    for (const QString& f : flag)
        fuzz::scriviInput(p.percorso(f), QByteArray());
    const QList<import::TabellaDecodifica>& tabelle = import::tabelleDecodifica();
    const QList<QByteArray> parti = fuzz::byte(data + 2, size - 2).split('\x1e');
    QStringList file;
    QHash<QString, QByteArray> contenuti;
    int vuoti = 0;
    for (int i = 0; i < parti.size() && i < tabelle.size(); ++i) {
        if (parti[i].isEmpty() && !fileVuoti)
            continue;
        file << tabelle[(data[1] + i) % tabelle.size()].file;
        contenuti.insert(file.last(), parti[i]);
        vuoti += parti[i].isEmpty();
        fuzz::scriviInput(p.percorso(file.last()), parti[i]);
    }

    UiDomanda ui(continua);
    import::Contesto ctx = p.contesto();
    ctx.ui = &ui;
    const bool applicato = import::AggiornaTabelleDecodifica(ctx);
    // Every empty file is asked about before anything is written, up to the first "No".
    const int domande = entrambi || vuoti == 0 ? 0 : (continua ? vuoti : 1);
    if (ui.domande != domande)
        differenza(qPrintable(
            QStringLiteral("%1 domande sui file vuoti invece di %2").arg(ui.domande).arg(domande)));
    if (domande > 0 && !continua && applicato)
        differenza("insieme applicato dopo il No a un file vuoto");
    if (!applicato || entrambi) {
        // Nothing written, nothing moved, the flags still there for the next start.
        if (righe(p) != 0)
            differenza("tabelle scritte da un insieme non applicato");
        for (const QString& f : flag + file)
            if (!QFile::exists(p.percorso(f)))
                differenza("file tolto da un insieme non applicato:", f);
    } else {
        controllaApplicato(p, flag, file);
        controllaRighe(p, contenuti, installa);
        if (suRighe) {
            p.pulisci();
            // The second set's choices follow from the whole input, as the first set's files do.
            quint32 h = 2166136261u;
            for (size_t i = 0; i < size; ++i)
                h = (h ^ data[i]) * 16777619u;
            std::minstd_rand caso(h);
            aggiornaRighe(p, caso);
        }
    }
    p.svuotaTabelle();
    p.pulisci();
    return 0;
}
