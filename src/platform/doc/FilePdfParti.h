#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

namespace doc {

class Documento;

// The documents of one run drawn by worker threads into parts of one PDF: each part holds
// consecutive documents and is drawn by one worker, in order, so that joining the parts in order
// gives the pages of one file drawn document after document. A document is laid out and drawn
// wholly in its worker; the calling thread fills the documents and hands them over.
class FilePdfParti final {
public:
    // The parts are written into `cartella` (Parte1.pdf, Parte2.pdf, ...) by chiudi.
    FilePdfParti(const QString& cartella, int lavoratori = lavoratoriPredefiniti());
    // Documents not yet drawn are dropped; the workers are given a few seconds to end.
    ~FilePdfParti();
    FilePdfParti(const FilePdfParti&) = delete;
    FilePdfParti& operator=(const FilePdfParti&) = delete;

    // Takes the content of `d` (which is left empty), to be drawn after the documents given
    // before. A document whose header leaves no room for the text is refused here, with the
    // reason, and the file stays as it was.
    QString aggiungi(Documento& d);
    // About `documenti` more documents follow: they and those of the part being filled are
    // shared evenly among the workers.
    void prevedi(int documenti);
    // Waits for every part and writes the part files; nothing can be added after. While it
    // waits it calls `attesa` every few milliseconds and stops when that returns false
    // (annullata() then tells), or when no document has been drawn for `secondi` seconds.
    // Empty text on success.
    QString chiudi(const std::function<bool()>& attesa, int secondi = 60);
    bool annullata() const { return m_annullata; }
    // The part files written by chiudi, in order.
    const QStringList& parti() const { return m_file; }
    // The documents that put at least one page into the parts.
    int documenti() const { return m_documenti; }

    // One worker a processor, up to four.
    static int lavoratoriPredefiniti();

private:
    struct Stato;
    void chiudiParte();

    QString m_cartella;
    std::shared_ptr<Stato> m_stato;
    int m_perParte = 4;       // documents a part takes, beyond those planned by prevedi
    std::deque<int> m_misure; // the sizes of the parts that follow, planned by prevedi
    int m_limite = 4;         // the documents the part being filled takes
    int m_nellaParte = 0;
    int m_parte = -1; // the part being filled
    bool m_chiuso = false;
    bool m_annullata = false;
    int m_documenti = 0;
    QStringList m_file;
};

} // namespace doc
