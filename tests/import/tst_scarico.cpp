#include "Fixture.h"
#include "ScriptedUi.h"
#include "StandInServer.h"
#include "TestRegistry.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"
#include "exchange/ScaricoOperatori.h"
#include "exchange/frmConferma.h"
#include "exchange/frmInstOper.h"
#include "import/Avvio.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace importtest;
using testsupport::ScriptedUi;

namespace {

// Paths in the source tree come from the QD_SOURCE_DIR environment variable, falling back to the
// QD_SOURCE_DIR_FALLBACK macro.
QString sorgente(const QString& parte) {
    return QDir(qEnvironmentVariable("QD_SOURCE_DIR", QStringLiteral(QD_SOURCE_DIR_FALLBACK)))
        .filePath(parte);
}

QByteArray pacchettoDemo() {
    QFile f(sorgente(u"demo/server/servizi/aggiornadb.asp"_s));
    // If the bundle cannot be read, this yields an empty array, which the tests then set as the
    // server's reply.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder with its database, settings file, per-user settings and a stand-in server.
struct Programma {
    // This member is declared before ini and utente, which are built from its folder. Members are
    // constructed in declaration order, so moving it below them would use an Ambiente that is not
    // yet built.
    Ambiente a;
    core::IniFile ini;
    core::UserSettings utente;
    core::Services servizi;
    testsupport::StandInServer server;

    Programma()
        : ini(a.db.folder())
        , utente(a.percorso(u"utente.ini"_s)) {
        ini.setNomeFile(a.percorso(u"QD58VREL.INI"_s));
        servizi.ui = &a.ui;
        servizi.FileINI = &ini;
        servizi.userSettings = &utente;
    }
    // Stops at the first step that fails. NomeServer is set to the server's base URL, and the
    // server's certificate authority is installed in the program folder.
    bool avvia() {
        if (!server.start())
            return false;
        server.pointIni(ini.NomeFile());
        a.stato.NomeServer = server.baseUrl();
        return testsupport::StandInServer::installCa(a.db.folder());
    }
    static QAbstractButton* pulsante(QDialog* d, const QString& nome) {
        return d->findChild<QAbstractButton*>(nome);
    }
    // frmInstOper: types each operator, inserts it, and confirms.
    static void scegli(QDialog* d, const QList<std::pair<QString, QString>>& operatori) {
        // Inserts one item per operator and then confirms once, so the whole list is in place
        // before the download starts.
        for (const auto& [g, c] : operatori) {
            d->findChild<QLineEdit*>(u"TxtGrup"_s)->setText(g);
            d->findChild<QLineEdit*>(u"TxtOper"_s)->setText(c);
            pulsante(d, u"CmdIns"_s)->click();
        }
        pulsante(d, u"cmdConferma"_s)->click();
    }
    // frmConferma answered with an address: CONFERMA, or the button or key given.
    void conferma(const QString& email, bool accetta = true, const QString& rinuncia = u"cmdAnnulla"_s) {
        a.ui.onModal(u"frmConferma"_s, [email, accetta, rinuncia](QDialog* d) {
            auto* casella = d->findChild<QLineEdit*>(u"txtEMail"_s);
            casella->setText(email);
            // For "Esc" the key is sent to the address box. Any other refusal clicks the named
            // button, and acceptance clicks cmdConferma.
            if (!accetta && rinuncia == u"Esc")
                QTest::keyClick(casella, Qt::Key_Escape);
            else
                pulsante(d, accetta ? u"cmdConferma"_s : rinuncia)->click();
            return ScriptedUi::OwnResult;
        });
    }
};

} // namespace

class ScaricoOperatoriTest final : public QObject {
    Q_OBJECT

private slots:
    void startUpLabelsShowTheProgress() {
        QWidget finestra;
        auto* titolo = new QLabel(u"INSTALLAZIONE"_s, &finestra);
        auto* numero = new QLabel(u"------"_s, &finestra);
        import::AvanzamentoEtichette av(titolo, nullptr, nullptr, nullptr, numero);
        // Only the title and record-count labels are given, and null is accepted for the other
        // three. Setting the number before any title leaves the window hidden; mostraTitolo then
        // shows it, and the count set earlier is still on its label.
        av.mostraNumeroRecord(12);
        QVERIFY(!finestra.isVisible());
        av.mostraTitolo(u"AGGIORNAMENTO TABELLE"_s, u"Attendere ...."_s);
        QVERIFY(finestra.isVisible());
        QCOMPARE(titolo->text(), u"AGGIORNAMENTO TABELLE"_s);
        QCOMPARE(numero->text(), u"12"_s);
    }

    void itemsAndRequest() {
        // The group is padded to 7 characters and the code to 5, with "- " between them. For
        // example, "D" and "123" give "D", six blanks, "- ", "123" and two blanks, and an empty
        // code still takes its 5 blanks.
        QCOMPARE(exchange::VoceOperatore(u"D"_s, u"123"_s), u"D      - 123  "_s);
        QCOMPARE(exchange::VoceOperatore(u"D"_s, u""_s), u"D      -      "_s);
        const QStringList voci{exchange::VoceOperatore(u"D"_s, u"123"_s),
                               exchange::VoceOperatore(u"D"_s, u"7"_s)};
        // Each item becomes a g and c pair, in list order, with the padding blanks dropped.
        QCOMPARE(net::encodeForm(exchange::CampiRichiestaOperatori(voci)), QByteArray("g=D&c=123&g=D&c=7"));
    }

    void replyTest_data() {
        QTest::addColumn<QString>("risposta");
        QTest::addColumn<bool>("completa");
        QTest::addColumn<bool>("accettata");
        // Each file block is a name with the given extension, a data line and EOF, each ending in
        // CRLF.
        const auto nomi = [](int n, const QString& est) {
            QString s;
            for (int i = 0; i < n; ++i)
                s += u"f%1"_s.arg(i) + est + u"\r\n#x#\r\nEOF\r\n"_s;
            return s;
        };
        // Only a complete reply with exactly ten blocks and no "ERRORE" is accepted, and the
        // extension matches in either case.
        QTest::newRow("ten") << nomi(10, u".tx1"_s) << true << true;
        QTest::newRow("ten in capitals") << nomi(10, u".TX1"_s) << true << true;
        QTest::newRow("nine") << nomi(9, u".tx1"_s) << true << false;
        QTest::newRow("eleven") << nomi(11, u".tx1"_s) << true << false;
        QTest::newRow("ERRORE") << nomi(10, u".tx1"_s) + u"ERRORE"_s << true << false;
        QTest::newRow("incomplete") << nomi(10, u".tx1"_s) << false << false;
    }

    void replyTest() {
        QFETCH(QString, risposta);
        QFETCH(bool, completa);
        QFETCH(bool, accettata);
        QCOMPARE(exchange::RispostaOperatoriAccettata(risposta, completa), accettata);
    }

    void confirmationLines() {
        Ambiente a;
        const QString nome = QString(50, u'N');
        QVERIFY(a.scrivi(u"Oper.tx1"_s, {riga({u"D"_s, u"12"_s, nome, u"PR"_s, u"CF12"_s}),
                                         riga({u"D"_s, u"1234"_s, u"Breve"_s, u"PR"_s, u"CF1234"_s})}));
        const auto righe = exchange::RigheConferma(a.percorso(u"Oper.tx1"_s));
        QVERIFY(righe);
        // Group and code fill 10 characters ("D12" plus 7 blanks), and the tax code is followed by
        // three blanks. A 50-character name is cut to 42 characters plus "...".
        QCOMPARE(*righe, (QStringList{u"D12       CF12   "_s + QString(42, u'N') + u"..."_s,
                                      u"D1234     CF1234   Breve"_s}));
    }

    void listHandling() {
        Programma p;
        exchange::frmInstOper f(p.a.stato, p.servizi);
        auto* grup = f.findChild<QLineEdit*>(u"TxtGrup"_s);
        auto* oper = f.findChild<QLineEdit*>(u"TxtOper"_s);
        auto* lista = f.findChild<QListWidget*>(u"LstElenco"_s);
        const auto inserisci = [&](const QString& g, const QString& c) {
            grup->setText(g);
            oper->setText(c);
            f.CmdIns_Click();
        };
        inserisci(u""_s, u"5"_s); // no group: nothing
        QCOMPARE(lista->count(), 0);
        QCOMPARE(oper->text(), u"5"_s);
        inserisci(u"D"_s, u"12"_s);
        inserisci(u"D"_s, u"12"_s); // already listed: one item, fields emptied
        QCOMPARE(lista->count(), 1);
        QVERIFY(grup->text().isEmpty() && oper->text().isEmpty());
        // A click copies the bare texts back, so inserting them again finds the same item.
        lista->setCurrentRow(0);
        f.LstElenco_Click();
        QCOMPARE(grup->text(), u"D"_s);
        QCOMPARE(oper->text(), u"12"_s);
        f.CmdIns_Click();
        QCOMPARE(lista->count(), 1);
        // The loop adds MassimoVoci - 1 more items after D-12, which fills the list to 150.
        for (int i = 1; i < exchange::frmInstOper::MassimoVoci; ++i)
            inserisci(u"D"_s, QString::number(1000 + i));
        QCOMPARE(lista->count(), 150);
        p.a.ui.expectBox(u"E' stato raggiunto il limite massimo di aziende scaricabili da Internet"_s,
                         u"Attenzione"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        // The item past the limit brings an Information box and is not added. Unlike with a
        // duplicate, the fields keep their text.
        inserisci(u"E"_s, u"1"_s);
        QCOMPARE(lista->count(), 150);
        QCOMPARE(grup->text(), u"E"_s); // the fields keep their text
        lista->setCurrentRow(3);
        // CmdCanc_Click removes the current row, leaving 149.
        f.CmdCanc_Click();
        QCOMPARE(lista->count(), 149);
        QVERIFY2(p.a.ui.allDone(), qPrintable(p.a.ui.failures()));
    }

    void emptyListIsRefusedAndCancelAnswers() {
        Programma p;
        p.a.stato.InstallazioneInCorso = true;
        exchange::frmInstOper f(p.a.stato, p.servizi);
        // The help context is 15000 while InstallazioneInCorso is set and 18000 otherwise.
        QCOMPARE(f.property("helpContext").toInt(), 15000);
        p.a.ui.expectBox(u"E' necessario imputare almeno un Operatore."_s, {}, ui::Answer::Ok);
        // Confirming an empty list shows the box and leaves the dialog open. Cancelling then
        // records "annulla" in EsitoDialogo and rejects the dialog.
        f.cmdConferma_Click();
        f.cmdAnnulla_Click();
        QCOMPARE(p.a.stato.EsitoDialogo, u"annulla"_s);
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY2(p.a.ui.allDone(), qPrintable(p.a.ui.failures()));
        p.a.stato.InstallazioneInCorso = false;
        QCOMPARE(exchange::frmInstOper(p.a.stato, p.servizi).property("helpContext").toInt(), 18000);
    }

    void confirmedDownloadLeavesTheBundle() {
        Programma p;
        QVERIFY2(p.avvia(), qPrintable(p.server.errorString()));
        p.server.setReply(u"/servizi/aggiornadb.asp"_s, pacchettoDemo());
        exchange::frmInstOper f(p.a.stato, p.servizi);
        p.a.ui.onModal(u"frmInstOper"_s, [](QDialog* d) {
            Programma::scegli(d, {{u"D"_s, u"1234"_s}});
            return ScriptedUi::OwnResult;
        });
        p.conferma(u"uffici@orvelia.example"_s); // asked while the selection is open
        // The confirmation is accepted, so the dialog ends Accepted with ten downloaded files and
        // the address stored under E-Mail.
        QCOMPARE(p.a.ui.showModal(&f), int(QDialog::Accepted));
        QVERIFY2(p.a.ui.allDone(), qPrintable(p.a.ui.failures()));
        QCOMPARE(p.utente.value(u"E-Mail"_s), u"uffici@orvelia.example"_s);
        QCOMPARE(f.fileScaricati().size(), 10);
        QVERIFY(p.a.esiste(u"oper.tx1"_s) && p.a.esiste(u"PartnerIntermediari.tx1"_s));
        // The temporary $tmpDenOp.tx1 is gone once the download has finished.
        QVERIFY(!p.a.esiste(u"$tmpDenOp.tx1"_s));
        for (const QString& nome :
             {u"oper.tx1"_s, u"ProgettiDetermina.tx1"_s, u"PartnerIntermediari.tx1"_s}) {
            QFile scaricato(p.a.percorso(nome));
            QFile atteso(sorgente(u"demo/anagrafe/"_s + nome));
            QVERIFY(scaricato.open(QIODevice::ReadOnly) && atteso.open(QIODevice::ReadOnly));
            // The downloaded files match the demo registry files byte for byte.
            QCOMPARE(scaricato.readAll(), atteso.readAll());
        }
        // The request carried the chosen operator as form fields.
        QVERIFY(p.server.requests().join(u'\n').contains(u"g=D&c=1234"_s));
    }

    // ANNULLA and Esc both leave by the same way.
    void cancelledConfirmationDeletesOnlyThisDownload_data() {
        QTest::addColumn<QString>("rinuncia");
        QTest::newRow("ANNULLA") << u"cmdAnnulla"_s;
        QTest::newRow("Esc") << u"Esc"_s;
    }
    void cancelledConfirmationDeletesOnlyThisDownload() {
        QFETCH(QString, rinuncia);
        Programma p;
        QVERIFY2(p.avvia(), qPrintable(p.server.errorString()));
        p.server.setReply(u"/servizi/aggiornadb.asp"_s, pacchettoDemo());
        // This .tx1 file is already in the folder and must survive the cancelled download.
        QVERIFY(p.a.scrivi(u"altro.tx1"_s, {u"#resta#"_s}));
        exchange::frmInstOper f(p.a.stato, p.servizi);
        // EsitoDialogo is preset here, so the check at the end shows that the cancelled
        // confirmation leaves it unchanged.
        p.a.stato.EsitoDialogo = u"aggiornamento"_s;
        p.a.ui.onModal(u"frmInstOper"_s, [](QDialog* d) {
            Programma::scegli(d, {{u"D"_s, u"1234"_s}});
            // Back in the selection after ANNULLA of the confirmation, with the list kept.
            if (d->findChild<QListWidget*>(u"LstElenco"_s)->count() != 1)
                return int(QDialog::Accepted);
            // After the refusal the item is kept and the dialog stays open. With any other count
            // the handler returns Accepted, and the comparison with Rejected below fails.
            return int(QDialog::Rejected);
        });
        p.conferma(u"uffici@orvelia.example"_s, false, rinuncia);
        QCOMPARE(p.a.ui.showModal(&f), int(QDialog::Rejected));
        QVERIFY2(p.a.ui.allDone(), qPrintable(p.a.ui.failures()));
        // The files of this download are deleted, altro.tx1 stays, and no address is saved.
        QVERIFY(!p.a.esiste(u"oper.tx1"_s));
        QVERIFY(!p.a.esiste(u"MacrocorsiProp.tx1"_s));
        QVERIFY(p.a.esiste(u"altro.tx1"_s));
        QCOMPARE(p.a.stato.EsitoDialogo, u"aggiornamento"_s);
        QVERIFY(p.utente.value(u"E-Mail"_s).isEmpty());
    }

    void confirmationAsksForAValidAddress() {
        Programma p;
        QVERIFY(p.a.scrivi(u"Oper.tx1"_s, {riga({u"D"_s, u"1234"_s, u"Ente"_s, u"PR"_s, u"CF1"_s})}));
        exchange::frmConferma f(p.a.stato, p.servizi, {p.a.percorso(u"Oper.tx1"_s)});
        QVERIFY(f.caricato());
        auto* email = f.findChild<QLineEdit*>(u"txtEMail"_s);
        // The box starts with placeholder text, which counts as no address. Confirming it shows a
        // box titled "Indirizzo e-mail", saves nothing and leaves the result at 0.
        QCOMPARE(email->text(), u"Indirizzo e-mail..."_s);
        p.a.ui.expectBoxContaining(u""_s, u"Indirizzo e-mail"_s, ui::Answer::Ok);
        f.cmdConferma_Click(); // the default text is no address
        QVERIFY2(p.a.ui.allDone(), qPrintable(p.a.ui.failures()));
        QVERIFY(p.utente.value(u"E-Mail"_s).isEmpty());
        QCOMPARE(f.result(), 0);
        email->setText(u"a.rossi@orvelia.example"_s);
        f.cmdConferma_Click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(p.utente.value(u"E-Mail"_s), u"a.rossi@orvelia.example"_s);
        // A valid address is saved under E-Mail and the dialog is accepted, and confirming does
        // not delete Oper.tx1.
        QVERIFY(p.a.esiste(u"Oper.tx1"_s));
    }

    // The transfer's message only: no second box blames a server that never answered.
    void transportFailureIsReportedOnce() {
        Programma p;
        QVERIFY2(p.avvia(), qPrintable(p.server.errorString()));
        // The server is stopped after avvia, so the download request finds no listener.
        p.server.stop();
        exchange::frmInstOper f(p.a.stato, p.servizi);
        p.a.ui.onModal(u"frmInstOper"_s, [](QDialog* d) {
            Programma::scegli(d, {{u"D"_s, u"1234"_s}});
            return int(QDialog::Rejected);
        });
        p.a.ui.expectBoxContaining(u"Si è verificato un errore in trasmissione"_s,
                                   u"Errore di trasmissione"_s, ui::Answer::Ok);
        p.a.ui.showModal(&f);
        QVERIFY2(p.a.ui.allDone(), qPrintable(p.a.ui.failures()));
        // Only one box was shown, and no .tx1 file was written.
        QCOMPARE(p.a.ui.shownBoxes().size(), 1);
        QVERIFY(QDir(p.a.db.folder()).entryList({u"*.tx1"_s}).isEmpty());
    }

    void refusedReplyWritesNothing() {
        Programma p;
        QVERIFY2(p.avvia(), qPrintable(p.server.errorString()));
        // The server answers with an ERRORE text. The box shows that text under "Errore restituito
        // dal Server", and no .tx1 file is written.
        p.server.setReply(u"/servizi/aggiornadb.asp"_s, "ERRORE: operatore D-99 sconosciuto");
        exchange::frmInstOper f(p.a.stato, p.servizi);
        p.a.ui.onModal(u"frmInstOper"_s, [](QDialog* d) {
            Programma::scegli(d, {{u"D"_s, u"99"_s}});
            return int(QDialog::Rejected);
        });
        p.a.ui.expectBoxContaining(u"ERRORE: operatore D-99 sconosciuto"_s, u"Errore restituito dal Server"_s,
                                   ui::Answer::Ok);
        p.a.ui.showModal(&f);
        QVERIFY2(p.a.ui.allDone(), qPrintable(p.a.ui.failures()));
        QVERIFY(QDir(p.a.db.folder()).entryList({u"*.tx1"_s}).isEmpty());
    }

    // A fresh program folder with the demo data: the first start asks for the operators,
    // downloads them from the server, installs them and archives the registry files.
    void firstStartInstallsTheDemoProvider() {
        Programma p;
        QVERIFY2(p.avvia(), qPrintable(p.server.errorString()));
        p.server.setReply(u"/servizi/aggiornadb.asp"_s, pacchettoDemo());
        QVERIFY(p.a.db.insert(u"SpeseViaggi",
                              {{u"CodStato", u"FR"}, {u"DesStato", u"Francia"}, {u"CodStato2", u"7"}}));
        QVERIFY(p.a.db.insert(u"SpeseViaggi",
                              {{u"CodStato", u"ES"}, {u"DesStato", u"Spagna"}, {u"CodStato2", u"9"}}));
        const QDir tabelle(sorgente(u"demo/tabelle"_s));
        for (const QString& f : tabelle.entryList(QDir::Files))
            QVERIFY(QFile::copy(tabelle.filePath(f), p.a.percorso(f)));
        data::DE de;
        // The loaders read through a DE opened on the test database in shared mode and placed in
        // the services.
        QVERIFY(de.apri(p.a.db.path(), db::Connection::Mode::Shared).ok());
        p.servizi.de = &de;

        // The decoding tables are updated before PrimaInstallazione, the same order the start-up
        // steps use.
        QVERIFY(import::AggiornaTabelleDecodifica(p.a.stato, p.servizi, &p.a.avanzamento));
        p.a.ui.onModal(u"frmInstOper"_s, [](QDialog* d) {
            Programma::scegli(d, {{u"D"_s, u"1234"_s}});
            return ScriptedUi::OwnResult;
        });
        p.conferma(u"uffici@orvelia.example"_s);
        QVERIFY2(import::PrimaInstallazione(p.a.stato, p.servizi, &p.a.avanzamento),
                 qPrintable(p.a.ui.shownTexts().join(u" | "_s) + p.a.ui.failures()));
        QVERIFY2(p.a.ui.allDone(), qPrintable(p.a.ui.failures()));
        // The recorded titles hold each step's title and subtitle, joined by "|", in the order the
        // steps were called.
        QCOMPARE(p.a.avanzamento.titoli,
                 (QStringList{u"INSTALLAZIONE TABELLE|Attendere ...."_s, u"INSTALLAZIONE|Attendere..."_s}));
        QCOMPARE(p.a.valore(u"SELECT GrupOpe || '-' || Operatore || ' ' || Denominazione FROM CorsiOper"_s)
                     .toString(),
                 u"D-1234 Formazione Orvelia Demo S.r.l."_s);
        // The demo data installs three provinces and three projects of type "P".
        QCOMPARE(p.a.conta(u"Province"_s), 3);
        QCOMPARE(p.a.valore(u"SELECT count(*) FROM MacrocorsiProp WHERE TipoAttivita='P'"_s).toInt(), 3);
        // The registry files and Province.txt are archived under CAR.
        const QStringList archivio = QDir(p.a.percorso(u"CAR"_s)).entryList(QDir::Files);
        for (const QString& f :
             {u"oper.car"_s, u"compo.car"_s, u"sediocc.car"_s, u"sediutil.car"_s, u"Province.txt"_s})
            QVERIFY2(archivio.contains(f), qPrintable(archivio.join(u' ')));
        // The named command sees the installed provider.
        db::Recordset& oper = de.rsCorsiOper();
        // The record count of 1 is the single installed operator, D-1234.
        QVERIFY(oper.open().ok());
        QCOMPARE(oper.recordCount(), 1);
        oper.close();
    }
};
QD_TEST(ScaricoOperatoriTest)

#include "tst_scarico.moc"
