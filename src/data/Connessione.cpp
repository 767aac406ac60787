/*
 * Sets up and reopens the CorsiDB connection from the settings file. `Inizializza` runs in this
 * order: program folder, database path, cleanup of copies that were cut short, open, help file,
 * server name. Each step that fails shows its own box and returns false, and the settings are
 * blanked unless the database is locked by another program or the reason is the help file.
 * `ApriConnessione` and `ApriConnessioneEsclusiva` close the connection and reopen it with the
 * path that `Inizializza` stored in the state.
 */
#include "data/Connessione.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "data/DE.h"
#include "data/MessaggiErrore.h"
#include "data/SafetyCopy.h"
#include "platform/ui/Ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace data {

using namespace Qt::StringLiterals;

namespace {

// Without a settings file name, the application's own folder is used instead.
QString cartellaProgramma(const core::Services& servizi) {
    // The settings file lies in the program folder.
    if (servizi.FileINI && !servizi.FileINI->NomeFile().isEmpty())
        return QFileInfo(servizi.FileINI->NomeFile()).absolutePath();
    return QCoreApplication::applicationDirPath();
}

// Box text is "Errore <n>" on one line, then the description.
void erroreInizializzazione(ui::Ui& ui, int numero, const QString& descrizione) {
    ui.msgBox(u"Errore "_s + QString::number(numero) + u'\n' + descrizione, ui::Buttons::Ok,
              ui::Icon::Critical, u"Errore di inizializzazione"_s);
}

} // namespace

// Only the exact text "StandAlone" gives Exclusive; any other type, including an empty one, gives
// Shared.
db::Connection::Mode modoInstallazione(const QString& tipoInstallazione) {
    return tipoInstallazione == u"StandAlone" ? db::Connection::Mode::Exclusive
                                              : db::Connection::Mode::Shared;
}

QString NomeServerDa(const QString& indirizzo) {
    const qsizetype slashes = indirizzo.indexOf(u"//"_s);
    if (slashes < 0)
        return {};
    const qsizetype path = indirizzo.indexOf(u'/', slashes + 2);
    return path < 0 ? indirizzo : indirizzo.left(path);
}

// `scrivi` returns true when all three keys were written, and only then is no box shown.
void AzzeraImpostazioni(ui::Ui& ui, core::IniFile& fileIni) {
    // Together, so that a stop halfway never leaves a type without its database.
    if (fileIni.scrivi({{u"BaseDati"_s, u"Database"_s, QString()},
                        {u"BaseDati"_s, u"NFileDB"_s, QString()},
                        {u"Installazione"_s, u"Tipo"_s, QString()}}))
        return;
    ui.msgBox(
        u"Non è stato possibile azzerare le impostazioni di installazione: al prossimo avvio il programma "
        u"non le chiederà di nuovo e si fermerà allo stesso modo.\r\n"_s +
            fileIni.ErroreScrittura(),
        ui::Buttons::Ok, ui::Icon::Critical, u"Errore di inizializzazione"_s);
}

// The services must provide the ui, FileINI and de objects, because they are dereferenced with no
// check.
bool Inizializza(core::AppState& stato, core::Services& servizi, std::optional<db::Connection::Mode> modo) {
    ui::Ui& ui = *servizi.ui;
    core::IniFile& ini = *servizi.FileINI;
    DE& de = *servizi.de;

    // The path gets forward slashes and a trailing '/', so the help path at the end can be built
    // by plain concatenation.
    stato.PercorsoProgramma = QDir::fromNativeSeparators(cartellaProgramma(servizi));
    if (!stato.PercorsoProgramma.endsWith(u'/'))
        stato.PercorsoProgramma += u'/';
    stato.NomeFileDB = ini.leggi(u"BaseDati"_s, u"NFileDB"_s);
    QString pwd = ini.leggi(u"CONNESSIONE"_s, u"PWD"_s);
    // Only the value passed through CifraXor is kept in the state; the value as read is not.
    stato.CredenzialiServizio = core::CifraXor(pwd, core::ChiaveCifra);
    stato.PercorsoDB = ini.leggi(u"BaseDati"_s, u"Database"_s);

    // A path that is blank, or that names something other than a regular file, stops the start.
    if (stato.PercorsoDB.trimmed().isEmpty() || !QFileInfo(stato.PercorsoDB).isFile()) {
        const QString testo =
            u"File base dati non presente."_s + stato.PercorsoDB + u'\n' +
            u"Non è possibile utilizzare il programma."_s + u"\n\n"_s +
            u"La base dati è stata rimossa o spostata "_s + u"oppure alcune impostazioni del file "_s +
            u"QD58VREL.INI"_s + u" sono errate."_s + u"\n\n"_s +
            u"E' possibile correggere l'errore reimpostando l'installazione del programma, "_s +
            u"eventuali dati salvati non verranno persi."_s + u'\n' +
            u"Premere 'Sì' per procedere alla correzione automatica, quindi riavviare il programma."_s +
            u'\n' + u"Se il problema persiste contattare l'assistenza tecnica."_s;
        // Answering No leaves the settings untouched; either way the start ends.
        if (ui.msgBox(testo, ui::Buttons::YesNo, ui::Icon::Critical, u"Imposta base dati"_s) ==
            ui::Answer::Yes)
            AzzeraImpostazioni(ui, ini);
        return false;
    }

    // What a copy, a backup or a restore cut short left beside the database and in the restore's
    // folder of copies; the files of one still running elsewhere are marked as in use and stay.
    RimuoviCopieInterrotte(QFileInfo(stato.PercorsoDB).absolutePath());
    // Cleanup runs before the database is opened.
    RimuoviCopieInterrotte(CartellaBackupDB(stato.PercorsoProgramma));
    ini.RimuoviScrittureInterrotte();
    const QString provider = ini.leggi(u"Installazione"_s, u"PROVIDER"_s);
    // An explicit `modo` wins; otherwise the installation type picks the mode.
    const db::Connection::Mode mode = modo.value_or(modoInstallazione(stato.TipoInstallazione));
    const db::Status st = de.apri(stato.PercorsoDB, mode, provider);
    if (!st.ok()) {
        // When SpiegaErrore has no explanation, the raw number and text are shown instead.
        if (const std::optional<QString> spiegato = SpiegaErrore(st, stato.PercorsoDB)) {
            // Said in the user's words, with what happens next: the program ends here.
            const QString seguito =
                st.code == db::ErrorCode::Locked
                    ? u"Il programma ora verrà chiuso: avviarlo di nuovo quando la base dati sarà libera."_s
                    : u"Il programma ora verrà chiuso; al prossimo avvio chiederà di nuovo quale base dati "
                      u"usare."_s;
            ui.msgBox(*spiegato + u"\n\n"_s + seguito, ui::Buttons::Ok, ui::Icon::Critical,
                      u"Errore di inizializzazione"_s);
        } else {
            erroreInizializzazione(ui, st.number, st.text);
        }
        // A file held by another program is no fault of the settings: they stay as they are.
        if (st.code != db::ErrorCode::Locked)
            AzzeraImpostazioni(ui, ini);
        return false;
    }

    // A missing help file only warns, and the start goes on.
    stato.PercorsoAiuto = stato.PercorsoProgramma + ini.leggi(u"Help"_s, u"FILEHELP"_s);
    if (!QFileInfo(stato.PercorsoAiuto).isFile())
        ui.msgBox(u"File di Aiuto non presente"_s, ui::Buttons::Ok, ui::Icon::Exclamation,
                  u"Imposta Aiuto"_s);

    const QString nomeServer = NomeServerDa(ini.leggi(u"CONNESSIONE"_s, u"NREG"_s));
    // The connection opened above is closed before returning, so a failed start leaves no
    // connection open.
    if (nomeServer.isEmpty()) {
        de.CorsiDB().close();
        erroreInizializzazione(ui, 5, u"Chiamata di routine o argomento non validi."_s);
        AzzeraImpostazioni(ui, ini);
        return false;
    }
    stato.NomeServer = nomeServer;
    return true;
}

// The status is returned without any box, and the connection stays closed if the open failed.
db::Status ApriConnessione(core::AppState& stato, core::Services& servizi) {
    DE& de = *servizi.de;
    de.CorsiDB().close();
    const QString provider = servizi.FileINI->leggi(u"Installazione"_s, u"PROVIDER"_s);
    return de.apri(stato.PercorsoDB, modoInstallazione(stato.TipoInstallazione), provider);
}

bool ApriConnessioneEsclusiva(core::AppState& stato, core::Services& servizi) {
    DE& de = *servizi.de;
    de.CorsiDB().close();
    const QString provider = servizi.FileINI->leggi(u"Installazione"_s, u"PROVIDER"_s);
    // Exclusive regardless of the installation type.
    const db::Status st = de.apri(stato.PercorsoDB, db::Connection::Mode::Exclusive, provider);
    if (st.ok())
        return true;
    const QString testo =
        u"Errore "_s + QString::number(st.number) + u'\n' + st.text + u"\n\n"_s +
        u"Qualche client potrebbe ancora essere connesso alla "_s + u"base dati. "_s + u"\n\n"_s +
        u"Il programma uscira a Windows."_s + u'\n' +
        u"Chiudere tutti i client, riavviare l'applicativo SERVER e ritentare l'Operazione."_s;
    servizi.ui->msgBox(testo, ui::Buttons::Ok, ui::Icon::Critical, u"Quelvaro 2009"_s);
    return false;
}

// One Critical box per status, in list order; an empty list shows nothing.
void CorsiDB_InfoMessage(ui::Ui& ui, const QList<db::Status>& errori) {
    for (const db::Status& e : errori)
        ui.msgBox(u"Errore "_s + QString::number(e.number) + u'\n' + e.text, ui::Buttons::Ok,
                  ui::Icon::Critical, u"Errore di connessione"_s);
}

} // namespace data
