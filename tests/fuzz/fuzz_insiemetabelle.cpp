// The reference-table set as a start applies it: a flag file (INSTALLA.TAB or AGGIORNA.TAB, or
// both) and the tables' files. The first byte picks the flags, the second the table of the first
// file; the files follow, separated by the byte 0x1E, for the tables in their order from there.
// Whatever the files hold, the set goes in whole or not at all: a set that stops leaves every
// table, file and flag as it was; a set that goes in removes its flag and archives its files.
#include "Supporto.h"
#include "import/Contesto.h"
#include "import/TabelleDecodifica.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void differenza(const char* cosa, const QString& file = {}) {
    std::fprintf(stderr, "insieme di tabelle: %s %s\n", cosa, qPrintable(file));
    std::abort();
}

qint64 righe(fuzz::Programma& p) {
    qint64 n = 0;
    for (const import::TabellaDecodifica& t : import::tabelleDecodifica())
        n += p.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"") + t.tabella + u'"').toInt();
    return n;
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
    QStringList flag;
    if (entrambi || (data[0] & 1) == 0)
        flag << QStringLiteral("INSTALLA.TAB");
    if (entrambi || (data[0] & 1) != 0)
        flag << QStringLiteral("aggiorna.tab");
    for (const QString& f : flag)
        fuzz::scriviInput(p.percorso(f), QByteArray());
    const QList<import::TabellaDecodifica>& tabelle = import::tabelleDecodifica();
    const QList<QByteArray> contenuti = fuzz::byte(data + 2, size - 2).split('\x1e');
    QStringList file;
    for (int i = 0; i < contenuti.size() && i < tabelle.size(); ++i) {
        if (contenuti[i].isEmpty())
            continue;
        file << tabelle[(data[1] + i) % tabelle.size()].file;
        fuzz::scriviInput(p.percorso(file.last()), contenuti[i]);
    }

    const bool applicato = import::AggiornaTabelleDecodifica(p.contesto());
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
    }
    p.svuotaTabelle();
    p.pulisci();
    return 0;
}
