/*
 * Runs a print job by passing every document through `produci`. That call loads a template, fills
 * the header, lets the caller fill the rest, then sends the result to PDF pages, an ODF file or
 * the printer, depending on the state flags. `StampaApplicazione` sets the order of the full
 * print: front page, summary, one page per site, then the documents of each edition through
 * `DocumentiEdizione`. In PDF mode the documents become parts of one `FilePdfParti`, which are
 * joined at the end into the file named by `nomePdf`. The flags `m_fermato` and `m_annullato` are
 * shared stop signals, checked after every document. The temporary page folder is dropped at the
 * end of each run and on destruction.
 */
#include "printing/MotoreStampa.h"
#include "printing/Caratteri.h"

#include "core/AppState.h"
#include "core/VbConv.h"
#include "data/Lookups.h"
#include "platform/db/Connection.h"
#include "platform/doc/Documento.h"
#include "platform/doc/FilePdfParti.h"
#include "platform/ui/Ui.h"
#include "printing/CicloStampa.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTime>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// Error number given to the error box when the page folder cannot be opened or a document cannot
// be written or printed.
constexpr int ErroreFile = 75;

} // namespace

// `edizioni` may be null. In that case the course loops read their rows but produce nothing per
// edition. The template cache is made once here, so a template is parsed at most once over all
// runs of this engine.
MotoreStampa::MotoreStampa(core::AppState& state, ui::Ui& ui, db::Connection& db, DocumentiEdizione* edizioni)
    : m_state(state)
    , m_ui(ui)
    , m_db(db)
    , m_edizioni(edizioni)
    , m_modelli(std::make_unique<doc::Modelli>()) {
    // Taken when the engine is made: the same date and version on every page of the run.
    m_dataStampa = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    // The version is stored in the shared state, and `CompilaIntestazione` reads it back from
    // there for every header.
    m_state.VersioneInstallazione = versioneStampa();
}

MotoreStampa::~MotoreStampa() {
    // Removes any page files left by a run that did not reach its own cleanup.
    chiudiCartella();
}

void MotoreStampa::chiudiCartella() {
    // The part file was made on the folder's path, so it is released before the folder itself
    // goes.
    m_filePagine.reset();
    m_cartella.reset(); // removes the folder with every page file in it
    // The listed page files no longer exist once the folder is removed.
    m_pagine.clear();
}

QString MotoreStampa::percorsoModello(const QString& nome) const {
    return printing::percorsoModello(m_state.PercorsoProgramma, nome);
}

QString MotoreStampa::nomePdf() const {
    return nomePdfDomanda(m_ui, m_db, m_state);
}

void MotoreStampa::erroreStampa(int numero, const QString& descrizione) {
    mostraErroreStampa(m_ui, numero, descrizione);
}

// Returns true after showing the read error. Callers treat true as the end of their work.
bool MotoreStampa::erroreLettura(const db::Status& stato) {
    if (stato.ok())
        return false;
    erroreStampa(stato.number, stato.text);
    return true;
}

void MotoreStampa::CompilaIntestazione(doc::Documento& d, const QString& tipoStampa) {
    compilaIntestazione(d, m_state.NumDomaCorrente, m_dataStampa, m_state.VersioneInstallazione, tipoStampa,
                        m_contatore);
}

// The cancel check comes before the counter is raised, so a cancelled document takes no number. A
// template that cannot be read stops the whole run, not just this document.
bool MotoreStampa::produci(const QString& modello, const std::function<void(doc::Documento&)>& riempi) {
    // "Annulla" acts here, between documents.
    m_ui.processEvents();
    if (fermato())
        return false;
    // The progress callback, the footer and the page file name all see this same value. For
    // example, the third document shows 3 and, outside the full print, is written to Pagina3.pdf.
    ++m_contatore;
    if (m_avanzamento)
        m_avanzamento(m_contatore);
    const QString percorso = percorsoModello(modello);
    doc::Documento d;
    QString motivo;
    if (!m_modelli->carica(d, percorso, &motivo)) {
        mostraModelloIlleggibile(m_ui, percorso, motivo);
        m_fermato = true;
        return false;
    }
    // The header is filled from `TipoStampa` before the caller's filler runs. Output and the pause
    // follow only after the filler returns.
    CompilaIntestazione(d, m_state.TipoStampa);
    riempi(d);
    uscita(d);
    pausa();
    return true;
}

// PDF mode is checked first, so it wins when both `StampaPDF` and `StampaSuFile` are set.
// Otherwise the file mode is used, and the printer only when neither flag is set.
void MotoreStampa::uscita(doc::Documento& d) {
    QString errore;
    if (m_state.StampaPDF) {
        if (const QString e = apriCartellaPagine(m_cartella, u"stampa"_s); !e.isEmpty()) {
            erroreStampa(ErroreFile, e);
            m_fermato = true;
            return;
        }
        // The path is kept apart from the folder, so `cartellaPagine` still reports it after the
        // folder has been removed.
        m_percorsoCartella = m_cartella->path();
        d.EliminaSegnalibri();
        // During the full print every document becomes one more part of a single `FilePdfParti`,
        // made on the first document. Otherwise each document gets its own file, listed only when
        // writing succeeded.
        if (m_unFile) {
            if (!m_filePagine)
                m_filePagine = std::make_unique<doc::FilePdfParti>(m_cartella->path());
            errore = m_filePagine->aggiungi(d);
        } else {
            const QString pagina = m_cartella->filePath(u"Pagina%1.pdf"_s.arg(m_contatore));
            errore = d.scriviPdf(pagina);
            if (errore.isEmpty())
                m_pagine << pagina;
        }
    } else if (m_state.StampaSuFile) {
        // The program path is used as a bare prefix with no separator added. Document 4 printed at
        // 14:05:09 gets a name ending in "14-05-09_QD52VREL_4.odt".
        const QString file = m_state.PercorsoProgramma + QTime::currentTime().toString(u"HH-mm-ss"_s) +
                             u"_QD52VREL_"_s + QString::number(m_contatore) + u".odt"_s;
        errore = d.salvaOdf(file);
    } else {
        errore = stampaSuStampante(d, m_state.StampanteScelta);
    }
    // A document that did not come out leaves the print incomplete: one message, and the run
    // stops rather than repeat it for every document that follows.
    if (!errore.isEmpty()) {
        // `StampaCorsoBozza` reads this to refuse success even when every document was counted.
        m_uscitaFallita = true;
        erroreStampa(ErroreFile, errore + u"\r\nLa stampa è stata interrotta; ripetere la stampa."_s);
        m_fermato = true;
    }
}

void MotoreStampa::pausa() {
    // The pause is given a check of `m_annullato`, so "Annulla" can be seen while waiting.
    pausaStampa(m_ui, m_state.PausaStampa, [this] { return m_annullato; });
}

// Resets the counter, the stop flags, the last PDF name and the page folder before any document.
// `m_unFile` routes every output of this run into one part file.
bool MotoreStampa::StampaApplicazione() {
    m_state.TipoStampa.clear();
    m_contatore = 0;
    m_annullato = false;
    m_fermato = false;
    m_filePdf.clear();
    chiudiCartella();
    rimuoviResiduiStampa(m_state.PercorsoProgramma);
    m_unFile = true;

    // Each stage is followed by a stop check, so the first stopped or cancelled document ends the
    // run. A failed site read ends it too, without setting `m_fermato`.
    bool completa = [&] {
        StampaFrontespizio();
        if (fermato())
            return false;
        StampaRiepilogo();
        if (fermato())
            return false;
        const Righe sedi = leggiSedi(m_db, m_state.NumDomaCorrente, m_state.SedeCorrente);
        if (erroreLettura(sedi.stato))
            return false;
        for (const Riga& sede : sedi.righe) {
            StampaSede(sede);
            if (fermato())
                return false;
        }
        StampaCorsiDomanda();
        return !fermato();
    }();

    // Cleared on every exit, so documents produced outside the full print are not appended to the
    // part file.
    m_unFile = false;
    // Only a print that ran to its end waits for its pages.
    QString erroreFile;
    // While the parts are closed, events keep flowing and a cancel ends the wait. If
    // `FilePdfParti` reports that it was cancelled, the run counts as incomplete.
    if (completa && m_filePagine) {
        erroreFile = m_filePagine->chiudi([this] {
            m_ui.processEvents();
            return !m_annullato;
        });
        m_pagine = m_filePagine->parti();
        if (m_filePagine->annullata())
            completa = false;
    }
    if (completa && m_state.StampaPDF) {
        // With no document written, no file is created, and the run counts as incomplete.
        if (!m_filePagine || m_filePagine->documenti() == 0) {
            m_ui.msgBox(u"Nessuna pagina è stata prodotta: il file PDF non è stato creato."_s,
                        ui::Buttons::Ok, ui::Icon::Exclamation, u"Errore generico"_s);
            completa = false;
        } else {
            const QString file = nomePdf();
            // An error from closing the parts takes precedence, so joining is only tried when
            // closing succeeded.
            const QString errore = !erroreFile.isEmpty() ? erroreFile : unisciPagine(m_pagine, file);
            if (!errore.isEmpty()) {
                mostraPdfNonCreato(m_ui, file, errore);
                completa = false;
            } else {
                m_filePdf = file;
            }
        }
    }
    // The folder is removed whatever the outcome. Only the joined file named in `m_filePdf`
    // remains.
    chiudiCartella();
    if (completa && m_state.StampaPDF)
        mostraPdfCreato(m_ui, m_filePdf);
    return completa;
}

// Only the stop flags are reset. The counter and the output mode are left for the lent driver to
// use.
bool MotoreStampa::StampaProvaPdf() {
    if (!m_stampaProva)
        return false;
    m_annullato = false;
    m_fermato = false;
    m_stampaProva(*this);
    return true;
}

// A failed read sets `m_fermato`, so the last check in `StampaApplicazione` marks the run
// incomplete. Each edition goes in this order: sheet, expenses, each partner, each subject.
void MotoreStampa::StampaCorsiDomanda() {
    const Righe edizioni = leggiEdizioni(m_db, m_state.NumDomaCorrente);
    if (erroreLettura(edizioni.stato)) {
        m_fermato = true;
        return;
    }
    // Without an implementation, the edition rows are read and nothing is printed. This is not an
    // error.
    if (!m_edizioni)
        return;
    // An edition has mostly four documents: its sheet, its expenses and two others.
    if (m_filePagine)
        m_filePagine->prevedi(int(edizioni.righe.size()) * 4);
    for (const Riga& edizione : edizioni.righe) {
        m_edizioni->SchedaCorso(*this, edizione);
        if (fermato())
            return;
        m_edizioni->SchedaSpese(*this, edizione);
        if (fermato())
            return;
        const Righe partner = leggiPartner(m_db, edizione);
        if (erroreLettura(partner.stato)) {
            m_fermato = true;
            return;
        }
        for (const Riga& p : partner.righe) {
            m_edizioni->SchedaPartner(*this, edizione, p);
            if (fermato())
                return;
        }
        const Righe soggetti = leggiSoggetti(m_db, edizione);
        if (erroreLettura(soggetti.stato)) {
            m_fermato = true;
            return;
        }
        for (const Riga& s : soggetti.righe) {
            m_edizioni->SchedaSoggetto(*this, edizione, s);
            if (fermato())
                return;
        }
    }
}

bool MotoreStampa::StampaCorsoBozza() {
    // Every flag, including `m_uscitaFallita`, and the counter are reset, so the result reflects
    // only this draft.
    m_annullato = false;
    m_fermato = false;
    m_uscitaFallita = false;
    m_contatore = 0;
    // The draft's pages are never joined into a file: printed "to PDF" nothing would remain.
    if (m_state.StampaPDF) {
        m_ui.msgBox(u"La bozza del corso non viene stampata in PDF: nessun file PDF è stato creato.\r\n"
                    u"Scegliere la stampa su stampante o su file e ripetere la stampa."_s,
                    ui::Buttons::Ok, ui::Icon::Exclamation, u"Stampa Corso"_s);
        return false;
    }
    const Righe edizione = leggiEdizione(m_db, m_state.NumDomaCorrente, qint32(m_state.SedeCorrente.toInt()),
                                         m_state.CorsoCorrente);
    // A read error has already been shown by `erroreLettura`. A missing edition is reported here.
    // A missing implementation returns false with no message.
    if (erroreLettura(edizione.stato) || edizione.righe.isEmpty() || !m_edizioni) {
        if (edizione.stato.ok() && edizione.righe.isEmpty())
            erroreStampa(db::errnum::NoCurrentRow,
                         u"Il corso "_s + m_state.CorsoCorrente + u" non esiste più: nulla da stampare."_s);
        return false;
    }
    // Only the first matching edition is printed.
    const Riga& ed = edizione.righe.first();
    const int prima = m_contatore;
    m_edizioni->SchedaCorso(*this, ed);
    if (!fermato())
        m_edizioni->SchedaSpese(*this, ed);
    if (fermato())
        return false;
    // The draft lists only the partner intermediaries, where the full print reads every partner.
    const Righe partner = leggiPartnerIntermediari(m_db, ed);
    if (erroreLettura(partner.stato))
        return false;
    for (const Riga& p : partner.righe) {
        m_edizioni->SchedaPartner(*this, ed, p);
        if (fermato())
            return false;
    }
    const Righe soggetti = leggiSoggetti(m_db, ed);
    if (erroreLettura(soggetti.stato))
        return false;
    for (const Riga& s : soggetti.righe) {
        m_edizioni->SchedaSoggetto(*this, ed, s);
        if (fermato())
            return false;
    }
    chiudiCartella();
    // True only when at least one document was counted and none failed to come out. For example,
    // the counter goes from 0 to 4 with no output failure, so the result is true.
    return m_contatore > prima && !m_uscitaFallita;
}

// The regional office is looked up by `ProvCorrente`, the application by `NumDomaCorrente`. When
// either is missing, its placeholders are still replaced, and the read error or the missing row is
// reported.
void MotoreStampa::StampaFrontespizio() {
    produci(u"_QD52VREL_01.html"_s, [this](doc::Documento& d) {
        const Righe ufficio = leggiUfficio(m_db, m_state.ProvCorrente);
        const bool haUfficio = ufficio.stato.ok() && !ufficio.righe.isEmpty();
        const Riga u = haUfficio ? ufficio.righe.first() : Riga();
        auto senzaUfficio = [&] {
            if (!ufficio.stato.ok())
                erroreStampa(ufficio.stato.number, ufficio.stato.text);
            else
                erroreStampa(db::errnum::NoCurrentRow,
                             u"Nessun ufficio regionale per la provincia "_s + m_state.ProvCorrente + u"."_s);
        };
        d.SostituisciSegnaposto(u"REGIONE Lorvenia"_s, u"<n1>"_s, Arial, 10, false, false, false);
        if (!haUfficio)
            senzaUfficio();
        d.SostituisciSegnaposto(CampoInTesto(u[u"Settore"]), u"<Settore>"_s, Arial, 10, true, false, false);
        if (!haUfficio)
            senzaUfficio();
        d.SostituisciSegnaposto(CampoInTesto(u[u"SottoSettore"]), u"<SottoSettore>"_s, Arial, 10, true, false,
                                false);
        if (!haUfficio)
            senzaUfficio();
        // Built as "Indirizzo - CAP Comune". It is empty when there is no office.
        const QString indirizzo = haUfficio ? TestoCampo(u[u"Indirizzo"]) + u" - "_s + TestoCampo(u[u"CAP"]) +
                                                  u" "_s + TestoCampo(u[u"Comune"])
                                            : QString();
        d.SostituisciSegnaposto(indirizzo, u"<Indirizzo>"_s, Arial, 10, false, false, true);

        const Righe domanda = leggiDomanda(m_db, m_state.NumDomaCorrente);
        const bool haDomanda = domanda.stato.ok() && !domanda.righe.isEmpty();
        const Riga r = haDomanda ? domanda.righe.first() : Riga();
        // Each entry gives a placeholder, its column in the application row and its font. The name
        // uses Arial, the protocol and decree fields use Times.
        const struct {
            const char16_t* segnaposto;
            const char16_t* colonna;
            const QString& font;
        } campi[] = {{u"<DenATS-RT>", u"DenominazioneOp", Arial},
                     {u"<ProtDomNum>", u"numProtocollo", Times},
                     {u"<ProtDomData>", u"DATA_PROTOCOLLO", Times},
                     {u"<DetNum>", u"NumDetermina", Times},
                     {u"<DetData>", u"DataDetermina", Times}};
        for (const auto& c : campi) {
            if (!haDomanda) {
                if (!domanda.stato.ok())
                    erroreStampa(domanda.stato.number, domanda.stato.text);
                else
                    erroreStampa(db::errnum::NoCurrentRow, u"Domanda non trovata."_s);
            }
            d.SostituisciSegnaposto(TestoCampo(r[c.colonna]), QString::fromUtf16(c.segnaposto), c.font, 10,
                                    false, false, false);
        }
    });
}

// Prints the application's denomination and three totals. The cost total gets two decimals, the
// course and trainee counts none.
void MotoreStampa::StampaRiepilogo() {
    produci(u"_QD52VREL_02.html"_s, [this](doc::Documento& d) {
        const qint32 n = m_state.NumDomaCorrente;
        const Righe tipologia = leggiDenomPFP(m_db, n);
        QString denomPFP;
        if (!tipologia.stato.ok())
            erroreStampa(tipologia.stato.number, tipologia.stato.text);
        else if (tipologia.righe.isEmpty())
            erroreStampa(db::errnum::NoCurrentRow, u"Domanda non trovata."_s);
        else
            denomPFP = TestoCampo(tipologia.righe.first()[u"DenomPFP"]);
        d.SostituisciSegnaposto(denomPFP, u"<B1oB3>"_s, Arial, 10, true, false, false);
        // A total that cannot be read is reported and printed empty, never as 0.
        const auto totale = [&](const auto& t, const char16_t* formato, const QString& segnaposto) {
            QString testo;
            if (t.ok())
                testo = core::formatNumber(double(t.valore), QString::fromUtf16(formato));
            else
                erroreStampa(t.stato.number, t.stato.text);
            d.SostituisciSegnaposto(testo, segnaposto, Arial, 10, true, false, false);
        };
        totale(data::TotaleCostoCorsi(m_db, n), u"##,##0.00", u"<TotEuro>"_s);
        totale(data::ContaCorsi(m_db, n), u"###,##0", u"<TotEdizioni>"_s);
        totale(data::TotaleAllievi(m_db, n), u"###,##0", u"<TotDestinatari>"_s);
    });
}

// One page per site row, filled only from that row with no further reads.
void MotoreStampa::StampaSede(const Riga& s) {
    produci(u"_QD52VREL_sedi.html"_s, [&s](doc::Documento& d) {
        auto testo = [&s](const char16_t* colonna) { return TestoCampo(s[colonna]); };
        // Joins prefix and number with a slash only when a prefix exists. For example, "06" and
        // "123456" give "06/123456", and an empty prefix gives "123456".
        auto conPrefisso = [&](const char16_t* prefisso, const char16_t* numero) {
            const QString p = testo(prefisso);
            return p.isEmpty() ? testo(numero) : p + u'/' + testo(numero);
        };
        auto metti = [&d](const QString& valore, const char16_t* segnaposto, bool grassetto) {
            d.SostituisciSegnaposto(valore, QString::fromUtf16(segnaposto), Arial, 10, grassetto, false,
                                    false);
        };
        // A null type reads as empty, so neither box is ticked. The same holds for any value other
        // than "SL" or "UL".
        const QString tipo = s[u"TipoCompo"].isNull() ? QString() : s[u"TipoCompo"].toString();
        metti(testo(u"GrupOpe") + u' ' + testo(u"Operatore"), u"<Ope>", true);
        metti(testo(u"Componente"), u"<Componente>", true);
        d.SegnaCasella(u"<chk1>"_s, tipo == u"SL");
        d.SegnaCasella(u"<chk2>"_s, tipo == u"UL");
        metti(testo(u"CorsiCompo_Denominazione"), u"<DenominazioneSede>", false);
        // Unlike `<Ope>`, the group and operator are joined with no space. For example, "A" and
        // "12" give "(A12)".
        metti(u'(' + testo(u"GrupOpe") + testo(u"Operatore") + u')', u"<Cod>", false);
        metti(testo(u"QryComuniProv_Denominazione"), u"<DenominazioneComune>", false);
        metti(testo(u"CodComune"), u"<CodComune>", false);
        metti(testo(u"Cap"), u"<Cap>", false);
        metti(testo(u"Indirizzo"), u"<Indirizzo>", false);
        metti(conPrefisso(u"Pref", u"Tel"), u"<Tel>", false);
        metti(conPrefisso(u"PrefFax", u"Fax"), u"<Fax>", false);
        metti(testo(u"Email"), u"<Email>", false);
        metti(testo(u"Riferimento"), u"<Riferimento>", false);
        metti(testo(u"PEC"), u"<Pec>", false);
    });
}

} // namespace printing
