/*
 * Wires the program together: run builds the Qt application, the shared AppState and the Services
 * that point to the user interface, INI file, user settings, database access and network objects,
 * then hands them to Avvio with the window table from finestreProgramma and the install steps from
 * passiInstallazione. Most entries of that table build their window on the stack with the same
 * state and services, show it modally through Services::ui and map its result to Prosegui or
 * TerminaProgramma; some hand off to a function of another part, and frmBackup is left open
 * without waiting. After a successful start the event loop runs until Main emits
 * programmaTerminato, whose code becomes the exit code. With QD58VREL_SCHERMATA set,
 * preparaSchermata turns the run into a single capture that closes the main window once it is
 * ready.
 */
#include "app/Application.h"

#include "app/Avvio.h"
#include "app/Main.h"
#include "app/frmBackup.h"
#include "app/frmOpzioni.h"
#include "applicant/CreaDomanda.h"
#include "applicant/Operator.h"
#include "applicant/SchedaSede.h"
#include "applicant/SelComp.h"
#include "applicant/frmAziendeInteressate.h"
#include "applicant/frmComposizioneATS.h"
#include "applicant/frmElencoSchedePrecedenti.h"
#include "applicant/frmRiepDomanda.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "courses/Corsi.h"
#include "data/Connessione.h"
#include "data/Contesto.h"
#include "data/DE.h"
#include "data/MessaggiErrore.h"
#include "exchange/Invia.h"
#include "exchange/frmEmail.h"
#include "import/Avvio.h"
#include "import/mdAggiornaDB.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/QtUi.h"
#include "printing/FinestreStampa.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// Once the main window is up (its first activation done, or the register shown over it): save a
// picture of it, print its caption and the time since start, and end. For the smoke test and the
// start-up benchmark.
void preparaSchermata(Main* main, const QString& png, const QElapsedTimer& orologio) {
    // The png name and the clock are captured by value because the lambda runs later from the
    // connections, after the references passed to preparaSchermata have gone.
    auto pronta = [main, png, orologio] {
        // The zero timer defers the work until the handling of the signal that marked readiness
        // has returned, so the elapsed time is read only then.
        QTimer::singleShot(0, main, [main, png, orologio] {
            const qint64 ms = orologio.elapsed();
            // An empty value or "-" skips the picture but still prints the line and closes, so the
            // timing can be taken without writing a file.
            if (!png.isEmpty() && png != u"-")
                main->grab().save(png);
            std::printf("QD58VREL main \"%s\" %lld ms\n", qUtf8Printable(main->windowTitle()), qint64(ms));
            // Flushed at once because stdout is buffered when it does not go to a terminal.
            std::fflush(stdout);
            // Since run turns off quitting on the last window closed, this close does not by
            // itself stop the event loop.
            main->close();
        });
    };
    // Either signal marks readiness: the first activation on a normal start, or the register
    // opening over the main window.
    QObject::connect(main, &Main::primaAttivazioneCompletata, main, pronta);
    QObject::connect(main, &Main::registroInApertura, main, pronta);
}

} // namespace

namespace {

// A modal window whose result RisultatoTermina means the program must end.
template <class Finestra> ApriFinestra modale() {
    // Finestra must take (state, services, parent) and define RisultatoTermina; the window lives
    // only for the modal call.
    return [](core::AppState& state, core::Services& s, QWidget* parent) {
        Finestra w(state, s, parent);
        return s.ui->showModal(&w) == Finestra::RisultatoTermina ? EsitoFinestra::TerminaProgramma
                                                                 : EsitoFinestra::Prosegui;
    };
}

} // namespace

// The lambdas capture nothing when created, so the table holds no references; state and services
// arrive as arguments each time a command opens its window.
FinestreMain finestreProgramma() {
    // Windows of later parts plug in here as they are built.
    FinestreMain f;
    f.frmAziendeInteressate = modale<applicant::frmAziendeInteressate>();
    // Wrapped only to fit the member's type; the creation's bool is passed through unchanged.
    f.CreaNuovaDomanda = [](core::AppState& state, core::Services& s, QWidget* registro) {
        return applicant::CreaNuovaDomanda(state, s, registro);
    };
    f.frmRiepDomanda = modale<applicant::frmRiepDomanda>();
    // Nothing in the print chain can end the program from here, so the result is Prosegui whatever
    // happens.
    f.SelBozza = [](core::AppState& state, core::Services& s, QWidget* parent) {
        printing::ApriStampaCompleta(state, s, parent);
        return EsitoFinestra::Prosegui;
    };
    f.Operator = [](core::AppState& state, core::Services& s, QWidget* parent) {
        applicant::Operator w(state, s, parent);
        applicant::FinestreSedi sedi;
        // These openers refer to the same AppState and Services objects as the caller; they are
        // moved into w and die with it at the end of this call.
        sedi.Componen = [&state, &s](QWidget* p) {
            applicant::Componen c(state, s, p);
            s.ui->showModal(&c);
        };
        sedi.SelComp = [&state, &s](QWidget* p) {
            // The empty callback means a SelComp opened from a site sheet has no follow-up window,
            // unlike the main window's SelComp below.
            applicant::SelComp c(state, s, {}, p);
            s.ui->showModal(&c);
        };
        sedi.frmComposizioneATS = [&state, &s](QWidget* p) {
            applicant::frmComposizioneATS c(state, s, p);
            s.ui->showModal(&c);
        };
        w.setFinestreSedi(std::move(sedi));
        // The Operator window's result code is mapped to the program's outcome the same way modale
        // does.
        return s.ui->showModal(&w) == applicant::Operator::RisultatoTermina ? EsitoFinestra::TerminaProgramma
                                                                            : EsitoFinestra::Prosegui;
    };
    f.SediOperative = modale<applicant::SediOperative>();
    f.SelComp = [](core::AppState& state, core::Services& s, QWidget* parent) {
        // Here the follow-up callback opens the course window with the same state and services.
        applicant::SelComp w(
            state, s, [&state, &s](QWidget* p) { courses::ApriCorsi(state, s, p); }, parent);
        s.ui->showModal(&w);
        return EsitoFinestra::Prosegui;
    };
    f.frmElencoSchedePrecedenti = [](core::AppState& state, core::Services& s, QWidget* parent) {
        applicant::ApriSezioneSoggetti(state, s, parent);
        return EsitoFinestra::Prosegui;
    };
    f.Invia = [](core::AppState& state, core::Services& s, QWidget* parent) {
        exchange::ServiziInvio invio;
        // Invia gets its check and its final print as functions in ServiziInvio rather than
        // calling them itself.
        invio.ControllaDomanda = exchange::ControlliPrimaDellInvio;
        // The hidden final print runs the print chain with ModoStampa "Stampa Definitivo".
        invio.StampaDefinitiva = printing::ApriStampaCompleta;
        exchange::Invia w(state, s, std::move(invio), parent);
        s.ui->showModal(&w);
        return EsitoFinestra::Prosegui;
    };
    f.frmEmail = [](core::AppState& state, core::Services& s, QWidget* parent) {
        exchange::frmEmail w(state, s, parent);
        s.ui->showModal(&w);
        return EsitoFinestra::Prosegui;
    };
    f.frmOpzioni = [](core::AppState& state, core::Services& s, QWidget* parent) {
        frmOpzioni w(state, s, parent);
        // A changed installation setting needs a restart: the window has closed the database.
        return s.ui->showModal(&w) == frmOpzioni::RiavvioNecessario ? EsitoFinestra::TerminaProgramma
                                                                    : EsitoFinestra::Prosegui;
    };
    // cmdAggInst gets the main window's caption and real progress windows; a false return ends the
    // program.
    f.AggiornaBaseDati = [](core::AppState& state, core::Services& s, QWidget* main) {
        return import::cmdAggInst(state, s, main->windowTitle(), import::FinestreReali(state, s, main))
                   ? EsitoFinestra::Prosegui
                   : EsitoFinestra::TerminaProgramma;
    };
    f.frmBackup = [](core::AppState& state, core::Services& s, QWidget* parent) {
        ConnessioneBackup connessione;
        // chiudi and riapri let the backup window close the courses database connection and open
        // it again around its work.
        connessione.chiudi = [&s] { s.de->CorsiDB().close(); };
        connessione.riapri = [&state, &s] {
            const db::Status st = data::ApriConnessione(state, s);
            // A failed reconnection only shows a message; nothing here ends the program, so the
            // text asks the user to restart.
            if (!st.ok())
                s.ui->msgBox(data::MessaggioErrore(st, state.PercorsoDB) + u"\n\n"_s +
                                 u"La base dati resta chiusa: chiudere il programma e avviarlo di nuovo."_s,
                             ui::Buttons::Ok, ui::Icon::Critical, u"Errore di connessione"_s);
        };
        connessione.ricaricaContesto = [&state, &s] { RicaricaContestoDopoRecupero(state, s); };
        // Shown without waiting; the main window takes no input while it is open.
        auto* w = new frmBackup(state, s, std::move(connessione), parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        return EsitoFinestra::Prosegui;
    };
    return f;
}

PassiInstallazione passiInstallazione() {
    PassiInstallazione p;
    // Each step builds a progress display over Avvio's labels that lives only for the step, and
    // returns the import function's result; Avvio treats false as the end of the run.
    p.AggiornaTabelleDecodifica = [](Avvio& a) {
        import::AvanzamentoEtichette avanzamento(a.lblTitolo(), a.Label4(), a.lblFile(), a.lblTabe(),
                                                 a.lblNRec());
        return import::AggiornaTabelleDecodifica(a.stato(), a.servizi(), &avanzamento);
    };
    p.PrimaInstallazione = [](Avvio& a) {
        import::AvanzamentoEtichette avanzamento(a.lblTitolo(), a.Label4(), a.lblFile(), a.lblTabe(),
                                                 a.lblNRec());
        return import::PrimaInstallazione(a.stato(), a.servizi(), &avanzamento);
    };
    return p;
}

int run(int argc, char** argv) {
    // Started before QApplication so the smoke-test timing includes building it.
    QElapsedTimer orologio;
    orologio.start();
    QApplication application(argc, argv);
    // Closing or hiding windows never ends the event loop by itself; the end comes from
    // programmaTerminato below, or run returns early.
    application.setQuitOnLastWindowClosed(false);

    core::AppState state;
    // The command line counts only when it is exactly one of these words.
    if (argc == 2) {
        const QString parola = QString::fromLocal8Bit(argv[1]);
        state.Debug = parola == u"DEBUG";
        state.StampaSuFile = parola == u"STAMPA_SU_FILE";
    }
    // The program folder is the executable's; tests may point it elsewhere.
    QString cartella = qEnvironmentVariable("QD58VREL_CARTELLA");
    if (cartella.isEmpty())
        cartella = QCoreApplication::applicationDirPath();
    // Made absolute so the folder stays valid after Avvio changes the current directory to it.
    cartella = QDir(cartella).absolutePath();

    ui::QtUi ui;
    ui.setHelpFolder(QDir(cartella).filePath(u"help"_s));
    core::IniFile ini(cartella);
    // When QD58VREL_UTENTE is unset, UserSettings receives an empty string.
    core::UserSettings utente(qEnvironmentVariable("QD58VREL_UTENTE"));
    data::DE de;
    QNetworkAccessManager rete;
    // Services keeps raw pointers to these locals; they are declared before avvio, so they are
    // destroyed after it and outlive the event loop.
    core::Services services;
    services.ui = &ui;
    services.FileINI = &ini;
    services.userSettings = &utente;
    services.de = &de;
    services.network = &rete;

    Avvio avvio(state, services, cartella, finestreProgramma(), passiInstallazione());
    // On failure Avvio has already shown its message; the code is 0 when the user interrupted the
    // installation settings and 1 on every other failure.
    if (!avvio.esegui())
        return avvio.codiceUscita();
    QObject::connect(avvio.main(), &Main::programmaTerminato, &application,
                     [](int codice) { QCoreApplication::exit(codice); });
    // Set but empty still prepares the capture: no picture is saved, but the line is printed and
    // the window closes.
    if (qEnvironmentVariableIsSet("QD58VREL_SCHERMATA"))
        preparaSchermata(avvio.main(), qEnvironmentVariable("QD58VREL_SCHERMATA"), orologio);
    return application.exec();
}

} // namespace app
