#include "printing/StampaEdizione.h"

#include "core/AppState.h"
#include "data/Lookups.h"
#include "platform/doc/Documento.h"
#include "platform/doc/PdfJoiner.h"
#include "platform/ui/Ui.h"
#include "printing/DatiStampa.h"
#include "printing/MotoreStampa.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace printing {

namespace {
const QString Arial = u"Arial"_s;
}

StampaEdizione::StampaEdizione(core::AppState& state, ui::Ui& ui, db::Connection& db)
    : m_state(state)
    , m_ui(ui)
    , m_db(db) {}

StampaEdizione::~StampaEdizione() = default;

void StampaEdizione::inizia() {
    m_state.TipoStampa = u"BOZZA INTERVENTO"_s;
    m_contatore = 0;
    m_pagine.clear();
    m_cartella.reset(); // the pages of an earlier print go with their folder
}

void StampaEdizione::errore(int numero, const QString& descrizione) {
    m_ui.msgBox(QString::number(numero) + u"\r\n"_s + descrizione, ui::Buttons::Ok, ui::Icon::Critical,
                u"Errore in fase di stampa"_s);
}

QString StampaEdizione::nomePdf() const {
    const QString sigProv = data::RecuperaSigProv(m_ui, m_db, m_state.ProvCorrente);
    return m_state.PercorsoProgramma + u"QD58VREL-"_s + m_state.GrupOpeCorrente +
           m_state.OperatoreCorrente.trimmed() + u'-' + sigProv + u"-Domanda"_s +
           QString::number(m_state.NumDomaCorrente) + u"Corso"_s + m_state.CorsoCorrente + u".pdf"_s;
}

void StampaEdizione::StampaIntestazione(doc::Documento& d, const QString& tipoStampa) {
    // Date and version are taken at each page, not once per print.
    m_state.VersioneInstallazione =
        u"(ver. %1.%2.%3)"_s.arg(QD_VERSION_MAJOR).arg(QD_VERSION_MINOR).arg(QD_VERSION_PATCH);
    d.SostituisciSegnaposto(QString::number(m_state.NumDomaCorrente), u"<NumDoma>"_s, Arial, 10, true, false,
                            false);
    d.SostituisciSegnaposto(QDate::currentDate().toString(u"dd/MM/yyyy"_s), u"<Data>"_s, Arial, 10, false,
                            false, false);
    d.SostituisciSegnaposto(m_state.VersioneInstallazione, u"<ver>"_s, Arial, 10, false, false, false);
    d.SostituisciSegnaposto(tipoStampa, u"<TIPOSTAMPA>"_s, Arial, 10, true, false, false);
    d.ScriviIntestazionePiePagina(doc::PartePiePagina, CampoInTesto(db::Value(m_contatore)),
                                  doc::AllineaCentro, QString());
}

int StampaEdizione::ScriviCella(doc::Documento& d, const QString& testo, const QString& segnalibro,
                                int lunghezzaCella, int limiteCelle) {
    return d.ScriviTestoCelle(testo, segnalibro, lunghezzaCella, limiteCelle);
}

bool StampaEdizione::pagina(const QString& modello, const std::function<void(doc::Documento&)>& riempi) {
    m_ui.processEvents();
    ++m_contatore;
    QString percorso = m_state.PercorsoProgramma + u"templates/"_s + modello;
    if (!QFileInfo::exists(percorso))
        percorso = m_state.PercorsoProgramma + modello;
    doc::Documento d;
    QString motivo;
    if (!d.carica(percorso, &motivo)) {
        errore(53, u"Impossibile leggere il modello di documento "_s + percorso + u" ("_s + motivo + u")."_s);
        return false;
    }
    if (!m_cartella) {
        m_cartella = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/qd58vrel-corso-XXXXXX"_s);
        if (!m_cartella->isValid()) {
            m_cartella.reset();
            errore(75, u"Impossibile creare la cartella temporanea delle pagine."_s);
            return false;
        }
    }
    StampaIntestazione(d, m_state.TipoStampa);
    riempi(d);
    d.EliminaSegnalibri();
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
    if (m_pagine.isEmpty())
        esito = u"nessuna pagina è stata prodotta"_s;
    else
        esito =
            doc::unisciPdf(m_pagine, file, {u"VRK Lorvenia"_s, u"Brenvasca"_s, QDateTime::currentDateTime()});
    m_pagine.clear();
    m_cartella.reset();
    if (!esito.isEmpty()) {
        m_ui.msgBox(u"Impossibile creare il file PDF "_s + file + u" --> "_s + esito +
                        u"\r\nLa stampa è stata interrotta; ripetere la stampa."_s,
                    ui::Buttons::Ok, ui::Icon::Exclamation, u"Errore generico"_s);
        return false;
    }
    m_ui.msgBox(u"E' stato creato il file "_s + file + u"."_s, ui::Buttons::Ok, ui::Icon::Information,
                u"Compilazione File di stampa"_s);
    return true;
}

} // namespace printing
