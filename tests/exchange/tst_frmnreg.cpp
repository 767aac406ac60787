#include "RisposteServer.h"
#include "ScriptedUi.h"
#include "StandInServer.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/General.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"
#include "exchange/FrmnReg.h"
#include "exchange/NuovaDomanda.h"
#include "exchange/frmMailAggInst.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using core::CrLf;

// A program folder with its settings file pointed at a stand-in server, and the context of a creation.
struct AmbienteRegistrazione {
    // Temporary folder that acts as the program folder; the settings files, the CA certificate and
    // ErrServer.html all go inside it and are removed with it.
    QTemporaryDir dir;
    testsupport::ScriptedUi ui;
    core::IniFile ini;
    core::UserSettings utente;
    core::AppState stato;
    core::Services servizi;
    testsupport::StandInServer server;

    // Points the INI object at the folder and gives it a file name, wires the settings and the UI
    // into Services, and sets a program path ending in a slash. Group A, operator 12 and province
    // BO are the values that later appear in the request body.
    AmbienteRegistrazione()
        : ini(dir.path())
        , utente(dir.filePath(QStringLiteral("utente.ini"))) {
        ini.setNomeFile(dir.filePath(QStringLiteral("QD58VREL.INI")));
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.userSettings = &utente;
        stato.PercorsoProgramma = dir.path() + QLatin1Char('/');
        stato.GrupOpeCorrente = QStringLiteral("A");
        stato.OperatoreCorrente = QStringLiteral("12");
        stato.ProvCorrente = QStringLiteral("BO");
    }
    bool avvia(bool conCa = true, const QString& credenziali = {}) {
        if (!server.start(credenziali))
            return false;
        server.pointIni(ini.NomeFile());
        stato.NomeServer = server.baseUrl();
        return !conCa || testsupport::StandInServer::installCa(dir.path());
    }
    // The service as it is written in messages: loopback host, the server's port and the nreg.asp
    // path, with no scheme.
    QString servizio() const { return QStringLiteral("127.0.0.1:%1/servizi/nreg.asp").arg(server.port()); }
    // The e-mail prompt answered with an address.
    void email(const QString& indirizzo = QStringLiteral("m.rossi@ditta.it")) {
        // Registers a handler for the next frmMailAggInst dialog that types the address and clicks
        // Conferma. Returning OwnResult leaves the dialog's result to that click.
        ui.onModal(QStringLiteral("frmMailAggInst"), [indirizzo](QDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("txtEMail"))->setText(indirizzo);
            d->findChild<QAbstractButton*>(QStringLiteral("imgConferma"))->click();
            return testsupport::ScriptedUi::OwnResult;
        });
    }
    // Exact text of the retry question, built from the server name and the service, so tests can
    // expect the whole box.
    QString domandaRiprova() const {
        return QStringLiteral("Si è verificato un errore in fase di connessione con il server ") +
               stato.NomeServer + QStringLiteral(" (servizio: ") + servizio() +
               QStringLiteral("), è probabile che si tratti di un errore temporaneo, Riprovare?");
    }
};

} // namespace

class TestNumeroDaRisposta : public QObject {
    Q_OBJECT
private slots:
    // Only a plain positive decimal that fits in qint32 is accepted, after blanks and CR/LF are
    // trimmed. The word ERRORE, signs, decimal separators, exponents, non-ASCII digits and markup
    // are all refused; 99999999999 is larger than 2147483647.
    void lettura_data() {
        QTest::addColumn<QString>("risposta");
        QTest::addColumn<qint32>("numero"); // 0 = refused
        QTest::newRow("plain") << QStringLiteral("1234") << 1234;
        QTest::newRow("blanks and line end") << QStringLiteral("  1234 \r\n") << 1234;
        QTest::newRow("ERRORE beside a number") << QStringLiteral("ERRORE 1234") << 0;
        QTest::newRow("errore in small letters is text") << QStringLiteral("errore") << 0;
        QTest::newRow("decimal") << QStringLiteral("12.5") << 0;
        QTest::newRow("italian decimal") << QStringLiteral("12,5") << 0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << 0;
        QTest::newRow("negative") << QStringLiteral("-5") << 0;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
        QTest::newRow("too large") << QStringLiteral("99999999999") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("html") << QStringLiteral("<html>1</html>") << 0;
        QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662") << 0;
    }
    void lettura() {
        QFETCH(QString, risposta);
        QFETCH(qint32, numero);
        const std::optional<qint32> n = exchange::NumeroDaRisposta(risposta);
        // value_or(0) turns a refusal into the 0 that the data rows use for refused replies.
        QCOMPARE(n.value_or(0), numero);
    }
};
QD_TEST(TestNumeroDaRisposta)

class TestFrmMailAggInst : public QObject {
    Q_OBJECT
private slots:
    void showsStoredOrDefaultSelected_data() {
        QTest::addColumn<QString>("memorizzato");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("none") << QString() << QStringLiteral("Indirizzo e-mail...");
        QTest::newRow("stored") << QStringLiteral("a@b.it") << QStringLiteral("a@b.it");
    }
    void showsStoredOrDefaultSelected() {
        QFETCH(QString, memorizzato);
        QFETCH(QString, mostrato);
        AmbienteRegistrazione a;
        // With nothing stored, the box shows the placeholder text.
        if (!memorizzato.isEmpty())
            a.utente.setValue(QStringLiteral("E-Mail"), memorizzato);
        exchange::frmMailAggInst f(a.stato, a.servizi);
        f.show();
        auto* box = f.findChild<QLineEdit*>(QStringLiteral("txtEMail"));
        QCOMPARE(box->text(), mostrato);
        // The whole text is selected in both cases, so typing replaces it.
        QCOMPARE(box->selectedText(), mostrato);
    }
    void confirmChecksAndStores_data() {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("messaggio"); // empty: accepted
        QTest::newRow("good") << QStringLiteral("nuovo@ditta.it") << QString();
        QTest::newRow("empty") << QString()
                               << QStringLiteral("E' indispensabile indicare un indirizzo e-mail.");
        QTest::newRow("default text")
            << QStringLiteral("Indirizzo e-mail...")
            << QStringLiteral(
                   "L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente.");
        QTest::newRow("no at") << QStringLiteral("nuovo.ditta.it")
                               << QStringLiteral("L'indirizzo e-mail deve contenere il carattere '@'.");
    }
    void confirmChecksAndStores() {
        QFETCH(QString, digitato);
        QFETCH(QString, messaggio);
        AmbienteRegistrazione a;
        a.utente.setValue(QStringLiteral("E-Mail"), QStringLiteral("vecchio@ditta.it"));
        exchange::frmMailAggInst f(a.stato, a.servizi);
        f.show();
        f.findChild<QLineEdit*>(QStringLiteral("txtEMail"))->setText(digitato);
        // A refusal shows one box titled "Indirizzo e-mail". The placeholder text is refused
        // because of its spaces, before the check for '@' is reached.
        if (!messaggio.isEmpty())
            a.ui.expectBox(messaggio, QStringLiteral("Indirizzo e-mail"), ui::Answer::Ok);
        f.findChild<QAbstractButton*>(QStringLiteral("imgConferma"))->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Acceptance sets EmailValida, hides the dialog and stores the typed address. A refusal
        // keeps the dialog open and keeps the address stored before.
        QCOMPARE(a.stato.EmailValida, messaggio.isEmpty());
        QCOMPARE(f.isVisible(), !messaggio.isEmpty());
        QCOMPARE(a.utente.value(QStringLiteral("E-Mail")),
                 messaggio.isEmpty() ? digitato : QStringLiteral("vecchio@ditta.it"));
        if (!messaggio.isEmpty()) // the typed text is still there to correct
            QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("txtEMail"))->text(), digitato);
    }
    // Enter in the address box confirms like Conferma.
    void enterConfirms() {
        AmbienteRegistrazione a;
        // Starts false, so the check below proves that Enter set it.
        a.stato.EmailValida = false;
        exchange::frmMailAggInst f(a.stato, a.servizi);
        f.show();
        // Waits until the window is active, so the key press reaches the line edit.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto* box = f.findChild<QLineEdit*>(QStringLiteral("txtEMail"));
        box->setText(QStringLiteral("invio@ditta.it"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(a.stato.EmailValida);
        QCOMPARE(a.utente.value(QStringLiteral("E-Mail"), QString()), QStringLiteral("invio@ditta.it"));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void cancelKeepsTheSetting() {
        AmbienteRegistrazione a;
        exchange::frmMailAggInst f(a.stato, a.servizi);
        f.show();
        f.findChild<QLineEdit*>(QStringLiteral("txtEMail"))->setText(QStringLiteral("nuovo@ditta.it"));
        f.findChild<QAbstractButton*>(QStringLiteral("imgAnnulla"))->click();
        QVERIFY(!f.isVisible());
        QVERIFY(!a.stato.EmailValida);
        // The "assente" default tells a missing key apart from any stored value, which shows that
        // Annulla stores nothing.
        QCOMPARE(a.utente.value(QStringLiteral("E-Mail"), QStringLiteral("assente")),
                 QStringLiteral("assente"));
    }
};
QD_TEST(TestFrmMailAggInst)

class TestFrmnRegFailures : public QObject {
    Q_OBJECT
private slots:
    // The reply is quoted: cut to its first 200 characters, what shows nothing made visible, an
    // empty one told as such.
    void plainRefusalIsShownAsText_data() {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<QString>("citazione");
        QTest::newRow("ERRORE") << QByteArray("ERRORE: operatore non abilitato")
                                << QStringLiteral("ERRORE: operatore non abilitato");
        QTest::newRow("ERRORE beside a number") << QByteArray("4711 ERRORE") << QStringLiteral("4711 ERRORE");
        QTest::newRow("not a number") << QByteArray("12A") << QStringLiteral("12A");
        // Appends the helper's rows for unreadable replies, using the same two columns.
        testsupport::righeRisposteIllegibili();
    }
    void plainRefusalIsShownAsText() {
        QFETCH(QByteArray, risposta);
        QFETCH(QString, citazione);
        AmbienteRegistrazione a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        a.server.setReply(QStringLiteral("/servizi/nreg.asp"), risposta);
        a.email();
        a.ui.expectBox(testsupport::rifiutoServer(a.servizio(), citazione),
                       QStringLiteral("Errore restituito dal Server"), ui::Answer::Ok);
        exchange::FrmnReg f(a.stato, a.servizi);
        f.show();
        // Returns only after the exchange has ended, so the checks below see its outcome.
        f.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!a.stato.NumeroAcquisito);
        QCOMPARE(f.result(), int(QDialog::Rejected));
        // A text refusal does not create the ErrServer.html page that is kept for HTML replies.
        QVERIFY(!QFile::exists(a.dir.filePath(QStringLiteral("ErrServer.html"))));
        // the form body: fields in order, values percent-encoded
        QCOMPARE(
            a.server.requests(),
            QStringList{QStringLiteral("POST /servizi/nreg.asp gruppo=A&codice=12&compo=&applicativo=QD58VREL"
                                       "&email=m.rossi%40ditta.it")});
    }

    void htmlReplyGoesToErrServer() {
        AmbienteRegistrazione a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        // The page holds a raw byte outside ASCII; the exact comparison below shows it is saved
        // byte for byte and not re-encoded.
        const QByteArray pagina("<HTML><BODY>Errore ASP 0115 \xe8</BODY></HTML>");
        // The page is served with HTTP status 500.
        a.server.setReply(QStringLiteral("/servizi/nreg.asp"), pagina, 500);
        const QString percorso = a.dir.filePath(QStringLiteral("ErrServer.html"));
        {
            // An older and longer page is written first; the exact comparison below proves the new
            // file replaces it completely instead of overwriting only its start.
            QFile vecchia(percorso);
            QVERIFY(vecchia.open(QIODevice::WriteOnly));
            vecchia.write(
                "una pagina precedente, piu' lunga di quella nuova ................................");
        }
        a.email();
        a.ui.expectBox(
            QStringLiteral("Si è verificato un errore sul server ") + a.stato.NomeServer +
                QStringLiteral(" (servizio: ") + a.servizio() +
                QStringLiteral("), cliccando su OK il sistema cercherà di visualizzare ulteriori "
                               "informazioni sull'errore. Contattare il servizio assistenza VRK riportando "
                               "questo messaggio e le informazioni visualizzate"),
            QStringLiteral("ERRORE"), ui::Answer::Ok);
        exchange::FrmnReg f(a.stato, a.servizi);
        f.show();
        f.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QFile scritta(percorso);
        QVERIFY(scritta.open(QIODevice::ReadOnly));
        QCOMPARE(scritta.readAll(), pagina);
        // After OK, the saved page is handed to the UI's document opener for the user to see.
        QCOMPARE(a.ui.documentsOpened(), QStringList{percorso});
        QVERIFY(!a.stato.NumeroAcquisito);
    }

    void untrustedCertificateGivesTheCertificateMessage() {
        AmbienteRegistrazione a;
        QVERIFY2(a.avvia(false), qPrintable(a.server.errorString())); // no CA_ROOT.DER beside the program
        a.email();
        // The TLS failure is reported with code 12045, followed by the retry question. Answering
        // Cancel leads to the closing box about missing authorization.
        a.ui.expectBoxContaining(QStringLiteral("Si è verificato un errore: 12045 : "),
                                 QStringLiteral("Errore"), ui::Answer::Ok);
        a.ui.expectBox(a.domandaRiprova(), QStringLiteral("ERRORE"), ui::Answer::Cancel);
        a.ui.expectBoxContaining(
            QStringLiteral("L'errore che si è verificato potrebbe essere causato dalla mancanza "
                           "di autorizzazione per accedere al server ") +
                a.stato.NomeServer,
            QStringLiteral("ERRORE"), ui::Answer::Ok);
        exchange::FrmnReg f(a.stato, a.servizi);
        f.show();
        f.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!a.stato.NumeroAcquisito);
        QCOMPARE(f.result(), int(QDialog::Rejected));
        // The last box points to CA_ROOT.DER. No request reached the server, because the
        // connection failed before anything was sent.
        QVERIFY(a.ui.shownTexts().last().contains(QStringLiteral("CA_ROOT.DER")));
        QVERIFY(a.server.requests().isEmpty());
    }

    void retryAsksForTheAddressAgain() {
        AmbienteRegistrazione a;
        QVERIFY2(a.avvia(false), qPrintable(a.server.errorString()));
        a.email();
        a.ui.expectBoxContaining(QStringLiteral("Si è verificato un errore: 12045"), QStringLiteral("Errore"),
                                 ui::Answer::Ok);
        // Answering Ok to the retry shows the e-mail prompt again, which the next modal script
        // handles.
        a.ui.expectBox(a.domandaRiprova(), QStringLiteral("ERRORE"), ui::Answer::Ok);
        // second round: the prompt again, then the authority is in place and the server refuses
        a.ui.onModal(QStringLiteral("frmMailAggInst"), [&a](QDialog* d) {
            // The authority is installed and the reply is set while the second prompt is open, so
            // only the second attempt can connect.
            testsupport::StandInServer::installCa(a.dir.path());
            a.server.setReply(QStringLiteral("/servizi/nreg.asp"), "ERRORE");
            d->findChild<QAbstractButton*>(QStringLiteral("imgConferma"))->click(); // stored address
            return testsupport::ScriptedUi::OwnResult;
        });
        a.ui.expectBoxContaining(QStringLiteral("Operazione non riuscita"),
                                 QStringLiteral("Errore restituito dal Server"), ui::Answer::Ok);
        exchange::FrmnReg f(a.stato, a.servizi);
        f.show();
        f.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Only the second attempt reaches the server.
        QCOMPARE(a.server.requests().size(), 1);
    }

    // A failure that is no certificate error still ends with the message, never in silence.
    void silentServerIsTimedOut() {
        AmbienteRegistrazione a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        // The server takes the request but sends no answer.
        a.server.setSilent(QStringLiteral("/servizi/nreg.asp"));
        a.email();
        a.ui.expectBoxContaining(QStringLiteral("Si è verificato un errore: 12002 : "),
                                 QStringLiteral("Errore"), ui::Answer::Ok);
        a.ui.expectBox(a.domandaRiprova(), QStringLiteral("ERRORE"), ui::Answer::Cancel);
        a.ui.expectBoxContaining(
            QStringLiteral("L'errore che si è verificato potrebbe essere causato dalla mancanza "
                           "di autorizzazione per accedere al server ") +
                a.stato.NomeServer,
            QStringLiteral("ERRORE"), ui::Answer::Ok);
        exchange::FrmnReg f(a.stato, a.servizi);
        // A short maximum wait, so the timeout comes quickly. It is reported with code 12002 and
        // followed by the same retry and authorization boxes.
        f.conversazione().setAttesaMassima(600);
        f.show();
        f.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!a.stato.NumeroAcquisito);
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void annullaStopsARunningRequest() {
        AmbienteRegistrazione a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        a.server.setSilent(QStringLiteral("/servizi/nreg.asp"));
        a.email();
        exchange::FrmnReg f(a.stato, a.servizi);
        f.show();
        auto* annulla = f.findChild<QPushButton*>(QStringLiteral("Command2"));
        auto* ok = f.findChild<QPushButton*>(QStringLiteral("CmdnReg"));
        f.conversazione().setAttesaMassima(20000); // a guard only: the click below stops it first
        bool okDisabled = false;
        // once the request is on its way, the user presses Annulla
        connect(&f.conversazione(), &exchange::Conversazione::statoCambiato, &f, [&](int stato) {
            if (stato != int(net::State::RequestSent))
                return;
            // The click is deferred by 200 ms, so it runs from the event loop while the request is
            // pending; at that moment OK must be disabled and Annulla enabled.
            QTimer::singleShot(200, &f, [&] {
                okDisabled = !ok->isEnabled();
                QVERIFY(annulla->isEnabled());
                annulla->click();
            });
        });
        f.CmdnReg_Click();
        // Checked after the call returns, because a QVERIFY that fails inside the lambda only
        // returns from the lambda.
        QVERIFY(okDisabled);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures())); // no message for a stop the user asked for
        QVERIFY(!a.stato.NumeroAcquisito);
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void noAddressNoRequest() {
        AmbienteRegistrazione a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        // The prompt is cancelled and the follow-up question is answered No, so the registration
        // stops with the ERRORE box and nothing is sent.
        a.ui.onModal(QStringLiteral("frmMailAggInst"), [](QDialog* d) {
            d->findChild<QAbstractButton*>(QStringLiteral("imgAnnulla"))->click();
            return testsupport::ScriptedUi::OwnResult;
        });
        a.ui.expectBox(QStringLiteral("E' necessario specificare un indirizzo e-mail per procedere.") + CrLf +
                           QStringLiteral("Specificarlo ora?"),
                       QStringLiteral("E-Mail"), ui::Answer::No);
        a.ui.expectBox(QStringLiteral("E' impossibile continuare.") + CrLf +
                           QStringLiteral("Trasmissione interrotta."),
                       QStringLiteral("ERRORE"), ui::Answer::Ok);
        exchange::FrmnReg f(a.stato, a.servizi);
        f.show();
        f.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(a.server.requests().isEmpty());
        QVERIFY(!a.stato.NumeroAcquisito);
    }

    void progressBarFollowsTheTransfer() {
        AmbienteRegistrazione a;
        exchange::FrmnReg f(a.stato, a.servizi);
        auto* barra = f.findChild<QProgressBar*>(QStringLiteral("PgrBar"));
        // The bar starts at 0 before any state change.
        QCOMPARE(barra->value(), 0);
        QList<int> valori;
        for (int i = 1; i <= 10; ++i) {
            // Each state i from 1 to 10 sets the bar to 8 × i, so state 4 gives 32. State 11
            // leaves it at 80, and state 12 moves it to 89.
            emit f.conversazione().statoCambiato(i);
            valori << barra->value();
        }
        QCOMPARE(valori, (QList<int>{8, 16, 24, 32, 40, 48, 56, 64, 72, 80}));
        emit f.conversazione().statoCambiato(11);
        QCOMPARE(barra->value(), 80);
        emit f.conversazione().statoCambiato(12);
        QCOMPARE(barra->value(), 89);
    }

    void credentialGoesIntoTheAddress() {
        AmbienteRegistrazione a;
        // The server is started so that it requires this credential.
        QVERIFY2(a.avvia(true, QStringLiteral("utente:segreto")), qPrintable(a.server.errorString()));
        // The credential carries a trailing '@', the form in which it goes before the host in the
        // address.
        a.stato.CredenzialiServizio = QStringLiteral("utente:segreto@");
        a.server.setReply(QStringLiteral("/servizi/nreg.asp"), "ERRORE: autenticato");
        a.email();
        a.ui.expectBoxContaining(QStringLiteral("ERRORE: autenticato"),
                                 QStringLiteral("Errore restituito dal Server"), ui::Answer::Ok);
        exchange::FrmnReg f(a.stato, a.servizi);
        f.show();
        f.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // the credential never shows in the name of the service
        QVERIFY(!a.stato.NomeServizio.contains(QStringLiteral("segreto")));
    }
};
QD_TEST(TestFrmnRegFailures)

class TestFrmnRegNumero : public QObject {
    Q_OBJECT
private:
    // Adds a seeded database and a data engine opened on it, for tests that read or write Domande.
    struct ConArchivio : AmbienteRegistrazione {
        testsupport::TestDb db;
        data::DE de;
        bool prepara() {
            // Inserts one Domande row; a null prov becomes SQL NULL, while "" stays an empty
            // string.
            const auto domanda = [&](int n, const char* g, int op, const char* prov, int progressivo) {
                return db.insert(u"Domande",
                                 {{u"NumDoma", n},
                                  {u"GrupOpe", QString::fromLatin1(g)},
                                  {u"Operatore", op},
                                  {u"Prov", prov ? db::Value(QString::fromLatin1(prov)) : db::Value()},
                                  {u"Domanda", progressivo}});
            };
            // Seeds seven rows. A/12 has BO progressives 1 and 4 and MO 9; B/12/BO has 20 and
            // A/13/BO has 30. D/5 has 3 with a NULL province and 4 with an empty one.
            if (!db.isValid() || !domanda(500, "A", 12, "BO", 1) || !domanda(501, "A", 12, "BO", 4) ||
                !domanda(502, "A", 12, "MO", 9) || !domanda(503, "B", 12, "BO", 20) ||
                !domanda(504, "A", 13, "BO", 30) || !domanda(505, "D", 5, nullptr, 3) ||
                !domanda(506, "D", 5, "", 4))
                return false;
            if (!de.apri(db.path(), db::Connection::Mode::Shared).ok())
                return false;
            servizi.de = &de;
            // These values become the new row's IdProgetto, DenomPFP, Fase and SottoFase.
            // NumDomaCorrente 500 is the current application before registration.
            stato.IdProgettoCorrente = 2000123;
            stato.DenomPFPScelta = QStringLiteral("A1, A2 e A3");
            stato.FaseScelta = QStringLiteral("0");
            stato.SottoFaseScelta = QStringLiteral("0");
            stato.NumDomaCorrente = 500;
            // Opens the shared Domande recordset before the server starts; prepara fails if either
            // step fails.
            return de.rsDomande().open().ok() && avvia();
        }
        // Reads one column of one application through the test's own connection. The column name
        // is spliced into the SQL, and only literal names are passed here.
        db::Value colonna(int numDoma, const char* col) {
            return db.scalar(
                QStringLiteral("SELECT %1 FROM Domande WHERE NumDoma = ?").arg(QLatin1String(col)),
                {db::Value(numDoma)});
        }
    };

private slots:
    // The expected number is the highest Domanda for the same group, operator and province plus
    // one, or 1 when there is none. A/12/BO has 1 and 4, so it gives 5, and operator 13's 30 in BO
    // does not count. For D/5 without a province, the NULL row (3) and the empty row (4) count
    // together and give 5, while D/5/BO has no rows and gives 1.
    void progressiveByOperatorAndProvince_data() {
        QTest::addColumn<QString>("gruppo");
        QTest::addColumn<QString>("operatore");
        QTest::addColumn<QString>("prov");
        QTest::addColumn<int>("atteso");
        QTest::newRow("same province: highest + 1") << "A"
                                                    << "12"
                                                    << "BO" << 5;
        QTest::newRow("other province") << "A"
                                        << "12"
                                        << "MO" << 10;
        QTest::newRow("first in a province") << "A"
                                             << "12"
                                             << "FE" << 1;
        QTest::newRow("other group, same number") << "B"
                                                  << "12"
                                                  << "BO" << 21;
        QTest::newRow("new operator") << "C"
                                      << "1"
                                      << "BO" << 1;
        // A register without provinces leaves the province empty: the numbers must still grow.
        QTest::newRow("no province, Null and empty alike") << "D"
                                                           << "5"
                                                           << "" << 5;
        QTest::newRow("no province, first one") << "E"
                                                << "5"
                                                << "" << 1;
        QTest::newRow("a province is not the missing one") << "D"
                                                           << "5"
                                                           << "BO" << 1;
    }
    void progressiveByOperatorAndProvince() {
        QFETCH(QString, gruppo);
        QFETCH(QString, operatore);
        QFETCH(QString, prov);
        QFETCH(int, atteso);
        ConArchivio a;
        QVERIFY(a.prepara());
        a.stato.GrupOpeCorrente = gruppo;
        a.stato.OperatoreCorrente = operatore;
        a.stato.ProvCorrente = prov;
        QCOMPARE(exchange::ProssimoProgressivo(a.stato, a.servizi), atteso);
    }

    void numberFromTheServerAddsTheRow() {
        ConArchivio a;
        QVERIFY2(a.prepara(), qPrintable(a.db.lastError() + a.server.errorString()));
        // The reply carries blanks and CR/LF, which are trimmed to leave 7001.
        a.server.setReply(QStringLiteral("/servizi/nreg.asp"), "  7001 \r\n");
        a.email();
        // A filter is set first; the check below shows the addition leaves the recordset
        // unfiltered.
        QVERIFY(a.de.rsDomande().setFilter(QStringLiteral("NumDoma=500")).ok());
        exchange::FrmnReg f(a.stato, a.servizi);
        f.show();
        f.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(a.stato.NumeroAcquisito);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // The current application switches to the number the server returned.
        QCOMPARE(a.stato.NumDomaCorrente, 7001);
        QVERIFY(a.de.rsDomande().filter().isEmpty());
        QCOMPARE(a.colonna(7001, "IdProgetto").toInt(), 2000123);
        QCOMPARE(a.colonna(7001, "DenomPFP").toString(), QStringLiteral("A1, A2 e A3"));
        QCOMPARE(a.colonna(7001, "GrupOpe").toString(), QStringLiteral("A"));
        QCOMPARE(a.colonna(7001, "Operatore").toInt(), 12);
        QCOMPARE(a.colonna(7001, "Prov").toString(), QStringLiteral("BO"));
        // 5 is the next progressive for A/12/BO.
        QCOMPARE(a.colonna(7001, "Domanda").toInt(), 5);
        QCOMPARE(a.colonna(7001, "Fase").toInt(), 0);
        QCOMPARE(a.colonna(7001, "SottoFase").toInt(), 0);
        // In the new row the flag columns start at 0, the fields about an earlier application and
        // the directive start as empty strings, and DenominazioneOp stays NULL.
        for (const char* c : {"Allega_1", "Allega_2", "Allega_3", "Allega_4", "Allega_5", "Allega_6",
                              "DomandaStampata", "DomandaTrasmessa"})
            QCOMPARE(a.colonna(7001, c), db::Value(0));
        for (const char* c : {"A_DomPrece", "A_GGPrece", "A_MMPrece", "A_AAAAPrece", "A_DomPROV",
                              "A_Direttiva", "A_AnnoDirettiva"})
            QCOMPARE(a.colonna(7001, c), db::Value(QString(u""_s)));
        QVERIFY(a.colonna(7001, "DenominazioneOp").isNull());
    }

    // The row and its completion are one transaction: until both are done no other connection sees
    // the row, and a failing completion leaves no row behind.
    void completionRunsInTheSameTransaction_data() {
        QTest::addColumn<bool>("completaOk");
        QTest::newRow("completion succeeds") << true;
        QTest::newRow("completion fails") << false;
    }
    void completionRunsInTheSameTransaction() {
        QFETCH(bool, completaOk);
        ConArchivio a;
        QVERIFY(a.prepara());
        a.server.setReply(QStringLiteral("/servizi/nreg.asp"), "7003");
        a.email();
        int vistaDaFuori = -1;
        exchange::FrmnReg f(a.stato, a.servizi);
        // The completion hook receives the new number inside the adding transaction; counting
        // through the test's separate connection shows whether the row is visible from outside.
        f.setCompletamento([&](qint32 numDoma) {
            vistaDaFuori =
                int(a.db.scalar(QStringLiteral("SELECT COUNT(*) FROM Domande WHERE NumDoma = ?"), {numDoma})
                        .toInt());
            if (!completaOk)
                return exchange::EsitoAggiunta{false, QStringLiteral("copia non riuscita"), true};
            // On success the update runs on the data engine's CorsiDB connection, which can see
            // the uncommitted row.
            return a.de.CorsiDB()
                           .execute(QStringLiteral("UPDATE Domande SET DenominazioneOp = 'X' WHERE "
                                                   "NumDoma = ?"),
                                    {numDoma})
                           .ok()
                       ? exchange::EsitoAggiunta{true, {}, false}
                       : exchange::EsitoAggiunta{false, QStringLiteral("update"), true};
        });
        f.show();
        f.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures())); // the caller reports a failed completion
        // Zero in both cases: the row is not committed while the hook runs.
        QCOMPARE(vistaDaFuori, 0);
        QCOMPARE(a.stato.NumeroAcquisito, completaOk);
        QCOMPARE(f.erroreCompletamento(), completaOk ? QString() : QStringLiteral("copia non riuscita"));
        if (completaOk) {
            QCOMPARE(a.colonna(7003, "DenominazioneOp").toString(), QStringLiteral("X"));
        } else {
            // After a failed completion the row is gone and the current application is still 500.
            QVERIFY(a.colonna(7003, "NumDoma").isNull());
            QCOMPARE(a.stato.NumDomaCorrente, 500);
        }
    }

    void numberAlreadyUsedAddsNothing() {
        ConArchivio a;
        QVERIFY(a.prepara());
        // 503 already exists in Domande under group B, so the number is refused.
        a.server.setReply(QStringLiteral("/servizi/nreg.asp"), "503");
        a.email();
        a.ui.expectBoxContaining(
            QStringLiteral("Numero registrazione Nuova Proposta non valido, o impossibile da "
                           "recuperare. Si è verificato un errore sul server ") +
                a.stato.NomeServer,
            QStringLiteral("QD58VREL"), ui::Answer::Ok);
        exchange::FrmnReg f(a.stato, a.servizi);
        f.show();
        f.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!a.stato.NumeroAcquisito);
        QCOMPARE(a.stato.NumDomaCorrente, 500);
        QCOMPARE(a.colonna(503, "GrupOpe").toString(), QStringLiteral("B")); // untouched
        // Still only the seven seeded rows.
        QCOMPARE(a.db.scalar(QStringLiteral("SELECT COUNT(*) FROM Domande")).toInt(), 7);
        // nothing stays pending in the shared recordset: the next addition works
        a.server.setReply(QStringLiteral("/servizi/nreg.asp"), "7002");
        a.email();
        // A second dialog on the same state and data engine.
        exchange::FrmnReg g(a.stato, a.servizi);
        g.show();
        g.CmdnReg_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.NumDomaCorrente, 7002);
    }
};
QD_TEST(TestFrmnRegNumero)

#include "tst_frmnreg.moc"
