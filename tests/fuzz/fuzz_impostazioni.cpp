// The settings file: any file reads; a key written is read back as written, and the lines the
// file held before are kept. A value the class takes (here the input's tail) reads back as written.
#include "Supporto.h"
#include "core/IniFile.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("QD58VREL.INI"));
    fuzz::scriviInput(percorso, fuzz::byte(data, size));
    core::IniFile ini(dir.path());
    ini.setNomeFile(percorso);
    for (const char* chiave : {"Tipo", "Versione", "Database", "HOSTINVIO", "PWD"})
        (void)ini.leggi(QStringLiteral("Installazione"), QString::fromLatin1(chiave));
    const QString prima = ini.leggi(QStringLiteral("BaseDati"), QStringLiteral("Altro"), QStringLiteral("?"));
    if (!ini.scrivi(QStringLiteral("CONNESSIONE"), QStringLiteral("NREG"), QStringLiteral("https://x/nreg")))
        return 0;
    if (ini.leggi(QStringLiteral("connessione"), QStringLiteral("nreg")) != QStringLiteral("https://x/nreg"))
        std::abort();
    if (ini.leggi(QStringLiteral("BaseDati"), QStringLiteral("Altro"), QStringLiteral("?")) != prima)
        std::abort();
    const QString valore =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + size - std::min<size_t>(size, 48),
                          qsizetype(std::min<size_t>(size, 48)));
    if (ini.scrivi(QStringLiteral("BaseDati"), QStringLiteral("Valore"), valore) &&
        ini.leggi(QStringLiteral("BaseDati"), QStringLiteral("Valore")) != valore)
        std::abort();
    return 0;
}
