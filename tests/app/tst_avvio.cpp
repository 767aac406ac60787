/*
 * Runs the start of app::Avvio against a prepared Ambiente. Each case writes the settings keys and
 * database rows it needs and declares, in advance, every message box, file dialog and modal window
 * it expects along with the answer to give. It then calls esegui() and checks the result,
 * codiceUscita(), the settings read back through leggiIni, and whether main() or mdi() exist. Disk
 * faults come from files::impostaGuastoLettura and impostaGuastoScrittura callbacks that return an
 * errno for one path; a qScopeGuard clears them so later cases run normally. Data-driven cases
 * pair a _data slot, which declares columns and rows, with a slot that reads them by QFETCH in the
 * same order.
 */
#include "Ambiente.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/Avvio.h"
#include "app/Frm_Impostazioni.h"
#include "app/MDI_Main.h"
#include "app/Main.h"
#include "app/SplashScreen.h"
#include "platform/db/Connection.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/files/TextFile.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <cerrno>

using namespace Qt::StringLiterals;
using testapp::Ambiente;
using ui::Answer;

namespace {

// Title shared by every initialization error box below; a box with any other title does not match
// these expectations.
const QString TitoloIni = u"Errore di inizializzazione"_s;
// The exact country list the E1 box must show, joined by plain newlines. It is the same whichever
// UK value triggers the check, and FR is not in it.
const QString StatiE1 =
    u"ISLANDA\nIRLANDA\nLITUANIA\nLUSSEMBURGO\nSVEZIA\nSLOVACCHIA\nGRAN BRETAGNA/IRLANDA DEL NORD"_s;

// Fills dbVrelSostegniE1 with eight rows, each with UCSda15a367 at 40. Seven countries take 50 in
// UCSda1a14, except UK, which takes `uk`; FR takes 80. QVERIFY inside a void helper only returns
// from the helper, so a failed insert marks the test failed while the caller carries on.
void riempiE1(Ambiente& a, double uk) {
    const std::pair<const char16_t*, double> righe[] = {{u"IE", 50}, {u"IS", 50}, {u"LT", 50}, {u"LU", 50},
                                                        {u"SE", 50}, {u"SK", 50}, {u"UK", uk}, {u"FR", 80}};
    for (const auto& [paese, valore] : righe)
        QVERIFY(a.db.insert(
            u"dbVrelSostegniE1"_s,
            {{u"Paese"_s, QString::fromUtf16(paese)}, {u"UCSda1a14"_s, valore}, {u"UCSda15a367"_s, 40.0}}));
}

} // namespace

class TestAvvio : public QObject {
    Q_OBJECT
private slots:
    // The expected text is built from the build macros, so for version 1.2.3 it must read "Ver.
    // 1.2.3" with no padding.
    void splashMostraLaVersione() {
        app::SplashScreen s;
        QCOMPARE(s.versione(), u"Ver. "_s + QString::number(QD_VERSION_MAJOR) + u'.' +
                                   QString::number(QD_VERSION_MINOR) + u'.' +
                                   QString::number(QD_VERSION_PATCH));
    }

    void senzaFileIni() {
        // Built with false, the environment has no settings file. The case also checks that the
        // failed start does not create one and leaves no main window.
        Ambiente a(false);
        a.ui.expectBox(u"Impossibile trovare il file QD58VREL.INI.\nLa procedura verrà terminata."_s,
                       TitoloIni, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        app::Avvio avvio(a.state, a.services, a.cartella());
        QVERIFY(!avvio.esegui());
        QVERIFY(avvio.codiceUscita() != 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!QFile::exists(a.percorsoIni()));
        QVERIFY(!avvio.main());
    }

    // A settings file that is there but cannot be read is no first installation: the start says why
    // and ends, and the file keeps every key it holds.
    void fileIniIllegibile_data() {
        // guasto is an errno fed to the read fault; motivo is the Italian explanation the box must
        // give for that errno, with its own \r\n inside.
        QTest::addColumn<int>("guasto");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("no permission")
            << int(EACCES)
            << u"permesso di lettura negato.\r\nControllare il proprietario e i permessi del file: l'utente "
               u"che usa il programma deve poterlo leggere e scrivere."_s;
        QTest::newRow("read error")
            << int(EIO)
            << u"errore di lettura sul disco.\r\nControllare il disco o la cartella di rete che contiene il "
               u"file."_s;
    }
    void fileIniIllegibile() {
        QFETCH(int, guasto);
        QFETCH(QString, motivo);
        Ambiente a;
        const QByteArray prima = testsupport::readBytes(a.percorsoIni());
        // The fault hits only the settings file path; every other path returns 0, so the rest of
        // the start reads normally up to the settings.
        files::impostaGuastoLettura([&a, guasto](const QString& percorso, qint64) {
            return percorso == a.percorsoIni() ? guasto : 0;
        });
        // Clears the read fault when the slot ends, even when a QVERIFY returns early, so later
        // cases are not affected.
        const auto via = qScopeGuard([] { files::impostaGuastoLettura({}); });
        // The frame of the message uses \n while motivo uses \r\n, and the box text must match
        // exactly with both kinds of line end.
        a.ui.expectBox(u"Impossibile leggere le impostazioni del programma.\nIl file "_s + a.percorsoIni() +
                           u" esiste ma non può essere letto: "_s + motivo +
                           u" Poi avviare di nuovo il programma.\nLa procedura verrà terminata senza "
                           u"modificare il file."_s,
                       TitoloIni, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        app::Avvio avvio(a.state, a.services, a.cartella());
        QVERIFY(!avvio.esegui());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(avvio.codiceUscita(), 1);
        QVERIFY(!avvio.main());
        // Comparing the bytes before and after proves the start did not rewrite a file it could
        // not read.
        QCOMPARE(testsupport::readBytes(a.percorsoIni()), prima);
    }

    // Any type other than the two exact words stops the start and blanks the installation keys.
    void tipoNonValido_data() {
        QTest::addColumn<QString>("tipo");
        // "standalone" differs from an accepted type only by case, so the type check is case
        // sensitive.
        QTest::newRow("other case") << u"standalone"_s;
        QTest::newRow("unknown") << u"Rete"_s;
    }
    void tipoNonValido() {
        QFETCH(QString, tipo);
        Ambiente a;
        // Writes Tipo and Versione; the Database keys are blanked by the refusal, as the checks
        // below show.
        a.scriviIni(tipo, u"SERVER"_s);
        a.ui.expectBox(u"E' stata rilevata una situazione anomala in fase di inizializzazione.\n"
                       u"Le impostazioni di QD58VREL.INI non sono valide.\n"
                       u"Il programma verrà terminato.\n"
                       u"La procedura cercherà di correggere il problema automaticamente.\n"
                       u"Sarà chiesta nuovamente l'impostazione dell'installazione.\n"
                       u"Eventuali dati salvati non verranno persi.\n"
                       u"Premere 'Ok' quindi riavviare il programma.\n"
                       u"Se il problema persiste, contattare l'assistenza tecnica."_s,
                       TitoloIni, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        app::Avvio avvio(a.state, a.services, a.cartella());
        QVERIFY(!avvio.esegui());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The three installation keys end empty so the next start asks for them again, while
        // Versione keeps SERVER: the reset touches only those keys.
        QCOMPARE(a.leggiIni(u"Installazione"_s, u"Tipo"_s), QString());
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"Database"_s), QString());
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"NFileDB"_s), QString());
        QCOMPARE(a.leggiIni(u"Installazione"_s, u"Versione"_s), u"SERVER"_s);
    }

    // A reset the settings file refuses is told with its reason: the next start stops the same way.
    void azzeramentoNonScritto() {
        Ambiente a;
        a.scriviIni(u"Rete"_s, u"SERVER"_s);
        // ENOSPC is returned only for writes to the settings file, so the reset of its keys fails
        // while other writes go through.
        files::impostaGuastoScrittura([&a](const QString& destinazione, qint64) {
            return destinazione == a.percorsoIni() ? ENOSPC : 0;
        });
        const auto via = qScopeGuard([] { files::impostaGuastoScrittura({}); });
        // The first box is the usual invalid-settings one, matched by a substring; the second
        // carries the write failure.
        a.ui.expectBoxContaining(u"Le impostazioni di QD58VREL.INI non sono valide."_s, TitoloIni,
                                 Answer::Ok);
        // The tail comes from files::messaggioScritturaFallita, so the expected text follows that
        // function's wording for ENOSPC.
        a.ui.expectBox(
            u"Non è stato possibile azzerare le impostazioni di installazione: al prossimo avvio il "
            u"programma non le chiederà di nuovo e si fermerà allo stesso modo.\r\n"_s +
                files::messaggioScritturaFallita(a.percorsoIni(), ENOSPC),
            TitoloIni, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        app::Avvio avvio(a.state, a.services, a.cartella());
        QVERIFY(!avvio.esegui());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Tipo still holds "Rete" because the reset was never written, which is why the next start
        // would stop the same way.
        QCOMPARE(a.leggiIni(u"Installazione"_s, u"Tipo"_s), u"Rete"_s);
    }

    // First run: the version dialog over the installation dialog; the keys are written and the
    // start goes on with the chosen database. A CLIENT renames the local files.
    void primoAvvio_data() {
        QTest::addColumn<bool>("client");
        QTest::newRow("SERVER") << false;
        QTest::newRow("CLIENT") << true;
    }
    void primoAvvio() {
        QFETCH(bool, client);
        Ambiente a;
        a.operatore(u"A"_s, 7, u"FORMAZIONE SRL"_s);
        a.domanda(101, u"A"_s, 7, u"FORMAZIONE SRL"_s);
        // Three empty values leave Tipo, Versione and the database keys blank, which is what the
        // dialogs below are expected for.
        a.scriviIni(QString(), QString(), QString());
        // The database the user chooses lies in a shared folder.
        QDir(a.cartella()).mkpath(u"rete"_s);
        // The chosen copy lives under rete/, so Database must hold the full path while NFileDB
        // holds only "Condiviso.DB".
        const QString scelto = QDir(a.cartella()).filePath(u"rete/Condiviso.DB"_s);
        QVERIFY(QFile::copy(a.db.path(), scelto));
        // Empty files with mixed-case names. For CLIENT they must become oper.cli and compo.cli,
        // lower case whatever the case of the original.
        for (const char* f : {"oper.tx1", "COMPO.TX1"}) {
            QFile x(QDir(a.cartella()).filePath(QString::fromLatin1(f)));
            QVERIFY(x.open(QIODevice::WriteOnly));
        }
        // Picks the shared-installation option, then cmdSfoglia consumes the open-file expectation
        // and receives `scelto`; Cmd_Ok then brings up frmServerClient before this handler
        // returns.
        a.ui.onModal(u"Frm_Impostazioni"_s, [&](QDialog* d) {
            d->findChild<QRadioButton*>(u"opt_InRete"_s)->setChecked(true);
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdSfoglia"_s), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QToolButton*>(u"Cmd_Ok"_s), Qt::LeftButton);
            // OwnResult lets the dialog keep the result its own buttons set instead of one forced
            // by the handler.
            return testsupport::ScriptedUi::OwnResult;
        });
        a.ui.onModal(u"frmServerClient"_s, [&](QDialog* d) {
            // OK without a choice is refused and the window stays.
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdOK"_s), Qt::LeftButton);
            d->findChild<QRadioButton*>(client ? u"optClient"_s : u"optServer"_s)->setChecked(true);
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdOK"_s), Qt::LeftButton);
            return testsupport::ScriptedUi::OwnResult;
        });
        a.ui.expectBox(u"Scegliere la versione dell'applicativo: SERVER o CLIENT"_s, u"Controllo dati"_s,
                       Answer::Ok);
        a.ui.expectOpenFile(u"Scegliere il database"_s, scelto);

        app::Avvio avvio(a.state, a.services, a.cartella());
        const bool ok = avvio.esegui();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // "Multiutenza" follows from checking opt_InRete in the installation dialog.
        QCOMPARE(a.leggiIni(u"Installazione"_s, u"Tipo"_s), u"Multiutenza"_s);
        QCOMPARE(a.leggiIni(u"Installazione"_s, u"Versione"_s), client ? u"CLIENT"_s : u"SERVER"_s);
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"Database"_s), scelto);
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"NFileDB"_s), u"Condiviso.DB"_s);
        QVERIFY(ok);
        const QDir dir(a.cartella());
        // A SERVER keeps QD58VREL.db; a CLIENT has it renamed to QD58VREL.cli, so exactly one of
        // the two exists.
        QCOMPARE(dir.exists(u"QD58VREL.db"_s), !client);
        QCOMPARE(dir.exists(u"QD58VREL.cli"_s), client);
        QCOMPARE(dir.exists(u"oper.cli"_s), client);
        QCOMPARE(dir.exists(u"compo.cli"_s), client);
        // The main window's title ends with a marker telling the two versions apart.
        QVERIFY(avvio.main()->windowTitle().endsWith(client ? u" ___CLIENT___"_s : u" ***SERVER***"_s));
    }

    // Esc and the close button ask as the window's own button does; "No" keeps the window.
    void primoAvvioInterrotto_data() {
        // Three ways out of the installation dialog: its cmdEsci button, the Esc key, and close().
        // All must ask the same question.
        QTest::addColumn<QString>("come");
        QTest::newRow("button") << u"cmdEsci"_s;
        QTest::newRow("Esc") << u"Esc"_s;
        QTest::newRow("close button") << u"close"_s;
    }
    void primoAvvioInterrotto() {
        QFETCH(QString, come);
        Ambiente a;
        a.scriviIni(QString(), u"SERVER"_s, QString());
        bool restaDopoNo = false;
        a.ui.onModal(u"Frm_Impostazioni"_s, [&](QDialog* d) {
            // Runs the chosen exit once; the handler calls it twice so that the No and Yes answers
            // below are each consumed.
            const auto esci = [&] {
                if (come == u"Esc")
                    QTest::keyClick(d, Qt::Key_Escape);
                else if (come == u"close")
                    d->close();
                else
                    QTest::mouseClick(d->findChild<QToolButton*>(come), Qt::LeftButton);
            };
            esci();
            // After the No answer the dialog must still be visible with result 0, showing the exit
            // was undone rather than accepted.
            restaDopoNo = d->isVisible() && d->result() == 0;
            esci();
            return testsupport::ScriptedUi::OwnResult;
        });
        a.ui.expectBox(u"Si è sicuri di voler interrompere l'installazione?"_s, u"Installazione"_s,
                       Answer::No);
        a.ui.expectBox(u"Si è sicuri di voler interrompere l'installazione?"_s, u"Installazione"_s,
                       Answer::Yes);
        app::Avvio avvio(a.state, a.services, a.cartella());
        QVERIFY(!avvio.esegui());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(restaDopoNo);
        // Leaving at the user's request is not an error, so the exit code is 0, and Tipo stays
        // empty for the next start.
        QCOMPARE(avvio.codiceUscita(), 0);
        QCOMPARE(a.leggiIni(u"Installazione"_s, u"Tipo"_s), QString());
    }

    void controlliSalva() {
        Ambiente a;
        a.scriviIni(QString(), u"SERVER"_s, QString());
        // An empty file with a .mdb name, which the first browse returns and the check refuses as
        // not an SQLite database.
        QFile altro(QDir(a.cartella()).filePath(u"dati.mdb"_s));
        QVERIFY(altro.open(QIODevice::WriteOnly));
        altro.close();
        a.ui.onModal(u"Frm_Impostazioni"_s, [&](QDialog* d) {
            auto* ok = d->findChild<QToolButton*>(u"Cmd_Ok"_s);
            auto* sfoglia = d->findChild<QPushButton*>(u"cmdSfoglia"_s);
            // Each OK after a browse is refused with the box declared for it. The open-file
            // expectations are consumed in the order declared, one per cmdSfoglia click.
            QTest::mouseClick(ok, Qt::LeftButton); // empty box
            QTest::mouseClick(sfoglia, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton); // another extension
            QTest::mouseClick(sfoglia, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton); // missing file
            QTest::mouseClick(sfoglia, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton); // another program's columns
            QTest::mouseClick(sfoglia, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton); // a path the settings cannot hold
            QTest::mouseClick(sfoglia, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton); // a name the settings would give back without its blank
            // Returning Rejected closes the dialog without a choice, which leads to the database
            // box at the end of the case.
            return int(QDialog::Rejected);
        });
        a.ui.expectBox(u"Selezionare una base dati."_s, u"Controllo dati"_s, Answer::Ok);
        a.ui.expectOpenFile(u"Scegliere il database"_s, altro.fileName());
        a.ui.expectBox(u"Il file selezionato non è un database SQLite."_s, u"Controllo dati"_s, Answer::Ok);
        // The file the third browse returns does not exist, so the refusal is "File inesistente.".
        a.ui.expectOpenFile(u"Scegliere il database"_s, QDir(a.cartella()).filePath(u"manca.db"_s));
        a.ui.expectBox(u"File inesistente."_s, u"Controllo dati"_s, Answer::Ok);
        // The program's tables with a column of another name: refused, naming the difference.
        const QString estraneo = QDir(a.cartella()).filePath(u"estraneo.db"_s);
        // A copy of the fixture database with one column renamed. The refusal must list both the
        // missing CostoTotale and the unexpected CostoAltrove, joined by \r\n.
        QVERIFY(QFile::copy(a.db.path(), estraneo));
        {
            db::Connection c;
            QVERIFY(c.open(estraneo, db::Connection::Mode::Exclusive).ok());
            QVERIFY(c.execute(u"ALTER TABLE CorsiProp RENAME COLUMN CostoTotale TO CostoAltrove"_s).ok());
        }
        a.ui.expectOpenFile(u"Scegliere il database"_s, estraneo);
        a.ui.expectBoxContaining(u"- tabella CorsiProp: manca la colonna CostoTotale\r\n"
                                 u"- tabella CorsiProp: colonna non prevista CostoAltrove"_s,
                                 u"Controllo dati"_s, Answer::Ok);
        // A sound database in a folder whose name the settings file cannot hold.
        const QString lontano = QDir(a.cartella()).filePath(u"home/łukasz/QD58VREL.db"_s);
        QVERIFY(QDir().mkpath(QFileInfo(lontano).absolutePath()));
        QVERIFY(QFile::copy(a.db.path(), lontano));
        a.ui.expectOpenFile(u"Scegliere il database"_s, lontano);
        a.ui.expectBox(
            u"Il percorso della base dati \""_s + lontano +
                u"\" contiene il carattere \"ł\" (U+0142), che il file delle impostazioni non può "
                u"contenere (è scritto nella codifica Windows-1252).\r\nScegliere una base dati in "
                u"una cartella il cui nome non contenga questo carattere (o spostarla in una tale "
                u"cartella), poi salvare di nuovo."_s,
            u"Controllo dati"_s, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        // The settings keep the file's name alone too, where a blank at its start would be lost.
        const QString spazio = QDir(a.cartella()).filePath(u" QD58VREL.db"_s);
        QVERIFY(QFile::copy(a.db.path(), spazio));
        a.ui.expectOpenFile(u"Scegliere il database"_s, spazio);
        a.ui.expectBox(
            u"Il nome del file della base dati \" QD58VREL.db\" contiene uno spazio all'inizio, che il "
            u"file delle impostazioni non conserva (alla lettura toglie gli spazi all'inizio e alla "
            u"fine di ogni voce).\r\nDare al file della base dati un nome che non cominci né finisca "
            u"con uno spazio o con le virgolette, poi sceglierlo e salvare di nuovo."_s,
            u"Controllo dati"_s, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        // Closed without a choice: the keys are written empty and the database check stops the start.
        a.ui.expectBoxContaining(u"File base dati non presente."_s, u"Imposta base dati"_s, Answer::No);
        app::Avvio avvio(a.state, a.services, a.cartella());
        QVERIFY(!avvio.esegui());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Settings that cannot be written stop the first start with the cause, rather than going on
    // to say that the database is missing.
    void primoAvvioSenzaImpostazioniScritte() {
        Ambiente a;
        a.scriviIni(QString(), u"SERVER"_s, QString());
        const QString scelto = QDir(a.cartella()).filePath(u"scelto.db"_s);
        QVERIFY(QFile::copy(a.db.path(), scelto));
        a.ui.onModal(u"Frm_Impostazioni"_s, [&](QDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdSfoglia"_s), Qt::LeftButton);
            // From here the disk refuses the settings file.
            files::impostaGuastoScrittura([&a](const QString& destinazione, qint64) {
                return destinazione == a.percorsoIni() ? ENOSPC : 0;
            });
            QTest::mouseClick(d->findChild<QToolButton*>(u"Cmd_Ok"_s), Qt::LeftButton);
            return testsupport::ScriptedUi::OwnResult;
        });
        // Declared after the handler but before esegui(), so it clears the write fault when the
        // slot ends, whatever happens in between.
        const auto via = qScopeGuard([] { files::impostaGuastoScrittura({}); });
        a.ui.expectOpenFile(u"Scegliere il database"_s, scelto);
        a.ui.expectBox(u"Impossibile registrare le impostazioni di installazione.\n"_s +
                           files::messaggioScritturaFallita(a.percorsoIni(), ENOSPC) +
                           u"\nLa procedura verrà terminata: al prossimo avvio chiederà di nuovo le "
                           u"impostazioni."_s,
                       TitoloIni, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        app::Avvio avvio(a.state, a.services, a.cartella());
        QVERIFY(!avvio.esegui());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // A settings file that could not be written gives exit code 1, and Tipo stays empty so the
        // next start asks again.
        QCOMPARE(avvio.codiceUscita(), 1);
        QCOMPARE(a.leggiIni(u"Installazione"_s, u"Tipo"_s), QString());
        QVERIFY(!avvio.main());
    }

    void percorsoAccorciato_data() {
        QTest::addColumn<int>("lunghezza");
        QTest::addColumn<QString>("tip");
        // Marks the cut-off: 55 characters are shown whole with no tip, 56 are cut.
        QTest::newRow("55 whole") << 55 << QString();
        QTest::newRow("56 cut") << 56 << u"full"_s;
    }
    void percorsoAccorciato() {
        QFETCH(int, lunghezza);
        QFETCH(QString, tip);
        // Builds a path of `lunghezza` characters ending in ".db"; for 56 that is 53 'x' followed
        // by ".db".
        const QString p = QString(lunghezza - 3, u'x') + u".db"_s;
        const auto [testo, suggerimento] = app::testoPercorso(p);
        if (tip.isEmpty()) {
            QCOMPARE(testo, p);
            QVERIFY(suggerimento.isEmpty());
        } else {
            // A path longer than 55 shows its first 55 characters plus "...", and the full path
            // goes into the tip.
            QCOMPARE(testo, p.left(55) + u"..."_s);
            QCOMPARE(suggerimento, p);
        }
    }

    // The unit-cost table: corrected silently, or after two questions, or the program stops.
    void tabellaE1_data() {
        QTest::addColumn<double>("uk");
        QTest::addColumn<bool>("edizioni");
        // -1 means no box is expected; otherwise the Answer given to the confirmation question.
        QTest::addColumn<int>("risposta"); // -1: no question
        QTest::addColumn<double>("ukDopo");
        QTest::addColumn<bool>("prosegue");
        // With UK at 72 nothing is asked or changed. With 60 and no editions the table is
        // corrected silently. With editions the user is asked, and only No stops the program.
        QTest::newRow("already right") << 72.0 << true << -1 << 72.0 << true;
        QTest::newRow("wrong, no editions") << 60.0 << false << -1 << 72.0 << true;
        QTest::newRow("wrong, editions, Yes") << 60.0 << true << int(Answer::Yes) << 72.0 << true;
        QTest::newRow("wrong, editions, No") << 60.0 << true << int(Answer::No) << 60.0 << false;
    }
    void tabellaE1() {
        QFETCH(double, uk);
        QFETCH(bool, edizioni);
        QFETCH(int, risposta);
        QFETCH(double, ukDopo);
        QFETCH(bool, prosegue);
        Ambiente a;
        a.operatore(u"A"_s, 7, u"FORMAZIONE SRL"_s);
        a.domanda(101, u"A"_s, 7, u"FORMAZIONE SRL"_s);
        riempiE1(a, uk);
        // A CorsiProp row for application 101 with CodStato SE stands for a saved edition; its
        // presence turns the silent correction into the two questions.
        if (edizioni)
            QVERIFY(a.db.insert(u"CorsiProp"_s, {{u"NumDoma"_s, 101},
                                                 {u"PFA"_s, 1},
                                                 {u"GrupOpe"_s, u"A"_s},
                                                 {u"Operatore"_s, 7},
                                                 {u"SedeInteressata"_s, 1},
                                                 {u"Corso"_s, u"0001"_s},
                                                 {u"CodStato"_s, u"SE"_s}}));
        if (risposta >= 0) {
            // The Information box lists StatiE1; its text is matched exactly, spelling included.
            a.ui.expectBox(
                u"La tabella relativa ai parametri per il calcolo della spesa 42-28 contiene valori non "
                u"corretti realtivamente ai seguenti stati:\n"_s +
                    StatiE1,
                u"Controllo tabella E1"_s, Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
            a.ui.expectBox(
                u"Confermando l'aggiornamento il contenuto della tabella verrà aggiornato.\nProcedere?"_s,
                u"Conferma aggiornamento"_s, Answer(risposta), ui::Buttons::YesNo, ui::Icon::None);
            // After Yes the user is told to check the editions already saved; after No a
            // safety-stop box follows and esegui() returns false.
            if (Answer(risposta) == Answer::Yes)
                a.ui.expectBoxContaining(u"E' necessario verificare le schede delle edizioni già salvate"_s,
                                         u"Controllare le edizioni già inserite"_s, Answer::Ok);
            else
                a.ui.expectBoxContaining(u"La tabella E1 contiene valori errati, non è possibile utilizzare "
                                         u"l'applicativo."_s,
                                         u"Arresto di sicurezza"_s, Answer::Ok);
        }
        app::Avvio avvio(a.state, a.services, a.cartella());
        QCOMPARE(avvio.esegui(), prosegue);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.db.scalar(u"SELECT UCSda1a14 FROM dbVrelSostegniE1 WHERE Paese='UK'"_s).toDouble(),
                 ukDopo);
        // Only when a correction happened, i.e. UK moved from 60 to 72, are rows other than UK
        // checked as rewritten: LT gets 37 in UCSda15a367 and LU gets 53 in UCSda1a14.
        if (ukDopo == 72.0 && uk != 72.0) {
            QCOMPARE(a.db.scalar(u"SELECT UCSda15a367 FROM dbVrelSostegniE1 WHERE Paese='LT'"_s).toDouble(),
                     37.0);
            QCOMPARE(a.db.scalar(u"SELECT UCSda1a14 FROM dbVrelSostegniE1 WHERE Paese='LU'"_s).toDouble(),
                     53.0);
        }
        // Other countries are never touched.
        QCOMPARE(a.db.scalar(u"SELECT UCSda1a14 FROM dbVrelSostegniE1 WHERE Paese='FR'"_s).toDouble(), 80.0);
    }

    // A read of the check that fails is not "nothing to correct": no question, nothing changed, the
    // program stops with the error.
    void tabellaE1_erroreLetturaNonCorregge_data() {
        QTest::addColumn<QString>("guasto");
        // Each row renames a column the check reads, so either the CorsiProp read or the
        // dbVrelSostegniE1 read fails.
        QTest::newRow("editions query") << u"ALTER TABLE CorsiProp RENAME COLUMN CodStato TO CodStatoX"_s;
        QTest::newRow("E1 query") << u"ALTER TABLE dbVrelSostegniE1 RENAME COLUMN UCSda1a14 TO X"_s;
    }
    void tabellaE1_erroreLetturaNonCorregge() {
        QFETCH(QString, guasto);
        Ambiente a;
        a.operatore(u"A"_s, 7, u"FORMAZIONE SRL"_s);
        a.domanda(101, u"A"_s, 7, u"FORMAZIONE SRL"_s);
        riempiE1(a, 60.0);
        // The column is renamed before the start, so the check meets it on its first read.
        QVERIFY(a.db.exec(guasto));
        // Only the "Errore " prefix is matched, since the rest carries the engine's report.
        a.ui.expectBoxContaining(u"Errore "_s, TitoloIni, Answer::Ok);
        app::Avvio avvio(a.state, a.services, a.cartella());
        QVERIFY(!avvio.esegui());
        QVERIFY(avvio.codiceUscita() != 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // When UCSda1a14 was renamed to X, the UK value can only be read back through X.
        const QString colonna = guasto.contains(u"dbVrelSostegniE1"_s) ? u"X"_s : u"UCSda1a14"_s;
        // UK keeps 60 and LT keeps 40, so a failed read leads to no correction at all.
        QCOMPARE(
            a.db.scalar(u"SELECT "_s + colonna + u" FROM dbVrelSostegniE1 WHERE Paese='UK'"_s).toDouble(),
            60.0);
        QCOMPARE(a.db.scalar(u"SELECT UCSda15a367 FROM dbVrelSostegniE1 WHERE Paese='LT'"_s).toDouble(),
                 40.0);
    }

    // Restoring the application of the last run.
    void contestoRipristinato_data() {
        QTest::addColumn<QString>("salvato");
        // salvato is the NumDoma written into the settings, domande the applications created, and
        // corrente the application the start must settle on, with 0 meaning none.
        QTest::addColumn<QList<int>>("domande");
        QTest::addColumn<int>("corrente");
        QTest::newRow("saved one exists") << u"102"_s << QList<int>{101, 102} << 102;
        QTest::newRow("deleted, only one left") << u"55"_s << QList<int>{101} << 101;
        // A saved number that no longer exists is replaced by the only remaining application, e.g.
        // 55 becomes 101; with two left, or a value that is not a number, no application is
        // chosen.
        QTest::newRow("deleted, two left") << u"55"_s << QList<int>{101, 102} << 0;
        QTest::newRow("not a number") << u"abc"_s << QList<int>{101, 102} << 0;
        QTest::newRow("empty database") << u"0"_s << QList<int>{} << 0;
    }
    void contestoRipristinato() {
        QFETCH(QString, salvato);
        QFETCH(QList<int>, domande);
        QFETCH(int, corrente);
        Ambiente a;
        a.operatore(u"A"_s, 7, u"FORMAZIONE SRL"_s);
        // The Province row supplies the "LORVENIA" expected in DesProvCorrente once an application
        // is chosen.
        QVERIFY(a.db.insert(u"Province"_s, {{u"Prov"_s, u"001"_s},
                                            {u"DesProv"_s, u"LORVENIA"_s},
                                            {u"SigProv"_s, u"LV"_s},
                                            {u"REGIONE"_s, u"00"_s}}));
        for (int n : domande)
            a.domanda(n, u"A"_s, 7, u"FORMAZIONE SRL"_s, n - 100);
        core::IniFile f(a.cartella());
        f.setNomeFile(a.percorsoIni());
        f.scrivi(u"BaseDati"_s, u"NumDoma"_s, salvato);
        // Preset so the test can see the start overwrite it, with the operator's name or with an
        // empty string when nothing is chosen.
        a.state.DenominazioneOPCorrente = u"VECCHIO"_s;
        app::Avvio avvio(a.state, a.services, a.cartella());
        QVERIFY(avvio.esegui());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.state.NumDomaCorrente, corrente);
        // The settings are rewritten with the resolved number, so a saved "55" or "abc" becomes
        // "101" or "0".
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"NumDoma"_s), QString::number(corrente));
        if (corrente) {
            QCOMPARE(a.state.GrupOpeCorrente, u"A"_s);
            QCOMPARE(a.state.OperatoreCorrente, u"7"_s);
            QCOMPARE(a.state.DenominazioneOPCorrente, u"FORMAZIONE SRL"_s);
            QCOMPARE(a.state.DesProvCorrente, u"LORVENIA"_s);
            // The operator filter is built from GrupOpe and Operatore of the chosen application,
            // with the group quoted and the number bare.
            QCOMPARE(a.state.FiltroOperatore, u"GrupOpe='A' AND Operatore=7"_s);
        } else {
            QCOMPARE(a.state.OperatoreCorrente, u"0"_s);
            QCOMPARE(a.state.DenominazioneOPCorrente, QString());
            QCOMPARE(a.state.FiltroOperatore, QString());
        }
        QVERIFY(avvio.mdi());
        // The MDI window exists in every row, even when no application is chosen.
        QCOMPARE(avvio.mdi()->windowTitle(),
                 u" QD58VREL Comunicazione di Avvio Edizioni -  Piani Orvelia 2019"_s);
    }

    // A failed table load or first installation ends the start with the connection closed.
    void passoInstallazioneFallito() {
        Ambiente a;
        a.operatore(u"A"_s, 7, u"FORMAZIONE SRL"_s);
        // Replaces two installation steps with hooks: the first records whether CorsiDB() is open
        // while it runs, the second fails on purpose.
        app::PassiInstallazione passi;
        bool connessa = false;
        passi.AggiornaTabelleDecodifica = [&](app::Avvio& avvio) {
            connessa = avvio.servizi().de->CorsiDB().isOpen();
            return true;
        };
        passi.PrimaInstallazione = [](app::Avvio&) { return false; };
        // Passes the hooks as the fifth argument, leaving the fourth at its default.
        app::Avvio avvio(a.state, a.services, a.cartella(), {}, passi);
        QVERIFY(!avvio.esegui());
        // The connection was open during the table step and closed again after PrimaInstallazione
        // failed, with no MDI window created.
        QVERIFY(connessa);
        QVERIFY(avvio.codiceUscita() != 0);
        QVERIFY(!a.de->CorsiDB().isOpen());
        QVERIFY(!avvio.mdi());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void versione_data() {
        QTest::addColumn<QString>("versione");
        // coda is the title suffix expected for that Versione; empty means the start must stop
        // with the ini error box.
        QTest::addColumn<QString>("coda"); // empty: the program ends
        QTest::newRow("SERVER") << u"SERVER"_s << u" ***SERVER***"_s;
        QTest::newRow("CLIENT") << u"CLIENT"_s << u" ___CLIENT___"_s;
        // "server" in lower case is refused, so the comparison with SERVER and CLIENT is case
        // sensitive.
        QTest::newRow("lower case") << u"server"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void versione() {
        QFETCH(QString, versione);
        QFETCH(QString, coda);
        Ambiente a;
        a.operatore(u"A"_s, 7, u"FORMAZIONE SRL"_s);
        a.domanda(101, u"A"_s, 7, u"FORMAZIONE SRL"_s);
        a.scriviIni(u"Multiutenza"_s, versione);
        if (coda.isEmpty())
            a.ui.expectBox(u"Le impostazioni del file QD58VREL.INI riguardo la versione\n"
                           u"Non sono valide. Contattare l'assistenza tecnica."_s,
                           u"Errore nel file ini"_s, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        app::Avvio avvio(a.state, a.services, a.cartella());
        QCOMPARE(avvio.esegui(), !coda.isEmpty());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        if (coda.isEmpty()) {
            // When the start stops on the version, CorsiDB() must be closed by the time esegui()
            // returns.
            QVERIFY(!a.de->CorsiDB().isOpen());
            return;
        }
        // The title is didascaliaMain() followed directly by the version marker, and
        // InstallazioneKind keeps the exact Versione value.
        QCOMPARE(avvio.main()->windowTitle(), app::didascaliaMain() + coda);
        QCOMPARE(a.state.InstallazioneKind, versione);
        auto* agg = avvio.main()->findChild<QToolButton*>(u"cmdAggInst"_s);
        // cmdAggInst is disabled for both versions here, while lblAggiorna is visible within the
        // main window only for SERVER; isVisibleTo works even though the window itself is never
        // shown.
        QVERIFY(!agg->isEnabled()); // no update window yet; on CLIENT never
        QCOMPARE(avvio.main()->findChild<QLabel*>(u"lblAggiorna"_s)->isVisibleTo(avvio.main()),
                 versione == u"SERVER");
    }
};
QD_TEST(TestAvvio)

#include "tst_avvio.moc"
