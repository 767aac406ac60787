#include "platform/doc/Documento.h"

#include "platform/files/ScritturaSicura.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace doc {

namespace {

const QString FontCaselle = u"DejaVu Sans"_s;
const QString FontPagina = u"Arial"_s;

// The fonts the documents name are not on every machine: take metric look-alikes that embed.
void sostituzioniFont() {
    static const bool fatto = [] {
        QFont::insertSubstitutions(u"Arial"_s, {u"Liberation Sans"_s, u"DejaVu Sans"_s});
        QFont::insertSubstitutions(u"Times New Roman"_s, {u"Liberation Serif"_s, u"DejaVu Serif"_s});
        return true;
    }();
    (void)fatto;
}

constexpr double SpaziaturaMinima = 0.1;

// The documents' base font. A hair of letter spacing turns ligatures off, so that the text
// read back from a PDF ("Ufficio") is the text written, not "Uf\uFB03cio".
QFont fontBase() {
    QFont f(FontPagina, 10);
    f.setLetterSpacing(QFont::AbsoluteSpacing, SpaziaturaMinima);
    return f;
}

void senzaLegature(QTextDocument& d) {
    QTextCharFormat f;
    f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    f.setFontLetterSpacing(SpaziaturaMinima);
    QTextCursor c(&d);
    c.select(QTextCursor::Document);
    c.mergeCharFormat(f);
}

// Finds the text from `pos` on, then from the top (letter case ignored).
QTextCursor trova(QTextDocument& d, int pos, const QString& testo) {
    QTextCursor c = d.find(testo, pos);
    if (c.isNull() && pos > 0)
        c = d.find(testo, 0);
    return c;
}

int posizioneSegnalibro(const QTextDocument& d, const QString& nome) {
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isAnchor() && f.charFormat().anchorNames().contains(nome, Qt::CaseInsensitive))
                return f.position();
        }
    }
    return -1;
}

QTextTable* tabellaDopo(const QTextDocument& d, int pos) {
    QTextTable* scelta = nullptr;
    std::function<void(QTextFrame*)> visita = [&](QTextFrame* frame) {
        for (QTextFrame* figlio : frame->childFrames()) {
            auto* t = qobject_cast<QTextTable*>(figlio);
            if (t && t->firstPosition() > pos && (!scelta || t->firstPosition() < scelta->firstPosition()))
                scelta = t;
            visita(figlio);
        }
    };
    visita(d.rootFrame());
    return scelta;
}

// A null page size keeps the layout from running, so that a document is laid out once, on the
// device it is drawn on and at its final size, rather than again at each setting.
void senzaImpaginare(QTextDocument& d) {
    d.setPageSize(QSizeF(0, 0));
}

// Lays the document out on the device: `altezza` -1 for one endless page. The lines keep their
// shaped glyphs, which drawing would otherwise shape again.
void disponi(QTextDocument& d, QPaintDevice* dispositivo, double larghezza, double altezza = -1) {
    d.documentLayout()->setPaintDevice(dispositivo);
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        b.layout()->setCacheEnabled(true);
    d.setPageSize(QSizeF(larghezza, altezza));
}

std::unique_ptr<QTextDocument> copia(const QTextDocument& d) {
    std::unique_ptr<QTextDocument> c(d.clone());
    senzaImpaginare(*c);
    c->setDefaultFont(d.defaultFont());
    return c;
}

// The real templates are a few KB: anything much larger is not a template, and reading it
// whole would hold the print for minutes.
constexpr qint64 MassimoModello = 1024 * 1024;

// A template is text: no NUL nor other control characters besides tab, line ends and form feed.
bool testoModello(const QByteArray& dati) {
    for (const char c : dati) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f')
            return false;
    }
    return true;
}

bool leggiModello(const QString& percorso, QByteArray& dati, QString& html, QString* errore) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = f.exists() ? f.errorString() : u"il file non esiste"_s;
        return false;
    }
    if (f.size() > MassimoModello) {
        if (errore)
            *errore = u"il file è di %1 KB, oltre il limite di 1 MB di un modello di documento"_s.arg(
                f.size() / 1024);
        return false;
    }
    dati = f.read(MassimoModello + 1);
    if (dati.size() > MassimoModello) { // grown while being read
        if (errore)
            *errore = u"il file supera il limite di 1 MB di un modello di documento"_s;
        return false;
    }
    QStringDecoder utf(QStringDecoder::Utf8);
    html = utf(dati);
    if (utf.hasError() || !testoModello(dati)) {
        if (errore)
            *errore = u"il file non è un modello di testo (contiene caratteri non ammessi)"_s;
        return false;
    }
    if (html.trimmed().isEmpty()) {
        if (errore)
            *errore = u"il file non è un modello leggibile"_s;
        return false;
    }
    return true;
}

void preparaStampante(QPrinter& stampante) {
    stampante.setPageSize(QPageSize(QPageSize::A4));
    stampante.setPageMargins(QMarginsF(18, 12, 18, 12), QPageLayout::Millimeter);
}

void preparaPdf(QPrinter& stampante, const QString& percorso) {
    stampante.setOutputFormat(QPrinter::PdfFormat);
    stampante.setOutputFileName(percorso);
    stampante.setFontEmbeddingEnabled(true);
    preparaStampante(stampante);
}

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

} // namespace

Documento::Documento()
    : m_corpo(std::make_unique<QTextDocument>())
    , m_intestazione(std::make_unique<QTextDocument>()) {}

Documento::~Documento() = default;

bool Documento::carica(const QString& percorso, QString* errore) {
    QByteArray dati;
    QString html;
    if (!leggiModello(percorso, dati, html, errore))
        return false;
    caricaHtml(html);
    return true;
}

void Documento::caricaHtml(const QString& html) {
    static const QRegularExpression intestazione(
        u"<!--\\s*intestazione\\s*-->(.*)<!--\\s*fine intestazione\\s*-->"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString corpo = html;
    QString testata;
    const QRegularExpressionMatch m = intestazione.match(html);
    if (m.hasMatch()) {
        testata = m.captured(1);
        corpo.remove(m.capturedStart(), m.capturedLength());
    }
    const QFont base = fontBase();
    m_corpo = std::make_unique<QTextDocument>();
    m_corpo->setDefaultFont(base);
    m_corpo->setHtml(corpo);
    senzaLegature(*m_corpo);
    m_intestazione = std::make_unique<QTextDocument>();
    m_intestazione->setDefaultFont(base);
    if (!testata.isEmpty()) {
        m_intestazione->setHtml(testata);
        senzaLegature(*m_intestazione);
    }
    m_posCorpo = 0;
    m_posIntestazione = 0;
    m_piede = {};
    m_rigaIntestazione = {};
}

void Documento::copiaModello(const Documento& modello) {
    const QFont base = fontBase();
    m_corpo.reset(modello.m_corpo->clone());
    m_corpo->setDefaultFont(base);
    m_intestazione.reset(modello.m_intestazione->clone());
    m_intestazione->setDefaultFont(base);
    m_posCorpo = 0;
    m_posIntestazione = 0;
    m_piede = {};
    m_rigaIntestazione = {};
}

bool Documento::SostituisciSegnaposto(const QString& testo, const QString& segnaposto, const QString& font,
                                      int punti, bool grassetto, bool bordo, bool sottolineato) {
    (void)bordo;
    QTextCursor c = trova(*m_corpo, m_posCorpo, segnaposto);
    int* pos = &m_posCorpo;
    if (c.isNull()) {
        c = trova(*m_intestazione, m_posIntestazione, segnaposto);
        pos = &m_posIntestazione;
    }
    if (c.isNull())
        return false;
    QTextCharFormat f = c.charFormat();
    f.setFontFamilies({font});
    f.setFontPointSize(punti);
    f.setFontWeight(grassetto ? QFont::Bold : QFont::Normal);
    f.setFontUnderline(sottolineato);
    c.insertText(testo, f);
    *pos = c.position();
    return true;
}

bool Documento::SegnaCasella(const QString& segnaposto, bool segnata) {
    QTextCursor c = trova(*m_corpo, m_posCorpo, segnaposto);
    if (c.isNull())
        return false;
    QTextCharFormat f = c.charFormat();
    f.setFontFamilies({FontCaselle});
    c.insertText(segnata ? u"\u2612"_s : u"\u2610"_s, f);
    m_posCorpo = c.position();
    return true;
}

void Documento::ScriviIntestazionePiePagina(int parte, const QString& testo, int allineamento,
                                            const QString& suffisso) {
    if (parte != ParteIntestazione && parte != PartePiePagina)
        return;
    Riga r;
    r.testo = suffisso.isEmpty() ? u"("_s + testo + u")"_s : u"("_s + testo + u")."_s + suffisso;
    r.allineamento = allineamento;
    (parte == PartePiePagina ? m_piede : m_rigaIntestazione) = r;
}

void Documento::NumeraPagine(int parte, int inizio, int allineamento, const QString& testo) {
    if (parte != ParteIntestazione && parte != PartePiePagina)
        return;
    Riga r;
    r.testo = testo;
    r.allineamento = allineamento;
    r.numeroPagina = true;
    r.inizio = inizio;
    (parte == PartePiePagina ? m_piede : m_rigaIntestazione) = r;
}

int Documento::ScriviTestoCelle(const QString& testo, const QString& segnalibro, int lunghezzaCella,
                                int limiteCelle) {
    const int inizio = posizioneSegnalibro(*m_corpo, segnalibro);
    QTextTable* tabella = inizio < 0 ? nullptr : tabellaDopo(*m_corpo, inizio);
    if (!tabella || lunghezzaCella < 1)
        return -1;
    int scritte = 0;
    auto scrivi = [&](const QString& pezzo) {
        if (scritte >= limiteCelle)
            return false;
        const int colonne = tabella->columns();
        const int riga = scritte / colonne;
        while (riga >= tabella->rows())
            tabella->appendRows(1);
        const int colonna = scritte % colonne;
        QTextCursor c = tabella->cellAt(riga, colonna).lastCursorPosition();
        if (riga > 0 && c.block().text().isEmpty()) {
            // A row added here looks like the template's first row: its font and alignment.
            const QTextCursor modello = tabella->cellAt(0, colonna).firstCursorPosition();
            c.setBlockFormat(modello.blockFormat());
            c.setBlockCharFormat(modello.charFormat());
            c.setCharFormat(modello.charFormat());
        }
        c.insertText(pezzo);
        ++scritte;
        return true;
    };

    QString pezzo;
    int taglio = lunghezzaCella; // where the piece breaks: its last space, or its whole length
    qsizetype pos = 0;
    while (pos < testo.size()) {
        const QChar c = testo.at(pos);
        if (c == u' ')
            taglio = int(pezzo.size());
        if (c == u'\r' || c == u'\n') {
            if (!scrivi(pezzo))
                return scritte;
            // CR LF, a lone LF and a lone CR are each one line break.
            pos += (c == u'\r' && pos + 1 < testo.size() && testo.at(pos + 1) == u'\n') ? 2 : 1;
            pezzo.clear();
            taglio = lunghezzaCella;
        } else if (pezzo.size() >= lunghezzaCella) {
            if (c == u' ') {
                if (!scrivi(pezzo))
                    return scritte;
                ++pos;
            } else {
                const qsizetype inizioPezzo = pos - pezzo.size();
                if (!scrivi(pezzo.left(taglio)))
                    return scritte;
                if (taglio < pezzo.size())
                    pos = inizioPezzo + taglio + 1; // after the space
            }
            pezzo.clear();
            taglio = lunghezzaCella;
        } else {
            pezzo += c;
            ++pos;
        }
    }
    if (scritte < limiteCelle)
        scrivi(pezzo);
    return scritte;
}

void Documento::EliminaSegnalibri() {
    // The bookmarks are found first and changed afterwards: a changed format merges fragments,
    // which would pull the fragment being walked from under the walk.
    struct Segnalibro {
        int inizio;
        int fine;
        QTextCharFormat formato;
    };
    std::vector<Segnalibro> trovati;
    for (QTextBlock b = m_corpo->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            QTextCharFormat f = fr.charFormat();
            if (!f.isAnchor() || f.anchorNames().isEmpty())
                continue;
            f.setAnchor(false);
            f.setAnchorNames({});
            trovati.push_back({fr.position(), fr.position() + fr.length(), f});
        }
    }
    for (const Segnalibro& s : trovati) {
        QTextCursor c(m_corpo.get());
        c.setPosition(s.inizio);
        c.setPosition(s.fine, QTextCursor::KeepAnchor);
        c.setCharFormat(s.formato);
    }
}

QStringList Documento::testiCelle(const QString& segnalibro) const {
    QStringList celle;
    const int inizio = posizioneSegnalibro(*m_corpo, segnalibro);
    QTextTable* t = inizio < 0 ? nullptr : tabellaDopo(*m_corpo, inizio);
    if (!t)
        return celle;
    for (int r = 0; r < t->rows(); ++r) {
        for (int k = 0; k < t->columns(); ++k) {
            const QTextTableCell cella = t->cellAt(r, k);
            QTextCursor c = cella.firstCursorPosition();
            c.setPosition(cella.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            celle << c.selectedText();
        }
    }
    return celle;
}

QTextCharFormat Documento::formatoDi(const QString& testo) const {
    const QTextCursor c = m_corpo->find(testo);
    if (c.isNull())
        return {};
    // The format of the first character found.
    QTextCursor primo(m_corpo.get());
    primo.setPosition(c.selectionStart() + 1);
    return primo.charFormat();
}

QString Documento::testoCorpo() const {
    return m_corpo->toPlainText();
}

QString Documento::testoIntestazione() const {
    return m_intestazione->toPlainText();
}

std::unique_ptr<QTextDocument> Documento::testataPagina(QPrinter& stampante, double larghezza, int i) const {
    auto t = copia(*m_intestazione);
    if (!m_rigaIntestazione.testo.isEmpty() || m_rigaIntestazione.numeroPagina) {
        QTextCursor c(t.get());
        c.movePosition(QTextCursor::End);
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
    return t;
}

Documento::Impaginazione Documento::impagina(QPrinter& stampante,
                                             std::unique_ptr<QTextDocument>* primaTestata) const {
    Impaginazione g;
    const QRectF area = stampante.pageLayout().paintRectPixels(stampante.resolution());
    g.larghezza = area.width();
    g.altezza = area.height();
    auto testata = testataPagina(stampante, g.larghezza, 0);
    g.testata = testata->isEmpty() ? 0 : testata->size().height();
    if (primaTestata)
        *primaTestata = std::move(testata);
    auto misuraPiede = rigaSola(u"(0)"_s, AllineaCentro, fontBase());
    disponi(*misuraPiede, &stampante, g.larghezza);
    g.piede = misuraPiede->size().height();
    g.spazio = stampante.resolution() * 0.15; // about 4 mm between the parts
    g.corpo = g.altezza - g.testata - g.piede - 2 * g.spazio;
    return g;
}

int Documento::numeroPagine() const {
    sostituzioniFont();
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setOutputFormat(QPrinter::PdfFormat);
    preparaStampante(stampante);
    const Impaginazione g = impagina(stampante);
    if (g.corpo < g.altezza / 4)
        return 1;
    auto corpo = copia(*m_corpo);
    disponi(*corpo, &stampante, g.larghezza, g.corpo);
    return qMax(1, corpo->pageCount());
}

QString Documento::disegna(QPrinter& stampante) const {
    QPainter p;
    if (!p.begin(&stampante))
        return u"Impossibile avviare la stampa sulla stampante "_s + stampante.printerName() + u"."_s;
    int disegnate = 0;
    const QString errore = disegnaPagine(stampante, p, false, disegnate);
    if (!errore.isEmpty())
        return errore;
    if (!p.end())
        return u"La stampa non è stata completata."_s;
    return {};
}

QString Documento::disegnaPagine(QPrinter& stampante, QPainter& p, bool dopoAltre, int& disegnate) const {
    sostituzioniFont();
    std::unique_ptr<QTextDocument> testata;
    const Impaginazione g = impagina(stampante, &testata);
    const double larghezza = g.larghezza;
    const double altezzaCorpo = g.corpo;
    const QFont fontPagina = fontBase();
    if (altezzaCorpo < g.altezza / 4)
        return u"L'intestazione del documento non lascia spazio al testo."_s;

    auto corpo = copia(*m_corpo);
    disponi(*corpo, &stampante, larghezza, altezzaCorpo);
    const int pagine = qMax(1, corpo->pageCount());
    for (int i = 0; i < pagine; ++i) {
        if ((i > 0 || dopoAltre) && !stampante.newPage())
            return u"Impossibile aggiungere una pagina alla stampa."_s;
        ++disegnate;
        if (i > 0 && m_rigaIntestazione.numeroPagina)
            testata = testataPagina(stampante, larghezza, i);
        if (g.testata > 0)
            testata->drawContents(&p);
        p.save();
        p.translate(0, g.testata + g.spazio - i * altezzaCorpo);
        corpo->drawContents(&p, QRectF(0, i * altezzaCorpo, larghezza, altezzaCorpo));
        p.restore();
        QString piede = m_piede.testo;
        if (m_piede.numeroPagina)
            piede += QString::number(m_piede.inizio + i);
        if (!piede.isEmpty()) {
            auto riga = rigaSola(piede, m_piede.allineamento, fontPagina);
            disponi(*riga, &stampante, larghezza);
            p.save();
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
    if (errore.isEmpty() && !QFile::exists(percorso))
        return u"Impossibile scrivere il file "_s + percorso + u"."_s;
    return errore;
}

QString Documento::scriviPdf(FilePdf& file) const {
    return file.aggiungi(*this);
}

QString Documento::stampa(QPrinter& stampante) const {
    stampante.setPageMargins(QMarginsF(18, 12, 18, 12), QPageLayout::Millimeter);
    return disegna(stampante);
}

QString Documento::salvaOdf(const QString& percorso) const {
    // The word processor that opens the file shows one flow: header first, footer last.
    std::unique_ptr<QTextDocument> tutto(m_corpo->clone());
    QTextCursor c(tutto.get());
    if (!m_intestazione->isEmpty()) {
        c.movePosition(QTextCursor::Start);
        c.insertFragment(QTextDocumentFragment(m_intestazione.get()));
        c.insertBlock();
    }
    if (!m_piede.testo.isEmpty()) {
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        QTextBlockFormat b;
        b.setAlignment(Qt::AlignHCenter);
        c.setBlockFormat(b);
        c.insertText(m_piede.testo);
    }
    QBuffer dati;
    dati.open(QIODevice::WriteOnly);
    QTextDocumentWriter w(&dati, "odf");
    if (!w.write(tutto.get()))
        return u"Impossibile comporre il documento "_s + percorso + u"."_s;
    return files::scriviFileSicuro(percorso, dati.data());
}

struct Modelli::Letto {
    QString percorso;
    QByteArray dati;
    Documento documento;
};

Modelli::Modelli() = default;
Modelli::~Modelli() = default;

bool Modelli::carica(Documento& d, const QString& percorso, QString* errore) {
    QByteArray dati;
    QString html;
    auto letto = std::find_if(m_letti.begin(), m_letti.end(),
                              [&](const std::unique_ptr<Letto>& l) { return l->percorso == percorso; });
    if (!leggiModello(percorso, dati, html, errore)) {
        if (letto != m_letti.end())
            m_letti.erase(letto);
        return false;
    }
    if (letto == m_letti.end()) {
        m_letti.push_back(std::make_unique<Letto>());
        letto = std::prev(m_letti.end());
        (*letto)->percorso = percorso;
    }
    if ((*letto)->dati != dati) {
        (*letto)->documento.caricaHtml(html);
        (*letto)->dati = dati;
    }
    d.copiaModello((*letto)->documento);
    return true;
}

FilePdf::FilePdf(const QString& percorso)
    : m_percorso(percorso) {}

FilePdf::~FilePdf() {
    if (m_pittore && m_pittore->isActive())
        m_pittore->end();
}

QString FilePdf::aggiungi(const Documento& d) {
    if (m_chiuso)
        return u"Il file "_s + m_percorso + u" è già stato completato."_s;
    if (!m_errore.isEmpty())
        return m_errore;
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
    const QString errore = d.disegnaPagine(*m_stampante, *m_pittore, m_documenti > 0, disegnate);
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
    m_chiuso = true;
    if (m_pittore && m_pittore->isActive() && !m_pittore->end() && m_errore.isEmpty())
        m_errore = u"La stampa non è stata completata."_s;
    if (m_errore.isEmpty() && m_documenti > 0 && !QFile::exists(m_percorso))
        m_errore = u"Impossibile scrivere il file "_s + m_percorso + u"."_s;
    return m_errore;
}

} // namespace doc
