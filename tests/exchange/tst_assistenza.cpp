#include "RisposteServer.h"
#include "ScriptedUi.h"
#include "StandInServer.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/General.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "exchange/frmEmail.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using core::CrLf;

// Per-test fixture. dir is declared first because members are built in declaration order, and ini
// and utente take their paths from it in the constructor.
struct AmbienteAssistenza {
    QTemporaryDir dir;
    testsupport::ScriptedUi ui;
    core::IniFile ini;
    core::UserSettings utente;
    core::AppState stato;
    core::Services servizi;
    testsupport::StandInServer server;

    AmbienteAssistenza()
        : ini(dir.path())
        , utente(dir.filePath(u"utente.ini"_s)) {
        // The INI file is named inside the temporary folder, so nothing the form saves reaches a
        // real configuration.
        ini.setNomeFile(dir.filePath(u"QD58VREL.INI"_s));
        // The services hand the form the scripted UI and both settings files, and the form
        // receives them together with stato when it is built.
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.userSettings = &utente;
        // The trailing slash lets a file name be appended directly; htmlReplyWritesErrServer
        // expects ErrServer.html right inside dir.
        stato.PercorsoProgramma = dir.path() + u'/';
        stato.GrupOpeCorrente = u"A"_s;
        stato.OperatoreCorrente = u"345"_s;
        stato.DenominazioneOPCorrente = u"Ditta Prova & C."_s;
    }
    bool avvia() {
        if (!server.start())
            return false;
        server.pointIni(ini.NomeFile());
        stato.NomeServer = server.baseUrl();
        return testsupport::StandInServer::installCa(dir.path());
    }
    // Fills the four fields a send checks. Passing an empty tel is how missingFieldStopsWithFocus
    // reaches the phone check with every other field valid.
    void compila(exchange::frmEmail& f, const QString& tel = u"051 123456"_s) {
        f.findChild<QLineEdit*>(u"txtMittente"_s)->setText(u"m.rossi@ditta.it"_s);
        f.findChild<QLineEdit*>(u"txtNumTel"_s)->setText(tel);
        f.findChild<QLineEdit*>(u"TxtRif"_s)->setText(u"Mario Rossi"_s);
        f.findChild<QPlainTextEdit*>(u"TxtProb"_s)->setPlainText(u"La stampa è bloccata"_s);
    }
};

} // namespace

class TestAssistenza : public QObject {
    Q_OBJECT
private slots:
    // TestoSistema takes the PRETTY_NAME value without its quotes, indents it by five blanks, then
    // adds a CRLF and the kernel text as the version.
    void sistema() {
        const QString osRelease =
            u"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"_s;
        QCOMPARE(exchange::TestoSistema(osRelease, u"6.1.0-18-amd64"_s),
                 u"     Debian GNU/Linux 12 (bookworm)\r\n     Versione: 6.1.0-18-amd64"_s);
        // With neither input, the name falls back to ? and the version to 0.
        QCOMPARE(exchange::TestoSistema(QString(), QString()), u"     ?\r\n     Versione: 0"_s);
        QCOMPARE(exchange::TestoBrowser(), u"     Internet Explorer non trovato"_s);
    }

    void memoria() {
        // Each kB figure is divided by 1024 and rounded to whole MB. The available line comes from
        // MemAvailable, not MemFree, which would give 977.
        const QString meminfo =
            u"MemTotal:       16318496 kB\nMemFree:         1000000 kB\n"
            u"MemAvailable:    8389120 kB\nSwapTotal:       2097148 kB\nSwapFree:           512 kB\n"_s;
        // 15936.03, 8192.5 (half rounds up), 2048.0, 0.5
        QCOMPARE(
            exchange::TestoMemoria(meminfo),
            u"     Total RAM = 15936MB\r\n     Available RAM = 8193MB\r\n     Total Virtual Memory = 2048MB"
            u"\r\n     Available Virtual Memory = 1MB"_s);
        // Without text the figures come from the running machine and vary, so only the fixed
        // prefix is checked.
        QVERIFY(exchange::TestoMemoria().startsWith(u"     Total RAM = "_s));
    }

    // Pairs are joined with & in their given order. An empty value still writes its name and =,
    // and a space becomes %20 rather than +. The characters &, =, CR, LF and + are escaped so they
    // cannot split a field. Each non-ASCII character becomes one byte, è as %E8 and € as %80.
    void corpo() {
        QCOMPARE(exchange::CorpoAssistenza(
                     {{u"prb"_s, u"è & = a\r\nb+"_s}, {u"cp"_s, QString()}, {u"d"_s, u"€"_s}}),
                 QByteArray("prb=%E8%20%26%20%3D%20a%0D%0Ab%2B&cp=&d=%80"));
    }

    // No server is started here. Building the window alone fills the sender placeholder, the
    // subject from the program name and version, and a header. The header holds operator group,
    // code and company name, followed by the system, browser and memory texts.
    void loadFillsTheWindow() {
        AmbienteAssistenza a;
        exchange::frmEmail f(a.stato, a.servizi);
        QCOMPARE(f.findChild<QLineEdit*>(u"txtMittente"_s)->text(), u"Indirizzo e-mail..."_s);
        QCOMPARE(f.findChild<QLineEdit*>(u"txtOggetto"_s)->text(), u"QD58VREL (ver. 1.0.8)"_s);
        const QString intestazione = f.findChild<QPlainTextEdit*>(u"TxtMessaggioFX"_s)->toPlainText();
        QVERIFY(intestazione.startsWith(u"RICHIESTA ASSISTENZA\n\nOperatore: A - 345    Ditta Prova & C.\n\n"
                                        u"Sistema Operativo: \n     "_s));
        QVERIFY(intestazione.contains(
            u"\n     Internet Explorer non trovato\n\nStato della Memoria:\n     Total RAM = "_s));
    }

    // A full successful send: the information box, with Ok as its only button, is queued before
    // the click, and the window stays open afterwards.
    void sendsTheFieldsAndShowsTheReply() {
        AmbienteAssistenza a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        exchange::frmEmail f(a.stato, a.servizi);
        f.show();
        a.compila(f);
        a.ui.expectBox(u"Richiesta di assistenza ricevuta: sarete contattati al più presto."_s,
                       u"Contatta l'assistenza"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        f.findChild<QPushButton*>(u"InviaMail"_s)->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(f.isVisible());
        // Once the request is sent, the sender address is kept in the user settings under E-Mail.
        QCOMPARE(a.utente.value(u"E-Mail"_s), u"m.rossi@ditta.it"_s);
        const QStringList r = a.server.requests();
        QCOMPARE(r.size(), 1);
        // The body fields come in a fixed order: sender, subject, group, operator, company name,
        // an empty cp, then the system text with each of its five leading blanks as %20.
        QVERIFY2(r.first().startsWith(
                     u"POST /servizi/assistenza.asp fr=m.rossi%40ditta.it&su=QD58VREL%20%28ver.%201.0.8%29"
                     u"&g=A&c=345&d=Ditta%20Prova%20%26%20C.&cp=&so=%20%20%20%20%20"_s),
                 qPrintable(r.first()));
        QVERIFY(r.first().contains(
            u"&ie=%20%20%20%20%20Internet%20Explorer%20non%20trovato&mem=%20%20%20%20%20Total%20RAM%20%3D%20"_s));
        // the "è" arrives as its Windows-1252 byte
        QVERIFY(r.first().endsWith(
            u"&tel=051%20123456&rif=Mario%20Rossi&prb=La%20stampa%20%E8%20bloccata&ap=QD58VREL"_s));
    }

    void missingFieldStopsWithFocus() {
        AmbienteAssistenza a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        exchange::frmEmail f(a.stato, a.servizi);
        f.show();
        // Focus only moves inside the active window, so the window is made active for the
        // focusWidget check below to see txtNumTel.
        QApplication::setActiveWindow(&f);
        a.compila(f, QString());
        // This title is spelled with a capital A, unlike the success box, and the scripted UI
        // compares it exactly.
        a.ui.expectBox(u"Indicare un numero di telefono."_s, u"Contatta l'Assistenza"_s, ui::Answer::Ok);
        f.InviaMail_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The address is already saved although sending stops at the phone check, so saving comes
        // before that check.
        QCOMPARE(a.utente.value(u"E-Mail"_s), u"m.rossi@ditta.it"_s);
        QCOMPARE(f.focusWidget(), f.findChild<QLineEdit*>(u"txtNumTel"_s));
        QVERIFY(a.server.requests().isEmpty());
    }

    // Without compila the sender still holds its placeholder, which contains blanks. It is refused
    // before anything is saved, and no server is needed since nothing is sent.
    void defaultAddressIsRefused() {
        AmbienteAssistenza a;
        exchange::frmEmail f(a.stato, a.servizi);
        a.ui.expectBox(u"L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente."_s,
                       u"Controllo Email"_s, ui::Answer::Ok);
        f.InviaMail_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Reading with a default of assente proves the key was never written, not merely left
        // empty.
        QCOMPARE(a.utente.value(u"E-Mail"_s, u"assente"_s), u"assente"_s);
    }

    // An HTML page with status 500 is not quoted in a box. It is written unchanged to
    // ErrServer.html in the program folder and opened as a document, while the box names the
    // server and the service.
    void htmlReplyWritesErrServer() {
        AmbienteAssistenza a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        const QByteArray pagina("<HTML><BODY>Errore</BODY></HTML>");
        a.server.setReply(u"/servizi/assistenza.asp"_s, pagina, 500);
        exchange::frmEmail f(a.stato, a.servizi);
        a.compila(f);
        a.ui.expectBoxContaining(
            u"Si è verificato un errore sul server "_s + a.stato.NomeServer +
                u" (servizio: 127.0.0.1:%1/servizi/assistenza.asp)"_s.arg(a.server.port()),
            u"ERRORE"_s, ui::Answer::Ok);
        f.InviaMail_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        const QString percorso = a.dir.filePath(u"ErrServer.html"_s);
        QFile scritta(percorso);
        QVERIFY(scritta.open(QIODevice::ReadOnly));
        QCOMPARE(scritta.readAll(), pagina);
        QCOMPARE(a.ui.documentsOpened(), QStringList{percorso});
    }

    // A refusal is quoted: cut to its first 200 characters, what shows nothing made visible.
    void refusalIsQuoted_data() {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<QString>("citazione");
        QTest::newRow("refusal") << QByteArray("Richiesta in errore") << u"Richiesta in errore"_s;
        // Adds to this table the further rows kept in testsupport.
        testsupport::righeErroreIllegibile();
    }
    void refusalIsQuoted() {
        QFETCH(QByteArray, risposta);
        QFETCH(QString, citazione);
        AmbienteAssistenza a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        a.server.setReply(u"/servizi/assistenza.asp"_s, risposta);
        exchange::frmEmail f(a.stato, a.servizi);
        a.compila(f);
        a.ui.expectBox(testsupport::rifiutoServer(
                           u"127.0.0.1:%1/servizi/assistenza.asp"_s.arg(a.server.port()), citazione),
                       u"Errore restituito dal Server"_s, ui::Answer::Ok);
        f.InviaMail_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The server's answer counts only with a success status; otherwise, or when no answer came, the
    // user learns that the request was not taken and why. "%p" stands for the stand-in's port.
    void statusDecidesTheAnswer_data() {
        QTest::addColumn<int>("stato"); // 0: the server closes without replying
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<QStringList>("messaggi"); // text | title, in order
        const QString servizio = u"127.0.0.1:%p/servizi/assistenza.asp"_s;
        // Builds the expected refusal as text|title. When detto is empty, the paragraph quoting
        // the server is left out, as in the 503 empty-body row.
        const auto rifiuto = [&](const QString& riga, const QString& detto) {
            return u"Il server (servizio: "_s + servizio +
                   u") non ha accolto la richiesta: ha risposto con lo stato HTTP "_s + riga + u'.' +
                   (detto.isEmpty() ? QString() : CrLf + CrLf + u"Il server ha aggiunto: "_s + detto) + CrLf +
                   CrLf +
                   u"La richiesta di assistenza non è stata ricevuta. Riprovare in un secondo momento, "
                   u"oppure "
                   u"contattare il servizio di assistenza VRK riportando questo messaggio.|Errore restituito "
                   u"dal Server"_s;
        };
        QTest::newRow("503, empty body")
            << 503 << QByteArray() << QStringList{rifiuto(u"503 Service Unavailable"_s, QString())};
        QTest::newRow("503 Service Unavailable")
            << 503 << QByteArray("Service Unavailable")
            << QStringList{rifiuto(u"503 Service Unavailable"_s, u"Service Unavailable"_s)};
        // Each control byte of a garbage body is shown as U+FFFD, while the letters between them
        // stay.
        QTest::newRow("500, garbage")
            << 500 << QByteArray("\x01zz\x02") << QStringList{rifiuto(u"500 Error"_s, u"\uFFFDzz\uFFFD"_s)};
        // With a success status and no body, the plain receipt is shown instead of a quote.
        QTest::newRow("200, empty body")
            << 200 << QByteArray()
            << QStringList{u"La richiesta di assistenza è stata ricevuta.|Contatta l'assistenza"_s};
        // An answer that is no text is not shown; a readable one is quoted.
        QTest::newRow("200, 1,024 bytes of binary")
            << 200 << testsupport::corpoBinario()
            << QStringList{
                   u"La richiesta di assistenza è stata ricevuta, ma la risposta del server non si può "
                   u"leggere.|Contatta l'assistenza"_s};
        // A readable answer is the server's message: shown with its lines, cut only where the box
        // would no longer fit the screen, and then saying so.
        const QString abbreviato =
            CrLf + CrLf + u"(Il messaggio del server è più lungo ed è stato abbreviato.)"_s;
        // Mixed CRLF and LF endings come out as CRLF, and the final line break is dropped.
        QTest::newRow("200, three lines, about 260 characters")
            << 200
            << QByteArray(
                   "Richiesta di assistenza ricevuta: la pratica \xe8 stata registrata con il numero 4711 e "
                   "sar\xe0 presa in carico entro due giorni lavorativi.\r\n"
                   "Un operatore vi contatter\xe0 al numero di telefono indicato nella richiesta.\n"
                   "Per urgenze chiamare il numero 051 1234567, dalle 9 alle 18.\r\n")
            << QStringList{
                   u"Richiesta di assistenza ricevuta: la pratica è stata registrata con il numero 4711 e "
                   u"sarà presa in carico entro due giorni lavorativi.\r\n"
                   u"Un operatore vi contatterà al numero di telefono indicato nella richiesta.\r\n"
                   u"Per urgenze chiamare il numero 051 1234567, dalle 9 alle 18.|Contatta l'assistenza"_s};
        // Only the first 25 of the 30 lines fit; they are joined with CRLF and followed by the
        // shortening note.
        QTest::newRow("200, 30 lines")
            << 200 << testsupport::corpoLungo()
            << QStringList{QString::fromLatin1(testsupport::corpoLungo()).split(u'\n').mid(0, 25).join(CrLf) +
                           abbreviato + u"|Contatta l'assistenza"_s};
        // Exactly 25 lines of 80 characters is the boundary that still fits, so there is no cut
        // and no note.
        QTest::newRow("200, 25 lines of 80 characters")
            << 200 << QByteArray(25, '\n').replace("\n", QByteArray(80, 'a') + "\n")
            << QStringList{QStringList(25, QString(80, u'a')).join(CrLf) + u"|Contatta l'assistenza"_s};
        // One line of 2001 characters is cut to 2000, marked with ... and followed by the note.
        QTest::newRow("200, 2,001 characters on one line")
            << 200 << QByteArray(2001, 'a')
            << QStringList{QString(2000, u'a') + u"..."_s + abbreviato + u"|Contatta l'assistenza"_s};
        // A tab becomes one blank, and the trailing CRLF is dropped.
        QTest::newRow("200, tabs and line breaks")
            << 200 << QByteArray("Ricevuta.\r\nPratica:\t4711\r\n")
            << QStringList{u"Ricevuta.\r\nPratica: 4711|Contatta l'assistenza"_s};
        // A connection closed after the request gives two boxes in order: the transmission error,
        // then the connection error naming server and service.
        QTest::newRow("closed without a reply")
            << 0 << QByteArray()
            << QStringList{
                   u"Si è verificato un errore in trasmissione, 12031 : il server 127.0.0.1:%p ha chiuso "
                   u"la connessione dopo aver ricevuto la richiesta, senza rispondere|Errore di "
                   u"trasmissione"_s,
                   u"Errore di connessione al server (server: https://127.0.0.1:%p, servizio: "_s + servizio +
                       u"). Riprovare in un secondo momento, oppure contattare il servizio di "
                       u"assistenza VRK riportando questo messaggio.|Errore di connessione"_s};
    }
    void statusDecidesTheAnswer() {
        QFETCH(int, stato);
        QFETCH(QByteArray, risposta);
        QFETCH(QStringList, messaggi);
        AmbienteAssistenza a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        if (stato == 0)
            a.server.setClosing(u"/servizi/assistenza.asp"_s);
        else
            a.server.setReply(u"/servizi/assistenza.asp"_s, risposta, stato);
        exchange::frmEmail f(a.stato, a.servizi);
        a.compila(f);
        for (const QString& m : messaggi) {
            // The %p marker becomes the live port, and the text is split at | into box text and
            // title.
            const QStringList p = QString(m).replace(u"%p"_s, QString::number(a.server.port())).split(u'|');
            a.ui.expectBox(p.at(0), p.at(1), ui::Answer::Ok);
        }
        f.InviaMail_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Even after a failure exactly one request arrived, so no kind of answer makes the form
        // send again.
        QCOMPARE(a.server.requests().size(), 1);
    }

    // Enter in any box of the window sends nothing.
    void enterSendsNothing() {
        AmbienteAssistenza a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        exchange::frmEmail f(a.stato, a.servizi);
        f.show();
        QApplication::setActiveWindow(&f);
        a.compila(f);
        // txtOggetto is pressed too, although compila leaves it at its default. Return and Enter
        // are distinct keys, and both are tried in each box.
        for (const char16_t* nome : {u"txtMittente", u"txtOggetto", u"txtNumTel", u"TxtRif"}) {
            auto* box = f.findChild<QLineEdit*>(QString::fromUtf16(nome));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Enter);
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // No box at all was shown, not even a validation message.
        QVERIFY(a.ui.shownBoxes().isEmpty());
        QVERIFY(a.server.requests().isEmpty());
        QVERIFY(f.isVisible());
    }

    void esciCancelsTheRunningRequest() {
        AmbienteAssistenza a;
        QVERIFY2(a.avvia(), qPrintable(a.server.errorString()));
        a.server.setSilent(u"/servizi/assistenza.asp"_s);
        exchange::frmEmail f(a.stato, a.servizi);
        f.conversazione().setAttesaMassima(20000); // a guard only: Esci stops it first
        f.show();
        a.compila(f);
        bool inviaDisabilitato = false;
        // The handler acts only once the request has been sent. Giving &f as context drops the
        // connection together with the window.
        connect(&f.conversazione(), &exchange::Conversazione::statoCambiato, &f, [&](int s) {
            if (s != int(net::State::RequestSent))
                return;
            // After 200 ms the handler records whether InviaMail is disabled while the request
            // runs, then clicks Esci.
            QTimer::singleShot(200, &f, [&] {
                inviaDisabilitato = !f.findChild<QPushButton*>(u"InviaMail"_s)->isEnabled();
                f.findChild<QPushButton*>(u"cmdEsci"_s)->click();
            });
        });
        a.ui.expectBox(
            u"Errore di connessione al server (server: "_s + a.stato.NomeServer +
                u", servizio: 127.0.0.1:%1/servizi/assistenza.asp). Riprovare in un secondo momento, "
                u"oppure contattare il servizio di assistenza VRK riportando questo messaggio."_s.arg(
                    a.server.port()),
            u"Errore di connessione"_s, ui::Answer::Ok);
        // The timer can only fire while this call is still running, so the send keeps processing
        // events until the request ends. The cancel then shows the connection error, and the
        // window closes.
        f.InviaMail_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(inviaDisabilitato);
        QVERIFY(!f.isVisible());
    }
};
QD_TEST(TestAssistenza)

#include "tst_assistenza.moc"
