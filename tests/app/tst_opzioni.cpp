/*
 * Tests the options dialog app::frmOpzioni by driving its widgets inside a temporary program
 * folder that holds a settings file and a per-user settings file. ScriptedUi stands in for message
 * boxes and file dialogs and must be told each one in advance. Each test builds an OptionsFixture,
 * writes some settings first, creates the dialog from the fixture's state and services, then
 * types, clicks and saves. It then checks the widgets, the settings file, the per-user file and
 * AppState. Refusal tests copy the settings file's bytes before the save and compare them after,
 * so even a partial write is caught. Each test checks f.ui.allDone(), so a box that was expected
 * but never shown also fails.
 */
#include "BaseDatiDanneggiata.h"
#include "LimiteFile.h"
#include "ScriptedUi.h"
#include "ScritturaFerma.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "TestWidgets.h"
#include "app/frmOpzioni.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"
#include "data/Schema.h"
#include "platform/files/ScritturaSicura.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// A program folder with its settings file and per-user settings of its own.
struct OptionsFixture {
    // Declared first on purpose: members are built in declaration order, and the initializer list
    // builds ini and user from dir's path.
    QTemporaryDir dir;
    ScriptedUi ui;
    core::AppState state;
    core::IniFile ini;
    core::UserSettings user;
    // Holds raw pointers to ui, ini and user of this same object. The fixture must stay in place
    // for as long as any dialog built from it exists, and it must not be copied.
    core::Services services;

    OptionsFixture()
        : ini(dir.path())
        , user(dir.filePath(u"utente.ini"_s)) {
        // The program path ends with a '/', unlike dir.path().
        state.PercorsoProgramma = dir.path() + u'/';
        // Only a bare name is set here. The file-list check in unwritableSettingsChangeNothing
        // expects this file, and its -lock file, inside dir.
        ini.setNomeFile(u"QD58VREL.INI"_s);
        services.ui = &ui;
        services.FileINI = &ini;
        services.userSettings = &user;
    }
    // Creates an empty file and returns its full path; the file closes when f goes out of scope.
    // Empty is enough where only existence counts. In refusedSaveWritesNothing the empty nuovo.db
    // exists but has no tables, so it is refused as another program's database.
    QString makeFile(const QString& name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    }
};

using testsupport::child;
using testsupport::click;

// Clears the field with select-all and Delete, then types the text key by key, so the dialog sees
// real keystrokes; the '#' refusal in browse depends on that.
void type(QWidget& w, const char16_t* name, const QString& text) {
    auto* le = child<QLineEdit>(w, name);
    le->selectAll();
    QTest::keyClick(le, Qt::Key_Delete);
    QTest::keyClicks(le, text);
}

} // namespace

class TestOpzioni : public QObject {
    Q_OBJECT
private slots:
    void loadsSettings_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("checkedOption"); // empty: none
        QTest::newRow("stand-alone, no server") << u"StandAlone"_s << QString() << QString();
        // An empty type counts as not multi-user, so optLocale ends up checked by the comparison
        // below.
        QTest::newRow("empty type, maker's server")
            << QString() << app::frmOpzioni::ServerVRK << u"optServVRK"_s;
        QTest::newRow("multi-user, internal")
            << u"Multiutenza"_s << app::frmOpzioni::ServerVRKINT << u"optServVRKINT"_s;
        // Any server other than the two constants selects optMioServ, and the server text appears
        // in txtMioServ.
        QTest::newRow("own server") << u"Multiutenza"_s << u"smtp.mio.it"_s << u"optMioServ"_s;
    }
    void loadsSettings() {
        QFETCH(QString, tipo);
        QFETCH(QString, server);
        QFETCH(QString, checkedOption);
        OptionsFixture f;
        f.ini.scrivi(u"Installazione"_s, u"Tipo"_s, tipo);
        f.ini.scrivi(u"BaseDati"_s, u"Database"_s, u"/dati/QD58VREL.db"_s);
        if (!server.isEmpty())
            f.user.setValue(u"ServerMail"_s, server);
        // The date is shown exactly as stored, after the label text and two spaces.
        f.user.setValue(u"LastUpdate"_s, u"03/02/2026"_s);
        app::frmOpzioni w(f.state, f.services);
        // The dialog is shown so that isVisible on txtMioServ reports the real state.
        w.show();
        QCOMPARE(child<QRadioButton>(w, u"optMultiutenza")->isChecked(), tipo == u"Multiutenza"_s);
        QCOMPARE(child<QRadioButton>(w, u"optLocale")->isChecked(), tipo != u"Multiutenza"_s);
        QCOMPARE(child<QLineEdit>(w, u"txtDatabase")->text(), u"/dati/QD58VREL.db"_s);
        // With no E-Mail stored the field holds a placeholder; refusedSaveWritesNothing shows that
        // saving this placeholder is refused.
        QCOMPARE(child<QLineEdit>(w, u"txtEmail")->text(), u"Indirizzo e-mail..."_s);
        for (const char16_t* opt : {u"optServVRK", u"optServVRKINT", u"optMioServ"})
            QCOMPARE(child<QRadioButton>(w, opt)->isChecked(), QString::fromUtf16(opt) == checkedOption);
        QCOMPARE(child<QLineEdit>(w, u"txtMioServ")->isVisible(), checkedOption == u"optMioServ"_s);
        if (checkedOption == u"optMioServ"_s)
            QCOMPARE(child<QLineEdit>(w, u"txtMioServ")->text(), server);
        QCOMPARE(child<QLabel>(w, u"lblUltimoAgg")->text(), u"Data ultimo aggiornamento:  03/02/2026"_s);
        // With no stored display options, the defaults are Sottolinea off, Aumenta off and Cambia
        // on.
        QVERIFY(!child<QCheckBox>(w, u"ckSottolinea")->isChecked());
        QVERIFY(!child<QCheckBox>(w, u"ckAumenta")->isChecked());
        QVERIFY(child<QCheckBox>(w, u"ckCambia")->isChecked());
        // Loading must leave both flags clear; otherwise Annulla would ask whether to save.
        QVERIFY(!w.Modificato());
        QVERIFY(!w.InstallazioneModificata());
        // No box is expected here, so any message shown while loading fails the test.
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }

    void savedAndReadBack() {
        OptionsFixture f;
        f.ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        {
            // The dialog lives in its own block, so it is destroyed before the stored values are
            // read back.
            app::frmOpzioni w(f.state, f.services);
            w.show();
            type(w, u"txtEmail", u"mario@esempio.it"_s);
            click(w, u"optMioServ");
            QVERIFY(child<QLineEdit>(w, u"txtMioServ")->isVisible());
            type(w, u"txtMioServ", u"smtp.mio.it"_s);
            // Clicking toggles the defaults: Sottolinea goes from off to on and Cambia from on to
            // off, giving the expected "1", "0", "0" below.
            click(w, u"ckSottolinea");
            click(w, u"ckCambia");
            click(w, u"cmdSalva");
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        QCOMPARE(f.user.value(u"E-Mail"_s), u"mario@esempio.it"_s);
        QCOMPARE(f.user.value(u"ServerMail"_s), u"smtp.mio.it"_s);
        // Check boxes are stored as the strings "1" and "0".
        QCOMPARE(f.user.value(u"OptSottolinea"_s), u"1"_s);
        QCOMPARE(f.user.value(u"OptAumenta"_s), u"0"_s);
        QCOMPARE(f.user.value(u"OptCambia"_s), u"0"_s);
        // Saving also updates the in-memory state used for the rest of the session.
        QVERIFY(f.state.OpzSottolinea && !f.state.OpzAumenta && !f.state.OpzCambia);
        // The installation type is unchanged, so no restart is asked and the result is Accepted.
        QCOMPARE(f.ini.leggi(u"Installazione"_s, u"Tipo"_s), u"StandAlone"_s);

        // Built without show; reading the values back needs only the constructor.
        app::frmOpzioni again(f.state, f.services);
        QCOMPARE(child<QLineEdit>(again, u"txtEmail")->text(), u"mario@esempio.it"_s);
        QVERIFY(child<QRadioButton>(again, u"optMioServ")->isChecked());
        QCOMPARE(child<QLineEdit>(again, u"txtMioServ")->text(), u"smtp.mio.it"_s);
        QVERIFY(child<QCheckBox>(again, u"ckSottolinea")->isChecked());
        QVERIFY(!child<QCheckBox>(again, u"ckCambia")->isChecked());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }

    // Per-user options that cannot be written hold for this session, and the user is told why.
    void unwritableUserOptionsAreTold() {
        OptionsFixture f;
        f.ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        const QString utente = f.dir.filePath(u"utente.ini"_s);
        // Injected write failure: writes to the per-user file fail with ENOSPC, while every other
        // destination gets 0 and is written normally.
        files::impostaGuastoScrittura(
            [&utente](const QString& destinazione, qint64) { return destinazione == utente ? ENOSPC : 0; });
        // The guard removes the hook on every exit from the test, including a failed check
        // returning early, so later tests write normally.
        const auto via = qScopeGuard([] { files::impostaGuastoScrittura({}); });
        app::frmOpzioni w(f.state, f.services);
        w.show();
        type(w, u"txtEmail", u"mario@esempio.it"_s);
        click(w, u"ckSottolinea");
        // The expected text is a fixed sentence followed by what messaggioScritturaFallita gives
        // for the same path and errno.
        f.ui.expectBox(
            u"Le opzioni di questa postazione valgono fino alla chiusura del programma, ma non è stato "
            u"possibile registrarle per i prossimi avvii.\r\n"_s +
                files::messaggioScritturaFallita(utente, ENOSPC),
            u"Salvataggio dati"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        click(w, u"cmdSalva");
        // A failed per-user write does not refuse the save; the dialog still closes as Accepted.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(f.state.OpzSottolinea);
        // The failed write never created the per-user file.
        QVERIFY(!QFile::exists(utente));
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }

    // Every refusal leaves every setting as it was, the installation ones included.
    void refusedSaveWritesNothing_data() {
        QTest::addColumn<QString>("email");
        // A null server means another option is picked; an empty but non-null string ("own server
        // empty") means optMioServ is picked and left blank.
        QTest::addColumn<QString>("ownServer"); // null: another option
        QTest::addColumn<QString>("database");  // relative to the folder; null: left alone
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        // The placeholder counts as an address containing spaces.
        QTest::newRow("placeholder address")
            << u"Indirizzo e-mail..."_s << QString() << u"nuovo.db"_s
            << u"L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente."_s
            << u"Indirizzo e-mail"_s << u"txtEmail"_s;
        QTest::newRow("own server empty") << u"mario@esempio.it"_s << u""_s << u"nuovo.db"_s
                                          << u"Indicare l'indirizzo del proprio server di posta."_s
                                          << u"Salvataggio dati"_s << u"txtMioServ"_s;
        // manca.db is never created, so the path points to nothing.
        QTest::newRow("database missing")
            << u"mario@esempio.it"_s << QString() << u"manca.db"_s << u"File base dati non presente."_s
            << u"Salvataggio dati"_s << u"txtDatabase"_s;
        // nuovo.db exists (makeFile) but is empty, so it lacks the tables. Only part of the
        // message is matched, through expectBoxContaining.
        QTest::newRow("database of another program")
            << u"mario@esempio.it"_s << QString() << u"nuovo.db"_s
            << u"non ha le tabelle e le colonne di questo programma"_s << u"Salvataggio dati"_s
            << u"txtDatabase"_s;
    }
    void refusedSaveWritesNothing() {
        QFETCH(QString, email);
        QFETCH(QString, ownServer);
        QFETCH(QString, database);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        OptionsFixture f;
        f.makeFile(u"nuovo.db"_s);
        f.ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        // A database is already set, so typing a new path is an installation change that would be
        // written if the checks let it through.
        f.ini.scrivi(u"BaseDati"_s, u"Database"_s, u"/vecchio.db"_s);
        // The settings file's bytes before the save; compared byte for byte after the refusal.
        const QByteArray iniBefore = [&] {
            QFile i(f.ini.NomeFile());
            i.open(QIODevice::ReadOnly);
            return i.readAll();
        }();
        app::frmOpzioni w(f.state, f.services);
        w.show();
        // Waits until the window is exposed so it can take focus; the focus check below depends on
        // that.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        type(w, u"txtEmail", email);
        if (!ownServer.isNull()) {
            click(w, u"optMioServ");
            type(w, u"txtMioServ", ownServer);
        } else {
            click(w, u"optServVRK");
        }
        // Type, database and Aumenta are all changed, so both installation and per-user writes are
        // pending; the checks below show that none of them happens.
        click(w, u"optMultiutenza");
        type(w, u"txtDatabase", f.dir.filePath(database));
        click(w, u"ckAumenta");
        f.ui.expectBoxContaining(message, title, ui::Answer::Ok);
        // Calls SalvaOpzioni directly, which returns false on a refusal, instead of clicking
        // cmdSalva.
        QVERIFY(!w.SalvaOpzioni());
        QVERIFY(w.isVisible());
        // Polled, because focus may move to the offending field after the call returns.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
        QFile i(f.ini.NomeFile());
        QVERIFY(i.open(QIODevice::ReadOnly));
        QCOMPARE(i.readAll(), iniBefore);
        for (const QString& key : {u"E-Mail"_s, u"ServerMail"_s, u"OptAumenta"_s})
            QVERIFY2(f.user.value(key).isNull(), qPrintable(key));
        QVERIFY(!f.state.OpzAumenta);
        // Exactly one box: the first refusal stops the save before any other check shows a
        // message.
        QVERIFY(f.ui.shownBoxes().size() == 1);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }

    // A settings file that cannot be replaced keeps the installation type and the database as they
    // were, both, and the user is told the write's own reason; nothing else of the save is stored.
    void unwritableSettingsChangeNothing_data() {
        QTest::addColumn<bool>("bloccato"); // another program holds the file, else the disk refuses it
        QTest::newRow("file too big for the disk") << false;
        QTest::newRow("another program writing it") << true;
    }
    void unwritableSettingsChangeNothing() {
        QFETCH(bool, bloccato);
        OptionsFixture f;
        testsupport::TestDb t;
        // The long folder name makes the new database path much longer than "/vecchio.db". The
        // file-size limit below depends on that.
        const QString percorso = f.dir.filePath(u"una cartella dal nome piuttosto lungo/QD58VREL.db"_s);
        QVERIFY(QDir().mkpath(QFileInfo(percorso).absolutePath()));
        // A real test database is copied, so the schema check passes and only the settings write
        // can fail.
        QVERIFY(QFile::copy(t.path(), percorso));
        f.ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        f.ini.scrivi(u"BaseDati"_s, u"Database"_s, u"/vecchio.db"_s);
        // A settings file that cannot be opened reads as "<missing>", so a file that disappears
        // differs from the snapshot.
        const auto leggiIni = [&f] {
            QFile i(f.ini.NomeFile());
            return i.open(QIODevice::ReadOnly) ? i.readAll() : QByteArray("<missing>");
        };
        const QByteArray prima = leggiIni();
        app::frmOpzioni w(f.state, f.services);
        w.show();
        type(w, u"txtEmail", u"mario@esempio.it"_s);
        click(w, u"optMultiutenza");
        type(w, u"txtDatabase", percorso);
        click(w, u"ckAumenta");
        // With the 300 ms lock wait set below, the blocked message says "più di 0 secondi". The
        // disk case takes its wording from messaggioScritturaFallita with EFBIG.
        const QString motivo =
            bloccato ? u"Impossibile scrivere il file "_s + f.ini.NomeFile() +
                           u": un altro programma lo sta scrivendo da più di 0 secondi e il file è rimasto "
                           u"invariato.\r\nChiudere gli altri programmi che usano questa cartella e ripetere "
                           u"l'operazione."_s
                     : files::messaggioScritturaFallita(f.ini.NomeFile(), EFBIG);
        f.ui.expectBox(
            u"Impossibile registrare le impostazioni di installazione: non sono state modificate.\r\n"_s +
                motivo,
            u"Salvataggio dati"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        if (bloccato) {
            // A second IniFile on the same file writes Opzioni/Altro. ferma() must succeed first,
            // so that writer holds the file while SalvaOpzioni runs.
            testsupport::ScritturaFerma altro(f.ini.NomeFile(), [&f] {
                core::IniFile ini;
                ini.setNomeFile(f.ini.NomeFile());
                return ini.scrivi(u"Opzioni"_s, u"Altro"_s, u"1"_s);
            });
            QVERIFY(altro.ferma());
            // Shortens the lock wait to 300 ms so the save gives up quickly. The guard restores
            // the default even if a check fails.
            core::IniFile::impostaAttesaBlocco(std::chrono::milliseconds(300));
            const auto via = qScopeGuard([] { core::IniFile::impostaAttesaBlocco({}); });
            QVERIFY(!w.SalvaOpzioni());
            // Killing the other writer may leave its leftover file, which is why the file-list
            // check below runs only in the disk case.
            altro.uccidi();
        } else {
            // Room for the longer type alone, not for the longer database path besides.
            const testsupport::LimiteFile limite(rlim_t(prima.size() + 1));
            QVERIFY(limite.ok());
            QVERIFY(!w.SalvaOpzioni());
        }
        QVERIFY(w.isVisible());
        // Neither the type nor the database changed: the file is identical.
        QCOMPARE(leggiIni(), prima);
        if (!bloccato) // a killed writer's leftover is removed at the next start, not here
            QCOMPARE(QDir(f.dir.path()).entryList({u"QD58VREL.INI*"_s}, QDir::Files | QDir::Hidden),
                     (QStringList{u"QD58VREL.INI"_s, u"QD58VREL.INI-lock"_s}));
        // After the installation write fails, the per-user options are not stored either.
        for (const QString& key : {u"E-Mail"_s, u"OptAumenta"_s})
            QVERIFY2(f.user.value(key).isNull(), qPrintable(key));
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }

    // A database whose path the settings file cannot hold, as the file dialog gives it, is refused
    // with the character, the cause and what to do; no setting changes.
    void pathTheSettingsCannotHoldIsRefused_data() {
        QTest::addColumn<QString>("database"); // relative to the folder
        QTest::addColumn<QString>("consiglio");
        // Where the character sits decides the advice: in a folder name the database must be
        // moved, in the file name it must be renamed.
        QTest::newRow("in a folder's name")
            << u"home/łukasz/QD58VREL.db"_s
            << u"Scegliere una base dati in una cartella il cui nome non contenga questo carattere (o "
               u"spostarla in una tale cartella), poi salvare di nuovo."_s;
        QTest::newRow("in the file's name")
            << u"home/lukasz/łukasz.db"_s
            << u"Dare al file della base dati un nome senza questo carattere, poi sceglierlo e salvare di "
               u"nuovo."_s;
    }
    void pathTheSettingsCannotHoldIsRefused() {
        QFETCH(QString, database);
        QFETCH(QString, consiglio);
        OptionsFixture f;
        testsupport::TestDb t;
        const QString percorso = f.dir.filePath(database);
        QVERIFY(QDir().mkpath(QFileInfo(percorso).absolutePath()));
        QVERIFY(QFile::copy(t.path(), percorso));
        f.ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        f.ini.scrivi(u"BaseDati"_s, u"Database"_s, u"/vecchio.db"_s);
        // The same QFile is opened for the snapshot, closed before the dialog runs, and reopened
        // after the save.
        QFile i(f.ini.NomeFile());
        QVERIFY(i.open(QIODevice::ReadOnly));
        const QByteArray prima = i.readAll();
        i.close();
        app::frmOpzioni w(f.state, f.services);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        type(w, u"txtEmail", u"mario@esempio.it"_s);
        // The path comes from the file dialog through cmdSfoglia, as a user would choose it, not
        // by typing.
        f.ui.expectOpenFile(u"Scegli il database"_s, percorso);
        click(w, u"cmdSfoglia");
        click(w, u"ckAumenta");
        // The message names the character and its code point, and says the settings file is
        // written in Windows-1252, which cannot hold that character.
        f.ui.expectBox(u"Il percorso della base dati \""_s + percorso +
                           u"\" contiene il carattere \"ł\" (U+0142), che il file delle impostazioni non può "
                           u"contenere (è scritto nella codifica Windows-1252).\r\n"_s +
                           consiglio,
                       u"Salvataggio dati"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        click(w, u"cmdSalva");
        QVERIFY(w.isVisible());
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"txtDatabase"_s);
        QVERIFY(i.open(QIODevice::ReadOnly));
        QCOMPARE(i.readAll(), prima);
        for (const QString& key : {u"E-Mail"_s, u"OptAumenta"_s})
            QVERIFY2(f.user.value(key).isNull(), qPrintable(key));
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }

    // A damaged database file is refused with the sentence the restore uses for one, then the
    // engine's report; neither the settings nor the file change.
    void damagedDatabaseIsRefused() {
        OptionsFixture f;
        testsupport::TestDb t;
        const QString percorso = f.dir.filePath(u"danneggiata.db"_s);
        QVERIFY(QFile::copy(t.path(), percorso));
        // Damages the copy, then checks that checkDatabaseFile reports Damaged with a non-empty
        // error. That trimmed error must appear word for word at the end of the box.
        QVERIFY(testapp::danneggiaBaseDati(percorso));
        const data::schema::FileCheck v = data::schema::checkDatabaseFile(percorso);
        QCOMPARE(v.state, data::schema::FileState::Damaged);
        QVERIFY(!v.error.trimmed().isEmpty());
        // The database's bytes before the save, to show the refused save leaves the file
        // untouched.
        const QByteArray file = [&] {
            QFile d(percorso);
            return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
        }();
        f.ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        f.ini.scrivi(u"BaseDati"_s, u"Database"_s, t.path());
        // A stored address replaces the placeholder, so the address check passes and the database
        // check is the one that refuses.
        f.user.setValue(u"E-Mail"_s, u"mario@esempio.it"_s);
        app::frmOpzioni w(f.state, f.services);
        w.show();
        type(w, u"txtDatabase", percorso);
        f.ui.expectBox(
            u"La base dati \""_s + percorso +
                u"\" è danneggiata: alcune sue parti non si possono leggere.\r\nScegliere un'altra "
                u"base dati oppure ripristinarne una copia di salvataggio.\r\nDettaglio tecnico: "_s +
                v.error.trimmed(),
            u"Salvataggio dati"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        click(w, u"cmdSalva");
        // Checked right after the click, before the later checks, so a missing or different box is
        // reported first.
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(w.isVisible());
        QCOMPARE(f.ini.leggi(u"BaseDati"_s, u"Database"_s), t.path());
        QFile d(percorso);
        QVERIFY(d.open(QIODevice::ReadOnly));
        QCOMPARE(d.readAll(), file);
    }

    // The display options are stored before the restart is asked; the user is told that the
    // program ends now.
    void installationChangeAsksRestart() {
        OptionsFixture f;
        testsupport::TestDb t;
        // An open connection is handed to the dialog; after the restart answer it must be closed
        // (checked below).
        data::DE de;
        QVERIFY(de.apri(t.path(), db::Connection::Mode::Shared));
        f.services.de = &de;
        // A valid copy, so the new database passes the checks and differs from the current one.
        const QString percorso = f.dir.filePath(u"altro.db"_s);
        QVERIFY(QFile::copy(t.path(), percorso));
        f.ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        f.user.setValue(u"E-Mail"_s, u"mario@esempio.it"_s);
        app::frmOpzioni w(f.state, f.services);
        w.show();
        click(w, u"optMultiutenza");
        type(w, u"txtDatabase", percorso);
        click(w, u"ckAumenta");
        f.ui.expectBox(
            u"Sono state modificate delle impostazioni di installazione.\r\nE' necessario riavviare "
            u"l'applicativo."
            u"\r\nIl programma ora verrà chiuso: avviarlo di nuovo per lavorare con le nuove impostazioni."_s,
            u"Salvataggio dati"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        click(w, u"cmdSalva");
        // A restart gives the custom result RiavvioNecessario, not Accepted.
        QCOMPARE(w.result(), app::frmOpzioni::RiavvioNecessario);
        QVERIFY(!de.CorsiDB().isOpen());
        QCOMPARE(f.ini.leggi(u"Installazione"_s, u"Tipo"_s), u"Multiutenza"_s);
        QCOMPARE(f.ini.leggi(u"BaseDati"_s, u"Database"_s), percorso);
        // The per-user option is written along with the installation settings.
        QCOMPARE(f.user.value(u"OptAumenta"_s), u"1"_s);
        QVERIFY(f.ui.shownBoxes().size() == 1);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }

    void annulla_data() {
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("answer"); // ui::Answer when asked
        // Answer 0 is never given to a box because nothing changed; since 0 is not Yes, the key is
        // expected to stay null.
        QTest::newRow("nothing changed") << false << 0;
        QTest::newRow("changed, No") << true << int(ui::Answer::No);
        QTest::newRow("changed, Yes") << true << int(ui::Answer::Yes);
    }
    void annulla() {
        QFETCH(bool, change);
        QFETCH(int, answer);
        OptionsFixture f;
        f.user.setValue(u"E-Mail"_s, u"mario@esempio.it"_s);
        app::frmOpzioni w(f.state, f.services);
        w.show();
        if (change) {
            click(w, u"ckSottolinea");
            f.ui.expectBox(u"Salvare le modifiche effettuate?"_s, u"Salvataggio"_s, ui::Answer(answer),
                           ui::Buttons::YesNo, ui::Icon::Information);
        }
        // The dialog closes in every row; only a Yes answer saves before closing.
        click(w, u"cmdAnnulla");
        QVERIFY(!w.isVisible());
        // Only Yes writes "1"; No, or no change at all, leaves the key unset.
        QCOMPARE(f.user.value(u"OptSottolinea"_s),
                 ui::Answer(answer) == ui::Answer::Yes ? u"1"_s : QString());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }

    void browse() {
        OptionsFixture f;
        const QString db = f.makeFile(u"scelto.db"_s);
        app::frmOpzioni w(f.state, f.services);
        w.show();
        // An empty result from the file dialog is a cancel: the text and both flags stay as they
        // were.
        f.ui.expectOpenFile(u"Scegli il database"_s, QString());
        click(w, u"cmdSfoglia");
        QVERIFY(!w.Modificato() && !w.InstallazioneModificata());
        // A chosen file fills txtDatabase and sets both the modified and the installation-modified
        // flags.
        f.ui.expectOpenFile(u"Scegli il database"_s, db);
        click(w, u"cmdSfoglia");
        QCOMPARE(child<QLineEdit>(w, u"txtDatabase")->text(), db);
        QVERIFY(w.Modificato() && w.InstallazioneModificata());
        // A typed '#' brings up this box and is not inserted, so the text still equals the chosen
        // path.
        f.ui.expectBox(u"Non è possibile inserire il carattere #."_s, u"Verifica cancelletto"_s,
                       ui::Answer::Ok);
        QTest::keyClicks(child<QLineEdit>(w, u"txtDatabase"), u"#"_s);
        QCOMPARE(child<QLineEdit>(w, u"txtDatabase")->text(), db);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }
};
QD_TEST(TestOpzioni)

#include "tst_opzioni.moc"
