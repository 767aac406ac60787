// The per-user settings file (an INI file of QSettings, which the user or another program may have
// left in any state): any file reads; the e-mail address written is read back as written by the
// next start, and the options read before are read the same after it.
#include "Supporto.h"
#include "core/UserSettings.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Letto {
    bool sottolinea, aumenta, cambia;
    QString aggiornamento;
    bool operator==(const Letto&) const = default;
};

Letto leggi(const core::UserSettings& u) {
    return {u.OptSottolinea(), u.OptAumenta(), u.OptCambia(), u.value(QStringLiteral("LastUpdate"))};
}

[[noreturn]] void differenza(const char* cosa) {
    std::fprintf(stderr, "impostazioni dell'utente: %s\n", cosa);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    return 0;
}

// The input: the file, then (after the byte 0x1E) the address the user types, in UTF-8.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("utente.ini"));
    const QList<QByteArray> parti = fuzz::parti(fuzz::byte(data, size), 2);
    fuzz::scriviInput(percorso, parti[0]);
    const QString indirizzo = QString::fromUtf8(parti[1]);
    Letto prima;
    {
        core::UserSettings u(percorso);
        prima = leggi(u);
        (void)u.value(QStringLiteral("E-Mail"), QStringLiteral("Indirizzo e-mail..."));
        u.setValue(QStringLiteral("E-Mail"), indirizzo);
    }
    const core::UserSettings dopo(percorso);
    if (dopo.value(QStringLiteral("E-Mail")) != indirizzo)
        differenza("l'indirizzo scritto non si rilegge");
    if (!(leggi(dopo) == prima))
        differenza("le opzioni lette prima non si rileggono uguali");
    return 0;
}
