#include "legacy/DocumentiCornice.h"

#include "core/AppState.h"
#include "platform/doc/Documento.h"
#include "platform/ui/Ui.h"
#include "printing/DatiStampa.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>

using namespace Qt::StringLiterals;

namespace legacy {

namespace {

const QString Arial = u"Arial"_s;
const QString Times = u"Times New Roman"_s;
constexpr int MassimoPagine = 32767; // the page counter is a 16-bit number
constexpr int ErroreOverflow = 6;
constexpr int ErroreFile = 75;

} // namespace

CorniceLegacy::CorniceLegacy(core::AppState& state, ui::Ui& ui, db::Connection& db)
    : m_state(state)
    , m_ui(ui)
    , m_db(db) {
    // Taken once: the same date and version on every page of the run.
    m_dataStampa = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    m_state.VersioneInstallazione =
        u"(ver. %1.%2.%3)"_s.arg(QD_VERSION_MAJOR).arg(QD_VERSION_MINOR).arg(QD_VERSION_PATCH);
}

CorniceLegacy::~CorniceLegacy() = default;

QString CorniceLegacy::percorsoModello(const QString& nome) const {
    const QString inTemplates = m_state.PercorsoProgramma + u"templates/"_s + nome;
    if (QFileInfo::exists(inTemplates))
        return inTemplates;
    return m_state.PercorsoProgramma + nome;
}

QString CorniceLegacy::cartellaPagine() const {
    return m_cartella ? m_cartella->path() : QString();
}

void CorniceLegacy::svuotaPagine() {
    m_cartella.reset(); // removes the folder with every page file in it
    m_pagine.clear();
}

void CorniceLegacy::erroreStampa(int numero, const QString& descrizione) {
    m_ui.msgBox(QString::number(numero) + u"\r\n"_s + descrizione, ui::Buttons::Ok, ui::Icon::Critical,
                u"Errore in fase di stampa"_s);
}

void CorniceLegacy::CompilaIntestazione(doc::Documento& d, const QString& tipoStampa) {
    d.SostituisciSegnaposto(QString::number(m_state.NumDomaCorrente), u"<NumDoma>"_s, Arial, 10, true, false,
                            false);
    d.SostituisciSegnaposto(m_dataStampa, u"<Data>"_s, Arial, 10, false, false, false);
    d.SostituisciSegnaposto(m_state.VersioneInstallazione, u"<ver>"_s, Times, 10, false, false, false);
    d.SostituisciSegnaposto(tipoStampa, u"<TIPOSTAMPA>"_s, Arial, 10, true, false, false);
    d.ScriviIntestazionePiePagina(doc::PartePiePagina, printing::CampoInTesto(db::Value(ContatorePagine)),
                                  doc::AllineaCentro, QString());
}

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
        m_ui.msgBox(u"Impossibile leggere il modello di documento "_s + percorso + u" ("_s + motivo +
                        u")."_s +
                        u"\r\nLa stampa è stata interrotta: verificare che il modello sia presente nella "
                        "cartella del programma."_s,
                    ui::Buttons::Ok, ui::Icon::Critical, u"Errore in fase di stampa"_s);
        StampaInterrotta = true;
        return false;
    }
    CompilaIntestazione(d, m_state.TipoStampa);
    contenuto(d);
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

void CorniceLegacy::uscita(doc::Documento& d, const Modello& modello, int primaPagina) {
    QString errore;
    if (modello.uscita == Uscita::Completa && m_state.StampaPDF) {
        errore = paginaPdf(d, primaPagina);
    } else if (m_state.StampaSuFile || (modello.uscita == Uscita::Documento && m_state.Debug)) {
        errore = salva(d, modello.nome, primaPagina);
    } else {
        QPrinter stampante(QPrinter::HighResolution);
        if (!m_state.StampanteScelta.isEmpty())
            stampante.setPrinterName(m_state.StampanteScelta);
        if (!stampante.isValid() || stampante.printerName().isEmpty())
            errore = u"Nessuna stampante disponibile: impostare una stampante predefinita."_s;
        else
            errore = d.stampa(stampante);
    }
    if (!errore.isEmpty())
        erroreStampa(ErroreFile, errore);
}

QString CorniceLegacy::paginaPdf(doc::Documento& d, int primaPagina) {
    if (!m_cartella) {
        m_cartella = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/qd58vrel-legacy-XXXXXX"_s);
        if (!m_cartella->isValid()) {
            m_cartella.reset();
            return u"Impossibile creare la cartella temporanea delle pagine."_s;
        }
    }
    d.EliminaSegnalibri();
    // Named by its place in the run: a number met twice (a counter set back) gets its own file.
    const QString pagina =
        m_cartella->filePath(u"Pagina%1-%2.pdf"_s.arg(primaPagina).arg(m_pagine.size() + 1));
    const QString errore = d.scriviPdf(pagina);
    if (errore.isEmpty())
        m_pagine << pagina;
    return errore;
}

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

void CorniceLegacy::pausa() {
    if (m_state.PausaStampa < 1)
        return;
    // The wait lets "Annulla" act, so it ends early when the user cancels.
    QElapsedTimer t;
    t.start();
    while (!annullato() && t.elapsed() < m_state.PausaStampa) {
        m_ui.processEvents();
        QThread::msleep(qMin<qint64>(20, qMax<qint64>(1, m_state.PausaStampa - t.elapsed())));
    }
}

} // namespace legacy
