/*
 * Lays out and draws a Documento on a paged device: a header (the header document plus an optional
 * line that can end in the page number), the body cut into pages of one fixed height, and a footer
 * line. impagina measures the printable area, the header and the footer, and takes the body height
 * from what is left. disegnaPagine lays the body out at that height and, page by page, draws the
 * header, the body's slice clipped to its page, and the footer. FilePdf keeps one QPrinter and
 * QPainter open across documents, so each document adds its pages to the same PDF, and the
 * documents share a cache of laid-out headers keyed by chiaveTestata. numeroPagine, spazioCorpo
 * and disegnaPagine all refuse a body shorter than a quarter of the page.
 */
#include "platform/doc/Documento.h"

#include "platform/doc/DocumentoInterno.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace doc {

namespace interno {

// The fonts the documents name are not on every machine: take metric look-alikes that embed.
void sostituzioniFont() {
    // A function-local static is initialised once, and thread-safely, so the substitutions are
    // inserted at the first call only, however many documents are drawn afterwards.
    static const bool fatto = [] {
        QFont::insertSubstitutions(u"Arial"_s, {u"Liberation Sans"_s, u"DejaVu Sans"_s});
        QFont::insertSubstitutions(u"Times New Roman"_s, {u"Liberation Serif"_s, u"DejaVu Serif"_s});
        return true;
    }();
    (void)fatto;
}

// Qt's PDF writer takes buffers of megabytes for every page it compresses. With the C library's
// own thresholds each is mapped and unmapped again, or the heap grown and trimmed, page after
// page, which costs more than drawing the page; left in the heap, they are used again.
void bufferPdfRiusati() {
#if defined(__GLIBC__)
    // The same run-once pattern; mallopt settings hold for the whole process. Blocks below 32 MB
    // come from the heap rather than from their own mappings, and the heap is trimmed only once 64
    // MB lie free at its top.
    static const bool fatto = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)fatto;
#endif
}

// Every device gets A4 with margins of 18 mm left and right and 12 mm top and bottom; impagina
// measures inside these margins through paintRectPixels.
void preparaPagina(QPagedPaintDevice& dispositivo) {
    dispositivo.setPageSize(QPageSize(QPageSize::A4));
    dispositivo.setPageMargins(QMarginsF(18, 12, 18, 12), QPageLayout::Millimeter);
}

} // namespace interno

using interno::bufferPdfRiusati;
using interno::fontBase;
using interno::senzaImpaginare;
using interno::sostituzioniFont;

namespace {

// Lays the document out on the device: `altezza` -1 for one endless page. The lines keep their
// shaped glyphs, which drawing would otherwise shape again.
void disponi(QTextDocument& d, QPaintDevice* dispositivo, double larghezza, double altezza = -1) {
    senzaImpaginare(d); // else making its layout lays it out at the default size
    // With the device as its paint device, the layout measures fonts at the device's resolution,
    // so heights come out in the same pixels as the page area.
    d.documentLayout()->setPaintDevice(dispositivo);
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        b.layout()->setCacheEnabled(true);
    // With altezza -1 the page has no height limit, so size().height() is the whole content
    // height, which is how the header and footer are measured; a positive height makes pageCount
    // cut the body into pages of that height.
    d.setPageSize(QSizeF(larghezza, altezza));
}

// As QTextDocument::drawContents, clipped to the page. A document of one page has nothing outside
// it, so its layout is not told the clip: with it, every cell of a table with collapsed borders
// works out its neighbours' borders only to learn that it is on the page.
void disegnaPagina(QTextDocument& d, QPainter& p, const QRectF& pagina, bool altrePagine) {
    // The clip is set between save and restore, so it does not reach the header and footer drawn
    // afterwards.
    p.save();
    p.setClipRect(pagina);
    QAbstractTextDocumentLayout::PaintContext contesto;
    if (altrePagine)
        contesto.clip = pagina;
    d.documentLayout()->draw(&p, contesto);
    p.restore();
}

// Working on a copy leaves the source's layout untouched; the copy is given the source's default
// font so that it measures the same.
std::unique_ptr<QTextDocument> copia(const QTextDocument& d) {
    std::unique_ptr<QTextDocument> c(d.clone());
    senzaImpaginare(*c);
    c->setDefaultFont(d.defaultFont());
    return c;
}

void preparaStampante(QPrinter& stampante) {
    interno::preparaPagina(stampante);
}

// Font embedding puts the substituted fonts into the file, so it shows the same on machines
// without them.
void preparaPdf(QPrinter& stampante, const QString& percorso) {
    bufferPdfRiusati();
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(percorso);
    stampante.setFontEmbeddingEnabled(true);
    preparaStampante(stampante);
}

// Any allineamento other than AllineaCentro or AllineaDestra gives a left-aligned line.
std::unique_ptr<QTextDocument> rigaSola(const QString& testo, int allineamento, const QFont& font) {
    auto d = std::make_unique<QTextDocument>();
    senzaImpaginare(*d);
    d->setDefaultFont(font);
    QTextCursor c(d.get());
    QTextBlockFormat b;
    b.setAlignment(allineamento == AllineaCentro   ? Qt::AlignHCenter
                   : allineamento == AllineaDestra ? Qt::AlignRight
                                                   : Qt::AlignLeft);
    c.setBlockFormat(b);
    c.insertText(testo);
    return d;
}

// Headers kept at most: a run fills its documents from a handful of templates.
constexpr qsizetype MassimoTestate = 32;

} // namespace

// The key holds everything that shapes a header. The width is written to 17 significant digits, so
// two different widths never share an entry. The page number is there only when it is printed,
// otherwise 0, so all pages share one entry. The text's length comes before the text, so a '|'
// inside it cannot make two keys equal. Example: inizio 1 on page index 2 puts 3 in the fifth
// field.
QString Documento::chiaveTestata(double larghezza, int pagina) const {
    const Riga& r = m_rigaIntestazione;
    return u"%1|%2|%3|%4|%5|%6|%7|"_s.arg(m_fonteTestata)
               .arg(larghezza, 0, 'g', 17)
               .arg(r.allineamento)
               .arg(int(r.numeroPagina))
               .arg(r.numeroPagina ? r.inizio + pagina : 0)
               .arg(r.testo.size())
               .arg(r.testo) +
           m_modificheTestata;
}

// On a cache hit the stored header is returned as is. Otherwise a copy of the header gets the
// header line and is laid out at the given width with no height limit. The shared_ptr keeps the
// header alive even when the cache is cleared while it is still in use.
std::shared_ptr<QTextDocument> Documento::testataPagina(QPagedPaintDevice& stampante, double larghezza, int i,
                                                        Testate* testate) const {
    QString chiave;
    if (testate) {
        chiave = chiaveTestata(larghezza, i);
        if (const auto trovata = testate->constFind(chiave); trovata != testate->cend())
            return *trovata;
    }
    std::shared_ptr<QTextDocument> t = copia(*m_intestazione);
    if (!m_rigaIntestazione.testo.isEmpty() || m_rigaIntestazione.numeroPagina) {
        QTextCursor c(t.get());
        c.movePosition(QTextCursor::End);
        // A new block only when the header has content; otherwise the line becomes the first block
        // instead of following an empty one.
        if (!t->isEmpty())
            c.insertBlock();
        QTextBlockFormat b;
        b.setAlignment(m_rigaIntestazione.allineamento == AllineaCentro   ? Qt::AlignHCenter
                       : m_rigaIntestazione.allineamento == AllineaDestra ? Qt::AlignRight
                                                                          : Qt::AlignLeft);
        c.setBlockFormat(b);
        c.insertText(m_rigaIntestazione.testo + (m_rigaIntestazione.numeroPagina
                                                     ? QString::number(m_rigaIntestazione.inizio + i)
                                                     : QString()));
    }
    disponi(*t, &stampante, larghezza);
    if (testate) {
        // When full, the cache is emptied whole rather than trimmed, which keeps it at 32 entries
        // at most.
        if (testate->size() >= MassimoTestate)
            testate->clear();
        testate->insert(chiave, t);
    }
    return t;
}

Documento::Impaginazione Documento::impagina(QPagedPaintDevice& stampante, int risoluzione,
                                             std::shared_ptr<QTextDocument>* primaTestata,
                                             Testate* testate) const {
    Impaginazione g;
    const QRectF area = stampante.pageLayout().paintRectPixels(risoluzione);
    g.larghezza = area.width();
    g.altezza = area.height();
    auto testata = testataPagina(stampante, g.larghezza, 0, testate);
    // An empty header takes no height at all; otherwise it takes its laid-out height.
    g.testata = testata->isEmpty() ? 0 : testata->size().height();
    if (primaTestata)
        *primaTestata = std::move(testata);
    // The footer band is measured on a sample line in the base font, the same font the footers are
    // drawn in, so every page keeps the same band whatever number it prints.
    auto misuraPiede = rigaSola(u"(0)"_s, AllineaCentro, fontBase());
    disponi(*misuraPiede, &stampante, g.larghezza);
    g.piede = misuraPiede->size().height();
    // 0.15 inch at the given resolution: at 1200 dpi that is 180 pixels.
    g.spazio = risoluzione * 0.15; // about 4 mm between the parts
    // One gap sits between the header and the body, and another between the body and the footer.
    g.corpo = g.altezza - g.testata - g.piede - 2 * g.spazio;
    return g;
}

// Lays out a copy, so m_corpo keeps its own state. It gives 1 when the header leaves too little
// room, where disegnaPagine would refuse the document.
int Documento::numeroPagine() const {
    sostituzioniFont();
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setOutputFormat(QPrinter::PdfFormat);
    preparaStampante(stampante);
    const Impaginazione g = impagina(stampante, stampante.resolution());
    if (g.corpo < g.altezza / 4)
        return 1;
    auto corpo = copia(*m_corpo);
    disponi(*corpo, &stampante, g.larghezza, g.corpo);
    // An empty body still counts as one page.
    return qMax(1, corpo->pageCount());
}

QString Documento::disegna(QPrinter& stampante) const {
    QPainter p;
    if (!p.begin(&stampante))
        return u"Impossibile avviare la stampa sulla stampante "_s + stampante.printerName() + u"."_s;
    int disegnate = 0;
    // dopoAltre is false: the first page is the device's current page, so no newPage is asked for
    // before it.
    const QString errore = disegnaPagine(stampante, stampante.resolution(), p, false, disegnate);
    if (!errore.isEmpty())
        return errore;
    if (!p.end())
        return u"La stampa non è stata completata."_s;
    return {};
}

// Checks the room without drawing; given testate, it also leaves the first header in the cache for
// the drawing that follows.
QString Documento::spazioCorpo(QPagedPaintDevice& dispositivo, int risoluzione, Testate* testate) const {
    sostituzioniFont();
    const Impaginazione g = impagina(dispositivo, risoluzione, nullptr, testate);
    if (g.corpo < g.altezza / 4)
        return u"L'intestazione del documento non lascia spazio al testo."_s;
    return {};
}

QString Documento::disegnaPagine(QPagedPaintDevice& stampante, int risoluzione, QPainter& p, bool dopoAltre,
                                 int& disegnate, Testate* testate) const {
    sostituzioniFont();
    std::shared_ptr<QTextDocument> testata;
    const Impaginazione g = impagina(stampante, risoluzione, &testata, testate);
    const double larghezza = g.larghezza;
    const double altezzaCorpo = g.corpo;
    const QFont fontPagina = fontBase();
    if (altezzaCorpo < g.altezza / 4)
        return u"L'intestazione del documento non lascia spazio al testo."_s;

    // The body is laid out where it is rather than on a copy, and lets go of the device
    // afterwards, since the device may not outlive this call.
    QTextDocument& corpo = *m_corpo;
    const auto rilascia = qScopeGuard([&corpo] {
        senzaImpaginare(corpo);
        corpo.documentLayout()->setPaintDevice(nullptr);
    });
    disponi(corpo, &stampante, larghezza, altezzaCorpo);
    // An empty body still gets one page with its header and footer.
    const int pagine = qMax(1, corpo.pageCount());
    for (int i = 0; i < pagine; ++i) {
        // Every page except the first page of the first document asks for a new page. disegnate
        // counts the pages begun, so after a failure the caller can tell whether the file was
        // already changed.
        if ((i > 0 || dopoAltre) && !stampante.newPage())
            return u"Impossibile aggiungere una pagina alla stampa."_s;
        ++disegnate;
        // The header is rebuilt only when it prints the page number; otherwise page 0's header
        // serves every page.
        if (i > 0 && m_rigaIntestazione.numeroPagina)
            testata = testataPagina(stampante, larghezza, i, testate);
        // Later pages are drawn in the band measured on page 0's header.
        if (g.testata > 0)
            testata->drawContents(&p);
        p.save();
        // Page i of the body starts at i*altezzaCorpo in layout coordinates; the shift puts it
        // below the header and the gap. Example: header 500, gap 180, body 10000, page 2: shift
        // 680-20000, so the slice 20000..30000 lands at 680..10680.
        p.translate(0, g.testata + g.spazio - i * altezzaCorpo);
        disegnaPagina(corpo, p, QRectF(0, i * altezzaCorpo, larghezza, altezzaCorpo), pagine > 1);
        p.restore();
        QString piede = m_piede.testo;
        if (m_piede.numeroPagina)
            piede += QString::number(m_piede.inizio + i);
        if (!piede.isEmpty()) {
            auto riga = rigaSola(piede, m_piede.allineamento, fontPagina);
            disponi(*riga, &stampante, larghezza);
            p.save();
            // The footer sits at the bottom of the area, in the band measured by impagina.
            p.translate(0, g.altezza - g.piede);
            riga->drawContents(&p);
            p.restore();
        }
    }
    return {};
}

QString Documento::scriviPdf(const QString& percorso) const {
    QPrinter stampante(QPrinter::HighResolution);
    preparaPdf(stampante, percorso);
    const QString errore = disegna(stampante);
    // Success also needs the file to be on disk once the painter has ended.
    if (errore.isEmpty() && !QFile::exists(percorso))
        return u"Impossibile scrivere il file "_s + percorso + u"."_s;
    return errore;
}

QString Documento::scriviPdf(FilePdf& file) const {
    return file.aggiungi(*this);
}

QString Documento::stampa(QPrinter& stampante) const {
    // Only the margins are set here: the page size stays the printer's own.
    stampante.setPageMargins(QMarginsF(18, 12, 18, 12), QPageLayout::Millimeter);
    return disegna(stampante);
}

FilePdf::FilePdf(const QString& percorso)
    : m_percorso(percorso) {}

// Ending the painter finishes the PDF, but without chiudi's checks and error text.
FilePdf::~FilePdf() {
    if (m_pittore && m_pittore->isActive())
        m_pittore->end();
}

QString FilePdf::aggiungi(const Documento& d) {
    if (m_chiuso)
        return u"Il file "_s + m_percorso + u" è già stato completato."_s;
    if (!m_errore.isEmpty())
        return m_errore;
    // The printer and painter are made at the first document, so a FilePdf that gets no documents
    // writes no file, and chiudi checks for the file only when m_documenti > 0.
    if (!m_pittore) {
        m_stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
        preparaPdf(*m_stampante, m_percorso);
        m_pittore = std::make_unique<QPainter>();
        if (!m_pittore->begin(m_stampante.get())) {
            m_errore = u"Impossibile scrivere il file "_s + m_percorso + u"."_s;
            return m_errore;
        }
    }
    int disegnate = 0;
    // From the second document on, dopoAltre is true, so each document starts on a new page.
    const QString errore = d.disegnaPagine(*m_stampante, m_stampante->resolution(), *m_pittore,
                                           m_documenti > 0, disegnate, &m_testate);
    if (disegnate > 0)
        ++m_documenti;
    // A document refused before its first page leaves the file as it was; any other failure
    // leaves a page half made.
    if (!errore.isEmpty() && disegnate > 0)
        m_errore = errore;
    return errore;
}

QString FilePdf::chiudi() {
    if (m_chiuso)
        return m_errore;
    // Marked closed first: a second call returns the same error without ending the painter again.
    m_chiuso = true;
    if (m_pittore && m_pittore->isActive() && !m_pittore->end() && m_errore.isEmpty())
        m_errore = u"La stampa non è stata completata."_s;
    if (m_errore.isEmpty() && m_documenti > 0 && !QFile::exists(m_percorso))
        m_errore = u"Impossibile scrivere il file "_s + m_percorso + u"."_s;
    return m_errore;
}

} // namespace doc
