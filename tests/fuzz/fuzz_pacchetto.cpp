// The download-bundle splitter: any bundle writes only the files it may, and a refused bundle
// writes nothing.
#include "Supporto.h"
#include "core/Cancelletto.h"
#include "exchange/ScaricoOperatori.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    (void)fuzz::programma();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Programma& p = fuzz::programma();
    fuzz::scriviInput(p.percorso(QStringLiteral("pacchetto.txt")), fuzz::byte(data, size));
    const QStringList& ammessi = exchange::FileAnagrafeOperatori();
    const core::EsitoSeparaFile esito =
        core::SeparaFileDati(p.cartella(), QStringLiteral("pacchetto.txt"), ammessi);
    const QStringList presenti =
        QDir(p.cartella()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& f : presenti) {
        if (f.startsWith(QStringLiteral("QD58VREL.db")) || f == QStringLiteral("pacchetto.txt"))
            continue;
        // A refused bundle leaves nothing; an accepted one only the names it may write.
        if (!esito.ok || !ammessi.contains(f, Qt::CaseInsensitive))
            std::abort();
    }
    p.pulisci();
    return 0;
}
