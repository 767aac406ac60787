// The registry loaders (oper.tx1, compo.tx1, sediocc.tx1, sediutil.tx1), in update and in
// installation mode: the first byte picks the loader, the rest is its file.
#include "Supporto.h"
#include "import/Anagrafe.h"
#include "platform/db/Connection.h"

#include <iterator>

namespace {
struct Caricatore {
    const char* file;
    const char* tabella;
    bool (*carica)(const import::Contesto&, const QString&, const QString&);
    bool installazione;
};
const Caricatore caricatori[] = {
    {"oper.tx1", "CorsiOper", import::AggCorsiOper, false},
    {"oper.tx1", "CorsiOper", import::InstallaCorsiOper, true},
    {"compo.tx1", "CorsiCompo", import::AggCorsiCompo, false},
    {"compo.tx1", "Componenti", import::AggCorsiCompo, false},
    {"compo.tx1", "CorsiCompo", import::InstallaCorsiCompo, true},
    {"sediocc.tx1", "CorsiSediOcc", import::AggCorsiSediOcc, false},
    {"sediocc.tx1", "CorsiSediOcc", import::InstallaCorsiSediOcc, true},
    {"sediutil.tx1", "CorsiSediOccUtil", import::AggCorsiSediOccUtil, false},
    {"sediutil.tx1", "CorsiSediOccUtil", import::InstallaCorsiSediOccUtil, true},
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    (void)fuzz::programma();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Programma& p = fuzz::programma();
    if (size == 0)
        return 0;
    const Caricatore& c = caricatori[data[0] % std::size(caricatori)];
    const QString percorso = p.percorso(QString::fromLatin1(c.file));
    fuzz::scriviInput(percorso, fuzz::byte(data + 1, size - 1));
    {
        // The installation writes inside its caller's transaction, which undoes it here.
        std::optional<db::Transaction> installazione;
        if (c.installazione)
            installazione.emplace(p.conn());
        (void)c.carica(p.contesto(), percorso, QString::fromLatin1(c.tabella));
    }
    (void)import::AggiornaCorrispondenzaInstallazione(p.contesto());
    p.svuotaTabelle();
    p.pulisci();
    return 0;
}
