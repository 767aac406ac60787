/*
 * Runs the page cycle of one edition's PDF: inizia, then one pagina call per page, then concludi.
 * The three share a page counter, a temporary folder and the list of page files. pagina loads a
 * template, stamps the header and the numbered footer, lets the caller fill it, and writes
 * PaginaN.pdf into the folder. concludi joins the listed files into nomePdf, shows the outcome,
 * and drops the folder.
 */
#include "printing/StampaEdizione.h"
#include "printing/Caratteri.h"

#include "core/AppState.h"
#include "platform/doc/Documento.h"
#include "platform/ui/Ui.h"
#include "printing/CicloStampa.h"
#include "printing/DatiStampa.h"
#include "printing/MotoreStampa.h"

#include <QDate>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace printing {

namespace {}

StampaEdizione::StampaEdizione(core::AppState& state, ui::Ui& ui, db::Connection& db)
    : m_state(state)
    , m_ui(ui)
    , m_db(db) {}

StampaEdizione::~StampaEdizione() = default;

void StampaEdizione::inizia() {
    // pagina stamps this value into each page's <TIPOSTAMPA>.
    m_state.TipoStampa = u"BOZZA INTERVENTO"_s;
    m_contatore = 0;
    m_pagine.clear();
    m_cartella.reset(); // the pages of an earlier print go with their folder
    rimuoviResiduiStampa(m_state.PercorsoProgramma);
}

void StampaEdizione::errore(int numero, const QString& descrizione) {
    mostraErroreStampa(m_ui, numero, descrizione);
}

QString StampaEdizione::nomePdf() const {
    return nomePdfDomanda(m_ui, m_db, m_state, u"Corso"_s + m_state.CorsoCorrente);
}

void StampaEdizione::StampaIntestazione(doc::Documento& d, const QString& tipoStampa) {
    // Date and version are taken at each page, not once per print.
    m_state.VersioneInstallazione = versioneStampa();
    d.SostituisciSegnaposto(QString::number(m_state.NumDomaCorrente), u"<NumDoma>"_s, Arial, 10, true, false,
                            false);
    d.SostituisciSegnaposto(QDate::currentDate().toString(u"dd/MM/yyyy"_s), u"<Data>"_s, Arial, 10, false,
                            false, false);
    d.SostituisciSegnaposto(m_state.VersioneInstallazione, u"<ver>"_s, Arial, 10, false, false, false);
    d.SostituisciSegnaposto(tipoStampa, u"<TIPOSTAMPA>"_s, Arial, 10, true, false, false);
    // The footer shows m_contatore, which pagina raises before calling this, so the first page
    // reads 1.
    d.ScriviIntestazionePiePagina(doc::PartePiePagina, CampoInTesto(db::Value(m_contatore)),
                                  doc::AllineaCentro, QString());
}

int StampaEdizione::ScriviCella(doc::Documento& d, const QString& testo, const QString& segnalibro,
                                int lunghezzaCella, int limiteCelle) {
    return d.ScriviTestoCelle(testo, segnalibro, lunghezzaCella, limiteCelle);
}

bool StampaEdizione::pagina(const QString& modello, const std::function<void(doc::Documento&)>& riempi) {
    m_ui.processEvents();
    // The counter rises before the template loads, so it also counts a page that then fails.
    ++m_contatore;
    const QString percorso = percorsoModello(m_state.PercorsoProgramma, modello);
    doc::Documento d;
    QString motivo;
    if (!d.carica(percorso, &motivo)) {
        errore(53, u"Impossibile leggere il modello di documento "_s + percorso + u" ("_s + motivo + u")."_s);
        return false;
    }
    // The folder is opened on the first page and reused by the later ones; a non-empty text is the
    // reason it could not be opened.
    if (const QString e = apriCartellaPagine(m_cartella, u"corso"_s); !e.isEmpty()) {
        errore(75, e);
        return false;
    }
    StampaIntestazione(d, m_state.TipoStampa);
    riempi(d);
    // Bookmarks are removed only after riempi, because the filling writes cells by bookmark.
    d.EliminaSegnalibri();
    // For example, the third page becomes Pagina3.pdf.
    const QString file = m_cartella->filePath(u"Pagina%1.pdf"_s.arg(m_contatore));
    const QString esito = d.scriviPdf(file);
    if (!esito.isEmpty()) {
        errore(75, esito);
        return false;
    }
    m_pagine << file;
    return true;
}

bool StampaEdizione::concludi() {
    const QString file = nomePdf();
    QString esito;
    // With no pages there is nothing to join, so the message gets an explicit reason.
    if (m_pagine.isEmpty())
        esito = u"nessuna pagina è stata prodotta"_s;
    else
        esito = unisciPagine(m_pagine, file);
    // The list and folder are cleared whatever the outcome, so a later print starts from an empty
    // list.
    m_pagine.clear();
    m_cartella.reset();
    if (!esito.isEmpty()) {
        mostraPdfNonCreato(m_ui, file, esito);
        return false;
    }
    mostraPdfCreato(m_ui, file);
    return true;
}

} // namespace printing
