// The document templates: any HTML file loads, its placeholders, bookmarks and tables are filled
// as the print fills them, and its pages are counted.
#include "Supporto.h"
#include "platform/doc/Documento.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("modello.html"));
    if (!fuzz::scriviFile(percorso, fuzz::byte(data, size)))
        return 0;
    doc::Documento d;
    if (!d.carica(percorso))
        return 0;
    (void)d.SostituisciSegnaposto(QStringLiteral("12"), QStringLiteral("<NumDoma>"), QStringLiteral("Arial"),
                                  10, true, false, false);
    (void)d.SegnaCasella(QStringLiteral("<ChkSI>"), true);
    d.ScriviIntestazionePiePagina(doc::ParteIntestazione, QStringLiteral("Domanda n. 12"), doc::AllineaCentro,
                                  QStringLiteral("."));
    d.NumeraPagine(doc::PartePiePagina, 1, doc::AllineaDestra, QStringLiteral("Pagina "));
    (void)d.ScriviTestoCelle(QStringLiteral("Una riga\r\nUn'altra riga, più lunga della cella"),
                             QStringLiteral("Partner"), 20, 10);
    (void)d.testiCelle(QStringLiteral("Partner"));
    d.EliminaSegnalibri();
    (void)d.testoCorpo();
    (void)d.testoIntestazione();
    (void)d.numeroPagine();
    return 0;
}
