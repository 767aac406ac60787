#include "BancoInvio.h"
#include "CorpoInviato.h"
#include "DomandaDiProva.h"
#include "ScriptedUi.h"
#include "StandInServer.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"
#include "exchange/ControllaVersione.h"
#include "exchange/Invia.h"
#include "exchange/InvioDomanda.h"
#include "exchange/Trasmis.h"
#include "exchange/frmInet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

using namespace bancoinvio;

// Covers the pure helpers: splitting a reply into fields, comparing versions, and the verdict
// ValutaVersione builds from a reply, with no network or dialog.
class TestVersione : public QObject {
    Q_OBJECT
private slots:
    // The rows pin down EstraiCampo: fields are numbered from 1 and split on '#', and a missing
    // trailing '#' still yields the last field. A field past the end, an empty slot or field 0 all
    // come back empty. Example: in "a##c#", n=2 is the empty slot between the two separators and
    // n=3 is "c".
    void estraiCampo_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("campo");
        QTest::newRow("first") << u"1.0.5#1.0.8#X#msg#"_s << 1 << u"1.0.5"_s;
        QTest::newRow("fourth") << u"1.0.5#1.0.8#X#msg#"_s << 4 << u"msg"_s;
        QTest::newRow("beyond the last") << u"1.0.5#1.0.8#X#msg#"_s << 5 << QString();
        QTest::newRow("unterminated keeps its last character") << u"1#2"_s << 2 << u"2"_s;
        QTest::newRow("unterminated first") << u"1#2"_s << 1 << u"1"_s;
        QTest::newRow("beyond unterminated") << u"1#2"_s << 3 << QString();
        QTest::newRow("empty field") << u"a##c#"_s << 2 << QString();
        QTest::newRow("after empty field") << u"a##c#"_s << 3 << u"c"_s;
        QTest::newRow("empty text") << QString() << 1 << QString();
        QTest::newRow("no field zero") << u"a#b#"_s << 0 << QString();
    }
    void estraiCampo() {
        QFETCH(QString, testo);
        QFETCH(int, n);
        QFETCH(QString, campo);
        // QString equality treats null and empty alike, so an empty result matches the QString()
        // rows either way.
        QCOMPARE(exchange::EstraiCampo(testo, u'#', n), campo);
    }

    // Versions compare part by part as numbers, not as text. 1.0.10 beats 1.0.8 because 10 > 8,
    // and 2.0.0 is older than 10.0.0. A missing part counts as 0, and an earlier part decides
    // before later ones, so 1.1 beats 1.0.99.
    void confronto_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("segno");
        QTest::newRow("1.0.10 newer than 1.0.8") << u"1.0.10"_s << u"1.0.8"_s << 1;
        QTest::newRow("1.0.8 older than 1.0.10") << u"1.0.8"_s << u"1.0.10"_s << -1;
        QTest::newRow("same") << u"1.0.8"_s << u"1.0.8"_s << 0;
        QTest::newRow("missing part is 0") << u"1.0"_s << u"1.0.0"_s << 0;
        QTest::newRow("minor beats revision") << u"1.1"_s << u"1.0.99"_s << 1;
        QTest::newRow("2 older than 10") << u"2.0.0"_s << u"10.0.0"_s << -1;
    }
    void confronto() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, segno);
        const int r = exchange::ConfrontaVersioni(a, b);
        // Only the sign is part of the contract: (r > 0) - (r < 0) folds any magnitude to -1, 0 or
        // 1, e.g. r = 2 gives 1 - 0 = 1.
        QCOMPARE((r > 0) - (r < 0), segno);
    }

    // The program is 1.0.8. messaggi: "title|icon" of each box, in order.
    void valuta_data() {
        QTest::addColumn<QString>("risposta");
        QTest::addColumn<bool>("consentito");
        QTest::addColumn<QStringList>("messaggi");
        QTest::addColumn<QString>("nominato"); // a text the last box must hold
        // The rows show a reply's shape: minimum version, latest version, a status letter and a
        // message, separated by '#'. 'A' stops the send, 'M' adds an information box holding the
        // message, and 'S' refuses with an exclamation box. Any other status field, such as "s" or
        // "S ", is treated as no status.
        const QString cv = u"Controllo Versione"_s;
        // Running 1.0.8 against minimum 1.0.5 and latest 1.0.8 meets both checks, so no box at
        // all.
        QTest::newRow("up to date") << u"1.0.5#1.0.8#X##"_s << true << QStringList{} << QString();
        QTest::newRow("newer exists") << u"1.0.5#1.0.9#X##"_s << true << QStringList{cv + u"|!"_s}
                                      << u"non è la più recente.\r\nSi consiglia di scaricare da Internet la "
                                         u"nuova versione: 1.0.9\r\nLa trasmissione avverrà comunque."_s;
        QTest::newRow("minimum 1.0.10 refuses 1.0.8")
            << u"1.0.10#1.0.12#X##"_s << false << QStringList{cv + u"|x"_s}
            << u"( 1.0.8 ) non è autorizzata a trasmettere.\r\nScaricare da Internet la nuova versione: 1.0.12"_s;
        // Refused on the minimum alone: 1.0.8 is below 1.1.0, even though latest equals minimum
        // here.
        QTest::newRow("minimum 1.1.0")
            << u"1.1.0#1.1.0#X##"_s << false << QStringList{cv + u"|x"_s} << u"1.1.0"_s;
        QTest::newRow("latest 1.0.10 advises")
            << u"1.0.5#1.0.10#X##"_s << true << QStringList{cv + u"|!"_s} << u"1.0.10"_s;
        // Empty version fields give nothing to compare against, so the send is allowed silently.
        QTest::newRow("empty versions refuse nothing") << u"##X##"_s << true << QStringList{} << QString();
        QTest::newRow("stop") << u"1.0.0#1.0.8#A#Trasmissioni sospese#"_s << false
                              << QStringList{u"Trasmissione|x"_s} << u"Trasmissioni sospese"_s;
        // A minimum of 9.0.0 would also refuse 1.0.8, yet only the stop's box appears: status 'A'
        // is handled before any version comparison.
        QTest::newRow("stop skips the comparison")
            << u"9.0.0#9.0.0#A#Fermo#"_s << false << QStringList{u"Trasmissione|x"_s} << u"Fermo"_s;
        QTest::newRow("message") << u"1.0.5#1.0.8#M#Avviso ai proponenti#"_s << true
                                 << QStringList{u"Trasmissione|i"_s} << u"Avviso ai proponenti"_s;
        // 'M' does not end the checks. Its information box comes first, then minimum 1.0.9 refuses
        // 1.0.8 with a critical box, giving two boxes in that order.
        QTest::newRow("message then refusal") << u"1.0.9#1.0.9#M#Avviso#"_s << false
                                              << QStringList{u"Trasmissione|i"_s, cv + u"|x"_s} << u"1.0.9"_s;
        // An empty message under 'M' yields no information box, only the version refusal.
        QTest::newRow("empty message, then refusal")
            << u"1.0.9#1.0.9#M##"_s << false << QStringList{cv + u"|x"_s} << u"1.0.9"_s;
        // With no closing '#', EstraiCampo still returns the last field whole, so the notice keeps
        // all its text.
        QTest::newRow("unterminated message kept whole")
            << u"1.0.5#1.0.8#M#Avviso"_s << true << QStringList{u"Trasmissione|i"_s} << u"Avviso"_s;
        // 'S' refuses even though 1.0.8 meets both the minimum and the latest version.
        QTest::newRow("no longer supported") << u"1.0.0#1.0.8#S##"_s << false << QStringList{cv + u"|!"_s}
                                             << u"( 1.0.8 ) non è più gestita dalla Regione."_s;
        QTest::newRow("small s is no status") << u"1.0.0#1.0.8#s##"_s << true << QStringList{} << QString();
        QTest::newRow("S and a blank is no status")
            << u"1.0.0#1.0.8#S ##"_s << true << QStringList{} << QString();
    }
    void valuta() {
        QFETCH(QString, risposta);
        QFETCH(bool, consentito);
        QFETCH(QStringList, messaggi);
        QFETCH(QString, nominato);
        // The running version is passed in as 1.0.8 for every row, which is where the "( 1.0.8 )"
        // in the expected texts comes from.
        const exchange::EsitoVersione e = exchange::ValutaVersione(risposta, u"1.0.8"_s);
        QCOMPARE(e.consentito, consentito);
        // Each message is flattened to "title|icon" so one list comparison checks order, titles
        // and icons together. Any icon other than the three expected maps to '?' and makes the
        // comparison fail visibly.
        QStringList visti;
        for (const auto& m : e.messaggi)
            visti << m.titolo + u'|' +
                         (m.icona == ui::Icon::Critical      ? u"x"_s
                          : m.icona == ui::Icon::Exclamation ? u"!"_s
                          : m.icona == ui::Icon::Information ? u"i"_s
                                                             : u"?"_s);
        QCOMPARE(visti, messaggi);
        // nominato checks only the last box. When the reply has an 'M' or 'A' status and a
        // non-empty fourth field, the first box must equal that field exactly. Example: in the
        // "stop" row the fourth field is "Trasmissioni sospese", there is one box, and it is both
        // first and last.
        if (!nominato.isEmpty()) {
            QVERIFY2(e.messaggi.last().testo.contains(nominato), qPrintable(e.messaggi.last().testo));
            const QString campo4 = exchange::EstraiCampo(risposta, u'#', 4);
            if ((risposta.contains(u"#M#"_s) || risposta.contains(u"#A#"_s)) && !campo4.isEmpty())
                QCOMPARE(e.messaggi.first().testo, campo4);
        }
    }
};
QD_TEST(TestVersione)

class TestCorpoInvio : public QObject {
    Q_OBJECT
private slots:
    // Each row shows CorpoInvio's framing. The file name comes first on a line of its own, then
    // every content line ends in a bare LF. CRLF and LF are both normalised, and an unterminated
    // last line gets its LF. Blank lines and non-ASCII bytes pass through untouched, and "%20" is
    // not decoded. An empty file still yields the name line.
    void corpo_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("three CR LF lines") << QByteArray("#Z#\r\n#A#caff\xe8#\r\n#E#\r\n")
                                           << QByteArray("QD58VREL_12.A345\n#Z#\n#A#caff\xe8#\n#E#\n");
        QTest::newRow("LF alone") << QByteArray("a\nb\n") << QByteArray("QD58VREL_12.A345\na\nb\n");
        QTest::newRow("last line without end")
            << QByteArray("a\r\nb") << QByteArray("QD58VREL_12.A345\na\nb\n");
        QTest::newRow("blank line kept")
            << QByteArray("a\r\n\r\nb\r\n") << QByteArray("QD58VREL_12.A345\na\n\nb\n");
        QTest::newRow("empty file") << QByteArray() << QByteArray("QD58VREL_12.A345\n");
        QTest::newRow("percent stays")
            << QByteArray("50%20#\r\n") << QByteArray("QD58VREL_12.A345\n50%20#\n");
    }
    void corpo() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QByteArray, corpo);
        QCOMPARE(exchange::CorpoInvio(NomeFile, contenuto), corpo);
    }

    // Only a bare host, optionally with a port, is valid; an empty host, a path or embedded user
    // info makes the address invalid.
    void indirizzo_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("valido");
        QTest::newRow("host and port") << u"127.0.0.1:8443"_s << true;
        QTest::newRow("name") << u"invio.regione.example"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("with a path") << u"host/altro"_s << false;
        QTest::newRow("with credentials") << u"a:b@host"_s << false;
    }
    // The credentials come from the settings file, the password unscrambled and set as it is.
    void indirizzo() {
        QFETCH(QString, host);
        QFETCH(bool, valido);
        // A fresh temporary directory gives each row its own settings file, so no row sees
        // another's values.
        QTemporaryDir dir;
        core::IniFile ini(dir.path());
        ini.setNomeFile(dir.filePath(u"QD58VREL.INI"_s));
        testsupport::setIniValue(ini.NomeFile(), u"CONNESSIONE"_s, u"HOSTINVIO"_s, host);
        testsupport::setIniValue(ini.NomeFile(), u"CONNESSIONE"_s, u"UTENTEINVIO"_s, u"prova"_s);
        // The test stores the password scrambled by XOR-ing each character with 0x80.
        // LeggiIndirizzoInvio must undo that and put the result into the URL without
        // percent-decoding, so "%41", the blank, '@' and ':' all survive as written.
        QString cifrata;
        for (QChar c : u"p%41ss w@rd:"_s)
            cifrata += QChar(c.unicode() ^ 0x80);
        testsupport::setIniValue(ini.NomeFile(), u"CONNESSIONE"_s, u"PWDINVIO"_s, cifrata);
        const exchange::IndirizzoInvio i = exchange::LeggiIndirizzoInvio(ini);
        QCOMPARE(i.valido(), valido);
        QCOMPARE(i.NomeServizio, u"https://"_s + host);
        if (!valido)
            return;
        QCOMPARE(i.url.userName(), u"prova"_s);
        QCOMPARE(i.url.password(), u"p%41ss w@rd:"_s);
        QCOMPARE(i.url.path(), exchange::PercorsoInvio);
        // Printed without user info, the URL must not carry the password, so text built that way
        // cannot reveal it.
        QVERIFY(!i.url.toString(QUrl::RemoveUserInfo).contains(u"p%"_s));
    }
};
QD_TEST(TestCorpoInvio)

class TestFrmInet : public QObject {
    Q_OBJECT
private slots:
    // The success path: after Ok on the success box the form is accepted, the file is deleted, the
    // question is locked and the server holds the body.
    void successMarksDeletesAndLocks() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        b.ui.expectBox(u"Trasmissione completata con successo"_s, u"TRASMISSIONE TERMINATA"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Information);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(b.trasmessa());
        QVERIFY(b.stato.DomandaBloccata);
        QVERIFY(!QFile::exists(b.percorso(NomeFile)));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // the body byte for byte, the demo password with its "%41" accepted as it is
        QVERIFY(b.fileScritto.contains("m.rossi@ditta.it"));
        // The server stores the body without its first line: mid(NomeFile.size() + 1) skips the
        // name and its LF.
        QCOMPARE(b.server.received(NomeFile), b.corpoAtteso().mid(NomeFile.size() + 1));
        const QStringList r = b.server.requests();
        QCOMPARE(r.size(), 2); // the credentials go with the upload: no refused post first
        // The version check is a POST of its own that carries applicativo and anno; it comes
        // before the single upload.
        QCOMPARE(r.first(), u"POST /servizi/versione.asp applicativo=QD58VREL&anno=2019"_s);
        QByteArray atteso = b.corpoAtteso();
        // requests() logs each body on one line with LF written as "\n", so the expected body is
        // escaped the same way before comparing.
        atteso.replace('\n', "\\n");
        QCOMPARE(r.last(), u"POST "_s + exchange::PercorsoInvio + u' ' + QString::fromLatin1(atteso));
    }

    // The settings file that ships carries the demo credentials the stand-in takes by default.
    void shippedSettingsFileUploads() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        // QD_SOURCE_DIR overrides the fallback set at build time, so the shipped settings file can
        // be found when tests run outside the build tree.
        const QString dist =
            QDir(qEnvironmentVariable("QD_SOURCE_DIR", QStringLiteral(QD_SOURCE_DIR_FALLBACK)))
                .filePath(u"dist/QD58VREL.INI"_s);
        QFile::remove(b.ini.NomeFile());
        QVERIFY(QFile::copy(dist, b.ini.NomeFile()));
        b.server.pointIni(b.ini.NomeFile());
        testsupport::setIniValue(b.ini.NomeFile(), u"CONNESSIONE"_s, u"HOSTINVIO"_s,
                                 u"127.0.0.1:%1"_s.arg(b.server.port()));
        b.ui.expectBox(u"Trasmissione completata con successo"_s, u"TRASMISSIONE TERMINATA"_s,
                       ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(b.trasmessa());
        // After a successful upload with those credentials, the shipped file must still hold them
        // only in scrambled form, never as plain text.
        QVERIFY(!testsupport::readBytes(dist).contains("Dem0%41Invio!")); // kept scrambled
    }

    // The reply is quoted: cut to its first 200 characters, what shows nothing made visible, an
    // empty one told as such.
    void refusalsKeepFileAndFlag_data() {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("citazione");
        // Anything but the exact success text counts as a refusal, including the success phrase in
        // lower case.
        QTest::newRow("ERRORE") << QByteArray("ERRORE: file non conforme") << 200
                                << u"ERRORE: file non conforme"_s;
        QTest::newRow("success text in small letters") << QByteArray("trasmissione completata con successo")
                                                       << 200 << u"trasmissione completata con successo"_s;
        QTest::newRow("1,024 bytes of binary")
            << testsupport::corpoBinario() << 200 << testsupport::citazioneBinario();
        QTest::newRow("empty body") << QByteArray() << 200 << QString();
        // An empty body is quoted the same way whether the status is 200 or 500.
        QTest::newRow("empty body, 500") << QByteArray() << 500 << QString();
        QTest::newRow("long readable body")
            << testsupport::corpoLungo() << 200 << testsupport::citazioneLungo();
    }
    // After any refusal nothing changes: the file stays, the question stays unlocked, and the form
    // stays open with send enabled, so the user can retry.
    void refusalsKeepFileAndFlag() {
        QFETCH(QByteArray, risposta);
        QFETCH(int, stato);
        QFETCH(QString, citazione);
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        b.server.setReply(exchange::PercorsoInvio, risposta, stato);
        b.ui.expectBox(b.rispostaServer(citazione), u"Errore restituito dal Server"_s, ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(!b.trasmessa());
        QVERIFY(!b.stato.DomandaBloccata);
        QVERIFY(QFile::exists(b.percorso(NomeFile)));
        QVERIFY(f.isVisible());
        QVERIFY(f.findChild<QPushButton*>(u"Cmd_Send"_s)->isEnabled());
    }

    void wrongPasswordIsRefused() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        // "%41" decoded would be "A": the stand-in must not take it for the demo password
        b.server.pointUpload(b.ini.NomeFile(), testsupport::StandInServer::demoUploadUser(),
                             u"Dem0AInvio!"_s);
        b.ui.expectBox(b.rispostaServer(u"ERRORE: credenziali di accesso non valide"_s),
                       u"Errore restituito dal Server"_s, ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(!b.trasmessa());
        QVERIFY(QFile::exists(b.percorso(NomeFile)));
        QVERIFY(b.server.received(NomeFile).isEmpty());
    }

    // The server goes away after the version check: the handler's message, then the connection one.
    void lostServerKeepsTheFile() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        // dopoCreaFile runs after the upload file is written and before it is sent. Stopping the
        // server here lets the version check pass and makes only the upload fail.
        b.dopoCreaFile = [&b] { b.server.stop(); };
        // Two boxes in this order: the handler's general transmission error, then the connection
        // error naming the destination.
        b.ui.expectBoxContaining(u"Si è verificato un errore in trasmissione, "_s,
                                 u"Errore di trasmissione"_s, ui::Answer::Ok);
        b.ui.expectBoxContaining(u"Errore di connessione al server (server di destinazione: "_s +
                                     b.destinazione() + u"). Riprovare"_s,
                                 u"Errore di connessione"_s, ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(QFile::exists(b.percorso(NomeFile)));
        QVERIFY(!b.trasmessa());
        QVERIFY(f.isVisible());
        for (const QString& t : b.ui.shownTexts()) // the credentials are never shown
            QVERIFY(!t.contains(u"Dem0"_s) && !t.contains(u"prova@"_s));
    }

    // An HTML error page from the server is saved as ErrServer.html in the fixture's folder and
    // opened after a box naming NomeServer; the upload file is kept.
    void htmlReplyWritesErrServer() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        const QByteArray pagina("<html><body>Internal Server Error</body></html>");
        b.server.setReply(exchange::PercorsoInvio, pagina, 500);
        b.ui.expectBox(
            u"Si è verificato un errore sul server "_s + b.stato.NomeServer +
                u", cliccando su OK il sistema cercherà di visualizzare ulteriori informazioni "
                u"sull'errore. Contattare il servizio assistenza VRK riportando questo messaggio e le "
                u"informazioni visualizzate"_s,
            u"ERRORE"_s, ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QCOMPARE(testsupport::readBytes(b.percorso(u"ErrServer.html"_s)), pagina);
        QCOMPARE(b.ui.documentsOpened(), QStringList{b.percorso(u"ErrServer.html"_s)});
        QVERIFY(QFile::exists(b.percorso(NomeFile)));
        QVERIFY(!b.trasmessa());
    }

    // The authority goes missing between the version check and the upload.
    void untrustedUploadDeletesTheFileAndCloses() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        // A certificate failure at upload behaves unlike a lost server: one box, the written file
        // deleted, and the form rejected and closed.
        b.dopoCreaFile = [&b] { QFile::remove(b.percorso(u"CA_ROOT.DER"_s)); };
        b.ui.expectBoxContaining(u"Si è verificato un errore in trasmissione, 12045 : "_s,
                                 u"Errore di trasmissione"_s, ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // The box must name the service the upload was aimed at.
        QVERIFY(b.ui.shownTexts().last().contains(u"(servizio: "_s + b.destinazione() + u')'));
        QVERIFY(!b.fileScritto.isEmpty());
        QVERIFY(!QFile::exists(b.percorso(NomeFile)));
        QVERIFY(!b.trasmessa());
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void untrustedVersionCheckStopsBeforeTheFile() {
        Banco b;
        // With prepara(false) it is the version check that fails, so no file is ever written and
        // the form stays open.
        QVERIFY2(b.prepara(false), qPrintable(b.server.errorString()));
        b.ui.expectBoxContaining(u"Si è verificato un errore in trasmissione, 12045 : "_s,
                                 u"Errore di trasmissione"_s, ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(b.fileScritto.isEmpty());
        QVERIFY(f.isVisible());
    }

    // Each verdict of the version service with the one box it gives ("" when none) and the outcome.
    // "%s" in a text stands for the service's name.
    void versionVerdicts_data() {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<int>("stato"); // HTTP status of the reply
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<bool>("inviata");
        const QString cv = u"Controllo Versione"_s;
        // illeggibile builds the box for a 200 reply that cannot be read as a verdict. It quotes
        // the reply between blank lines, with "%s" left for the test to fill in with the service
        // name.
        const auto illeggibile = [](const QString& r) {
            return u"La risposta del servizio di controllo della versione (servizio: %s) non è leggibile:"_s +
                   CrLf + CrLf + r + CrLf + CrLf +
                   u"La domanda non è stata trasmessa. Riprovare in un secondo momento, oppure contattare il "
                   u"servizio di assistenza VRK riportando questo messaggio."_s;
        };
        QTest::newRow("S")
            << QByteArray("1.0.0#1.0.8#S##") << 200
            << u"La presente versione dell'applicativo ( 1.0.8 ) non è più gestita dalla Regione."_s + CrLf +
                   u"Impossibile effettuare la trasmissione, per ulteriori informazioni contattare il "
                   u"servizio di assistenza VRK."_s
            << cv << false;
        QTest::newRow("A") << QByteArray("1.0.0#1.0.8#A#Servizio sospeso#") << 200 << u"Servizio sospeso"_s
                           << u"Trasmissione"_s << false;
        QTest::newRow("M") << QByteArray("1.0.0#1.0.8#M#Avviso#") << 200 << u"Avviso"_s << u"Trasmissione"_s
                           << true;
        // The server's message is shown as it reads: its lines kept, what shows nothing made visible.
        // A stop without a message still says why nothing is sent; a notice without one shows nothing.
        QTest::newRow("A with two lines and a control character")
            << QByteArray("1.0.0#1.0.8#A#Trasmissioni sospese\r\nRiprendono il 3 giugno\x07#") << 200
            << u"Trasmissioni sospese\r\nRiprendono il 3 giugno\uFFFD"_s << u"Trasmissione"_s << false;
        const QString senzaMotivo =
            u"Il server non consente la trasmissione con la presente versione dell'applicativo ( 1.0.8 ) "
            u"e non ne ha indicato il motivo."_s +
            CrLf +
            u"La domanda non è stata trasmessa. Contattare il servizio di assistenza VRK per sapere quando e "
            u"con quale versione sarà possibile trasmetterla."_s;
        QTest::newRow("A without a message")
            << QByteArray("1.0.0#1.0.8#A##") << 200 << senzaMotivo << u"Trasmissione"_s << false;
        // A message of only blanks and line breaks counts as no message, so the explanation is
        // shown instead.
        QTest::newRow("A with blanks only")
            << QByteArray("1.0.0#1.0.8#A# \r\n #") << 200 << senzaMotivo << u"Trasmissione"_s << false;
        // A bare LF inside the message becomes CRLF in the box.
        QTest::newRow("M with two lines") << QByteArray("1.0.0#1.0.8#M#Avviso\nseconda riga#") << 200
                                          << u"Avviso\r\nseconda riga"_s << u"Trasmissione"_s << true;
        // An empty testo means no verdict box is scripted, only the success box that inviata adds.
        QTest::newRow("M without a message")
            << QByteArray("1.0.0#1.0.8#M##") << 200 << QString() << QString() << true;
        QTest::newRow("minimum 1.0.10")
            << QByteArray("1.0.10#1.0.10#X##") << 200
            << u"La presente versione dell'applicativo ( 1.0.8 ) non è autorizzata a trasmettere."_s + CrLf +
                   u"Scaricare da Internet la nuova versione: 1.0.10"_s
            << cv << false;
        QTest::newRow("newer advised")
            << QByteArray("1.0.5#1.0.9#X##") << 200
            << u"La presente versione dell'applicativo ( 1.0.8 ) non è la più recente."_s + CrLf +
                   u"Si consiglia di scaricare da Internet la nuova versione: 1.0.9"_s + CrLf +
                   u"La trasmissione avverrà comunque."_s
            << cv << true;
        // A status that is not success stops the send, whatever the body says or lacks.
        const auto stato = [](const QString& riga, const QString& detto) {
            return u"Il server (servizio: %s) non ha accolto la richiesta: ha risposto con lo stato HTTP "_s +
                   riga + u'.' +
                   (detto.isEmpty() ? QString() : CrLf + CrLf + u"Il server ha aggiunto: "_s + detto) + CrLf +
                   CrLf +
                   u"La domanda non è stata trasmessa. Riprovare in un secondo momento, oppure contattare il "
                   u"servizio di assistenza VRK riportando questo messaggio."_s;
        };
        const QString srv = u"Errore restituito dal Server"_s;
        QTest::newRow("404 Not Found")
            << QByteArray("Not Found") << 404 << stato(u"404 Not Found"_s, u"Not Found"_s) << srv << false;
        QTest::newRow("503 Service Unavailable")
            << QByteArray("Service Unavailable") << 503
            << stato(u"503 Service Unavailable"_s, u"Service Unavailable"_s) << srv << false;
        QTest::newRow("503 with an empty body")
            << QByteArray() << 503 << stato(u"503 Service Unavailable"_s, QString()) << srv << false;
        // Even a well-formed verdict is ignored under 503; the body is only quoted.
        QTest::newRow("503 with a version reply")
            << QByteArray("1.0.0#1.0.8#X##") << 503
            << stato(u"503 Service Unavailable"_s, u"1.0.0#1.0.8#X##"_s) << srv << false;
        // A body without the '#'-separated fields is unreadable and stops the send, unlike an
        // empty one.
        QTest::newRow("200 OK") << QByteArray("OK") << 200 << illeggibile(u"OK"_s) << cv << false;
        // Characters that show nothing are quoted visibly, never as an empty quotation.
        QTest::newRow("control characters") << QByteArray("\x01\x02#\x7f#X##") << 200
                                            << illeggibile(u"\uFFFD\uFFFD#\uFFFD#X##"_s) << cv << false;
        QTest::newRow("letters for versions")
            << QByteArray("abc#def#X##") << 200 << illeggibile(u"abc#def#X##"_s) << cv << false;
        // A fully empty 200 reply is taken as no objection, so the upload goes ahead with only the
        // success box.
        QTest::newRow("empty reply refuses nothing") << QByteArray() << 200 << QString() << QString() << true;
    }
    void versionVerdicts() {
        QFETCH(QByteArray, risposta);
        QFETCH(int, stato);
        QFETCH(QString, testo);
        QFETCH(QString, titolo);
        QFETCH(bool, inviata);
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        b.server.setReply(u"/servizi/versione.asp"_s, risposta, stato);
        // "%s" is replaced with the fixture's versione() service name before scripting;
        // QString::replace edits testo in place.
        if (!testo.isEmpty())
            b.ui.expectBox(testo.replace(u"%s"_s, b.versione()), titolo, ui::Answer::Ok);
        if (inviata)
            b.ui.expectBox(u"Trasmissione completata con successo"_s, u"TRASMISSIONE TERMINATA"_s,
                           ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QCOMPARE(b.trasmessa(), inviata);
        // The upload file is written only when the send goes on past the version check.
        QCOMPARE(b.fileScritto.isEmpty(), !inviata);
    }

    void versionRefusalFromServer_data() {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<QString>("citazione");
        QTest::newRow("refusal") << QByteArray("Errore: anno non gestito") << u"Errore: anno non gestito"_s;
        // righeErroreIllegibile adds its rows to this same table, since QTest::newRow always
        // targets the data function currently running.
        testsupport::righeErroreIllegibile();
    }
    void versionRefusalFromServer() {
        QFETCH(QByteArray, risposta);
        QFETCH(QString, citazione);
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        b.server.setReply(u"/servizi/versione.asp"_s, risposta);
        // A readable refusal from the version service is quoted through rifiutoServer, and the
        // send stops before any file is written.
        b.ui.expectBox(testsupport::rifiutoServer(b.versione(), citazione), u"Errore restituito dal Server"_s,
                       ui::Answer::Ok);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(b.fileScritto.isEmpty());
    }

    void esciCancelsTheRunningUpload() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        b.server.setSilent(exchange::PercorsoInvio);
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.conversazione().setAttesaMassima(20000); // a guard only: Esci stops it first
        f.show();
        bool fileScritto = false;
        // The hook flips fileScritto, so the watcher below ignores the version check's state
        // changes and arms only once the upload begins; sorvegliato stops it from arming twice.
        b.dopoCreaFile = [&] { fileScritto = true; };
        bool inviaDisabilitato = false;
        bool sorvegliato = false;
        connect(&f.conversazione(), &exchange::Conversazione::statoCambiato, &f, [&](int) {
            if (!fileScritto || sorvegliato)
                return;
            // From the upload's first state, before any of the file goes out: the user stops the wait
            // once all of it has, however long a loaded machine takes.
            sorvegliato = testsupport::dopoIlCorpoInviato(f.conversazione().Inet(), [&] {
                inviaDisabilitato = !f.findChild<QPushButton*>(u"Cmd_Send"_s)->isEnabled();
                f.findChild<QAbstractButton*>(u"Cmd_Esci"_s)->click();
            });
        });
        // The whole file had gone out when the user stopped the wait: the server may have taken it.
        b.ui.expectBox(b.incerto(u"l'invio è stato annullato prima che arrivasse la risposta del server"_s),
                       u"Esito della trasmissione incerto"_s, ui::Answer::Ok);
        // Cmd_Send_Click returns only after Esci has ended the wait, so the checks below see the
        // final state.
        f.Cmd_Send_Click();
        QVERIFY(sorvegliato);
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // Send was disabled while the upload ran, so a second click could not start another one.
        QVERIFY(inviaDisabilitato);
        QVERIFY(!f.isVisible());
        // An uncertain outcome keeps the file and does not count as transmitted.
        QVERIFY(QFile::exists(b.percorso(NomeFile)));
        QVERIFY(!b.trasmessa());
    }

    // Enter in the address box, where the focus starts, uploads nothing.
    void enterSendsNothing() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        // Making the form the active window and focusing the address box sends the key clicks
        // where a user's would land.
        QApplication::setActiveWindow(&f);
        auto* indirizzo = f.findChild<QLineEdit*>(u"txFrom"_s);
        indirizzo->setFocus();
        QTest::keyClick(indirizzo, Qt::Key_Return);
        QTest::keyClick(indirizzo, Qt::Key_Enter);
        // Return is also sent to the form itself, so a default button cannot start a send either.
        QTest::keyClick(&f, Qt::Key_Return);
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // No box, request, file or transmission of any kind may result.
        QVERIFY(b.ui.shownBoxes().isEmpty());
        QVERIFY(b.server.requests().isEmpty());
        QVERIFY(b.fileScritto.isEmpty());
        QVERIFY(!b.trasmessa());
        QVERIFY(f.isVisible());
    }

    void refusedAddressSendsNothing() {
        Banco b;
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        // The stored E-Mail is cleared first so the check below can show the rejected address was
        // never saved.
        b.utente.setValue(u"E-Mail"_s, QString());
        exchange::frmInet f(b.stato, b.servizi, b.invio);
        f.show();
        f.findChild<QLineEdit*>(u"txFrom"_s)->setText(u"m.rossi.ditta.it"_s);
        // An address without '@' is refused with its own box before any request reaches the
        // server.
        b.ui.expectBox(u"L'indirizzo e-mail deve contenere il carattere '@'."_s, u"Indirizzo e-mail"_s,
                       ui::Answer::Ok);
        f.Cmd_Send_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(b.server.requests().isEmpty());
        QCOMPARE(b.utente.value(u"E-Mail"_s), QString());
    }
};
QD_TEST(TestFrmInet)

#include "tst_invio.moc"
