// The Windows-1252 line reader: a file of any bytes reads as the same lines line by line and
// whole, and every byte survives decoding and encoding again.
#include "Supporto.h"
#include "core/Cancelletto.h"
#include "platform/files/TextFile.h"

#include <QStringList>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QByteArray b = fuzz::byte(data, size);
    if (files::toCp1252(files::fromCp1252(b)) != b)
        std::abort();
    const QString percorso = dir.filePath(QStringLiteral("righe.txt"));
    if (!fuzz::scriviFile(percorso, b))
        return 0;
    const std::optional<QStringList> tutte = files::readLines(percorso);
    QStringList una;
    files::LineReader r(percorso);
    for (QString riga; r.readLine(riga);)
        una << riga;
    if (!tutte || r.hasError() || *tutte != una)
        std::abort();
    // Each line as the loaders split it into its '#'-quoted fields.
    core::CampiRiga campi;
    for (const QString& riga : una)
        (void)core::SeparaCampi(riga, campi);
    return 0;
}
