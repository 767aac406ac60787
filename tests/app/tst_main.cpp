/*
 * Qt Test suite that drives the application's start-up and main window against a temporary
 * environment and a scripted Ui. Each test builds its own Ambiente, usually seeds it with
 * unaDomanda, then uses Avviato to run app::Avvio and wait until Main either reports its first
 * activation or ends the program; only after that are labels, buttons and dialogs inspected.
 * FinestreMain and PassiInstallazione let a test replace windows and installation steps with
 * lambdas that count or record, so a click is judged by whether its stub ran. Message boxes and
 * modal dialogs are queued beforehand with expectBox or onModal and checked afterwards with
 * allDone, whose failures text becomes the assertion message.
 */
#include "Ambiente.h"
#include "TestRegistry.h"
#include "app/Application.h"
#include "app/Avvio.h"
#include "app/MDI_Main.h"
#include "app/Main.h"
#include "app/SplashScreen.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/QtUi.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using testapp::Ambiente;
using testsupport::ScriptedUi;
using ui::Answer;

namespace {

// Expected text of the refusal box that each section command shows when no application is current;
// rifiutoSenzaDomanda queues it once per command.
const QString Rifiuto = u"Selezionare prima la DOMANDA da compilare (Inserisci/Seleziona Domanda)"_s;

// Runs the start-up and waits for the main window's first activation (or the end of the program).
struct Avviato {
    // Reference to the caller's environment, so the Ambiente must outlive this helper.
    Ambiente& a;
    std::unique_ptr<app::Avvio> avvio;
    // Both spies are created only in parti after esegui succeeds, so they stay null if parti
    // returned false; attendi and any use of fine or pronta must follow a successful parti.
    std::unique_ptr<QSignalSpy> fine;
    std::unique_ptr<QSignalSpy> pronta;

    // The window table and installation steps default to value-initialised objects; a test fills
    // in only the lambdas it wants to observe.
    explicit Avviato(Ambiente& amb, app::FinestreMain finestre = {}, app::PassiInstallazione passi = {})
        : a(amb) {
        avvio = std::make_unique<app::Avvio>(a.state, a.services, a.cartella(), std::move(finestre),
                                             std::move(passi));
    }
    // Returns false without creating the spies when esegui fails, so the caller's QVERIFY stops
    // the test before attendi would use them.
    bool parti() {
        if (!avvio->esegui())
            return false;
        // The spies connect to the Main returned after esegui, so only signals emitted after this
        // point are recorded.
        fine = std::make_unique<QSignalSpy>(main(), &app::Main::programmaTerminato);
        pronta = std::make_unique<QSignalSpy>(main(), &app::Main::primaAttivazioneCompletata);
        return true;
    }
    // True once either signal has been seen and false only on timeout, so a run that ends the
    // program also counts as success here; tests tell the two apart through fine and pronta.
    bool attendi() {
        // A deadline only: on a loaded machine the start may take seconds.
        return QTest::qWaitFor([this] { return pronta->count() > 0 || fine->count() > 0; }, 30000);
    }
    app::Main* main() const { return avvio->main(); }
    // Looks up by object name among every descendant of the main window, not only its direct
    // children.
    QLabel* etichetta(const QString& n) const { return main()->findChild<QLabel*>(n); }
    QToolButton* pulsante(const QString& n) const { return main()->findChild<QToolButton*>(n); }
};

// Simulates the mouse arriving over w by sending an enter event synchronously at local point
// (2,2); no leave event reaches the previously hovered widget, so any restoring of other labels
// must come from the window's own handling.
void sopra(QWidget* w) {
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(w, &e);
}

// Colour of the label's text role, which the highlight checks compare against red, blue and grey.
QColor colore(QLabel* l) {
    return l->palette().color(QPalette::WindowText);
}

// The database with one operator, its legal seat and one application, made current.
void unaDomanda(Ambiente& a) {
    // Operator group A, code 7; the denomination is what the operator labels are later expected to
    // show.
    a.operatore(u"A"_s, 7, u"FORMAZIONE SRL"_s);
    a.domanda(101, u"A"_s, 7, u"FORMAZIONE SRL"_s);
    // Writing NumDoma to the ini file makes application 101 current at start-up; primaAttivazione
    // expects 101 to stay current when it is the only application.
    core::IniFile f(a.cartella());
    f.setNomeFile(a.percorsoIni());
    f.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"101"_s);
}

} // namespace

// Each slot builds its own Ambiente, so no database, ini file or Ui script carries over between
// tests; only the working folder has to be restored in cleanup.
class TestMain : public QObject {
    Q_OBJECT
    // The main window moves the process into its program folder, a temporary one here.
    const QString m_cartellaAvvio = QDir::currentPath();

private slots:
    // The next test starts where the run started, not in a folder already removed.
    void cleanup() { QDir::setCurrent(m_cartellaAvvio); }

    // testoOrologio keeps hours and minutes and drops seconds (21:05:59 gives 21:05);
    // testoDenominazione prefixes "-  " and, past 24 characters, keeps the first 24 and appends
    // "...", returning the full text as second element and an empty one otherwise.
    void testi() {
        QCOMPARE(app::testoOrologio(QTime(9, 5)), u"09:05"_s);
        QCOMPARE(app::testoOrologio(QTime(21, 5, 59)), u"21:05"_s);
        const QString n24(24, u'N');
        QCOMPARE(app::testoDenominazione(n24), std::make_pair(u"-  "_s + n24, QString()));
        const QString n25 = n24 + u'X';
        QCOMPARE(app::testoDenominazione(n25), std::make_pair(u"-  "_s + n24 + u"..."_s, n25));
    }

    // The register opens at the first activation unless the single application is current.
    void primaAttivazione_data() {
        QTest::addColumn<int>("domande");
        QTest::addColumn<bool>("registro");
        // With a single current application no dialog is scripted, so allDone also proves that the
        // register did not open.
        QTest::newRow("one, current") << 1 << false;
        // The scripted register selects row 1, so the current number is expected to change to 102.
        QTest::newRow("two, one current") << 2 << true;
    }
    void primaAttivazione() {
        QFETCH(int, domande);
        QFETCH(bool, registro);
        Ambiente a;
        unaDomanda(a);
        if (domande == 2)
            a.domanda(102, u"A"_s, 7, u"FORMAZIONE SRL"_s, 2);
        if (registro)
            a.ui.onModal(u"Seldoma"_s, [](QDialog* d) {
                auto* grd = d->findChild<ui::DataGrid*>(u"grdDomande"_s);
                grd->view()->selectionModel()->setCurrentIndex(grd->model()->index(1, 0),
                                                               QItemSelectionModel::ClearAndSelect);
                QTest::mouseClick(d->findChild<QToolButton*>(u"cmdConfer"_s), Qt::LeftButton);
                return ScriptedUi::OwnResult;
            });
        Avviato s(a);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The program did not end, so the first activation was reached.
        QCOMPARE(s.fine->count(), 0);
        QCOMPARE(a.state.NumDomaCorrente, registro ? 102 : 101);
        QCOMPARE(s.etichetta(u"LblNumDoma"_s)->text(), QString::number(a.state.NumDomaCorrente));
        QCOMPARE(s.etichetta(u"lblGrOpe"_s)->text(), u"A"_s);
        QCOMPARE(s.etichetta(u"lblCodOpe"_s)->text(), u"7"_s);
        QCOMPARE(s.etichetta(u"lblDenOpe"_s)->text(), u"-  FORMAZIONE SRL"_s);
        // Once the first activation is over, the backdrop is expected disabled and the waiting
        // panel hidden.
        QVERIFY(!s.avvio->mdi()->isEnabled());
        QVERIFY(!s.main()->findChild<QWidget*>(u"panel_Attesa"_s)->isVisible());
    }

    // After a first installation in this run the help opens on the main page.
    void dopoPrimaInstallazione() {
        Ambiente a;
        unaDomanda(a);
        app::PassiInstallazione passi;
        int chiamate = 0;
        // Both steps increment chiamate, so a final count of 2 shows each one ran exactly once;
        // this lambda's return value is always true.
        passi.AggiornaTabelleDecodifica = [&](app::Avvio&) { return ++chiamate > 0; };
        passi.PrimaInstallazione = [&](app::Avvio&) {
            ++chiamate;
            // Setting InstallazioneEseguita is what the test expects to open the help on context
            // 20000, and InstallazioneInCorso must be cleared again by the time the main window is
            // first activated.
            a.state.InstallazioneEseguita = true;
            a.state.InstallazioneInCorso = true;
            return true;
        };
        Avviato s(a, {}, passi);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QCOMPARE(chiamate, 2);
        QCOMPARE(a.ui.helpContexts(), QList<int>{20000});
        QVERIFY(!a.state.InstallazioneInCorso);
        // The wait cursor's pushes and pops balance across the installation steps.
        QCOMPARE(a.ui.waitCursorDepth(), 0);
    }

    // No application: the register opens; leaving it without one ends the program through the exit,
    // which on a SERVER takes the rotating copy.
    void registroLasciatoSenzaDomanda() {
        Ambiente a;
        a.operatore(u"A"_s, 7, u"FORMAZIONE SRL"_s);
        // Cancelling the register leads to the yes/no box; answering No ends the program without a
        // first activation.
        a.ui.onModal(u"Seldoma"_s, [](QDialog* d) {
            QTest::mouseClick(d->findChild<QToolButton*>(u"cmdAnnul"_s), Qt::LeftButton);
            return ScriptedUi::OwnResult;
        });
        a.ui.expectBox(
            u"E' necessario selezionare una domanda. Premere SI' per selezionarla ora oppure NO per "
            u"terminare l'applicativo"_s,
            u"Selezione Domanda"_s, Answer::No);
        Avviato s(a);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(s.fine->count(), 1);
        // The exit code carried by programmaTerminato is 0.
        QCOMPARE(s.fine->first().first().toInt(), 0);
        QCOMPARE(s.pronta->count(), 0);
        // The exit closed the database and produced the first rotating copy, both backup.001 and
        // 001.lst, in the program folder.
        QVERIFY(!a.de->CorsiDB().isOpen());
        QVERIFY(QFile::exists(QDir(a.cartella()).filePath(u"backup.001"_s)));
        QVERIFY(QFile::exists(QDir(a.cartella()).filePath(u"001.lst"_s)));
    }

    // versione is written before start-up and versioneAllUscita just before the exit; the copy is
    // expected whenever the latter is SERVER, so the file at exit time decides, not the value read
    // at start-up.
    void uscita_data() {
        QTest::addColumn<QString>("versione");
        QTest::addColumn<QString>("versioneAllUscita");
        QTest::addColumn<bool>("copia");
        QTest::newRow("SERVER") << u"SERVER"_s << u"SERVER"_s << true;
        QTest::newRow("CLIENT") << u"CLIENT"_s << u"CLIENT"_s << false;
        QTest::newRow("made SERVER during the run") << u"CLIENT"_s << u"SERVER"_s << true;
    }
    void uscita() {
        QFETCH(QString, versione);
        QFETCH(QString, versioneAllUscita);
        QFETCH(bool, copia);
        Ambiente a;
        unaDomanda(a);
        a.scriviIni(u"Multiutenza"_s, versione);
        Avviato s(a);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        // The print engine overwrites the shared variable: the exit reads the file again.
        a.state.VersioneInstallazione = u"(ver. 1.0.8)"_s;
        a.scriviIni(u"Multiutenza"_s, versioneAllUscita);
        // The click runs the exit synchronously, so fine is checked right after it without
        // waiting.
        QTest::mouseClick(s.pulsante(u"cmdEsci"_s), Qt::LeftButton);
        QCOMPARE(s.fine->count(), 1);
        QCOMPARE(QFile::exists(QDir(a.cartella()).filePath(u"backup.001"_s)), copia);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Twin labels: the hovered one is highlighted as the options say, the others restored.
    void evidenzia_data() {
        // The three options are written as "1" or "0" user settings before start-up; in the last
        // row every effect is off, so a hover changes only the status text.
        QTest::addColumn<bool>("sottolinea");
        QTest::addColumn<bool>("aumenta");
        QTest::addColumn<bool>("cambia");
        QTest::newRow("defaults: colour") << false << false << true;
        QTest::newRow("underline only") << true << false << false;
        QTest::newRow("bold and colour") << false << true << true;
        QTest::newRow("all off") << false << false << false;
    }
    void evidenzia() {
        QFETCH(bool, sottolinea);
        QFETCH(bool, aumenta);
        QFETCH(bool, cambia);
        Ambiente a;
        unaDomanda(a);
        a.utente->setValue(u"OptSottolinea"_s, sottolinea ? u"1"_s : u"0"_s);
        a.utente->setValue(u"OptAumenta"_s, aumenta ? u"1"_s : u"0"_s);
        a.utente->setValue(u"OptCambia"_s, cambia ? u"1"_s : u"0"_s);
        app::FinestreMain f;
        // Stubs for the draft and backup windows, so their commands count as available and take
        // the highlight.
        const auto niente = [](core::AppState&, core::Services&, QWidget*) {
            return app::EsitoFinestra::Prosegui;
        };
        f.SelBozza = niente;
        f.frmBackup = niente;
        Avviato s(a, f);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QLabel* l8 = s.etichetta(u"Label8"_s);
        QLabel* l12 = s.etichetta(u"Label12"_s);
        QLabel* l7 = s.etichetta(u"Label7"_s);
        // Plain colour of a command label; red is the highlight colour when cambia is on.
        const QColor blu(0, 0, 255);
        // Label7's colour before any hover; with cambia off it is expected unchanged after Label8
        // is hovered.
        const QColor l7Prima = colore(l7);

        // Hovering Label8 puts its command's description in status panel 2.
        sopra(l8);
        QCOMPARE(s.main()->pannello(2), u"Inserimento/Cancellazione/Selezione Domanda da compilare"_s);
        QCOMPARE(colore(l8), cambia ? QColor(255, 0, 0) : blu);
        QCOMPARE(l8->font().underline(), sottolinea);
        QCOMPARE(l8->font().bold(), aumenta);
        QCOMPARE(colore(l7), cambia ? blu : l7Prima);

        // Straight onto another command's button: one call moves the highlight.
        sopra(s.pulsante(u"cmdStBozza"_s));
        QCOMPARE(s.main()->pannello(2), u"Stampa Bozza della Domanda in compilazione"_s);
        QCOMPARE(colore(l12), cambia ? QColor(255, 0, 0) : blu);
        // Label8 is back to blue, neither underlined nor bold, even though no leave event reached
        // it.
        QCOMPARE(colore(l8), blu);
        QCOMPARE(l8->font().underline(), false);
        QCOMPARE(l8->font().bold(), false);
        QCOMPARE(l12->font().underline(), sottolinea);

        // The header restores every label; the status text stays.
        sopra(s.etichetta(u"Label4"_s));
        QCOMPARE(colore(l12), blu);
        QCOMPARE(l12->font().underline(), false);
        QCOMPARE(s.main()->pannello(2), u"Stampa Bozza della Domanda in compilazione"_s);
        // The sites command has no mouse-over at all.
        sopra(s.etichetta(u"Label2"_s));
        QCOMPARE(s.main()->pannello(2), u"Stampa Bozza della Domanda in compilazione"_s);
        // cmdBackup shows the text of Label16 as its status, so that command's description comes
        // from the label.
        sopra(s.pulsante(u"cmdBackup"_s));
        QCOMPARE(s.main()->pannello(2), s.etichetta(u"Label16"_s)->text());
    }

    // A command whose window is missing, or that the installation does not allow, looks and acts
    // disabled: grey label, plain pointer, no highlight, no status text, a click does nothing.
    // On a SERVER installation without the update window lblAggiorna stays grey too.
    void comandoDisabilitato_data() {
        // Each row names a label and its button that are expected to look and act disabled for the
        // given installation type.
        QTest::addColumn<QString>("versione");
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<QString>("pulsante");
        QTest::newRow("window not built yet") << u"SERVER"_s << u"Label12"_s << u"cmdStBozza"_s;
        QTest::newRow("SERVER update without its window")
            << u"SERVER"_s << u"lblAggiorna"_s << u"cmdAggInst"_s;
        QTest::newRow("CLIENT update") << u"CLIENT"_s << u"lblAggiorna"_s << u"cmdAggInst"_s;
    }
    void comandoDisabilitato() {
        QFETCH(QString, versione);
        QFETCH(QString, etichetta);
        QFETCH(QString, pulsante);
        Ambiente a;
        unaDomanda(a);
        a.scriviIni(u"Multiutenza"_s, versione);
        app::FinestreMain f;
        int aperte = 0;
        // The only stubbed window, reached through Label21; aperte counts its openings so clicks
        // on the disabled command can be told apart.
        f.frmOpzioni = [&](core::AppState&, core::Services&, QWidget*) {
            ++aperte;
            return app::EsitoFinestra::Prosegui;
        };
        Avviato s(a, f);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QLabel* l = s.etichetta(etichetta);
        QToolButton* b = s.pulsante(pulsante);
        QLabel* l21 = s.etichetta(u"Label21"_s);
        // Grey 0x808080 marks a disabled command's label.
        const QColor grigio(0x80, 0x80, 0x80);
        QVERIFY(!b->isEnabled());
        QCOMPARE(colore(l), grigio);
        QCOMPARE(l->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(b->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(l21->cursor().shape() != Qt::ArrowCursor); // a usable command keeps its pointer

        // Label21 is highlighted first, so the test can tell whether hovering the disabled pair
        // changes or restores anything.
        sopra(l21);
        QCOMPARE(colore(l21), QColor(255, 0, 0));
        const QString testo = s.main()->pannello(2);
        sopra(l);
        sopra(b);
        QCOMPARE(colore(l), grigio);
        QCOMPARE(s.main()->pannello(2), testo);
        QCOMPARE(colore(l21), QColor(255, 0, 0)); // nothing restored either: nothing happened
        // The header restores the others; the disabled one stays grey.
        sopra(s.etichetta(u"Label4"_s));
        QCOMPARE(colore(l21), QColor(0, 0, 255));
        QCOMPARE(colore(l), grigio);

        // The click on the disabled label opens nothing and the click on Label21 opens frmOpzioni,
        // so aperte ends at 1.
        QTest::mouseClick(l, Qt::LeftButton);
        QTest::mouseClick(l21, Qt::LeftButton);
        QCOMPARE(aperte, 1);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // After the options window the label of its command is plain again; a window that ends the run
    // ends it without the closing steps.
    void opzioni() {
        Ambiente a;
        unaDomanda(a);
        app::FinestreMain f;
        bool termina = false;
        // When termina is set, the stub closes the database itself and asks for the program to
        // end.
        f.frmOpzioni = [&](core::AppState&, core::Services& s, QWidget*) {
            if (termina)
                s.de->CorsiDB().close();
            return termina ? app::EsitoFinestra::TerminaProgramma : app::EsitoFinestra::Prosegui;
        };
        Avviato s(a, f);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QLabel* l21 = s.etichetta(u"Label21"_s);
        sopra(l21);
        QCOMPARE(colore(l21), QColor(255, 0, 0));
        QTest::mouseClick(l21, Qt::LeftButton);
        // After the window returns Prosegui, the label is back to blue, not bold, at point size 9.
        QCOMPARE(colore(l21), QColor(0, 0, 255));
        QVERIFY(!l21->font().bold());
        QCOMPARE(l21->font().pointSize(), 9);
        QCOMPARE(s.fine->count(), 0);

        termina = true;
        QTest::mouseClick(s.pulsante(u"cmdOpzioni"_s), Qt::LeftButton);
        QCOMPARE(s.fine->count(), 1);
        // No rotating copy: ending through TerminaProgramma skips the closing steps that would
        // make it.
        QVERIFY(!QFile::exists(QDir(a.cartella()).filePath(u"backup.001"_s)));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The arrow label toggles the calendar; its tooltip switches between the show and hide texts
    // while its own text is kept.
    void calendario() {
        Ambiente a;
        unaDomanda(a);
        Avviato s(a);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QLabel* freccia = s.etichetta(u"lblCalendario"_s);
        auto* cal = s.main()->findChild<QCalendarWidget*>(u"calendario"_s);
        const QString testo = freccia->text();
        QVERIFY(!cal->isVisible());
        QCOMPARE(cal->selectedDate(), QDate::currentDate());
        QTest::mouseClick(freccia, Qt::LeftButton);
        QVERIFY(cal->isVisible());
        QCOMPARE(freccia->toolTip(), u"Nascondi calendario"_s);
        // It covers neither its own arrow nor any command.
        QCoreApplication::processEvents();
        // Rectangle of w in main window coordinates, so widgets with different parents are
        // compared in one space.
        auto area = [&](QWidget* w) { return QRect(w->mapTo(s.main(), QPoint(0, 0)), w->size()); };
        QVERIFY(!area(cal).intersects(area(freccia)));
        // Buttons inside the calendar itself are left out of the overlap check.
        for (QToolButton* b : s.main()->findChildren<QToolButton*>())
            if (b->isVisible() && !cal->isAncestorOf(b))
                QVERIFY2(!area(cal).intersects(area(b)), qPrintable(b->objectName()));
        for (const char* n : {"Label21", "Label14", "Label12", "Label8"})
            QVERIFY2(!area(cal).intersects(area(s.etichetta(QString::fromLatin1(n)))), n);
        QTest::mouseClick(freccia, Qt::LeftButton);
        QVERIFY(!cal->isVisible());
        QCOMPARE(freccia->text(), testo);
        QCOMPARE(freccia->toolTip(), u"Mostra calendario"_s);
    }

    void etichetteOperatore() {
        Ambiente a;
        unaDomanda(a);
        Avviato s(a);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        // Leading zeros are expected to be dropped on the code label (00042 shows 42), and the
        // 25-character denomination is cut to 24 plus "..." with the full text as tooltip.
        a.state.OperatoreCorrente = u"00042"_s;
        a.state.DenominazioneOPCorrente = QString(25, u'Z');
        // Form_Activate is called directly so the labels are refreshed from the changed state.
        s.main()->Form_Activate();
        QCOMPARE(s.etichetta(u"lblCodOpe"_s)->text(), u"42"_s);
        QCOMPARE(s.etichetta(u"lblDenOpe"_s)->text(), u"-  "_s + QString(24, u'Z') + u"..."_s);
        QCOMPARE(s.etichetta(u"lblDenOpe"_s)->toolTip(), QString(25, u'Z'));
    }

    // Without a current application every section command refuses, the course editions too.
    void rifiutoSenzaDomanda() {
        Ambiente a;
        unaDomanda(a);
        int aperte = 0;
        app::FinestreMain f;
        auto conta = [&aperte](core::AppState&, core::Services&, QWidget*) {
            ++aperte;
            return app::EsitoFinestra::Prosegui;
        };
        f.SelComp = conta;
        f.SediOperative = conta;
        f.frmAziendeInteressate = conta;
        f.SelBozza = conta;
        f.Invia = conta;
        Avviato s(a, f);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        // The current number is cleared after start-up, so all five commands meet the refusal.
        a.state.NumDomaCorrente = 0;
        const auto comandi = {u"cmdCorsi", u"cmdCompo", u"cmdPianoArea", u"cmdStBozza", u"cmdInvia1"};
        // One refusal box is queued for each command in the list, five in all.
        for (qsizetype i = 0; i < qsizetype(comandi.size()); ++i)
            a.ui.expectBox(Rifiuto, u"Funzione non disponibile"_s, Answer::Ok, ui::Buttons::Ok,
                           ui::Icon::Exclamation);
        for (const char16_t* c : comandi)
            QTest::mouseClick(s.pulsante(QString::fromUtf16(c)), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // None of the stubbed windows opened.
        QCOMPARE(aperte, 0);
    }

    // The refusals before print and send, in their order: each one shown alone until mended.
    void controlliStampa() {
        Ambiente a;
        unaDomanda(a);
        QStringList aperte;
        app::FinestreMain f;
        // The stub records ModoStampa, so the test also sees which print mode was set before the
        // draft window opened.
        f.SelBozza = [&](core::AppState& st, core::Services&, QWidget*) {
            aperte << u"SelBozza:"_s + st.ModoStampa;
            return app::EsitoFinestra::Prosegui;
        };
        f.Invia = [&](core::AppState&, core::Services&, QWidget*) {
            aperte << u"Invia"_s;
            return app::EsitoFinestra::Prosegui;
        };
        Avviato s(a, f);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QToolButton* bozza = s.pulsante(u"cmdStBozza"_s);
        QToolButton* invia = s.pulsante(u"cmdInvia1"_s);
        const QString titolo = u"Stampa non disponibile"_s;

        // Initial state: no legal seat for the draft and no course for sending, each refused with
        // its own box.
        a.ui.expectBox(u"Sede Legale del Soggetto Attuatore non trovata! Impossibile stampare la bozza della "
                       u"domanda."_s,
                       u"Stampa Bozza"_s, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        QTest::mouseClick(bozza, Qt::LeftButton);
        a.ui.expectBox(
            u"Nessun corso sulla domanda selezionata: impossibile stampare e inviare la domanda!"_s,
            u"Invio domanda"_s, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        QTest::mouseClick(invia, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));

        // Legal seat and two sites with editions, one complete, two lacking their contact data.
        auto sede = [&](int n, const QString& tipo, const QString& nome, const QString& email) {
            QVERIFY(a.db.insert(u"CorsiCompo"_s, {{u"GrupOpe"_s, u"A"_s},
                                                  {u"Operatore"_s, 7},
                                                  {u"Componente"_s, n},
                                                  {u"TipoCompo"_s, tipo},
                                                  {u"Denominazione"_s, nome},
                                                  {u"Email"_s, email},
                                                  {u"Riferimento"_s, u"ROSSI"_s}}));
        };
        auto edizione = [&](int sedeN, const QString& corso) {
            QVERIFY(a.db.insert(u"CorsiProp"_s, {{u"NumDoma"_s, 101},
                                                 {u"PFA"_s, 1},
                                                 {u"GrupOpe"_s, u"A"_s},
                                                 {u"Operatore"_s, 7},
                                                 {u"SedeInteressata"_s, sedeN},
                                                 {u"Corso"_s, corso}}));
        };
        // Seat 1 is the legal seat with an e-mail; seats 2 and 3 have none, so sending lists both,
        // each on its own CRLF-ended line.
        sede(1, u"SL"_s, u"SEDE LEGALE"_s, u"a@b.it"_s);
        sede(2, u"SO"_s, u"SEDE DUE"_s, QString());
        sede(3, u"SO"_s, u"SEDE TRE"_s, QString());
        edizione(1, u"0001"_s);
        edizione(2, u"0002"_s);
        edizione(3, u"0003"_s);
        a.ui.expectBox(
            u"Per le seguenti sedi interessate non sono stati inseriti l'indirizzo e-mail e la persona di "
            u"riferimento. Correggere la situazione, e ritentare la stampa.\r\n"
            u"2 - SEDE DUE\r\n3 - SEDE TRE\r\n"_s,
            titolo, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        QTest::mouseClick(invia, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The waiting panel is hidden again after a refusal.
        QVERIFY(!s.main()->panelAttesa()->isVisible());

        // Giving every seat an e-mail mends the sites, and clearing the company name then brings
        // the next check to the front.
        QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET Email='x@y.it'"_s));
        QVERIFY(a.db.exec(u"UPDATE Domande SET DenominazioneOp=NULL"_s));
        a.ui.expectBox(
            u"Nella Sezione 1.1 - Soggetto Impresa deve essere inserita la DENOMINAZIONE DELL'IMPRESA. "
            u"Correggere la situazione, e ritentare la stampa."_s,
            titolo, Answer::Ok);
        QTest::mouseClick(bozza, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));

        QVERIFY(a.db.exec(u"UPDATE Domande SET DenominazioneOp='FORMAZIONE SRL'"_s));
        // With everything mended, the draft window opens and then Label13 opens the send window,
        // in that order as aperte records.
        QTest::mouseClick(bozza, Qt::LeftButton);
        QTest::mouseClick(s.etichetta(u"Label13"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(aperte, (QStringList{u"SelBozza:Stampa Bozza"_s, u"Invia"_s}));
        QVERIFY(!s.main()->panelAttesa()->isVisible());
    }

    // The approval notice leads to section 1.1 once the party registry has rows.
    void approvalNoticeOpensSection11() {
        Ambiente a;
        unaDomanda(a);
        app::FinestreMain f;
        // The program's own window for this command is used instead of a stub, so its checks on
        // the registry run.
        f.frmElencoSchedePrecedenti = app::finestreProgramma().frmElencoSchedePrecedenti;
        QVERIFY(f.frmElencoSchedePrecedenti);
        Avviato s(a, f);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        a.ui.expectBox(
            u"Nessun Soggetto Promotore/Sostenitore presente. Scaricare uno o più Soggetti tramite "
            u"l'apposita funziona di aggiornamento Base Dati."_s,
            u"Attenzione!"_s, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        // With the registry table empty, the box appears and no dialog opens.
        QTest::mouseClick(s.etichetta(u"Label10"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(a.db.insert(u"PromotoriSostenitori_Oper"_s,
                            {{u"GrupOpe"_s, u"P"_s}, {u"Operatore"_s, 1}, {u"Denominazione"_s, u"ENTE"_s}}));
        // Once a row exists, the click reaches the frmSoggettiPromotori dialog, which the script
        // accepts.
        a.ui.onModal(u"frmSoggettiPromotori"_s, [](QDialog*) { return int(QDialog::Accepted); });
        QTest::mouseClick(s.etichetta(u"Label10"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void controlloSenzaCorsi() {
        Ambiente a;
        unaDomanda(a);
        app::FinestreMain f;
        int aperte = 0;
        f.SelBozza = [&](core::AppState&, core::Services&, QWidget*) {
            ++aperte;
            return app::EsitoFinestra::Prosegui;
        };
        Avviato s(a, f);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        // A legal seat but no course row, so the draft is refused for the missing course and
        // SelBozza is not opened.
        QVERIFY(a.db.insert(u"CorsiCompo"_s, {{u"GrupOpe"_s, u"A"_s},
                                              {u"Operatore"_s, 7},
                                              {u"Componente"_s, 1},
                                              {u"TipoCompo"_s, u"SL"_s},
                                              {u"Denominazione"_s, u"SEDE"_s}}));
        a.ui.expectBox(
            u"Non è stato inserita nessuna scheda Corso nella domanda. Correggere la situazione, e "
            u"ritentare la stampa."_s,
            u"Stampa non disponibile"_s, Answer::Ok);
        QTest::mouseClick(s.pulsante(u"cmdStBozza"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(aperte, 0);
        // A locked application is printed without the checks.
        a.state.DomandaBloccata = true;
        // With DomandaBloccata set, the same click opens SelBozza and no box is shown.
        QTest::mouseClick(s.pulsante(u"cmdStBozza"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(aperte, 1);
    }

    // An application number without its row is refused with a message (it cannot be printed).
    void domandaMancante() {
        Ambiente a;
        unaDomanda(a);
        app::FinestreMain f;
        f.Invia = [](core::AppState&, core::Services&, QWidget*) { return app::EsitoFinestra::Prosegui; };
        Avviato s(a, f);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        // A course row lets the earlier checks pass; deleting every Domande row then leaves number
        // 101 with no row of its own.
        QVERIFY(a.db.insert(u"CorsiProp"_s, {{u"NumDoma"_s, 101},
                                             {u"PFA"_s, 1},
                                             {u"GrupOpe"_s, u"A"_s},
                                             {u"Operatore"_s, 7},
                                             {u"SedeInteressata"_s, 1},
                                             {u"Corso"_s, u"0001"_s}}));
        QVERIFY(a.db.exec(u"DELETE FROM Domande"_s));
        a.ui.expectBox(u"La domanda n. 101 non è presente nella base dati."_s, u"Stampa non disponibile"_s,
                       Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        QTest::mouseClick(s.pulsante(u"cmdInvia1"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The wait cursor is released on this refusal path as well.
        QCOMPARE(a.ui.waitCursorDepth(), 0);
    }

    // The backdrop covers the screen below the program's windows, has no close box and does not
    // close on its own; a click on it brings the main window forward. The main window opens centred
    // and wholly on the screen.
    void fondale() {
        Ambiente a;
        unaDomanda(a);
        Avviato s(a);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        app::MDI_Main* mdi = s.avvio->mdi();
        // Available geometry leaves out areas reserved by the system, matching what a maximised
        // window covers.
        const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(mdi->windowFlags().testFlag(Qt::WindowStaysOnBottomHint));
        QVERIFY(!mdi->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(mdi->isMaximized() || mdi->geometry() == schermo);
        // close() returning false means the backdrop refused to close, and it stays visible.
        QVERIFY(!mdi->close());
        QVERIFY(mdi->isVisible());

        app::Main* main = s.main();
        QVERIFY(main->isVisible());
        const QRect finestra = main->frameGeometry();
        QVERIFY(schermo.contains(finestra.topLeft()));
        // Wholly on the screen and centred where the screen is large enough for it.
        if (finestra.width() <= schermo.width() && finestra.height() <= schermo.height()) {
            QVERIFY(schermo.contains(finestra));
            const QPoint scarto = finestra.center() - schermo.center();
            // The window's centre may differ from the screen's by up to 20 pixels horizontally and
            // 40 vertically.
            QVERIFY(qAbs(scarto.x()) <= 20 && qAbs(scarto.y()) <= 40);
        }

        // Activating the backdrop should hand activation to the main window; QTRY_COMPARE waits
        // for the window system to catch up.
        mdi->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(main));
    }

    // With the program's own Ui: the splash screen and the loading window step aside while an
    // installation step asks something, and come back afterwards.
    void attesaNascostaDuranteLeDomande() {
        Ambiente a;
        unaDomanda(a);
        // The program's QtUi shows real QMessageBox dialogs, so the timer below can find them as
        // the active modal widget.
        ui::QtUi qtUi;
        a.services.ui = &qtUi;
        QList<bool> durante; // splash, loading window
        QList<bool> prima;
        QList<bool> dopo;
        app::PassiInstallazione passi;
        passi.PrimaInstallazione = [&](app::Avvio& avvio) {
            avvio.show(); // as the table loads show it
            prima = {avvio.splash()->isVisible(), avvio.isVisible()};
            // Polls every 5 ms from inside msgBox's modal loop; on finding the box it records both
            // visibilities and rejects the box, which lets msgBox return.
            QTimer cerca;
            QObject::connect(&cerca, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    cerca.stop();
                    durante = {avvio.splash()->isVisible(), avvio.isVisible()};
                    box->reject();
                }
            });
            cerca.start(5);
            // The 5 s fallback uses cerca as its context, so it is cancelled once the step returns
            // and cerca is destroyed.
            QTimer::singleShot(5000, &cerca, [] {
                if (QWidget* w = QApplication::activeModalWidget())
                    w->close(); // never hang
            });
            a.services.ui->msgBox(u"E' necessario imputare almeno un Operatore."_s);
            dopo = {avvio.splash()->isVisible(), avvio.isVisible()};
            return true;
        };
        Avviato s(a, {}, passi);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QCOMPARE(prima, (QList<bool>{true, true}));
        QCOMPARE(durante, (QList<bool>{false, false}));
        QCOMPARE(dopo, (QList<bool>{true, true}));
    }

    // The mouse over the window's background clears the status text and every highlight.
    void sfondo() {
        Ambiente a;
        unaDomanda(a);
        Avviato s(a);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QLabel* l8 = s.etichetta(u"Label8"_s);
        sopra(l8);
        QCOMPARE(colore(l8), QColor(255, 0, 0));
        QWidget* centro = s.main()->centralWidget();
        // A mouse move delivered straight to the central widget near its lower left corner, away
        // from every label and button.
        QMouseEvent e(QEvent::MouseMove, QPointF(3, centro->height() - 3), centro->mapToGlobal(QPointF(3, 3)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(centro, &e);
        QCOMPARE(colore(l8), QColor(0, 0, 255));
        QCOMPARE(s.main()->pannello(2), QString());
    }

    void collegamento() {
        Ambiente a;
        unaDomanda(a);
        Avviato s(a);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        QLabel* vrk = s.etichetta(u"lblVRK"_s);
        // The address is the part of the tooltip after " - "; it ends the box title and is the
        // only document expected to open.
        const QString indirizzo = vrk->toolTip().section(u" - "_s, 1);
        a.ui.expectBox(u"Collegamento alla pagina principale del VRK Lorvenia.\nProcedere?"_s,
                       u"Collegamento a "_s + indirizzo, Answer::Yes, ui::Buttons::YesNo,
                       ui::Icon::Information);
        QLabel* regione = s.etichetta(u"lblRegione"_s);
        a.ui.expectBox(
            u"Collegamento alla pagina principale della Regione Lorvenia (formazione professionale).\n"
            u"Procedere?"_s,
            u"Collegamento a "_s + regione->toolTip().section(u" - "_s, -1), Answer::No);
        QTest::mouseClick(vrk, Qt::LeftButton);
        QTest::mouseClick(regione, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Only the first link opened, since the second box was answered No.
        QCOMPARE(a.ui.documentsOpened(), QStringList{indirizzo});

        // A link that cannot open says so in words, with what to do.
        a.ui.setOpenDocumentResult(false);
        a.ui.expectBox(u"Collegamento alla pagina principale del VRK Lorvenia.\nProcedere?"_s,
                       u"Collegamento a "_s + indirizzo, Answer::Yes);
        a.ui.expectBox(
            u"Impossibile aprire il collegamento "_s + indirizzo +
                u": il browser del sistema non si è avviato.\nCopiare l'indirizzo in un browser, oppure "
                u"controllare quale browser è impostato nel sistema."_s,
            u"Errore di collegamento"_s, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        QTest::mouseClick(vrk, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void aiuto() {
        Ambiente a;
        unaDomanda(a);
        Avviato s(a);
        QVERIFY(s.parti());
        QVERIFY(s.attendi());
        // Label14 opens the help on context 20000.
        QTest::mouseClick(s.etichetta(u"Label14"_s), Qt::LeftButton);
        QCOMPARE(a.ui.helpContexts(), QList<int>{20000});
        // Removing help/indice.html makes cmdHelp report the missing file instead of opening the
        // help.
        QFile::remove(QDir(a.cartella()).filePath(u"help/indice.html"_s));
        a.ui.expectBox(u"File di Aiuto non presente"_s, u"Aiuto"_s, Answer::Ok);
        QTest::mouseClick(s.pulsante(u"cmdHelp"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};
QD_TEST(TestMain)

#include "tst_main.moc"
