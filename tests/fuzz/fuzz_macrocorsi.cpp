// The loaders of the approved projects (MacrocorsiProp.tx1 and the five files beside it): the
// input holds the six files, separated by the byte 0x1E; all six loaders run in order.
#include "Supporto.h"
#include "import/Macrocorsi.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    (void)fuzz::programma();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Programma& p = fuzz::programma();
    static const char* const nomi[] = {"MacrocorsiProp.tx1",      "MacrocorsiProtocollo.tx1",
                                       "ProgettiDetermina.tx1",   "MacrocorsiDestinatario.tx1",
                                       "MacrocorsiPropSpese.tx1", "PartnerIntermediari.tx1"};
    const QList<QByteArray> file = fuzz::parti(fuzz::byte(data, size), 6);
    for (int i = 0; i < 6; ++i)
        if (!file[i].isEmpty())
            fuzz::scriviInput(p.percorso(QString::fromLatin1(nomi[i])), file[i]);
    const import::Contesto ctx = p.contesto();
    (void)import::AggMacrocorsiProp(ctx);
    (void)import::AggMacrocorsiProtocollo(ctx);
    (void)import::AggProgettiDetermina(ctx);
    (void)import::AggMacrocorsiDestinatario(ctx);
    (void)import::AggMacrocorsiPropSpese(ctx);
    (void)import::AggPartnerIntermediari(ctx);
    p.svuotaTabelle();
    p.pulisci();
    return 0;
}
