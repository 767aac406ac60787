/*
 * Tests of the Trasmis window, each run on a fresh Banco fixture that holds the database, the
 * scripted Ui, the application state, the services and the send hooks. A test usually fills the
 * database, opens the data connection, queues on the ScriptedUi the boxes, save dialogs and modal
 * handlers it expects, then calls a click handler directly and requires allDone, so every queued
 * expectation was used. The copy command (cmdSalva_Click) is tried on success, cancel, no address,
 * refused checks and disk faults; the send command (cmdSend_Click) on the re-send question and on
 * the chain from Invia through frmInet to the server.
 */
#include "BancoInvio.h"
#include "ScriptedUi.h"
#include "TestRegistry.h"
#include "exchange/Invia.h"
#include "exchange/Trasmis.h"
#include "platform/ui/QtUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace bancoinvio;
using testsupport::ScriptedUi;

namespace {

// Message boxes shown for real and answered by Enter alone; everything else scripted.
class BoxVereConInvio final : public ui::Ui {
public:
    // Keeps a reference, so the ScriptedUi must outlive this wrapper.
    explicit BoxVereConInvio(ScriptedUi& script)
        : m_script(script) {}
    // The answers of the real boxes, in the order they were shown, for the test to compare.
    QList<ui::Answer> risposte;

    // QtUi's msgBox blocks in the box's modal loop until it closes, so the timer is started before
    // that call and fires inside that loop; each 20 ms tick looks for the active modal QMessageBox
    // and presses Return on it, so the answer is whatever the box's default button is.
    ui::Answer msgBox(const QString& text, ui::Buttons buttons, ui::Icon icon,
                      const ui::Title& title) override {
        auto* timer = new QTimer;
        // The timer is its own context object, so deleting it also drops this connection.
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            // Until the box is up, there is no modal QMessageBox and the tick does nothing; the
            // timer keeps polling.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Deletion waits for the event loop, so the lambda still finishes; stopping keeps
                // a second tick from pressing Return again before that.
                timer->deleteLater();
                timer->stop();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        timer->start(20);
        risposte << m_vera.msgBox(text, buttons, icon, title);
        return risposte.last();
    }
    // Every call but msgBox goes to the script, so its expectations and modal handlers still
    // apply.
    std::optional<QString> inputBox(const QString& p, const QString& t, const QString& d) override {
        return m_script.inputBox(p, t, d);
    }
    QString openFileName(const QString& t, const QString& s, const QString& f) override {
        return m_script.openFileName(t, s, f);
    }
    QString saveFileName(const QString& t, const QString& s, const QString& f) override {
        return m_script.saveFileName(t, s, f);
    }
    int showModal(QDialog* d) override { return m_script.showModal(d); }
    void setWaitCursor(bool on) override { m_script.setWaitCursor(on); }
    void beep() override { m_script.beep(); }
    void processEvents() override { m_script.processEvents(); }
    bool openDocument(const QString& p) override { return m_script.openDocument(p); }
    void showHelp(int c) override { m_script.showHelp(c); }
    bool showLog(const QString& p) override { return m_script.showLog(p); }

private:
    // The real Qt Ui, which shows the boxes on screen.
    ui::QtUi m_vera;
    ScriptedUi& m_script;
};

} // namespace

class TestTrasmis : public QObject {
    Q_OBJECT
private slots:
    // Confirms the address dialog, saves into the Trasmissioni folder and expects the success box
    // naming one copied file.
    void copyGoesToTrasmissioni() {
        Banco b;
        QVERIFY(testsupport::riempi(b.db));
        QVERIFY(b.de.apri(b.db.path(), db::Connection::Mode::Shared).ok());
        const QString cartella = b.percorso(u"Trasmissioni"_s);
        const QString copia = QDir(cartella).filePath(NomeFile);
        // Clicking imgConferma confirms the address dialog; the copy goes on only past it
        // (noAddressNoCopy shows the cancel side).
        b.ui.onModal(u"frmMailAggInst"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"imgConferma"_s)->click();
            return ScriptedUi::OwnResult;
        });
        b.ui.expectSaveFile(exchange::Trasmis::TitoloDialogoCopia(), copia);
        b.ui.expectBox(u"Copia dei dati effettuata."_s + CrLf + u"Copiato 1 files."_s, u"Copia file"_s,
                       ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        exchange::Trasmis t(b.stato, b.servizi, b.invio);
        t.show();
        // The folder is absent beforehand, so the copy command itself must create it.
        QVERIFY(!QDir(cartella).exists());
        t.cmdSalva_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QCOMPARE(testsupport::readBytes(copia), b.fileScritto);
        // The copy is byte for byte what the fixture wrote, and the file it copied from is left in
        // place.
        QVERIFY(QFile::exists(b.percorso(NomeFile))); // the original stays
        QVERIFY(t.isVisible());
        auto* stampa = t.findChild<QAbstractButton*>(u"cmdStampa"_s);
        // The print button is enabled but stays hidden after a copy.
        QVERIFY(stampa->isEnabled() && !stampa->isVisible());
        // A copy is not a send: the application is not marked as transmitted.
        QVERIFY(!b.trasmessa());
    }

    // An empty file name from the save dialog counts as Cancel: no box is shown and the window
    // stays open.
    void cancelInTheDialogIsQuiet() {
        Banco b;
        QVERIFY(testsupport::riempi(b.db));
        QVERIFY(b.de.apri(b.db.path(), db::Connection::Mode::Shared).ok());
        b.ui.onModal(u"frmMailAggInst"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"imgConferma"_s)->click();
            return ScriptedUi::OwnResult;
        });
        b.ui.expectSaveFile(exchange::Trasmis::TitoloDialogoCopia(), QString());
        exchange::Trasmis t(b.stato, b.servizi, b.invio);
        t.show();
        t.cmdSalva_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(t.isVisible());
        // The folder exists even on cancel, since it is made before the save dialog asks for a
        // name.
        QVERIFY(QDir(b.percorso(u"Trasmissioni"_s)).exists());
    }

    // The database is neither filled nor opened; cancelling the address dialog gives only the
    // warning below.
    void noAddressNoCopy() {
        Banco b;
        b.ui.onModal(u"frmMailAggInst"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"imgAnnulla"_s)->click();
            return ScriptedUi::OwnResult;
        });
        b.ui.expectBox(u"E' necessario specificare un indirizzo di posta"_s + CrLf +
                           u"elettronica per poter procedere al salvataggio dei dati."_s,
                       u"Salvataggio dati"_s, ui::Answer::Ok);
        exchange::Trasmis t(b.stato, b.servizi, b.invio);
        t.show();
        t.cmdSalva_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // Nothing was written.
        QVERIFY(b.fileScritto.isEmpty());
    }

    // The ControllaDomanda hook is replaced by one that refuses; no save dialog and no box are
    // queued, so allDone also proves the copy asked for neither.
    void checksBeforeSendStopTheCopy() {
        Banco b;
        bool controllata = false;
        b.invio.ControllaDomanda = [&](core::AppState&, core::Services&) {
            controllata = true;
            return false;
        };
        b.ui.onModal(u"frmMailAggInst"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"imgConferma"_s)->click();
            return ScriptedUi::OwnResult;
        });
        exchange::Trasmis t(b.stato, b.servizi, b.invio);
        t.show();
        t.cmdSalva_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(controllata);
        QVERIFY(b.fileScritto.isEmpty());
    }

    // A copy that fails closes the window after its message; only Cancel in the dialog is quiet.
    void failedCopyClosesTheWindow_data() {
        // The name of the fault to provoke for each row.
        QTest::addColumn<QString>("guasto");
        QTest::newRow("folder cannot be made") << u"cartella"_s;
        QTest::newRow("copy fails") << u"copia"_s;
    }
    // Both faults end with the window hidden and its result Rejected, unlike Cancel in the save
    // dialog.
    void failedCopyClosesTheWindow() {
        QFETCH(QString, guasto);
        Banco b;
        QVERIFY(testsupport::riempi(b.db));
        QVERIFY(b.de.apri(b.db.path(), db::Connection::Mode::Shared).ok());
        b.ui.onModal(u"frmMailAggInst"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"imgConferma"_s)->click();
            return ScriptedUi::OwnResult;
        });
        if (guasto == u"cartella"_s) {
            // A plain file where the folder should be, so the folder cannot be created.
            testsupport::writeBytes(b.percorso(u"Trasmissioni"_s), "un file, non una cartella");
            b.ui.expectBoxContaining(u"Impossibile creare la cartella "_s, u"Errore"_s, ui::Answer::Ok);
        } else {
            // The chosen path lies in a subfolder that does not exist, so writing the copy fails.
            b.ui.expectSaveFile(exchange::Trasmis::TitoloDialogoCopia(), b.percorso(u"manca/"_s + NomeFile));
            b.ui.expectBoxContaining(u"Impossibile scrivere il file "_s, u"Errore"_s, ui::Answer::Ok);
        }
        exchange::Trasmis t(b.stato, b.servizi, b.invio);
        t.show();
        t.cmdSalva_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(!t.isVisible());
        QCOMPARE(t.result(), int(QDialog::Rejected));
    }

    // An application sent already goes out again only when the user says so, naming it.
    void secondSendAsksFirst_data() {
        // trasmessa marks application 12 as already sent; ancora is whether the send goes on,
        // which without a question is always true.
        QTest::addColumn<bool>("trasmessa");
        QTest::addColumn<bool>("ancora");
        QTest::newRow("not sent yet: no question") << false << true;
        QTest::newRow("sent, user says no") << true << false;
        QTest::newRow("sent, user says yes") << true << true;
    }
    void secondSendAsksFirst() {
        QFETCH(bool, trasmessa);
        QFETCH(bool, ancora);
        Banco b;
        QVERIFY(testsupport::riempi(b.db));
        QVERIFY(b.de.apri(b.db.path(), db::Connection::Mode::Shared).ok());
        // -1 is the true value this column uses, as the fixture rows elsewhere also show.
        if (trasmessa)
            QVERIFY(b.db.exec(u"UPDATE Domande SET DomandaTrasmessa=-1 WHERE NumDoma=12"_s));
        // The question is expected only for a sent application; its default button is No and the
        // script answers Yes or No from ancora.
        if (trasmessa)
            b.ui.expectBox(u"La domanda n. 12 (A 345 - Ditta Prova S.r.l.) è già stata trasmessa alla "
                           u"Regione."_s +
                               CrLf + u"Inviarla di nuovo?"_s,
                           u"Trasmissione dati"_s, ancora ? ui::Answer::Yes : ui::Answer::No,
                           ui::Buttons::YesNoDefaultNo, ui::Icon::Question);
        bool aperta = false;
        // When the send goes on, the internet warning comes first and then frmInet opens; its
        // handler records the opening and rejects it.
        if (ancora) {
            b.ui.expectBoxContaining(u"Attivazione collegamento con Internet"_s, u"Trasmissione dati"_s,
                                     ui::Answer::Ok);
            b.ui.onModal(u"frmInet"_s, [&](QDialog*) {
                aperta = true;
                return QDialog::Rejected;
            });
        }
        exchange::Trasmis t(b.stato, b.servizi, b.invio);
        t.show();
        t.cmdSend_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // frmInet opens exactly when the send goes on.
        QCOMPARE(aperta, ancora);
        // The Trasmis window stays open whichever way the question went.
        QVERIFY(t.isVisible());
    }

    // Enter on the question before a second send says no: nothing else is asked, nothing opens.
    void enterOnTheSecondSendQuestionSaysNo() {
        Banco b;
        QVERIFY(testsupport::riempi(b.db));
        QVERIFY(b.de.apri(b.db.path(), db::Connection::Mode::Shared).ok());
        QVERIFY(b.db.exec(u"UPDATE Domande SET DomandaTrasmessa=-1 WHERE NumDoma=12"_s));
        // Wraps the fixture's ScriptedUi, which queues nothing here.
        BoxVereConInvio ui(b.ui);
        // Trasmis gets its Ui through the services, so from here on its boxes are real ones.
        b.servizi.ui = &ui;
        exchange::Trasmis t(b.stato, b.servizi, b.invio);
        t.show();
        t.cmdSend_Click();
        // One box only, answered No by Enter: No is its default button.
        QCOMPARE(ui.risposte, QList<ui::Answer>{ui::Answer::No});
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // No modal was shown, so frmInet never opened.
        QVERIFY(b.ui.modalsShown().isEmpty());
    }

    // Invia leads to Trasmis, whose send command asks first and then opens the upload window.
    void sendRoadOpensTheWindows() {
        Banco b;
        QVERIFY(testsupport::riempi(b.db));
        QVERIFY(b.de.apri(b.db.path(), db::Connection::Mode::Shared).ok());
        // Invia shows Trasmis as a modal; the handler clicks cmdSend from inside it, then rejects
        // Trasmis.
        b.ui.onModal(u"Trasmis"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"cmdSend"_s)->click();
            return QDialog::Rejected;
        });
        b.ui.expectBox(u"Attivazione collegamento con Internet"_s + CrLf +
                           u"Procedere solo dopo aver aperto la connessione "_s + CrLf +
                           u"con il vostro Provider"_s,
                       u"Trasmissione dati"_s, ui::Answer::Ok, ui::Buttons::OkCancel, ui::Icon::Information);
        // frmInet is rejected without sending.
        b.ui.onModal(u"frmInet"_s, [](QDialog*) { return QDialog::Rejected; });
        exchange::Invia w(b.stato, b.servizi, b.invio);
        w.show();
        // Invia proposes application 12, the one the fixture fills.
        QCOMPARE(w.findChild<QLabel*>(u"lblProposta"_s)->text(), u"12"_s);
        w.cmdConf_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // Invia closes once Trasmis returns, even though Trasmis was rejected.
        QVERIFY(!w.isVisible());
    }

    // The whole road from Invia, against the stand-in server: the application goes out and is locked.
    void wholeRoadTransmits() {
        Banco b;
        // prepara sets up the fixture and its server; on failure the server's error string is
        // printed.
        QVERIFY2(b.prepara(), qPrintable(b.server.errorString()));
        b.ui.onModal(u"Trasmis"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"cmdSend"_s)->click();
            return QDialog::Rejected;
        });
        b.ui.expectBoxContaining(u"Attivazione collegamento con Internet"_s, u"Trasmissione dati"_s,
                                 ui::Answer::Ok);
        b.ui.onModal(u"frmInet"_s, [](QDialog* d) {
            // Cmd_Send in frmInet performs the upload; the dialog settles its own result.
            d->findChild<QPushButton*>(u"Cmd_Send"_s)->click();
            return ScriptedUi::OwnResult;
        });
        b.ui.expectBox(u"Trasmissione completata con successo"_s, u"TRASMISSIONE TERMINATA"_s,
                       ui::Answer::Ok);
        // A default ServiziInvio instead of b.invio, so the fixture's send hooks are not used
        // here.
        exchange::Invia w(b.stato, b.servizi, exchange::ServiziInvio{});
        w.show();
        w.cmdConf_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QVERIFY(b.trasmessa());
        QVERIFY(b.stato.DomandaBloccata);
        // After the upload the local file is gone and the server holds it.
        QVERIFY(!QFile::exists(b.percorso(NomeFile)));
        QVERIFY(!b.server.received(NomeFile).isEmpty());
    }

    // The checks before send as a function: the fixture passes; an application without editions
    // is refused with the checks' own message.
    void checksBeforeSend() {
        Banco b;
        QVERIFY(testsupport::riempi(b.db));
        QVERIFY(b.de.apri(b.db.path(), db::Connection::Mode::Shared).ok());
        // Sets the operator name on application 12 before the first check.
        QVERIFY(b.db.exec(u"UPDATE Domande SET DenominazioneOp='Ditta Prova S.r.l.' WHERE NumDoma=12"_s));
        // On failure the texts of the boxes shown are joined with '|', so the refusal's reason is
        // printed.
        QVERIFY2(exchange::ControlliPrimaDellInvio(b.stato, b.servizi),
                 qPrintable(b.ui.shownTexts().join(u'|')));
        // Removing the CorsiProp rows of application 12 leaves it without course sheets, which the
        // checks refuse with their own box.
        QVERIFY(b.db.exec(u"DELETE FROM CorsiProp WHERE NumDoma=12"_s));
        b.ui.expectBoxContaining(u"nessuna scheda Corso"_s, u"Stampa non disponibile"_s, ui::Answer::Ok);
        QVERIFY(!exchange::ControlliPrimaDellInvio(b.stato, b.servizi));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }
};
// Registers the test class with the test runner.
QD_TEST(TestTrasmis)

#include "tst_trasmis.moc"
