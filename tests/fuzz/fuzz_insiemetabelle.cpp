// The reference-table set as a start applies it: a flag file (INSTALLA.TAB or AGGIORNA.TAB, or
// both) and the tables' files. The first byte picks the flags (bits 1 and 2), whether an empty part
// is an empty table file rather than no file (bit 3) and the answer to the question an empty file
// asks (bit 4: go on); the second byte picks the table of the first file; the files follow,
// separated by the byte 0x1E, for the tables in their order from there.
// Whatever the files hold, the set goes in whole or not at all: a set that stops leaves every
// table, file and flag as it was; a set that goes in removes its flag, archives its files and
// leaves in each table the records of its file, counted here apart from the loader.
#include "Supporto.h"
#include "import/Contesto.h"
#include "import/TabelleDecodifica.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
        if (!text.contains(QStringLiteral(" è vuoto. Continuare")))
            return UiMuta::msgBox(text, buttons, icon, title);
        ++domande;
        return m_continua ? ui::Answer::Yes : ui::Answer::No;
    }
    int domande = 0;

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
    const bool entrambi = data[0] & 2;
    const bool fileVuoti = data[0] & 4;
    const bool continua = data[0] & 8;
    QStringList flag;
    if (entrambi || (data[0] & 1) == 0)
        flag << QStringLiteral("INSTALLA.TAB");
    if (entrambi || (data[0] & 1) != 0)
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
    const QString archivio = import::cartellaArchivio(p.cartella());
    if (!applicato || entrambi) {
        // Nothing written, nothing moved, the flags still there for the next start.
        if (righe(p) != 0)
            differenza("tabelle scritte da un insieme non applicato");
        for (const QString& f : flag + file)
            if (!QFile::exists(p.percorso(f)))
                differenza("file tolto da un insieme non applicato:", f);
    } else {
        for (const QString& f : flag)
            if (QFile::exists(p.percorso(f)))
                differenza("flag rimasto dopo un insieme applicato:", f);
        for (const QString& f : file)
            if (QFile::exists(p.percorso(f)) || !QFile::exists(QDir(archivio).filePath(f)))
                differenza("file non archiviato dopo un insieme applicato:", f);
        controllaRighe(p, contenuti, (data[0] & 1) == 0);
    }
    p.svuotaTabelle();
    p.pulisci();
    return 0;
}
