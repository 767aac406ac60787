// The document templates: any HTML file loads, its placeholders, bookmarks and tables are filled
// as the print fills them, and its pages are counted. As in the print engine, the template is also
// read once into the cache and copied for each document, the copies filled and drawn into one PDF:
// a copy taken after another was filled is the template as read.
#include "Supporto.h"
#include "platform/doc/Documento.h"

#include <cstdio>
#include <cstdlib>

namespace {

void riempi(doc::Documento& d) {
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
}

[[noreturn]] void differenza(const char* cosa) {
    std::fprintf(stderr, "modello: %s\n", cosa);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    // Kept from one input to the next, as the engine keeps it from one document to the next.
    static doc::Modelli modelli;
    const QString percorso = dir.filePath(QStringLiteral("modello.html"));
    fuzz::scriviInput(percorso, fuzz::byte(data, size));
    doc::Documento d;
    const bool letto = d.carica(percorso);
    doc::Documento primo;
    if (modelli.carica(primo, percorso) != letto)
        differenza("la cache e la lettura diretta non concordano");
    if (!letto)
        return 0;
    const QString corpo = d.testoCorpo();
    const QString testata = d.testoIntestazione();
    riempi(d);
    (void)d.testoCorpo();
    (void)d.testoIntestazione();
    (void)d.numeroPagine();

    riempi(primo);
    doc::Documento secondo;
    if (!modelli.carica(secondo, percorso))
        differenza("la cache non rilegge un modello gia' letto");
    if (secondo.testoCorpo() != corpo || secondo.testoIntestazione() != testata)
        differenza("la copia dalla cache non e' il modello letto");
    riempi(secondo);
    doc::FilePdf pdf(dir.filePath(QStringLiteral("pagine.pdf")));
    (void)primo.scriviPdf(pdf);
    (void)secondo.scriviPdf(pdf);
    (void)pdf.chiudi();
    return 0;
}
