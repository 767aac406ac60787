/*
 * Fills an HTML template held as two rich-text documents, a body and a page header. The fill
 * methods replace placeholders, mark check boxes and type text into the table after a bookmark.
 * caricaHtml or copiaModello must run first: they build both documents and reset the search
 * positions, the header and footer lines, the header's source number and its change log. Each
 * replacement moves the search position of the part it was found in, so the next search starts
 * after it and wraps to the top. Header replacements are also logged, so copies of one template's
 * header can be told apart. salvaOdf joins header, body and footer into one flow written as ODF.
 */
#include "platform/doc/Documento.h"

#include "platform/doc/DocumentoInterno.h"
#include "platform/files/ScritturaSicura.h"

#include <QBuffer>
#include <QFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextTable>

#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;

namespace doc {

namespace {

// Font given to the check-box glyphs that SegnaCasella writes.
const QString FontCaselle = u"DejaVu Sans"_s;
// Family of the base font, at 10 points in fontBase.
const QString FontPagina = u"Arial"_s;

// The letter spacing that fontBase and senzaLegature apply, as an absolute amount.
constexpr double SpaziaturaMinima = 0.1;

// Finds the text from `pos` on, then from the top (letter case ignored).
QTextCursor trova(QTextDocument& d, int pos, const QString& testo) {
    // QTextDocument::find without flags ignores letter case. When `pos` is 0 the first search
    // already covered the whole document, so it is not repeated. Example: with `pos` 120 and the
    // text only at 40, the first search is null and the second selects 40.
    QTextCursor c = d.find(testo, pos);
    if (c.isNull() && pos > 0)
        c = d.find(testo, 0);
    return c;
}

// Walks every fragment of every block and returns the start of the first one whose anchor names
// hold `nome`, letter case ignored; -1 when no fragment has it.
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

// Walks the whole frame tree, nested tables included, and keeps the table whose first position is
// the smallest one strictly after `pos`; null when no table starts after it. std::function lets
// the lambda call itself.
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

// Each header read from a template gets its own number, which its copies keep: two documents
// whose headers come from the same one and were filled alike have the same header.
quint64 nuovaFonteTestata() {
    // Atomic and static, so numbers stay distinct across threads. They start at 1, leaving 0, the
    // member's default, to no header read.
    static std::atomic<quint64> ultima{0};
    return ++ultima;
}

} // namespace

namespace interno {

// The documents' base font. A hair of letter spacing turns ligatures off, so that the text
// read back from a PDF ("Ufficio") is the text written, not "Uf\uFB03cio".
QFont fontBase() {
    QFont f(FontPagina, 10);
    f.setLetterSpacing(QFont::AbsoluteSpacing, SpaziaturaMinima);
    return f;
}

// Merged into the format of every character, so the fonts and weights the HTML set are kept and
// only the spacing is added; it must run after setHtml, which brings its own formats.
void senzaLegature(QTextDocument& d) {
    QTextCharFormat f;
    f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    f.setFontLetterSpacing(SpaziaturaMinima);
    QTextCursor c(&d);
    c.select(QTextCursor::Document);
    c.mergeCharFormat(f);
}

// So that a document is laid out once, on the device it is drawn on and at its final size,
// rather than again at each setting.
void senzaImpaginare(QTextDocument& d) {
    d.setPageSize(QSizeF(0, 0));
}

} // namespace interno

using interno::fontBase;
using interno::senzaImpaginare;
using interno::senzaLegature;

Documento::Documento()
    : m_corpo(std::make_unique<QTextDocument>())
    , m_intestazione(std::make_unique<QTextDocument>()) {}

Documento::~Documento() = default;

// leggiModello reads the bytes and the HTML; caricaModello may still refuse the HTML, leaving this
// document as it was.
bool Documento::carica(const QString& percorso, QString* errore) {
    QByteArray dati;
    QString html;
    if (!interno::leggiModello(percorso, dati, html, errore))
        return false;
    return caricaModello(html, errore);
}

void Documento::caricaHtml(const QString& html) {
    // Compiled once. The greedy `(.*)` with DotMatchesEverything spans from the first opening
    // comment to the last closing one. Example: "<!-- intestazione --><p>A</p><!-- fine
    // intestazione --><p>B</p>" gives the header "<p>A</p>" and the body "<p>B</p>".
    static const QRegularExpression intestazione(
        u"<!--\\s*intestazione\\s*-->(.*)<!--\\s*fine intestazione\\s*-->"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString corpo = html;
    QString testata;
    const QRegularExpressionMatch m = intestazione.match(html);
    if (m.hasMatch()) {
        testata = m.captured(1);
        // Removes the whole match, both comments included, so neither reaches the body.
        corpo.remove(m.capturedStart(), m.capturedLength());
    }
    const QFont base = fontBase();
    // New documents rather than cleared ones, so no format or frame of an earlier template
    // survives.
    m_corpo = std::make_unique<QTextDocument>();
    m_corpo->setDefaultFont(base);
    m_corpo->setHtml(corpo);
    senzaLegature(*m_corpo);
    m_intestazione = std::make_unique<QTextDocument>();
    m_intestazione->setDefaultFont(base);
    // Without a header section the header stays an empty document, which salvaOdf then leaves out.
    if (!testata.isEmpty()) {
        m_intestazione->setHtml(testata);
        senzaLegature(*m_intestazione);
    }
    // A fresh template: searches start at the top, no header or footer line is kept, the header
    // gets a new source number, and nothing is logged as changed.
    m_posCorpo = 0;
    m_posIntestazione = 0;
    m_piede = {};
    m_rigaIntestazione = {};
    m_fonteTestata = nuovaFonteTestata();
    m_modificheTestata.clear();
}

void Documento::copiaModello(const Documento& modello) {
    const QFont base = fontBase();
    // The clones get the base font as their default, as caricaHtml gives it.
    m_corpo.reset(modello.m_corpo->clone());
    m_corpo->setDefaultFont(base);
    m_intestazione.reset(modello.m_intestazione->clone());
    m_intestazione->setDefaultFont(base);
    m_posCorpo = 0;
    m_posIntestazione = 0;
    m_piede = {};
    m_rigaIntestazione = {};
    // Nothing is filled yet, so the copy's header is still the template's and keeps its number.
    m_fonteTestata = modello.m_fonteTestata;
    m_modificheTestata.clear();
}

void Documento::prendi(Documento& altro) {
    // Swapping keeps both objects holding valid documents: FilePdfParti::aggiungi calls this on a
    // new Documento, which leaves the caller's object with the new one's empty body and header.
    std::swap(m_corpo, altro.m_corpo);
    std::swap(m_intestazione, altro.m_intestazione);
    std::swap(m_posCorpo, altro.m_posCorpo);
    std::swap(m_posIntestazione, altro.m_posIntestazione);
    std::swap(m_piede, altro.m_piede);
    std::swap(m_rigaIntestazione, altro.m_rigaIntestazione);
    std::swap(m_fonteTestata, altro.m_fonteTestata);
    std::swap(m_modificheTestata, altro.m_modificheTestata);
}

bool Documento::SostituisciSegnaposto(const QString& testo, const QString& segnaposto, const QString& font,
                                      int punti, bool grassetto, bool bordo, bool sottolineato) {
    (void)bordo;
    // The body is searched first; the header only when the body does not have the placeholder, and
    // `pos` then points at the header's position.
    QTextCursor c = trova(*m_corpo, m_posCorpo, segnaposto);
    int* pos = &m_posCorpo;
    if (c.isNull()) {
        c = trova(*m_intestazione, m_posIntestazione, segnaposto);
        pos = &m_posIntestazione;
    }
    if (c.isNull())
        return false;
    // Starts from the format the cursor reports at the placeholder, so properties other than
    // family, size, weight and underline stay as the template had them.
    QTextCharFormat f = c.charFormat();
    f.setFontFamilies({font});
    f.setFontPointSize(punti);
    f.setFontWeight(grassetto ? QFont::Bold : QFont::Normal);
    f.setFontUnderline(sottolineato);
    // One record per header replacement: start, end, text, font, points, bold and underline,
    // joined by the unit separator 0x1F and ended by the record separator 0x1E.
    if (pos == &m_posIntestazione) // what sets this header apart from its template's
        m_modificheTestata += QStringList{QString::number(c.selectionStart()),
                                          QString::number(c.selectionEnd()),
                                          testo,
                                          font,
                                          QString::number(punti),
                                          QString::number(grassetto),
                                          QString::number(sottolineato)}
                                  .join(u'\x1f') +
                              u'\x1e';
    // Inserting over the selection replaces the placeholder.
    c.insertText(testo, f);
    *pos = c.position();
    return true;
}

bool Documento::SegnaCasella(const QString& segnaposto, bool segnata) {
    // Only the body is searched for check boxes.
    QTextCursor c = trova(*m_corpo, m_posCorpo, segnaposto);
    if (c.isNull())
        return false;
    QTextCharFormat f = c.charFormat();
    f.setFontFamilies({FontCaselle});
    // U+2612 is the box with an X, U+2610 the empty box.
    c.insertText(segnata ? u"\u2612"_s : u"\u2610"_s, f);
    m_posCorpo = c.position();
    return true;
}

void Documento::ScriviIntestazionePiePagina(int parte, const QString& testo, int allineamento,
                                            const QString& suffisso) {
    // Any other part number is ignored.
    if (parte != ParteIntestazione && parte != PartePiePagina)
        return;
    Riga r;
    // Example: testo "Mod. 1" with no suffix gives "(Mod. 1)"; with suffix "bis" it gives "(Mod.
    // 1).bis".
    r.testo = suffisso.isEmpty() ? u"("_s + testo + u")"_s : u"("_s + testo + u")."_s + suffisso;
    r.allineamento = allineamento;
    (parte == PartePiePagina ? m_piede : m_rigaIntestazione) = r;
}

// Shares its line with ScriviIntestazionePiePagina: the later call for a part replaces the earlier
// one's line.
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
    // The bookmark is looked for in the body only. Its table is the first one starting after it.
    const int inizio = posizioneSegnalibro(*m_corpo, segnalibro);
    QTextTable* tabella = inizio < 0 ? nullptr : tabellaDopo(*m_corpo, inizio);
    if (!tabella || lunghezzaCella < 1)
        return -1;
    int scritte = 0;
    // Cells are filled row by row: with 3 columns, the fifth cell written (`scritte` 4) is row 1,
    // column 1. Rows are appended when needed. Returning false once `limiteCelle` is reached ends
    // the split below; a limit of 0 or less writes nothing.
    auto scrivi = [&](const QString& pezzo) {
        if (scritte >= limiteCelle)
            return false;
        const int colonne = tabella->columns();
        const int riga = scritte / colonne;
        while (riga >= tabella->rows())
            tabella->appendRows(1);
        const int colonna = scritte % colonne;
        QTextCursor c = tabella->cellAt(riga, colonna).lastCursorPosition();
        // Text goes at the end of the cell, after whatever it held. Only empty cells past the
        // first row take the first row's formats.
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
    // `taglio` is the piece's length at its last space, set before the space is added. Example:
    // cell length 5 and "ab cdefg" builds "ab cd", meets 'e', writes "ab" and starts again after
    // the space, so the cells get "ab" and "cdefg". When the piece holds no space, all of it is
    // written and the current character starts the next piece.
    int taglio = lunghezzaCella; // where the piece breaks: its last space, or its whole length
    qsizetype pos = 0;
    while (pos < testo.size()) {
        const QChar c = testo.at(pos);
        if (c == u' ')
            taglio = int(pezzo.size());
        if (c == u'\r' || c == u'\n') {
            // Once the cell limit is reached, the cells written so far are returned.
            if (!scrivi(pezzo))
                return scritte;
            // CR LF, a lone LF and a lone CR are each one line break.
            pos += (c == u'\r' && pos + 1 < testo.size() && testo.at(pos + 1) == u'\n') ? 2 : 1;
            pezzo.clear();
            taglio = lunghezzaCella;
        } else if (pezzo.size() >= lunghezzaCella) {
            // A space exactly where the piece is full: the whole piece is written and the space is
            // skipped.
            if (c == u' ') {
                if (!scrivi(pezzo))
                    return scritte;
                ++pos;
            } else {
                const qsizetype inizioPezzo = pos - pezzo.size();
                if (!scrivi(pezzo.left(taglio)))
                    return scritte;
                // Without a space in the piece, `pos` is left on the character that did not fit.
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
    // The last piece is written even when empty, so an empty text, or one ending in a line break,
    // still takes a cell.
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
            // Only anchors with names count; an anchor without names keeps its format.
            if (!f.isAnchor() || f.anchorNames().isEmpty())
                continue;
            // The rest of the fragment's format is kept; only the anchor is taken off.
            f.setAnchor(false);
            f.setAnchorNames({});
            trovati.push_back({fr.position(), fr.position() + fr.length(), f});
        }
    }
    // Changing formats leaves the text as it is, so the positions gathered above stay valid for
    // every later entry.
    for (const Segnalibro& s : trovati) {
        QTextCursor c(m_corpo.get());
        c.setPosition(s.inizio);
        c.setPosition(s.fine, QTextCursor::KeepAnchor);
        c.setCharFormat(s.formato);
    }
}

// Cells are read row by row, each from its first to its last cursor position. In selectedText a
// paragraph break within a cell reads as U+2029.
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
    // A cursor reports the format of the character before its position, so start + 1 gives the
    // match's first character.
    primo.setPosition(c.selectionStart() + 1);
    return primo.charFormat();
}

QString Documento::testoCorpo() const {
    return m_corpo->toPlainText();
}

QString Documento::testoIntestazione() const {
    return m_intestazione->toPlainText();
}

QString Documento::salvaOdf(const QString& percorso) const {
    // The word processor that opens the file shows one flow: header first, footer last.
    std::unique_ptr<QTextDocument> tutto(m_corpo->clone());
    QTextCursor c(tutto.get());
    if (!m_intestazione->isEmpty()) {
        c.movePosition(QTextCursor::Start);
        // The header comes first and is ended with a new block, so the body starts on its own
        // paragraph.
        c.insertFragment(QTextDocumentFragment(m_intestazione.get()));
        c.insertBlock();
    }
    // The footer line goes last, as plain text in a centred paragraph.
    if (!m_piede.testo.isEmpty()) {
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        QTextBlockFormat b;
        b.setAlignment(Qt::AlignHCenter);
        c.setBlockFormat(b);
        c.insertText(m_piede.testo);
    }
    // The ODF is composed in memory first, so a failure to compose it touches no file.
    // scriviFileSicuro's text is returned as this method's result.
    QBuffer dati;
    dati.open(QIODevice::WriteOnly);
    QTextDocumentWriter w(&dati, "odf");
    if (!w.write(tutto.get()))
        return u"Impossibile comporre il documento "_s + percorso + u"."_s;
    return files::scriviFileSicuro(percorso, dati.data());
}

} // namespace doc
