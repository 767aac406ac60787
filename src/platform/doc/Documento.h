#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QTextDocument;

namespace doc {

class FilePdf;
class FilePdfParti;
class Modelli;

// Paragraph alignment of header and footer texts (the word processor's numbers).
inline constexpr int AllineaSinistra = 0;
inline constexpr int AllineaCentro = 1;
inline constexpr int AllineaDestra = 2;
// The parts of a page that ScriviIntestazionePiePagina and NumeraPagine write.
inline constexpr int ParteIntestazione = 9;
inline constexpr int PartePiePagina = 10;

// One document filled from an HTML template. The template's page header is the HTML between
// the comments "<!-- intestazione -->" and "<!-- fine intestazione -->"; the rest is the body.
// Placeholders are texts such as "<NumDoma>" (written "&lt;NumDoma&gt;" in the HTML), bookmarks
// are named anchors, and the table that follows a bookmark takes the text of ScriviTestoCelle.
//
// Like a word processor's selection, a search starts where the last one ended and goes on
// from the top when it reaches the end; the body is searched before the page header.
class Documento final {
public:
    // Page headers laid out, by their content: the documents of a run filled from one template
    // mostly share their header, which is then laid out once.
    using Testate = QHash<QString, std::shared_ptr<QTextDocument>>;

    Documento();
    ~Documento();
    Documento(const Documento&) = delete;
    Documento& operator=(const Documento&) = delete;

    // Reads a template; false, with the reason, when it is missing or unreadable.
    bool carica(const QString& percorso, QString* errore = nullptr);
    void caricaHtml(const QString& html);

    // Replaces one occurrence (letter case ignored) with the text in that font; false when
    // the placeholder is not there. No document here asks for a border, so none is drawn.
    bool SostituisciSegnaposto(const QString& testo, const QString& segnaposto, const QString& font,
                               int punti, bool grassetto, bool bordo, bool sottolineato);
    // Replaces one check-box placeholder with a marked or empty box; nothing when it is missing.
    bool SegnaCasella(const QString& segnaposto, bool segnata);
    // "(" text ")" (or "(" text ")." suffix) as the page header (9) or footer (10) of every page.
    void ScriviIntestazionePiePagina(int parte, const QString& testo, int allineamento,
                                     const QString& suffisso);
    // A running page number, after the text, in the header (9) or footer (10), from `inizio`.
    void NumeraPagine(int parte, int inizio, int allineamento, const QString& testo);
    // Types the text into the cells of the table after the bookmark, at most `lunghezzaCella`
    // characters a cell (broken at a space where possible, and at each CR LF, LF or CR) and at most
    // `limiteCelle` cells; a row is added after the last cell. Returns the cells typed, or -1
    // when the bookmark or its table is missing.
    int ScriviTestoCelle(const QString& testo, const QString& segnalibro, int lunghezzaCella,
                         int limiteCelle);
    void EliminaSegnalibri();

    // The cells of the table after a bookmark, row by row (for checks).
    QStringList testiCelle(const QString& segnalibro) const;
    QString testoCorpo() const;
    // The character format of the body text at the first occurrence of `testo` (for checks);
    // an invalid format when the text is not there.
    QTextCharFormat formatoDi(const QString& testo) const;
    QString testoIntestazione() const;
    QString testoPiePagina() const { return m_piede.testo; }
    // The pages the document fills on A4, as the PDF and the printer lay it out.
    int numeroPagine() const;

    // Output. Each returns an empty text on success, else what went wrong.
    QString scriviPdf(const QString& percorso) const;
    // Draws the pages after those already in the file.
    QString scriviPdf(FilePdf& file) const;
    QString salvaOdf(const QString& percorso) const;
    QString stampa(QPrinter& stampante) const;

private:
    friend class FilePdf;
    friend class FilePdfParti;
    friend class Modelli;
    struct Riga {
        QString testo;
        int allineamento = AllineaCentro;
        bool numeroPagina = false;
        int inizio = 1;
    };
    struct Impaginazione {
        double larghezza = 0;
        double altezza = 0;
        double testata = 0; // header height
        double piede = 0;   // footer height
        double spazio = 0;  // between header, body and footer
        double corpo = 0;   // body height of a page
    };
    // Everything the header of `pagina` is made of.
    QString chiaveTestata(double larghezza, int pagina) const;
    // `primaTestata` takes the header of the first page, laid out.
    // `risoluzione` is the device's, in dots per inch.
    Impaginazione impagina(QPagedPaintDevice& dispositivo, int risoluzione,
                           std::shared_ptr<QTextDocument>* primaTestata = nullptr,
                           Testate* testate = nullptr) const;
    std::shared_ptr<QTextDocument> testataPagina(QPagedPaintDevice& dispositivo, double larghezza, int pagina,
                                                 Testate* testate) const;
    // The refusal of a document whose header leaves no room for the body; empty when it fits.
    QString spazioCorpo(QPagedPaintDevice& dispositivo, int risoluzione, Testate* testate) const;
    QString disegna(QPrinter& stampante) const;
    // Draws on a painter already active; `dopoAltre` starts on a new page. `disegnate` counts
    // the pages begun. `testate` keeps the headers laid out on this device.
    QString disegnaPagine(QPagedPaintDevice& dispositivo, int risoluzione, QPainter& p, bool dopoAltre,
                          int& disegnate, Testate* testate = nullptr) const;
    // Moves the content of `altro` here, leaving `altro` empty.
    void prendi(Documento& altro);

    // A copy of a document just read (nothing filled in yet).
    void copiaModello(const Documento& modello);
    // Takes the HTML of a template read from its file; false, with the reason, when it is no
    // template the layout can take, and then the document stays as it was.
    bool caricaModello(const QString& html, QString* errore);

    std::unique_ptr<QTextDocument> m_corpo;
    std::unique_ptr<QTextDocument> m_intestazione;
    int m_posCorpo = 0;
    int m_posIntestazione = 0;
    Riga m_piede;
    Riga m_rigaIntestazione;    // header text typed by ScriviIntestazionePiePagina(9, ...)
    quint64 m_fonteTestata = 0; // the header read from a template, kept by its copies
    QString m_modificheTestata; // the placeholders replaced in the header since
};

// Templates read once and copied for every document filled from them, since a full print fills
// dozens of documents from a handful of templates. A file is read again on each call and parsed
// again only when its bytes have changed.
class Modelli final {
public:
    Modelli();
    ~Modelli();
    Modelli(const Modelli&) = delete;
    Modelli& operator=(const Modelli&) = delete;

    // As Documento::carica.
    bool carica(Documento& d, const QString& percorso, QString* errore = nullptr);

private:
    struct Letto;
    std::vector<std::unique_ptr<Letto>> m_letti;
};

// One PDF file that documents are drawn into one after the other, each from a new page. The
// fonts go into the file once, however many documents it holds, so a file of many documents is
// written much faster and smaller than one file per document.
class FilePdf final {
public:
    explicit FilePdf(const QString& percorso);
    ~FilePdf();
    FilePdf(const FilePdf&) = delete;
    FilePdf& operator=(const FilePdf&) = delete;

    // Completes the file; empty text on success, else what went wrong. Nothing can be added after.
    QString chiudi();
    const QString& percorso() const { return m_percorso; }
    // The documents that put at least one page into the file.
    int documenti() const { return m_documenti; }

private:
    friend class Documento;
    QString aggiungi(const Documento& d);

    QString m_percorso;
    std::unique_ptr<QPrinter> m_stampante;
    std::unique_ptr<QPainter> m_pittore;
    Documento::Testate m_testate; // laid out on m_stampante
    int m_documenti = 0;
    bool m_chiuso = false;
    QString m_errore; // the first failure that spoils the file
};

} // namespace doc
