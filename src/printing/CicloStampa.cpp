/*
 * Helpers shared by the print runs: paths of templates and output PDFs, the messages shown to the
 * user, filling of a page's header placeholders, a temporary folder for each run's page files,
 * removal of folders left by finished runs, printing to a QPrinter and a pause that keeps the
 * window responsive. The folder name built in apriCartellaPagine and the name parsing in
 * rimuoviResiduiStampa must agree on the same dash-separated layout.
 */
#include "printing/CicloStampa.h"
#include "printing/Caratteri.h"

#include "core/AppState.h"
#include "data/Lookups.h"
#include "platform/doc/Documento.h"
#include "platform/doc/PdfJoiner.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/ui/Ui.h"
#include "printing/DatiStampa.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

const QString TitoloErrore = u"Errore in fase di stampa"_s;

} // namespace

QString versioneStampa() {
    // The three numbers come from build-time macros.
    return u"(ver. %1.%2.%3)"_s.arg(QD_VERSION_MAJOR).arg(QD_VERSION_MINOR).arg(QD_VERSION_PATCH);
}

QString percorsoModello(const QString& percorsoProgramma, const QString& nome) {
    const QString inTemplates = percorsoProgramma + u"templates/"_s + nome;
    // A template in the templates subfolder wins over one in the program folder; percorsoProgramma
    // is joined as is, so it must end with a separator.
    if (QFileInfo::exists(inTemplates))
        return inTemplates;
    return percorsoProgramma + nome;
}

QString nomePdfDomanda(ui::Ui& ui, db::Connection& db, const core::AppState& state, const QString& coda) {
    const QString sigProv = data::RecuperaSigProv(ui, db, state.ProvCorrente);
    // With group "A", operator "12 ", abbreviation "XX", request 7 and coda "-bis" the name is
    // <program folder>QD58VREL-A12-XX-Domanda7-bis.pdf.
    return state.PercorsoProgramma + u"QD58VREL-"_s + state.GrupOpeCorrente +
           state.OperatoreCorrente.trimmed() + u'-' + sigProv + u"-Domanda"_s +
           QString::number(state.NumDomaCorrente) + coda + u".pdf"_s;
}

QString unisciPagine(const QStringList& pagine, const QString& file) {
    return doc::unisciPdf(pagine, file, {u"VRK Lorvenia"_s, u"Brenvasca"_s, QDateTime::currentDateTime()});
}

void mostraPdfCreato(ui::Ui& ui, const QString& file) {
    ui.msgBox(u"E' stato creato il file "_s + file + u"."_s, ui::Buttons::Ok, ui::Icon::Information,
              u"Compilazione File di stampa"_s);
}

void mostraPdfNonCreato(ui::Ui& ui, const QString& file, const QString& errore) {
    ui.msgBox(u"Impossibile creare il file PDF "_s + file + u" --> "_s + errore +
                  u"\r\nLa stampa è stata interrotta; ripetere la stampa."_s,
              ui::Buttons::Ok, ui::Icon::Exclamation, u"Errore generico"_s);
}

void mostraErroreStampa(ui::Ui& ui, int numero, const QString& descrizione) {
    // The error number stands on its own line above the description.
    ui.msgBox(QString::number(numero) + u"\r\n"_s + descrizione, ui::Buttons::Ok, ui::Icon::Critical,
              TitoloErrore);
}

void mostraModelloIlleggibile(ui::Ui& ui, const QString& percorso, const QString& motivo) {
    ui.msgBox(u"Impossibile leggere il modello di documento "_s + percorso + u" ("_s + motivo + u")."_s +
                  u"\r\nLa stampa è stata interrotta: verificare che il modello sia presente nella "
                  "cartella del programma."_s,
              ui::Buttons::Ok, ui::Icon::Critical, TitoloErrore);
}

void compilaIntestazione(doc::Documento& d, qint32 numDoma, const QString& data, const QString& versione,
                         const QString& tipoStampa, int pagina) {
    d.SostituisciSegnaposto(QString::number(numDoma), u"<NumDoma>"_s, Arial, 10, true, false, false);
    d.SostituisciSegnaposto(data, u"<Data>"_s, Arial, 10, false, false, false);
    d.SostituisciSegnaposto(versione, u"<ver>"_s, Times, 10, false, false, false);
    d.SostituisciSegnaposto(tipoStampa, u"<TIPOSTAMPA>"_s, Arial, 10, true, false, false);
    // The page number goes centred in the footer.
    d.ScriviIntestazionePiePagina(doc::PartePiePagina, CampoInTesto(db::Value(pagina)), doc::AllineaCentro,
                                  QString());
}

QString apriCartellaPagine(std::unique_ptr<QTemporaryDir>& cartella, const QString& nome) {
    // An existing folder is kept and no error is returned, so every page of one run lands in the
    // same folder.
    if (cartella)
        return {};
    // The process number in the name tells a later run whether this one is still printing.
    cartella =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/qd58vrel-"_s + nome + u'-' +
                                        QString::number(QCoreApplication::applicationPid()) + u"-XXXXXX"_s);
    if (cartella->isValid())
        return {};
    // The pointer is cleared on failure, so a later call tries again; an empty return means
    // success.
    cartella.reset();
    return u"Impossibile creare la cartella temporanea delle pagine."_s;
}

namespace {

bool processoInVita(qint64 pid) {
    // Signal 0 only tests that the process exists; EPERM means it exists under another user, so it
    // counts as alive.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

int rimuoviResiduiStampa(const QString& cartellaPdf) {
    // Interrupted writes in the PDF folder are removed first and counted together with the
    // folders.
    int rimossi = cartellaPdf.isEmpty() ? 0 : files::rimuoviScrittureInterrotte(cartellaPdf);
    const QDir temp(QDir::tempPath());
    const QFileInfoList cartelle = temp.entryInfoList({u"qd58vrel-*"_s}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& c : cartelle) {
        // qd58vrel-<run>-<process>-XXXXXX; a folder without the process number is an older
        // build's, left alone for an hour in case that build is still printing.
        const QStringList parti = c.fileName().split(u'-');
        bool numero = false;
        // qd58vrel-domanda-4312-a1B2c3 yields process 4312; any other number of parts means no
        // process number.
        const qint64 pid = parti.size() == 4 ? parti.at(2).toLongLong(&numero) : 0;
        const bool abbandonata =
            numero ? !processoInVita(pid) : c.lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
        // Only folders removed in full are counted.
        if (abbandonata && QDir(c.absoluteFilePath()).removeRecursively())
            ++rimossi;
    }
    return rimossi;
}

QString stampaSuStampante(doc::Documento& d, const QString& stampanteScelta) {
    QPrinter stampante(QPrinter::HighResolution);
    if (!stampanteScelta.isEmpty())
        stampante.setPrinterName(stampanteScelta);
    // A valid printer with no name means none is configured, so the user gets guidance instead of
    // a print.
    if (!stampante.isValid() || stampante.printerName().isEmpty())
        return u"Nessuna stampante disponibile: impostarne una con \"Imposta la stampante predefinita\" "
               "oppure scegliere \"Stampa su file PDF\"."_s;
    return d.stampa(stampante);
}

void pausaStampa(ui::Ui& ui, int millisecondi, const std::function<bool()>& annullato) {
    // Zero or negative waits return at once, without asking annullato.
    if (millisecondi < 1)
        return;
    QElapsedTimer t;
    t.start();
    // Cancellation is checked before each slice; slices last at most 20 ms and at least 1, so a 50
    // ms pause sleeps roughly 20, 20, then 10.
    while (!annullato() && t.elapsed() < millisecondi) {
        ui.processEvents();
        QThread::msleep(qMin<qint64>(20, qMax<qint64>(1, millisecondi - t.elapsed())));
    }
}

} // namespace printing
