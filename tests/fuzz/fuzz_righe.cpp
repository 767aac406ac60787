// The Windows-1252 line reader: a file of any bytes reads as the same lines line by line and
// whole, and every byte survives decoding and encoding again.
#include "Supporto.h"
#include "core/Cancelletto.h"
#include "platform/files/TextFile.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void differenza(const char* cosa) {
    std::fprintf(stderr, "righe: %s\n", cosa);
    std::abort();
}

QTemporaryDir& cartella() {
    static QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!cartella().isValid())
        fuzz::preparazioneFallita(
            qPrintable(QStringLiteral("cartella temporanea non creata (%1)").arg(cartella().errorString())));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray b = fuzz::byte(data, size);
    if (files::toCp1252(files::fromCp1252(b)) != b)
        differenza("byte cambiati dalla decodifica e dalla codifica");
    const QString percorso = cartella().filePath(QStringLiteral("righe.txt"));
    fuzz::scriviInput(percorso, b);
    const std::optional<QStringList> tutte = files::readLines(percorso);
    QStringList una;
    files::LineReader r(percorso);
    for (QString riga; r.readLine(riga);)
        una << riga;
    if (!tutte || r.hasError() || *tutte != una)
        differenza("righe lette una a una diverse da quelle lette tutte insieme");
    // Each line as the loaders split it into its '#'-quoted fields.
    core::CampiRiga campi;
    for (const QString& riga : una)
        (void)core::SeparaCampi(riga, campi);
    return 0;
}
