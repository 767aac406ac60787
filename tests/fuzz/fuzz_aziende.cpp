// The company loaders: the parties' registries (Operatori.txt, Componenti.txt, SediOcc.txt,
// UtilizzoSediOcc.txt) and the temporary groupings (OPERATORIats.TXT, COMPONENTIats.TXT). The
// input holds the six files, separated by the byte 0x1E.
#include "Supporto.h"
#include "import/ScaricoAziende.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    (void)fuzz::programma();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Programma& p = fuzz::programma();
    static const char* const nomi[] = {"Operatori.txt",       "Componenti.txt",   "SediOcc.txt",
                                       "UtilizzoSediOcc.txt", "OPERATORIats.TXT", "COMPONENTIats.TXT"};
    const QList<QByteArray> file = fuzz::parti(fuzz::byte(data, size), 6);
    for (int i = 0; i < 6; ++i)
        if (!file[i].isEmpty())
            fuzz::scriviInput(p.percorso(QString::fromLatin1(nomi[i])), file[i]);
    const import::Contesto ctx = p.contesto();
    (void)import::ControllaScarico(ctx, {QStringLiteral("D      -  1234")});
    (void)import::CaricaAziendeATS(ctx);
    (void)import::CaricaAziende(ctx);
    p.svuotaTabelle();
    p.pulisci();
    return 0;
}
