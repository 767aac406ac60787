#include "RisposteServer.h"
#include "ScriptedUi.h"
#include "SilenzioServer.h"
#include "StandInServer.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "exchange/ScaricoOperatori.h"
#include "exchange/frmInstOper.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// Reads the demo bundle from the source tree named by QD_SOURCE_DIR. An unreadable file yields an
// empty array, which the callers check before relying on the bundle.
QByteArray pacchettoDemo() {
    QFile f(QDir(qEnvironmentVariable("QD_SOURCE_DIR")).filePath(u"demo/server/servizi/aggiornadb.asp"_s));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray contenuto(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder with its own files, its settings file pointed at a stand-in server.
struct Programma {
    // This member must stay first. Members are built in declaration order, and ini and utente take
    // paths from dir in the initializer list; destruction runs the other way, so the folder is
    // removed last.
    QTemporaryDir dir;
    ScriptedUi ui;
    core::IniFile ini;
    core::UserSettings utente;
    core::AppState stato;
    core::Services servizi;
    testsupport::StandInServer server;

    Programma()
        : ini(dir.path())
        , utente(dir.filePath(u"utente.ini"_s)) {
        // The settings file is set to QD58VREL.INI inside the folder, one of the program's own
        // files that the refusal test guards.
        ini.setNomeFile(dir.filePath(u"QD58VREL.INI"_s));
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.userSettings = &utente;
        stato.PercorsoProgramma = dir.path() + u'/';
    }
    // Stops at the first failing step. The server is started before its address is written into
    // the settings file and copied into NomeServer, and installCa then puts the certificate into
    // the program folder.
    bool avvia() {
        if (!server.start())
            return false;
        server.pointIni(ini.NomeFile());
        stato.NomeServer = server.baseUrl();
        return testsupport::StandInServer::installCa(dir.path());
    }
    QString percorso(const QString& nome) const { return dir.filePath(nome); }
    // Types one operator into the selection and confirms.
    static void scegli(QDialog* d) {
        d->findChild<QLineEdit*>(u"TxtGrup"_s)->setText(u"D"_s);
        d->findChild<QLineEdit*>(u"TxtOper"_s)->setText(u"1234"_s);
        d->findChild<QAbstractButton*>(u"CmdIns"_s)->click();
        d->findChild<QAbstractButton*>(u"cmdConferma"_s)->click();
    }
};

} // namespace

class TestScaricoOperatori : public QObject {
    Q_OBJECT
private slots:
    // The operator code takes digits only, typed or pasted; Enter in it still inserts the operator.
    void operatorCodeIsDigitsOnly() {
        Programma p;
        exchange::frmInstOper f(p.stato, p.servizi);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* grup = f.findChild<QLineEdit*>(u"TxtGrup"_s);
        auto* oper = f.findChild<QLineEdit*>(u"TxtOper"_s);
        const QString msg = u"In questa casella vanno solo cifre: il carattere \"%1\" non è accettato."_s;
        p.ui.expectBox(msg.arg(u"a"_s), u"Campo Numerico"_s, ui::Answer::Ok);
        p.ui.expectBox(msg.arg(u"b"_s), u"Campo Numerico"_s, ui::Answer::Ok);
        QTest::keyClicks(grup, u"d"_s);
        QTest::keyClicks(oper, u"12ab34"_s);
        QCOMPARE(oper->text(), u"1234"_s);
        QTest::keyClick(oper, Qt::Key_Return);
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QCOMPARE(f.voci(), QStringList{exchange::VoceOperatore(u"D"_s, u"1234"_s)});
        QVERIFY(oper->text().isEmpty());
    }

    // A reply that names a file of the program besides the registry files is refused whole.
    void bundleNamingAProgramFileIsRefused_data() {
        QTest::addColumn<QString>("nome");
        QTest::newRow("database") << u"qd58vrel.DB"_s;
        QTest::newRow("executable") << u"qd58vrel"_s;
        QTest::newRow("settings") << u"QD58VREL.INI"_s;
        QTest::newRow("certificate") << u"ca_root.der"_s;
    }
    // The four program files are given a known tail so their exact bytes can be compared
    // afterwards. The rows spell the names in other cases, so the match against program files is
    // expected to ignore case.
    void bundleNamingAProgramFileIsRefused() {
        QFETCH(QString, nome);
        Programma p;
        QVERIFY2(p.avvia(), qPrintable(p.server.errorString()));
        QVERIFY(!pacchettoDemo().isEmpty());
        const QStringList propri{u"QD58VREL.db"_s, u"QD58VREL"_s, u"QD58VREL.INI"_s, u"CA_ROOT.DER"_s};
        // A temporary QFile opened for writing creates the file and closes it at the end of the
        // statement; Append below likewise creates any file not yet there.
        QFile(p.percorso(u"QD58VREL.db"_s)).open(QIODevice::WriteOnly);
        QFile(p.percorso(u"QD58VREL"_s)).open(QIODevice::WriteOnly);
        QMap<QString, QByteArray> prima;
        for (const QString& f : propri) {
            QFile file(p.percorso(f));
            QVERIFY(file.open(QIODevice::Append));
            file.write("\r\noriginale\r\n");
            file.close();
            prima[f] = contenuto(p.percorso(f));
        }
        // The reply is the whole demo bundle plus one more entry, which names the program file,
        // carries the marker '#sostituito#' as its content and ends with the EOF line.
        p.server.setReply(u"/servizi/aggiornadb.asp"_s,
                          pacchettoDemo() + nome.toLatin1() + "\r\n#sostituito#\r\nEOF\r\n");
        exchange::frmInstOper f(p.stato, p.servizi);
        p.ui.onModal(u"frmInstOper"_s, [](QDialog* d) {
            Programma::scegli(d);
            return int(QDialog::Rejected);
        });
        p.ui.expectBoxContaining(u"che questo scarico non prevede"_s, u"Scarico operatori"_s, ui::Answer::Ok);
        p.ui.showModal(&f);
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        // The last box shown must name the file that caused the refusal.
        QVERIFY(p.ui.shownBoxes().last().text.contains(nome));
        // The refusal covers the whole bundle: each program file keeps its bytes, and no .tx1
        // file, hidden .scarico file or listed download is left.
        for (const QString& file : propri)
            QCOMPARE(contenuto(p.percorso(file)), prima[file]);
        QVERIFY(QDir(p.dir.path()).entryList({u"*.tx1"_s}).isEmpty());
        QVERIFY(QDir(p.dir.path()).entryList({u".scarico*"_s}, QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(f.fileScaricati().isEmpty());
    }

    // A reply that is no bundle is quoted: cut to its first 200 characters, what shows nothing made
    // visible, an empty one told as such; nothing is written.
    void refusalIsQuoted_data() {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<QString>("citazione");
        QTest::newRow("ERRORE") << QByteArray("ERRORE: operatore sconosciuto")
                                << u"ERRORE: operatore sconosciuto"_s;
        testsupport::righeRisposteIllegibili();
    }
    void refusalIsQuoted() {
        QFETCH(QByteArray, risposta);
        QFETCH(QString, citazione);
        Programma p;
        QVERIFY2(p.avvia(), qPrintable(p.server.errorString()));
        p.server.setReply(u"/servizi/aggiornadb.asp"_s, risposta);
        exchange::frmInstOper f(p.stato, p.servizi);
        p.ui.onModal(u"frmInstOper"_s, [](QDialog* d) {
            Programma::scegli(d);
            return int(QDialog::Rejected);
        });
        // The expected text is built by rifiutoServer from the server's local address, port and
        // path, which is why it can only be formed after avvia.
        p.ui.expectBox(testsupport::rifiutoServer(
                           u"127.0.0.1:%1/servizi/aggiornadb.asp"_s.arg(p.server.port()), citazione),
                       u"Errore restituito dal Server"_s, ui::Answer::Ok);
        p.ui.showModal(&f);
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QVERIFY(QDir(p.dir.path()).entryList({u"*.tx1"_s}).isEmpty());
        QVERIFY(f.fileScaricati().isEmpty());
    }

    // A bundle cut on the way (shorter than announced, connection closed) is no download: the
    // transfer's message, once, no file written, nothing to confirm.
    void cutBundleWritesNothing() {
        Programma p;
        QVERIFY2(p.avvia(), qPrintable(p.server.errorString()));
        const QByteArray pacchetto = pacchettoDemo();
        QVERIFY(pacchetto.size() > 200);
        p.server.setCut(u"/servizi/aggiornadb.asp"_s, pacchetto.left(pacchetto.size() / 2), pacchetto.size());
        exchange::frmInstOper f(p.stato, p.servizi);
        p.ui.onModal(u"frmInstOper"_s, [](QDialog* d) {
            Programma::scegli(d);
            return ScriptedUi::OwnResult;
        });
        p.ui.expectBoxContaining(
            u"si è interrotta prima della fine (ricevuti %1 byte su %2)"_s.arg(pacchetto.size() / 2)
                .arg(pacchetto.size()),
            u"Errore di trasmissione"_s, ui::Answer::Ok);
        p.ui.showModal(&f);
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QVERIFY(QDir(p.dir.path()).entryList({u"*.tx1"_s}).isEmpty());
        // Neither a .tx1 file nor a listed download may remain after the cut.
        QVERIFY(f.fileScaricati().isEmpty());
    }

    // A server that trickles bytes keeps the wait going for ever: ANNULLA and Esc stop it at once,
    // without a message, and close the window; the overall deadline stops it with one.
    void tricklingServerIsStopped_data() {
        QTest::addColumn<QString>("come");
        QTest::newRow("ANNULLA") << u"annulla"_s;
        QTest::newRow("Esc") << u"esc"_s;
        QTest::newRow("deadline") << u"scadenza"_s;
    }
    void tricklingServerIsStopped() {
        QFETCH(QString, come);
        Programma p;
        QVERIFY2(p.avvia(), qPrintable(p.server.errorString()));
        // The server keeps sending slowly on this path, so the wait only ends through a stop or a
        // limit.
        p.server.setTrickle(u"/servizi/aggiornadb.asp"_s, 40);
        exchange::frmInstOper f(p.stato, p.servizi);
        // The user's stop ends the wait, the limits only guard; the deadline, shorter than the
        // inactivity limit, ends it whatever the server does.
        f.conversazione().setAttesaMassima(come == u"scadenza" ? 2000 : testsupport::AttesaServerMs);
        f.conversazione().Inet().setDeadline(come == u"scadenza" ? 1500 : 2 * testsupport::AttesaServerMs);
        // These locals are captured by reference; the lambdas run during showModal, while they are
        // still alive.
        bool fermatoSubito = false; // the wait was over when the user's stop returned
        bool annullaAttivo = false;
        // Acts only once the state reaches ReceivingResponse, so the stop hits a wait in progress.
        // With f as the context object, the timer is dropped if the window is gone.
        connect(&f.conversazione(), &exchange::Conversazione::statoCambiato, &f, [&](int s) {
            if (s != int(net::State::ReceivingResponse) || come == u"scadenza")
                return;
            QTimer::singleShot(500, &f, [&] {
                auto* annulla = f.findChild<QAbstractButton*>(u"cmdAnnulla"_s);
                // The cancel button must be enabled while the wait is on, so its state is read
                // before it is pressed.
                annullaAttivo = annulla->isEnabled();
                if (come == u"esc")
                    QTest::keyClick(&f, Qt::Key_Escape);
                else
                    annulla->click();
                // Read straight after the stop returns, so the conversation must already be over
                // without any further pass of the event loop.
                fermatoSubito = !f.conversazione().inCorso();
            });
        });
        p.ui.onModal(u"frmInstOper"_s, [](QDialog* d) {
            Programma::scegli(d);
            return ScriptedUi::OwnResult;
        });
        // Only the deadline row ends with a message. The user's stop must show none, which allDone
        // enforces because no box is registered for those rows.
        if (come == u"scadenza") {
            p.ui.expectBoxContaining(u"Il server non ha completato la risposta entro 2 secondi"_s,
                                     u"Errore di trasmissione"_s, ui::Answer::Ok);
        }
        const int esito = p.ui.showModal(&f);
        if (come != u"scadenza")
            QVERIFY(fermatoSubito);
        QVERIFY2(p.ui.allDone(), qPrintable(p.ui.failures()));
        QVERIFY(!f.conversazione().inCorso());
        if (come == u"scadenza") {
            QCOMPARE(esito, int(QDialog::Rejected)); // the script closed the window after the messages
        } else {
            QVERIFY(annullaAttivo);
            QCOMPARE(esito, int(QDialog::Rejected));
            // A user stop also records 'annulla' as the dialog outcome.
            QCOMPARE(p.stato.EsitoDialogo, u"annulla"_s);
        }
        // Nothing may be written in any row.
        QVERIFY(QDir(p.dir.path()).entryList({u"*.tx1"_s}).isEmpty());
    }
};
QD_TEST(TestScaricoOperatori)

#include "tst_scaricooperatori.moc"
