/*
 * Builds each older print document inside one run. A CorniceLegacy holds the state shared by its
 * documento calls: the page counter, the print date, the interrupted flag, the PDF pages written
 * and the files saved. documento loads the template, fills the header, runs the caller's content,
 * numbers the pages if asked, sends the output and then pauses. The output goes to a PDF page in a
 * temporary folder, a .odt file or the printer, chosen from Modello::uscita and the AppState
 * flags. The progress and cancel callbacks are set before the run, and svuotaPagine drops the PDF
 * pages afterwards.
 */
#include "legacy/DocumentiCornice.h"

#include "core/AppState.h"
#include "platform/doc/Documento.h"
#include "platform/ui/Ui.h"
#include "printing/CicloStampa.h"

#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTime>

using namespace Qt::StringLiterals;

namespace legacy {

namespace {

constexpr int MassimoPagine = 32767; // the page counter is a 16-bit number
constexpr int ErroreOverflow = 6;
constexpr int ErroreFile = 75;

} // namespace

// As a side effect, the constructor writes the print version into the shared application state.
CorniceLegacy::CorniceLegacy(core::AppState& state, ui::Ui& ui, db::Connection& db)
    : m_state(state)
    , m_ui(ui)
    , m_db(db) {
    // Taken once: the same date and version on every page of the run.
    m_dataStampa = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    m_state.VersioneInstallazione = printing::versioneStampa();
}

CorniceLegacy::~CorniceLegacy() = default;

QString CorniceLegacy::percorsoModello(const QString& nome) const {
    return printing::percorsoModello(m_state.PercorsoProgramma, nome);
}

QString CorniceLegacy::cartellaPagine() const {
    return m_cartella ? m_cartella->path() : QString();
}

// Afterwards cartellaPagine returns an empty string.
void CorniceLegacy::svuotaPagine() {
    m_cartella.reset(); // removes the folder with every page file in it
    m_pagine.clear();
}

void CorniceLegacy::erroreStampa(int numero, const QString& descrizione) {
    printing::mostraErroreStampa(m_ui, numero, descrizione);
}

void CorniceLegacy::CompilaIntestazione(doc::Documento& d, const QString& tipoStampa) {
    printing::compilaIntestazione(d, m_state.NumDomaCorrente, m_dataStampa, m_state.VersioneInstallazione,
                                  tipoStampa, ContatorePagine);
}

// Events are processed first so that a cancel click is seen before the check. A missing template
// or a cancellation sets StampaInterrotta and returns false; an output error only shows a box and
// still returns true.
bool CorniceLegacy::documento(const Modello& modello, const std::function<void(doc::Documento&)>& contenuto) {
    m_ui.processEvents();
    if (annullato()) {
        StampaInterrotta = true;
        return false;
    }
    if (m_avanzamento)
        m_avanzamento(ContatorePagine);
    const QString percorso = percorsoModello(modello.file);
    doc::Documento d;
    QString motivo;
    if (!d.carica(percorso, &motivo)) {
        printing::mostraModelloIlleggibile(m_ui, percorso, motivo);
        StampaInterrotta = true;
        return false;
    }
    CompilaIntestazione(d, m_state.TipoStampa);
    contenuto(d);
    // This is taken after the content runs, so a content that moves the counter is reflected. With
    // a counter of 10 and a document of 3 pages, the footers start at 10, ultima is 12 and the
    // counter becomes 12. Past 32767 the counter stays where it was.
    const int primaPagina = ContatorePagine;
    if (modello.numeraPagine) {
        d.NumeraPagine(doc::PartePiePagina, ContatorePagine, doc::AllineaCentro, QString());
        const int ultima = ContatorePagine + d.numeroPagine() - 1;
        if (ultima > MassimoPagine)
            erroreStampa(ErroreOverflow, u"Il numero di pagina supera il limite di 32767."_s);
        else
            ContatorePagine = ultima;
    }
    uscita(d, modello, primaPagina);
    pausa();
    return true;
}

// The checks run in order of precedence. A Documento model with StampaPDF set and neither
// StampaSuFile nor Debug set goes to the printer.
void CorniceLegacy::uscita(doc::Documento& d, const Modello& modello, int primaPagina) {
    QString errore;
    if (modello.uscita == Uscita::Completa && m_state.StampaPDF) {
        errore = paginaPdf(d, primaPagina);
    } else if (m_state.StampaSuFile || (modello.uscita == Uscita::Documento && m_state.Debug)) {
        errore = salva(d, modello.nome, primaPagina);
    } else {
        errore = printing::stampaSuStampante(d, m_state.StampanteScelta);
    }
    if (!errore.isEmpty())
        erroreStampa(ErroreFile, errore);
}

// Bookmarks are removed before writing. For example, primaPagina 5 with two pages already written
// gives Pagina5-3.pdf. A page is listed only when it was written.
QString CorniceLegacy::paginaPdf(doc::Documento& d, int primaPagina) {
    if (const QString e = printing::apriCartellaPagine(m_cartella, u"legacy"_s); !e.isEmpty())
        return e;
    d.EliminaSegnalibri();
    // Named by its place in the run: a number met twice (a counter set back) gets its own file.
    const QString pagina =
        m_cartella->filePath(u"Pagina%1-%2.pdf"_s.arg(primaPagina).arg(m_pagine.size() + 1));
    const QString errore = d.scriviPdf(pagina);
    if (errore.isEmpty())
        m_pagine << pagina;
    return errore;
}

// No separator is inserted between PercorsoProgramma and the time. Taken names are tried as base-2
// up to base-999, and beyond that an error string is returned without saving.
QString CorniceLegacy::salva(doc::Documento& d, const QString& nome, int numero) {
    // A name already taken (same second, same number) gets a suffix: no document replaces another.
    const QString base = m_state.PercorsoProgramma + QTime::currentTime().toString(u"HH-mm-ss"_s) + nome +
                         QString::number(numero);
    constexpr int MassimoSuffisso = 999;
    QString file = base + u".odt"_s;
    for (int i = 2; QFileInfo::exists(file); ++i) {
        if (i > MassimoSuffisso)
            return u"Impossibile trovare un nome libero per il documento "_s + base + u".odt."_s;
        file = base + u'-' + QString::number(i) + u".odt"_s;
    }
    const QString errore = d.salvaOdf(file);
    if (errore.isEmpty())
        m_salvati << file;
    return errore;
}

// The cancel check is handed to pausaStampa together with the configured pause.
void CorniceLegacy::pausa() {
    printing::pausaStampa(m_ui, m_state.PausaStampa, [this] { return annullato(); });
}

} // namespace legacy
