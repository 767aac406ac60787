/*
 * Draws documents into several PDF parts at once, one worker thread per queue, then writes each
 * part that got pages as its own file in a folder. aggiungi checks that a document fits on a
 * measuring writer of the calling thread, puts it in the current part, moves its content to a new
 * Documento owned by that part's worker, and queues it. Part k goes to worker k modulo the worker
 * count, so one worker draws a part's documents in order. An entry with no document closes a part;
 * the worker ends its painter and publishes the bytes under the mutex. chiudi waits for every
 * part, then writes "ParteN.pdf" files. Each thread holds the shared state, so the state outlives
 * this object.
 */
#include "platform/doc/FilePdfParti.h"

#include "platform/doc/Documento.h"
#include "platform/doc/DocumentoInterno.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace doc {

namespace {

// As the printer's high resolution, so that the pages are those FilePdf draws.
constexpr int Risoluzione = 1200;
// Upper bound of lavoratoriPredefiniti only; the constructor takes any count of 1 or more.
constexpr int MassimoLavoratori = 4;
// How long the destructor waits for a worker still drawing a document.
constexpr int AttesaFineMs = 10000;

// Every writer, the workers' and the measuring one, is set alike, so a body measured in aggiungi
// fits as it will be drawn.
void preparaScrittore(QPdfWriter& w) {
    w.setResolution(Risoluzione);
    interno::preparaPagina(w);
}

// A part being drawn, wholly inside its worker.
struct Disegno {
    // Members are built in declaration order, so the buffer exists before the writer is pointed at
    // it. They are destroyed in reverse, so the painter goes before the writer and the writer
    // before its buffer.
    explicit Disegno(int n)
        : parte(n)
        , scrittore(&dati) {
        dati.open(QIODevice::WriteOnly);
        preparaScrittore(scrittore);
    }
    int parte;
    QBuffer dati;
    QPdfWriter scrittore;
    QPainter pittore;
    // Headers laid out on this part's writer, reused by its later documents.
    Documento::Testate testate;
    // Documents that drew at least one page; after the first, each one starts on a new page.
    int documenti = 0;
    QString errore;
};

} // namespace

struct FilePdfParti::Stato {
    struct Lavoro {
        int parte = -1;
        std::unique_ptr<Documento> documento; // none: the part is complete
    };
    struct Parte {
        QByteArray pdf;
        QString errore;
        int documenti = 0;
        bool finita = false;
    };

    std::mutex m;
    std::condition_variable lavoro; // a worker has something to do
    std::condition_variable fatto;  // a part is finished
    // One queue per worker, indexed by the worker's number.
    std::vector<std::deque<Lavoro>> code;
    std::vector<Parte> parti;
    // Counts every document a worker took, drawn or skipped after an error; chiudi reads it as a
    // sign of progress.
    long long disegnati = 0; // documents the workers have done with
    bool ferma = false;

    // The calling thread's: the threads, and a device to measure headers on.
    std::vector<QThread*> thread;
    QBuffer misuraDati;
    std::unique_ptr<QPdfWriter> misura;
    Documento::Testate testateMisura;

    void lavora(std::size_t w);
    void concludi(std::unique_ptr<Disegno>& d);
};

// Ending the painter completes the PDF in the buffer. A failure to end is kept only when no
// earlier error was recorded. The bytes are published and the Disegno destroyed under the mutex,
// then chiudi's waits are woken.
void FilePdfParti::Stato::concludi(std::unique_ptr<Disegno>& d) {
    if (!d)
        return;
    if (d->pittore.isActive() && !d->pittore.end() && d->errore.isEmpty())
        d->errore = u"La stampa non è stata completata."_s;
    std::lock_guard<std::mutex> l(m);
    Parte& p = parti[std::size_t(d->parte)];
    p.pdf = d->dati.data();
    p.errore = d->errore;
    p.documenti = d->documenti;
    p.finita = true;
    d.reset();
    fatto.notify_all();
}

void FilePdfParti::Stato::lavora(std::size_t w) {
    std::unique_ptr<Disegno> disegno;
    for (;;) {
        Lavoro x;
        {
            std::unique_lock<std::mutex> l(m);
            // Wakes on work or on stop. Once stopped, entries are still taken until the queue is
            // empty, and the loop ends only then.
            lavoro.wait(l, [&] { return ferma || !code[w].empty(); });
            if (code[w].empty())
                break;
            x = std::move(code[w].front());
            code[w].pop_front();
            if (ferma)
                x.parte = -1; // dropped, and destroyed in this thread, which owns it
        }
        // A dropped entry still ends this iteration, so its document is destroyed here, in the
        // thread its text documents were moved to.
        if (x.parte < 0)
            continue;
        if (!x.documento) {
            // The end of a part with no open Disegno here is only marked finished, with no bytes
            // and no documents.
            if (disegno && disegno->parte == x.parte) {
                concludi(disegno);
            } else {
                std::lock_guard<std::mutex> l(m);
                parti[std::size_t(x.parte)].finita = true;
                fatto.notify_all();
            }
            continue;
        }
        // The first document of a new part on this worker: an earlier part still open is concluded
        // first. concludi does nothing when no part is open.
        if (!disegno || disegno->parte != x.parte) {
            concludi(disegno);
            disegno = std::make_unique<Disegno>(x.parte);
            // After a failed begin, the error is kept and the part's later documents are skipped.
            if (!disegno->pittore.begin(&disegno->scrittore))
                disegno->errore = u"Impossibile avviare la composizione del file PDF."_s;
        }
        if (disegno->errore.isEmpty()) {
            int disegnate = 0;
            const QString e =
                x.documento->disegnaPagine(disegno->scrittore, Risoluzione, disegno->pittore,
                                           disegno->documenti > 0, disegnate, &disegno->testate);
            if (disegnate > 0)
                ++disegno->documenti;
            if (!e.isEmpty())
                disegno->errore = e;
        }
        // Counted whether the document was drawn or skipped.
        std::lock_guard<std::mutex> l(m);
        ++disegnati;
    }
    disegno.reset();
}

int FilePdfParti::lavoratoriPredefiniti() {
    return std::clamp(QThread::idealThreadCount(), 1, MassimoLavoratori);
}

FilePdfParti::FilePdfParti(const QString& cartella, int lavoratori)
    : m_cartella(cartella)
    , m_stato(std::make_shared<Stato>()) {
    // Font substitutions and PDF buffers are set before any worker starts, as they must be before
    // any thread draws.
    interno::sostituzioniFont();
    interno::bufferPdfRiusati();
    Stato& s = *m_stato;
    s.misuraDati.open(QIODevice::WriteOnly);
    s.misura = std::make_unique<QPdfWriter>(&s.misuraDati);
    preparaScrittore(*s.misura);
    // At least one worker, whatever the count asked for.
    const int n = std::max(1, lavoratori);
    s.code.resize(std::size_t(n));
    for (int w = 0; w < n; ++w) {
        std::shared_ptr<Stato> condiviso = m_stato;
        // Each thread captures its own copy of the shared pointer, so the state lives until the
        // last thread returns.
        s.thread.push_back(QThread::create([condiviso, w] { condiviso->lavora(std::size_t(w)); }));
        s.thread.back()->start();
    }
}

// Stop is set under the lock and every worker woken. Each drops its queued documents and exits
// after the one it is drawing. A thread still running after 10 s is left to delete itself when it
// finishes.
FilePdfParti::~FilePdfParti() {
    {
        std::lock_guard<std::mutex> l(m_stato->m);
        m_stato->ferma = true;
    }
    m_stato->lavoro.notify_all();
    for (QThread* t : m_stato->thread) {
        if (t->wait(QDeadlineTimer(AttesaFineMs))) {
            delete t;
        } else {
            // Still inside one document: it ends on its own and keeps the state it shares alive.
            QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
        }
    }
}

void FilePdfParti::chiudiParte() {
    if (m_parte < 0)
        return;
    // The end marker goes to the part's own worker, after the part's documents. Setting `m_parte`
    // to -1 makes the next aggiungi open a new part.
    const std::size_t w = std::size_t(m_parte) % m_stato->code.size();
    {
        std::lock_guard<std::mutex> l(m_stato->m);
        m_stato->code[w].push_back({m_parte, nullptr});
    }
    m_stato->lavoro.notify_all();
    m_parte = -1;
}

// Example for W = 2: somma = (12 + 2) / 2 = 7, so shares are 4/7 and 3/7. With 10 documents and 4
// in the open part, totale is 14: the first gets lround(14 · 4 / 7) = 8, the last 14 − 8 = 6. With
// a part open, its limit becomes 8 and 6 stays queued. For W = 4, somma = 26 = 8 + 7 + 6 + 5.
void FilePdfParti::prevedi(int documenti) {
    // The part being filled counts as the first of them: every part adds its own copy of the
    // fonts to the file, so no more parts than workers. A later part gets its first document
    // later, while the calling thread fills those before it, so it is given fewer: shares of
    // 2W, 2W-1, ..., W+1 for W workers.
    const int lavoratori = int(m_stato->code.size());
    const int inParte = m_parte < 0 ? 0 : m_nellaParte;
    const int totale = documenti + inParte;
    const int somma = (3 * lavoratori * lavoratori + lavoratori) / 2;
    m_misure.clear();
    int assegnati = 0;
    for (int k = 0; k < lavoratori; ++k) {
        const int n = k + 1 == lavoratori ? totale - assegnati
                                          : int(std::lround(double(totale) * (2 * lavoratori - k) / somma));
        // Each share is at least 1. `assegnati` adds the rounded share, so the last one takes
        // whatever rounding left.
        m_misure.push_back(std::max(1, n));
        assegnati += n;
    }
    // Parts opened after the planned shares run out take the last share's size.
    m_perParte = m_misure.back();
    if (m_parte >= 0) {
        m_limite = m_misure.front();
        m_misure.pop_front();
    }
}

QString FilePdfParti::aggiungi(Documento& d) {
    if (m_chiuso)
        return u"Il file PDF è già stato completato."_s;
    Stato& s = *m_stato;
    // The check runs on the calling thread's writer with its own header cache. A refused document
    // opens no part and is not queued.
    if (const QString e = d.spazioCorpo(*s.misura, Risoluzione, &s.testateMisura); !e.isEmpty())
        return e;
    if (m_parte < 0 || m_nellaParte >= m_limite) {
        chiudiParte();
        if (m_misure.empty()) {
            m_limite = m_perParte;
        } else {
            m_limite = m_misure.front();
            m_misure.pop_front();
        }
        std::lock_guard<std::mutex> l(s.m);
        // Part numbers are indexes into `parti`, so they run 0, 1, 2 in order of opening.
        m_parte = int(s.parti.size());
        s.parti.emplace_back();
        m_nellaParte = 0;
    }
    const std::size_t w = std::size_t(m_parte) % s.code.size();
    auto documento = std::make_unique<Documento>();
    // The document's content moves into one only the worker touches; the caller's object keeps
    // empty documents.
    documento->prendi(d);
    // From here on the document belongs to its worker.
    documento->m_corpo->moveToThread(s.thread[w]);
    documento->m_intestazione->moveToThread(s.thread[w]);
    {
        std::lock_guard<std::mutex> l(s.m);
        s.code[w].push_back({m_parte, std::move(documento)});
    }
    s.lavoro.notify_all();
    ++m_nellaParte;
    return {};
}

// The file is closed once: `m_chiuso` is set before waiting, so a close that timed out or was
// cancelled cannot be retried.
QString FilePdfParti::chiudi(const std::function<bool()>& attesa, int secondi) {
    if (m_chiuso)
        return u"Il file PDF è già stato completato."_s;
    m_chiuso = true;
    chiudiParte();
    Stato& s = *m_stato;
    QDeadlineTimer scadenza(std::chrono::seconds{secondi});
    std::vector<Stato::Parte> parti;
    {
        std::unique_lock<std::mutex> l(s.m);
        auto finite = [&s] {
            return std::all_of(s.parti.begin(), s.parti.end(),
                               [](const Stato::Parte& p) { return p.finita; });
        };
        long long visti = s.disegnati;
        while (!finite()) {
            // The deadline is reset whenever a worker took another document, so `secondi` bounds
            // only a stretch without progress.
            if (s.disegnati != visti) { // a long print is not stuck while its documents keep coming
                visti = s.disegnati;
                scadenza.setRemainingTime(std::chrono::seconds{secondi});
            }
            if (scadenza.hasExpired())
                return u"nessuna pagina è stata composta negli ultimi %1 secondi"_s.arg(secondi);
            s.fatto.wait_for(l, std::chrono::milliseconds(20));
            // `attesa` runs without the lock, so it never holds up the workers. A false result
            // cancels the close.
            l.unlock();
            const bool continua = !attesa || attesa();
            l.lock();
            if (!continua) {
                m_annullata = true;
                return u"La stampa è stata annullata."_s;
            }
        }
        parti = std::move(s.parti);
        s.parti.clear();
    }
    // Documents are summed before errors are checked, so the count reflects what was drawn even
    // when an error is returned.
    for (const Stato::Parte& p : parti)
        m_documenti += p.documenti;
    // The first error in part order is returned, and no file is written.
    for (const Stato::Parte& p : parti) {
        if (!p.errore.isEmpty())
            return p.errore;
    }
    for (std::size_t i = 0; i < parti.size(); ++i) {
        const Stato::Parte& p = parti[i];
        if (p.documenti == 0)
            continue;
        // Files are numbered by part index plus one, and parts without pages are skipped: parts 1
        // and 3 with pages give Parte1.pdf and Parte3.pdf.
        const QString file = m_cartella + u"/Parte%1.pdf"_s.arg(i + 1);
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(p.pdf) != p.pdf.size() ||
            !f.flush()) {
            // A failed write resets the count, since the files no longer hold every drawn
            // document.
            m_documenti = 0;
            return u"Impossibile scrivere il file "_s + file + u" ("_s + f.errorString() + u")."_s;
        }
        f.close();
        m_file << file;
    }
    return {};
}

} // namespace doc
