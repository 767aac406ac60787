// The reference-table loader: the first byte picks the table and the mode, the rest is its file.
#include "Supporto.h"
#include "import/TabelleDecodifica.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    (void)fuzz::programma();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Programma& p = fuzz::programma();
    if (size == 0)
        return 0;
    const QList<import::TabellaDecodifica>& tabelle = import::tabelleDecodifica();
    const import::TabellaDecodifica& t = tabelle[(data[0] >> 1) % tabelle.size()];
    import::ModoTabelle modo = data[0] & 1 ? import::ModoTabelle::Aggiorna : import::ModoTabelle::Installa;
    const QString percorso = p.percorso(t.file);
    fuzz::scriviInput(percorso, fuzz::byte(data + 1, size - 1));
    (void)import::CaricaTabellaDecodifica(p.contesto(), percorso, t, modo);
    p.svuotaTabelle();
    p.pulisci();
    return 0;
}
