/*
 * Drives start-up and doubles as the progress window for table loading. esegui runs fixed stages
 * in order: show the splash, check and read the INI file (asking for installation settings when no
 * type is recorded), initialise data access, load Main, check and correct the E1 unit-cost table,
 * run the optional install steps, load the current application, then show the MDI backdrop. Every
 * stage that fails ends through termina, which records the exit code, closes the splash and the
 * database connection and hides the window, returning false so esegui can stop at once. The main
 * window appears only when the backdrop calls back attivazioneSfondo.
 */
#include "app/Avvio.h"

#include "app/Frm_Impostazioni.h"
#include "app/MDI_Main.h"
#include "app/Main.h"
#include "app/Sfondo.h"
#include "app/SplashScreen.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "data/Connessione.h"
#include "data/Contesto.h"
#include "data/DE.h"
#include "platform/db/Connection.h"
#include "platform/files/TextFile.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// Looked up case-insensitively in the program folder, so the file on disk may differ in case.
const QString NomeIni = u"QD58VREL.INI"_s;
const QString IndirizzoAssistenza = u"assistenza@vrk-lorvenia.example"_s;
// Shown in the E1 messages one name per line, after the message's heading.
const QString StatiE1 =
    u"ISLANDA\nIRLANDA\nLITUANIA\nLUSSEMBURGO\nSVEZIA\nSLOVACCHIA\nGRAN BRETAGNA/IRLANDA DEL NORD"_s;

} // namespace

// Builds only the progress display; nothing here reads the INI file or the database, which esegui
// does.
Avvio::Avvio(core::AppState& state, core::Services& services, QString cartellaProgramma,
             FinestreMain finestre, PassiInstallazione passi, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_s(services)
    , m_cartella(std::move(cartellaProgramma))
    , m_finestre(std::move(finestre))
    , m_passi(std::move(passi)) {
    setObjectName(u"Avvio"_s);
    setWindowTitle(u"  Installazione"_s);
    impostaSfondo(this);
    auto* v = new QVBoxLayout(this);
    m_lblTitolo = new QLabel(u"INSTALLAZIONE"_s, this);
    m_lblTitolo->setObjectName(u"lblTitolo"_s);
    QFont f = m_lblTitolo->font();
    f.setPointSize(14);
    f.setBold(true);
    m_lblTitolo->setFont(f);
    m_lblTitolo->setAlignment(Qt::AlignCenter);
    v->addWidget(m_lblTitolo);
    auto* g = new QGridLayout;
    // Adds a caption in column 0 and a value label in column 1 of row r, and returns the value
    // label, the one the loading steps update.
    auto riga = [&](int r, const QString& nomeDid, const QString& did, const QString& nome,
                    const QString& testo) {
        auto* d = new QLabel(did, this);
        d->setObjectName(nomeDid);
        auto* l = new QLabel(testo, this);
        l->setObjectName(nome);
        g->addWidget(d, r, 0);
        g->addWidget(l, r, 1);
        return l;
    };
    m_lblFile = riga(0, u"Label2"_s, u"file:"_s, u"lblFile"_s, u"------"_s);
    m_lblTabe = riga(1, u"Label3"_s, u"tabella:"_s, u"lblTabe"_s, u"------"_s);
    m_lblNRec = riga(2, u"Label6"_s, u"Record   N° :"_s, u"lblNRec"_s, QString());
    // Only the value column stretches, so long file or table names take the spare width.
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    m_label4 = new QLabel(u"Attendere ...."_s, this);
    m_label4->setObjectName(u"Label4"_s);
    m_label4->setAlignment(Qt::AlignCenter);
    v->addWidget(m_label4);
    resize(420, 180);
}

Avvio::~Avvio() = default;

// Always returns false, so a failing stage can write "return termina(code)" as its own result.
bool Avvio::termina(int codice) {
    m_codiceUscita = codice;
    chiudiSplash();
    // The connection is closed only when Services has a DE.
    if (m_s.de)
        m_s.de->CorsiDB().close();
    hide();
    return false;
}

// Can run more than once or before the splash exists; it then only clears the visibility flag.
void Avvio::chiudiSplash() {
    if (m_splash)
        m_splash->close();
    m_splashVisibile = false;
}

void Avvio::erroreDatabase(int numero, const QString& descrizione) {
    m_s.ui->msgBox(ui::testoErrore(numero, descrizione), ui::Buttons::Ok, ui::Icon::Critical,
                   u"Errore di inizializzazione"_s);
}

bool Avvio::esegui() {
    // The program folder becomes the current directory, so relative paths used later resolve
    // against it.
    QDir::setCurrent(m_cartella);
    m_splash = std::make_unique<SplashScreen>();
    // Neither the splash screen nor the progress of table loading may stand over a question.
    m_s.ui->addWaitWindow(m_splash.get());
    m_s.ui->addWaitWindow(this);
    m_splash->show();
    // Lets the splash paint before the checks below, which do not return to the event loop.
    m_s.ui->processEvents();
    m_splashVisibile = true;

    if (!ControllaFileIni())
        return false;

    if (!data::Inizializza(m_state, m_s))
        return termina(1);
    // Loading the main window checks the installation version.
    m_main = std::make_unique<Main>(m_state, m_s, m_finestre);
    if (!m_main->Form_Load())
        return termina(1);

    // controlloE1 has already called termina on each of its false paths, so a plain false is
    // enough here.
    if (!controlloE1())
        return false;

    // Each step is optional: an empty function, as in a default PassiInstallazione, is skipped.
    if (m_passi.AggiornaTabelleDecodifica && !m_passi.AggiornaTabelleDecodifica(*this))
        return termina(1);
    if (m_passi.PrimaInstallazione && !m_passi.PrimaInstallazione(*this))
        return termina(1);

    // Cleared first so the name comes only from the application that CaricaDomandaCorrente loads.
    m_state.DenominazioneOPCorrente.clear();
    const db::Status st = data::CaricaDomandaCorrente(m_state, m_s);
    if (!st.ok()) {
        erroreDatabase(st.number, st.text);
        return termina(1);
    }

    // The backdrop calls back attivazioneSfondo; Avvio hides itself and true lets run enter the
    // event loop.
    m_mdi = std::make_unique<MDI_Main>([this] { attivazioneSfondo(); });
    m_main->setSfondo(m_mdi.get());
    m_mdi->show();
    hide();
    return true;
}

// Closes the splash on every call; the main window is shown and activated only when it exists,
// Main has not ended the run, and it is not already visible.
void Avvio::attivazioneSfondo() {
    chiudiSplash();
    m_s.ui->processEvents();
    if (!m_main || m_main->terminato())
        return;
    if (!m_main->isVisible()) {
        m_main->show();
        m_main->activateWindow();
    }
}

bool Avvio::ControllaFileIni() {
    // Example: a folder holding qd58vrel.ini yields that file's path; no match yields an empty
    // string and the program stops.
    const QString trovato = files::findCaseInsensitive(m_cartella, NomeIni);
    if (trovato.isEmpty()) {
        chiudiSplash();
        m_s.ui->msgBox(u"Impossibile trovare il file "_s + NomeIni + u"."_s + u'\n' +
                           u"La procedura verrà terminata."_s,
                       ui::Buttons::Ok, ui::Icon::Critical, u"Errore di inizializzazione"_s);
        return termina(1);
    }
    // The name is set before any read, since every later lookup of settings goes through this INI
    // object.
    m_s.FileINI->setNomeFile(trovato);
    // Its defaults would look like a first installation, whose settings would then replace the file.
    if (const QString motivo = m_s.FileINI->NonLeggibile(); !motivo.isEmpty()) {
        chiudiSplash();
        m_s.ui->msgBox(u"Impossibile leggere le impostazioni del programma.\n"_s + motivo +
                           u" Poi avviare di nuovo il programma.\n"
                           u"La procedura verrà terminata senza modificare il file."_s,
                       ui::Buttons::Ok, ui::Icon::Critical, u"Errore di inizializzazione"_s);
        return termina(1);
    }
    m_state.TipoInstallazione = m_s.FileINI->leggi(u"Installazione"_s, u"Tipo"_s, QString());
    // No recorded type means a first installation: the settings window asks for type and database.
    if (m_state.TipoInstallazione.isEmpty()) {
        if (m_splashVisibile)
            chiudiSplash();
        Frm_Impostazioni impostazioni(m_state, m_s);
        // Interrupting here ends with code 0, unlike the failures, which end with 1.
        if (m_s.ui->showModal(&impostazioni) == RisultatoInterrompi)
            return termina(0);
        // In one write: a start that finds the type finds the database too.
        if (!m_s.FileINI->scrivi({{u"Installazione"_s, u"Tipo"_s, m_state.TipoInstallazione},
                                  {u"BaseDati"_s, u"Database"_s, m_state.PercorsoDB},
                                  {u"BaseDati"_s, u"NFileDB"_s, m_state.NomeFileDB}})) {
            // Without them the start would go on to say that the database is missing.
            m_s.ui->msgBox(u"Impossibile registrare le impostazioni di installazione.\n"_s +
                               m_s.FileINI->ErroreScrittura() +
                               u"\nLa procedura verrà terminata: al "
                               u"prossimo avvio chiederà di nuovo le impostazioni."_s,
                           ui::Buttons::Ok, ui::Icon::Critical, u"Errore di inizializzazione"_s);
            return termina(1);
        }
    } else if (m_state.TipoInstallazione != u"StandAlone" && m_state.TipoInstallazione != u"Multiutenza") {
        chiudiSplash();
        m_s.ui->msgBox(QStringList{u"E' stata rilevata una situazione anomala in fase di inizializzazione."_s,
                                   u"Le impostazioni di "_s + NomeIni + u" non sono valide."_s,
                                   u"Il programma verrà terminato."_s,
                                   u"La procedura cercherà di correggere il problema automaticamente."_s,
                                   u"Sarà chiesta nuovamente l'impostazione dell'installazione."_s,
                                   u"Eventuali dati salvati non verranno persi."_s,
                                   u"Premere 'Ok' quindi riavviare il programma."_s,
                                   u"Se il problema persiste, contattare l'assistenza tecnica."_s}
                           .join(u'\n'),
                       ui::Buttons::Ok, ui::Icon::Critical, u"Errore di inizializzazione"_s);
        data::AzzeraImpostazioni(*m_s.ui, *m_s.FileINI);
        return termina(1);
    }
    return true;
}

// scalar fills st on failure; n is then whatever toInt makes of the returned value, so callers
// look at st before n.
db::Status Avvio::conta(const QString& sql, qint64& n) {
    db::Status st;
    n = m_s.de->CorsiDB().scalar(sql, {}, &st).toInt();
    return st;
}

// errata is true only when the read succeeds and exactly one UK row has UCSda1a14 other than 72;
// with none, or two such rows, it stays false.
db::Status Avvio::TabellaE1errata(bool& errata) {
    qint64 n = 0;
    const db::Status st =
        conta(u"Select count(*) as NumRec from dbVrelSostegniE1 where Paese='UK' AND UCSda1a14<>72"_s, n);
    errata = st.ok() && n == 1;
    return st;
}

// True only when the read succeeds and at least one stored edition uses one of the seven codes.
db::Status Avvio::esistonoEdizioniStatiErrati(bool& esistono) {
    qint64 n = 0;
    const db::Status st = conta(
        u"Select count(*) as NumRec from CorsiProp where codStato in ('IE','IS','LT','LU','SE','SK', 'UK')"_s,
        n);
    esistono = st.ok() && n > 0;
    return st;
}

// Writes the fixed pair of values for each of the seven countries inside one transaction; a
// country with no row just matches nothing. A failed UPDATE shows its error and returns before the
// commit; otherwise the result is the commit's.
bool Avvio::AggiornaTabellaE1() {
    struct Riga {
        const char16_t* paese;
        int da1a14;
        int da15a367;
    };
    static const Riga righe[] = {{u"IE", 62, 50}, {u"IS", 62, 50}, {u"LT", 62, 37}, {u"LU", 53, 50},
                                 {u"SE", 72, 50}, {u"SK", 53, 37}, {u"UK", 72, 50}};
    db::Connection& c = m_s.de->CorsiDB();
    db::Transaction t(c);
    for (const Riga& r : righe) {
        const db::Status st =
            c.execute(u"UPDATE dbVrelSostegniE1 SET UCSda1a14=?, UCSda15a367=? WHERE Paese=?"_s,
                      {r.da1a14, r.da15a367, QString::fromUtf16(r.paese)});
        if (!st.ok()) {
            erroreDatabase(st.number, st.text);
            return false;
        }
    }
    return t.commit().ok();
}

// No wrong table: go on. Wrong table but no edition of those states: correct it silently.
// Otherwise tell the user and ask; refusing stops the program.
bool Avvio::controlloE1() {
    // A failed read is never taken for "nothing to correct": the program stops untouched.
    bool errata = false;
    if (const db::Status st = TabellaE1errata(errata); !st.ok()) {
        erroreDatabase(st.number, st.text);
        return termina(1);
    }
    if (!errata)
        return true;
    bool edizioni = false;
    if (const db::Status st = esistonoEdizioniStatiErrati(edizioni); !st.ok()) {
        erroreDatabase(st.number, st.text);
        return termina(1);
    }
    if (!edizioni)
        return AggiornaTabellaE1() || termina(1);
    m_s.ui->msgBox(
        u"La tabella relativa ai parametri per il calcolo della spesa 42-28 contiene valori non corretti "
        u"realtivamente ai seguenti stati:\n"_s +
            StatiE1,
        ui::Buttons::Ok, ui::Icon::Information, u"Controllo tabella E1"_s);
    const auto r =
        m_s.ui->msgBox(u"Confermando l'aggiornamento il contenuto della tabella verrà aggiornato."_s + u'\n' +
                           u"Procedere?"_s,
                       ui::Buttons::YesNo, ui::Icon::None, u"Conferma aggiornamento"_s);
    // After the update the user is told to check the editions already saved for those states,
    // because their costs are not recalculated here.
    if (r == ui::Answer::Yes) {
        if (!AggiornaTabellaE1())
            return termina(1);
        m_s.ui->msgBox(
            u"La tabella E1 contenente i parametri relativi ai Sostegni Individuali Tirocini e Formazione è "
            u"stata aggiornata\nE' necessario verificare le schede delle edizioni già salvate relative ai "
            u"viaggi nei seguenti stati\n"_s +
                StatiE1 +
                u"\n(Per scatenare il ricalcolo delle spese è necessario reinserire il numero dei "
                u"destinatari)."_s,
            ui::Buttons::Ok, ui::Icon::Information, u"Controllare le edizioni già inserite"_s);
        return true;
    }
    // Refusing leaves the table wrong, so the program stops rather than compute with it.
    m_s.ui->msgBox(u"La tabella E1 contiene valori errati, non è possibile utilizzare l'applicativo."_s +
                       u'\n' + u"Riavviare e aggiornare oppure contattare "_s + IndirizzoAssistenza +
                       u" per gli opportuni chiarimenti"_s,
                   ui::Buttons::Ok, ui::Icon::Information, u"Arresto di sicurezza"_s);
    return termina(1);
}

} // namespace app
