/*
 * Exercises the ui layer with Qt Test in four classes. ScriptedUiTest checks that ScriptedUi
 * answers message boxes, input boxes, file dialogs and modal windows from expectations queued in
 * order, and records every mismatch as failure text. ErroreComuneTest checks the text and look of
 * the common retry box. QtUiTest drives the real QtUi dialogs while they run their own event loop,
 * using ModalActor to act on whichever modal window comes up. UiWidgetsTest covers the Immagini
 * pictures, PictureButton, MaskedDateEdit and WaitPanel. Each class is registered with QD_TEST,
 * and the moc output is included at the end because the Q_OBJECT classes live in this .cpp.
 */
#include "ScriptedUi.h"
#include "TestRegistry.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/LogViewer.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/QtUi.h"
#include "platform/ui/WaitPanel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

// Registering the three ui enums as metatypes lets them be used as QTest data columns and read
// back with QFETCH.
Q_DECLARE_METATYPE(ui::Buttons)
Q_DECLARE_METATYPE(ui::Icon)
Q_DECLARE_METATYPE(ui::Answer)

namespace {

// Acts on the next modal window that appears while a Qt dialog runs its own loop; stops
// looking when it goes out of scope (declare it after what its action uses).
class ModalActor final {
public:
    // Polls for the active modal widget instead of acting at once, because the dialog under test
    // only appears once the call being tested has entered its own event loop. The timer belongs to
    // the object, so destroying the actor ends the polling. className is kept as a raw pointer and
    // must outlive the actor; the string literals passed in do.
    explicit ModalActor(std::function<void(QWidget*)> act, const char* className = nullptr)
        : m_act(std::move(act)) {
        // Five milliseconds between polls. The timer also fires inside a dialog's nested exec()
        // loop, since any event loop on this thread serves it.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, className] {
            QWidget* w = QApplication::activeModalWidget();
            // No modal window yet, or one of another class (for example, the file dialog while a
            // QMessageBox is awaited): keep polling.
            if (!w || (className && !w->inherits(className)))
                return;
            // Stopping first makes the action run once only. Without this, an action that opens a
            // nested modal loop, such as a button that asks a question, would let the timer fire
            // again inside that loop and act on the new window.
            m_timer.stop();
            m_act(w);
            // A window the action left open would hang the test: close it.
            QTimer::singleShot(0, w, [w] {
                if (!w->isVisible())
                    return;
                // A dialog is rejected, so its exec() returns Rejected. Any other widget is just
                // closed.
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            });
        });
        m_timer.start();
    }

private:
    // Receives the modal widget. Whatever it captures by reference must still be alive while the
    // actor is, which is why actors are declared after the variables they fill.
    std::function<void(QWidget*)> m_act;
    // Destroyed with the actor, which stops the polling. An actor held in std::optional can be
    // re-emplaced for the next dialog: the old one is gone before the new one starts.
    QTimer m_timer;
};

// Returns true only if the file opened and every byte was written. When the open fails, the write
// is skipped thanks to short-circuit evaluation. An empty array counts as success, since 0 bytes
// written equals size 0. The file is closed when f leaves scope.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A dialog that counts its show and activation events and can ask a question through the Ui.
class ProbeDialog final : public QDialog {
public:
    // With askThrough null, OK accepts at once. With a Ui, OK first asks through it and accepts
    // only on Yes. A closeOnShowWith of zero or more makes the dialog end itself with that code
    // right after it is shown. The object names dlgProva, txtNome and cmdOK are what
    // ScriptedUi::onModal and the tests' findChild calls look up.
    explicit ProbeDialog(ui::Ui* askThrough = nullptr, int closeOnShowWith = -1)
        : m_ui(askThrough)
        , m_closeOnShow(closeOnShowWith) {
        setObjectName(u"dlgProva"_s);
        edit = new QLineEdit(this);
        edit->setObjectName(u"txtNome"_s);
        ok = new QPushButton(u"OK"_s, this);
        ok->setObjectName(u"cmdOK"_s);
        auto* l = new QVBoxLayout(this);
        l->addWidget(edit);
        l->addWidget(ok);
        // Any answer other than Yes, including the safe answer to an unexpected box, leaves the
        // dialog open. Closing it is then left to whoever drives it.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (!m_ui ||
                m_ui->msgBox(u"Confermi?"_s, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
                accept();
        });
    }
    // Incremented in showEvent. The tests use it to tell a dialog that was really shown (1) from
    // one that never was (0).
    int shows = 0;
    // Counts WindowActivate events; the test checks at least one, since the window system may send
    // more.
    int activations = 0;
    // Set by a test's onModal action to show the dialog was already visible when the action ran.
    bool visibleWhenActedOn = false;
    QLineEdit* edit = nullptr;
    QPushButton* ok = nullptr;

protected:
    // The self-close is queued rather than called here, so it runs on the next pass of the
    // dialog's own event loop, after showing has finished. The result code from m_closeOnShow then
    // becomes exec()'s return value.
    void showEvent(QShowEvent* e) override {
        ++shows;
        QDialog::showEvent(e);
        if (m_closeOnShow >= 0)
            QTimer::singleShot(0, this, [this] { done(m_closeOnShow); });
    }
    // Activation arrives as a generic event rather than through a dedicated virtual, so it is
    // counted here before normal handling.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate)
            ++activations;
        return QDialog::event(e);
    }

private:
    // Not owned; the test keeps the Ui alive for the dialog's lifetime.
    ui::Ui* m_ui;
    // -1, the default, turns the self-close off.
    int m_closeOnShow;
};

} // namespace

// The scripted Ui: the expectations of a test and what it records as failures.
class ScriptedUiTest final : public QObject {
    Q_OBJECT
private slots:
    // Each row holds an expectation (text, title, containing vs. exact, whether buttons and icon
    // are checked, scripted answer), then the box actually shown, whether it matches and the
    // answer msgBox must return. On a mismatch the answer is the safe one for the shown buttons,
    // not the scripted one. For example, "trailing blank counts" shows YesNo against a Yes
    // expectation, fails, and gets No.
    void boxMatching_data() {
        QTest::addColumn<QString>("expText");
        QTest::addColumn<QString>("expTitle");
        QTest::addColumn<bool>("containing");
        QTest::addColumn<bool>("checkLook");
        QTest::addColumn<ui::Buttons>("expButtons");
        QTest::addColumn<ui::Icon>("expIcon");
        QTest::addColumn<ui::Answer>("expAnswer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<ui::Buttons>("buttons");
        QTest::addColumn<ui::Icon>("icon");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<ui::Answer>("answer");

        using B = ui::Buttons;
        using I = ui::Icon;
        using A = ui::Answer;
        // Either side may leave the title empty, meaning ui::ProgramTitle. The first two title
        // rows show that an empty expected title and an empty shown title both stand for the
        // program title.
        const QString prog = ui::ProgramTitle;
        // clang-format off
        QTest::newRow("exact") << u"Salvare?"_s << u"Conferma"_s << false << false << B::Ok << I::None << A::Yes
            << u"Salvare?"_s << u"Conferma"_s << B::YesNo << I::Question << true << A::Yes;
        QTest::newRow("empty expected title is the program title") << u"A"_s << QString() << false << false << B::Ok << I::None << A::Ok
            << u"A"_s << prog << B::Ok << I::None << true << A::Ok;
        QTest::newRow("empty shown title is the program title") << u"A"_s << prog << false << false << B::Ok << I::None << A::Cancel
            << u"A"_s << QString() << B::OkCancel << I::None << true << A::Cancel;
        // A title that differs from the program title only by its last character is not the
        // program title: the comparison is exact.
        QTest::newRow("program title without its closing blank") << u"A"_s << u"Prop. Edizioni Orvelia"_s << false << false << B::Ok << I::None << A::Ok
            << u"A"_s << QString() << B::Ok << I::None << false << A::Ok;
        QTest::newRow("different text") << u"Errore"_s << QString() << false << false << B::Ok << I::None << A::Cancel
            << u"Errore!"_s << QString() << B::OkCancel << I::None << false << A::Cancel;
        QTest::newRow("trailing blank counts") << u"Errore"_s << QString() << false << false << B::Ok << I::None << A::Yes
            << u"Errore "_s << QString() << B::YesNo << I::None << false << A::No;
        QTest::newRow("different title") << u"A"_s << u"T1"_s << false << false << B::Ok << I::None << A::Yes
            << u"A"_s << u"T2"_s << B::YesNoCancel << I::None << false << A::Cancel;
        // expectBoxContaining looks for its text anywhere in the shown text, here across a CRLF
        // line break. With checkLook false, the RetryCancel buttons and Critical icon are not
        // compared.
        QTest::newRow("containing") << u"metà"_s << QString() << true << false << B::Ok << I::None << A::Retry
            << u"La metà\r\ndel testo"_s << QString() << B::RetryCancel << I::Critical << true << A::Retry;
        // The same search with the accented letter missing fails, so the answer is Cancel, the
        // safe answer for RetryCancel.
        QTest::newRow("containing, part absent") << u"metà"_s << QString() << true << false << B::Ok << I::None << A::Retry
            << u"La meta del testo"_s << QString() << B::RetryCancel << I::Critical << false << A::Cancel;
        QTest::newRow("buttons and icon as expected") << u"A"_s << QString() << false << true << B::AbortRetryIgnore << I::Exclamation << A::Ignore
            << u"A"_s << QString() << B::AbortRetryIgnore << I::Exclamation << true << A::Ignore;
        QTest::newRow("different buttons") << u"A"_s << QString() << false << true << B::OkCancel << I::None << A::Ok
            << u"A"_s << QString() << B::YesNo << I::None << false << A::No;
        QTest::newRow("different icon") << u"A"_s << QString() << false << true << B::Ok << I::Critical << A::Ok
            << u"A"_s << QString() << B::Ok << I::Exclamation << false << A::Ok;
        // The scripted Yes cannot be the answer to a box that only has Ok. The expectation fails
        // and the box gets Ok.
        QTest::newRow("answer not among the buttons") << u"A"_s << QString() << false << false << B::Ok << I::None << A::Yes
            << u"A"_s << QString() << B::Ok << I::Information << false << A::Ok;
        // clang-format on
    }
    // Picks one of the three expectation forms, shows a single box, and then checks four things.
    // The returned answer must be right. allDone must agree with matches. Any failure text must
    // quote the shown text. The single recorded box must hold the title (empty recorded as
    // ProgramTitle) and the answer actually given.
    void boxMatching() {
        QFETCH(QString, expText);
        QFETCH(QString, expTitle);
        QFETCH(bool, containing);
        QFETCH(bool, checkLook);
        QFETCH(ui::Buttons, expButtons);
        QFETCH(ui::Icon, expIcon);
        QFETCH(ui::Answer, expAnswer);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(ui::Buttons, buttons);
        QFETCH(ui::Icon, icon);
        QFETCH(bool, matches);
        QFETCH(ui::Answer, answer);

        ScriptedUi s;
        // containing takes precedence over checkLook. Only expectBox with buttons and icon
        // compares the look of the box.
        if (containing)
            s.expectBoxContaining(expText, expTitle, expAnswer);
        else if (checkLook)
            s.expectBox(expText, expTitle, expAnswer, expButtons, expIcon);
        else
            s.expectBox(expText, expTitle, expAnswer);
        QCOMPARE(s.msgBox(text, buttons, icon, title), answer);
        QCOMPARE(s.allDone(), matches);
        if (!matches)
            QVERIFY2(s.failures().contains(text), qPrintable(s.failures()));
        QCOMPARE(s.shownBoxes().size(), 1);
        // The recorded title is the one the user would see, so an empty title is stored as the
        // program title.
        QCOMPARE(s.shownBoxes().constFirst().title, title.isEmpty() ? ui::ProgramTitle : title);
        QCOMPARE(s.shownBoxes().constFirst().answer, answer);
    }

    // The safe answer for each button set, as given by the rows: Ok for Ok, Cancel wherever Cancel
    // exists, Abort for AbortRetryIgnore and No for YesNo.
    void unexpectedBoxGetsSafeAnswer_data() {
        QTest::addColumn<ui::Buttons>("buttons");
        QTest::addColumn<ui::Answer>("answer");
        QTest::newRow("Ok") << ui::Buttons::Ok << ui::Answer::Ok;
        QTest::newRow("OkCancel") << ui::Buttons::OkCancel << ui::Answer::Cancel;
        QTest::newRow("AbortRetryIgnore") << ui::Buttons::AbortRetryIgnore << ui::Answer::Abort;
        QTest::newRow("YesNoCancel") << ui::Buttons::YesNoCancel << ui::Answer::Cancel;
        QTest::newRow("YesNo") << ui::Buttons::YesNo << ui::Answer::No;
        QTest::newRow("RetryCancel") << ui::Buttons::RetryCancel << ui::Answer::Cancel;
    }
    // With nothing queued, any box is unexpected. It still gets an answer, and the failure text
    // names the kind, the text and the title so the test output shows what appeared.
    void unexpectedBoxGetsSafeAnswer() {
        QFETCH(ui::Buttons, buttons);
        QFETCH(ui::Answer, answer);
        ScriptedUi s;
        QCOMPARE(s.msgBox(u"Imprevisto"_s, buttons, ui::Icon::Critical, u"Titolo"_s), answer);
        QVERIFY(!s.allDone());
        QVERIFY(s.failures().contains(u"unexpected"_s));
        QVERIFY(s.failures().contains(u"Imprevisto"_s));
        QVERIFY(s.failures().contains(u"Titolo"_s));
    }

    // expectBox returns the ScriptedUi, so expectations chain and are consumed in the order
    // queued. shownTexts lists the boxes in the order they were shown.
    void boxesAreTakenInOrder() {
        ScriptedUi s;
        s.expectBox(u"Primo"_s, {}, ui::Answer::Yes).expectBox(u"Secondo"_s, {}, ui::Answer::No);
        QCOMPARE(s.msgBox(u"Primo"_s, ui::Buttons::YesNo), ui::Answer::Yes);
        QCOMPARE(s.msgBox(u"Secondo"_s, ui::Buttons::YesNo), ui::Answer::No);
        QVERIFY2(s.allDone(), qPrintable(s.failures()));
        QCOMPARE(s.shownTexts(), (QStringList{u"Primo"_s, u"Secondo"_s}));

        // Both boxes are scripted Yes but come in the wrong order. Neither matches its place in
        // the queue, so both get the safe No instead of Yes.
        ScriptedUi swapped;
        swapped.expectBox(u"Primo"_s, {}, ui::Answer::Yes).expectBox(u"Secondo"_s, {}, ui::Answer::Yes);
        QCOMPARE(swapped.msgBox(u"Secondo"_s, ui::Buttons::YesNo), ui::Answer::No);
        QCOMPARE(swapped.msgBox(u"Primo"_s, ui::Buttons::YesNo), ui::Answer::No);
        QVERIFY(!swapped.allDone());
        QCOMPARE(swapped.failures().count(u'\n'), 1);
    }

    // An expectation left in the queue is reported by allDone as never shown, with its text.
    void expectationNeverMetFails() {
        ScriptedUi s;
        s.expectBox(u"Mai visto"_s, {}, ui::Answer::Ok);
        QVERIFY(!s.allDone());
        QVERIFY(s.failures().contains(u"never shown"_s));
        QVERIFY(s.failures().contains(u"Mai visto"_s));
    }

    // A message box shown while an input box is expected fails on its own and does not consume the
    // input expectation. The later inputBox still gets its scripted text, so the failure reads
    // "expected next" and nothing is reported as never shown.
    void otherKindLeavesExpectationInPlace() {
        ScriptedUi s;
        s.expectInput(u"Numero?"_s, u"Domanda"_s, u"12"_s);
        QCOMPARE(s.msgBox(u"Errore"_s, ui::Buttons::RetryCancel), ui::Answer::Cancel);
        QCOMPARE(s.inputBox(u"Numero?"_s, u"Domanda"_s), std::optional<QString>(u"12"_s));
        QVERIFY(!s.allDone());
        QVERIFY(s.failures().contains(u"expected next: input box"_s));
        QVERIFY(!s.failures().contains(u"never shown"_s));
    }

    // Scripted answers cover cancelling too: std::nullopt is a cancelled input box and an empty
    // QString a cancelled file dialog. The default text passed to inputBox is not compared. An
    // input expectation with an empty title matches a box shown with ProgramTitle.
    void inputAndFileDialogs() {
        ScriptedUi s;
        s.expectInput(u"Codice:"_s, {}, u"ABC"_s)
            .expectInput(u"Codice:"_s, {}, std::nullopt)
            .expectOpenFile(u"Apri archivio"_s, u"/tmp/a.zip"_s)
            .expectSaveFile(u"Salva archivio"_s, QString());
        QCOMPARE(s.inputBox(u"Codice:"_s, {}, u"X"_s), std::optional<QString>(u"ABC"_s));
        QCOMPARE(s.inputBox(u"Codice:"_s, ui::ProgramTitle), std::nullopt);
        QCOMPARE(s.openFileName(u"Apri archivio"_s, {}, u"Zip (*.zip)"_s), u"/tmp/a.zip"_s);
        QCOMPARE(s.saveFileName(u"Salva archivio"_s, {}, {}), QString());
        QVERIFY2(s.allDone(), qPrintable(s.failures()));

        // A label missing its colon is a different input box and gets std::nullopt. A save dialog
        // where an open dialog is queued is unexpected and returns an empty name.
        ScriptedUi wrong;
        wrong.expectInput(u"Codice:"_s, {}, u"ABC"_s).expectOpenFile(u"Apri"_s, u"/tmp/a"_s);
        QCOMPARE(wrong.inputBox(u"Codice"_s), std::nullopt);
        QCOMPARE(wrong.saveFileName(u"Apri"_s, {}, {}),
                 QString()); // a save dialog where an open one was expected
        QVERIFY(!wrong.allDone());
        QVERIFY(wrong.failures().contains(u"different input box"_s));
        QVERIFY(wrong.failures().contains(u"unexpected save-file dialog"_s));
    }

    // onModal ties an action to the dialog's object name. showModal really shows and activates the
    // dialog, then runs the action, which types and clicks as a user would. OwnResult leaves the
    // result to the dialog itself, here Accepted from OK. Afterwards the dialog is hidden and its
    // name is listed in modalsShown.
    void modalIsShownActivatedAndActedOn() {
        ScriptedUi s;
        ProbeDialog dlg;
        s.onModal(u"dlgProva"_s, [&](QDialog* d) {
            dlg.visibleWhenActedOn = d->isVisible();
            QTest::keyClicks(d->findChild<QLineEdit*>(u"txtNome"_s), u"Rossi"_s);
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdOK"_s), Qt::LeftButton);
            return ScriptedUi::OwnResult;
        });
        QCOMPARE(s.showModal(&dlg), int(QDialog::Accepted));
        QVERIFY2(s.allDone(), qPrintable(s.failures()));
        QVERIFY(dlg.visibleWhenActedOn);
        QCOMPARE(dlg.shows, 1);
        QVERIFY(dlg.activations >= 1);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.edit->text(), u"Rossi"_s);
        QCOMPARE(s.modalsShown(), QStringList{u"dlgProva"_s});
    }

    // The dialog asks its question through the same ScriptedUi while the modal action runs. The
    // box expectation queued after onModal is therefore consumed inside the modal loop.
    void modalAskingThroughUi() {
        ScriptedUi s;
        ProbeDialog dlg(&s);
        auto clickOk = [](QDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdOK"_s), Qt::LeftButton);
            return ScriptedUi::OwnResult;
        };
        s.onModal(u"dlgProva"_s, clickOk).expectBox(u"Confermi?"_s, {}, ui::Answer::Yes);
        QCOMPARE(s.showModal(&dlg), int(QDialog::Accepted));
        QVERIFY2(s.allDone(), qPrintable(s.failures()));

        // The answer No keeps the dialog open: it is closed as rejected.
        s.onModal(u"dlgProva"_s, clickOk).expectBox(u"Confermi?"_s, {}, ui::Answer::No);
        QCOMPARE(s.showModal(&dlg), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
        QVERIFY2(s.allDone(), qPrintable(s.failures()));
    }

    // An action result other than OwnResult ends the dialog with that code. The code is both
    // showModal's return and the dialog's result().
    void modalResultFromAction() {
        ScriptedUi s;
        QDialog dlg; // no object name: matched by its class name
        s.onModal(u"QDialog"_s, [](QDialog*) { return 5; });
        QCOMPARE(s.showModal(&dlg), 5);
        QCOMPARE(dlg.result(), 5);
        QVERIFY(!dlg.isVisible());
        QVERIFY2(s.allDone(), qPrintable(s.failures()));
    }

    // The dialog is owned by nobody but itself. QPointer turns null once it is deleted, and
    // QTRY_VERIFY waits because a close with WA_DeleteOnClose deletes the widget later through
    // deleteLater.
    void modalDeletedOnClose() {
        ScriptedUi s;
        QPointer<ProbeDialog> dlg = new ProbeDialog;
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        s.onModal(u"dlgProva"_s, [](QDialog* d) {
            d->accept();
            return ScriptedUi::OwnResult;
        });
        QCOMPARE(s.showModal(dlg), int(QDialog::Accepted));
        QTRY_VERIFY(dlg.isNull());
        QVERIFY2(s.allDone(), qPrintable(s.failures()));
    }

    // The dialog ends itself with 7 before the action gets a turn, so the action never runs and 7
    // is returned. allDone still holds, so the onModal entry was taken when the dialog came up.
    void modalClosingItselfOnShow() {
        ScriptedUi s;
        ProbeDialog dlg(nullptr, 7);
        bool acted = false;
        s.onModal(u"dlgProva"_s, [&](QDialog*) {
            acted = true;
            return 1;
        });
        QCOMPARE(s.showModal(&dlg), 7);
        QVERIFY(!acted);
        QCOMPARE(dlg.shows, 1);
        QVERIFY2(s.allDone(), qPrintable(s.failures()));
    }

    // With no onModal entry, the dialog is never shown (shows stays 0) and Rejected is returned.
    // The failure names the window between guillemets. When a different name is expected, the
    // failure names the expected one instead.
    void unexpectedOrOtherModal() {
        ScriptedUi s;
        ProbeDialog dlg;
        QCOMPARE(s.showModal(&dlg), int(QDialog::Rejected));
        QCOMPARE(dlg.shows, 0);
        QVERIFY(s.failures().contains(u"unexpected modal window «dlgProva»"_s));

        ScriptedUi other;
        other.onModal(u"Corsi"_s, [](QDialog*) { return 1; });
        QCOMPARE(other.showModal(&dlg), int(QDialog::Rejected));
        QVERIFY(other.failures().contains(u"expected «Corsi»"_s));
    }

    // Calls that ask nothing are only recorded and never fail. showLog returns whether the file
    // exists, but both calls are recorded. openDocument returns a settable result, true until
    // setOpenDocumentResult, and records every path. The wait-cursor depth does not go below zero:
    // on, on, off leaves 1; two more offs leave 0, not -1.
    void recordsTheRest() {
        QTemporaryDir dir;
        const QString log = dir.filePath(u"Scarico.log"_s);
        QVERIFY(writeFile(log, "riga\r\n"));
        ScriptedUi s;
        s.showHelp(20000);
        s.showHelp(900);
        QVERIFY(s.showLog(log));
        QVERIFY(!s.showLog(dir.filePath(u"manca.log"_s)));
        QVERIFY(s.openDocument(u"https://example.org"_s));
        s.setOpenDocumentResult(false);
        QVERIFY(!s.openDocument(u"/tmp/x.pdf"_s));
        s.beep();
        s.setWaitCursor(true);
        s.setWaitCursor(true);
        s.setWaitCursor(false);
        QCOMPARE(s.waitCursorDepth(), 1);
        s.setWaitCursor(false);
        s.setWaitCursor(false);
        QCOMPARE(s.waitCursorDepth(), 0);
        QCOMPARE(s.helpContexts(), (QList<int>{20000, 900}));
        QCOMPARE(s.logsShown().size(), 2);
        QCOMPARE(s.documentsOpened(), (QStringList{u"https://example.org"_s, u"/tmp/x.pdf"_s}));
        QCOMPARE(s.beeps(), 1);
        QVERIFY2(s.allDone(), qPrintable(s.failures()));
    }
};
QD_TEST(ScriptedUiTest)

class ErroreComuneTest final : public QObject {
    Q_OBJECT
private slots:
    // chiediRiprova builds the box from the status: "Errore" and the native number on the first
    // line, the status message on the second, then a blank line and the fixed retry sentence. It
    // shows RetryCancel with Exclamation under the given title and returns true for Retry.
    void commonBoxJoinsItsTwoSentences() {
        ScriptedUi s;
        s.expectBox(
            u"Errore 3021\nNessun record.\n\nSi è verificato un errore imprevisto,scegliere riprova per "
            u"ritentare l'operazione."_s,
            u"IniCert"_s, ui::Answer::Retry, ui::Buttons::RetryCancel, ui::Icon::Exclamation);
        QVERIFY(ui::chiediRiprova(
            s, db::Status::error(db::ErrorCode::NoCurrentRow, 3021, u"Nessun record."_s), u"IniCert"_s));
        QVERIFY2(s.allDone(), qPrintable(s.failures()));
    }
};
QD_TEST(ErroreComuneTest)

// The Qt implementation: real dialogs, driven while they run their own loop.
class QtUiTest final : public QObject {
    Q_OBJECT
private slots:
    // A button given the focus by the program (not by Tab) shows the focus mark.
    void focusMarkOnButtons_data() {
        QTest::addColumn<bool>("picture");
        QTest::newRow("push button") << false;
        QTest::newRow("picture button") << true;
    }
    // The button's picture is grabbed with the focus on the line edit, then again with the focus
    // on the button. The two must differ, so a focus mark is drawn even when the focus did not
    // come from Tab.
    void focusMarkOnButtons() {
        QFETCH(bool, picture);
        ui::QtUi qtUi;
        QWidget window;
        auto* field = new QLineEdit(&window);
        // The cast gives both arms of the conditional one type. The button has no parent until the
        // layout reparents it to the window.
        QAbstractButton* button =
            picture ? static_cast<QAbstractButton*>(new ui::PictureButton(u"Salva"_s, u"imgSalva"_s))
                    : new QPushButton(u"Conferma"_s);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        // Focus only lands in an active window, so the test waits for activation before moving it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(field->hasFocus());
        const QImage unfocused = button->grab().toImage();
        button->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(button->hasFocus());
        QVERIFY(button->grab().toImage() != unfocused);
    }

    // A short text under a long title: the box is wide enough for the whole title.
    void boxAsWideAsItsTitle() {
        const QString title = u"Interventi proposti per la sede interessata"_s;
        // buildBox returns a new, parentless box without showing it. The unique_ptr deletes it.
        std::unique_ptr<QMessageBox> box(
            ui::QtUi::buildBox(u"Sì?"_s, ui::Buttons::YesNo, ui::Icon::Question, title, nullptr));
        QFont grassetto = box->font();
        grassetto.setBold(true);
        // The title's width is measured in the box's font made bold, a wider measure than the
        // plain font. The box's size hint must exceed it.
        QVERIFY(box->sizeHint().width() > QFontMetrics(grassetto).horizontalAdvance(title));
    }

    // captions lists the expected button texts, and the first one must be the default button.
    // press names the caption to click, or "Esc". The rows show Esc giving the safe answer (Ok,
    // Cancel or No), and the Exclamation icon coming out as QMessageBox::Warning.
    void messageBox_data() {
        QTest::addColumn<ui::Buttons>("buttons");
        QTest::addColumn<ui::Icon>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("press"); // a caption, or "Esc"
        QTest::addColumn<ui::Answer>("answer");
        QTest::addColumn<int>("qtIcon");

        using B = ui::Buttons;
        using I = ui::Icon;
        using A = ui::Answer;
        // clang-format off
        QTest::newRow("Ok") << B::Ok << I::Information << QString() << QStringList{u"OK"_s} << u"OK"_s << A::Ok << int(QMessageBox::Information);
        QTest::newRow("Ok, Esc") << B::Ok << I::None << u"Aiuto"_s << QStringList{u"OK"_s} << u"Esc"_s << A::Ok << int(QMessageBox::NoIcon);
        QTest::newRow("OkCancel") << B::OkCancel << I::Question << QString() << QStringList{u"OK"_s, u"Annulla"_s} << u"Annulla"_s << A::Cancel << int(QMessageBox::Question);
        QTest::newRow("OkCancel, Esc") << B::OkCancel << I::Question << QString() << QStringList{u"OK"_s, u"Annulla"_s} << u"Esc"_s << A::Cancel << int(QMessageBox::Question);
        QTest::newRow("AbortRetryIgnore") << B::AbortRetryIgnore << I::Critical << u"Errore"_s << QStringList{u"Interrompi"_s, u"Riprova"_s, u"Ignora"_s} << u"Riprova"_s << A::Retry << int(QMessageBox::Critical);
        QTest::newRow("AbortRetryIgnore, Ignora") << B::AbortRetryIgnore << I::Critical << u"Errore"_s << QStringList{u"Interrompi"_s, u"Riprova"_s, u"Ignora"_s} << u"Ignora"_s << A::Ignore << int(QMessageBox::Critical);
        QTest::newRow("YesNoCancel") << B::YesNoCancel << I::Exclamation << QString() << QStringList{u"Sì"_s, u"No"_s, u"Annulla"_s} << u"Sì"_s << A::Yes << int(QMessageBox::Warning);
        QTest::newRow("YesNo") << B::YesNo << I::Question << QString() << QStringList{u"Sì"_s, u"No"_s} << u"No"_s << A::No << int(QMessageBox::Question);
        QTest::newRow("YesNo, Esc") << B::YesNo << I::Question << QString() << QStringList{u"Sì"_s, u"No"_s} << u"Esc"_s << A::No << int(QMessageBox::Question);
        QTest::newRow("RetryCancel") << B::RetryCancel << I::Critical << QString() << QStringList{u"Riprova"_s, u"Annulla"_s} << u"Riprova"_s << A::Retry << int(QMessageBox::Critical);
        // clang-format on
    }
    void messageBox() {
        QFETCH(ui::Buttons, buttons);
        QFETCH(ui::Icon, icon);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        QFETCH(QString, press);
        QFETCH(ui::Answer, answer);
        QFETCH(int, qtIcon);

        ui::QtUi qtUi;
        // CRLF in the text must reach the box as a lone LF. The angle brackets and the accented
        // letter must come through unchanged.
        const QString text = u"Riga uno\r\nRiga <due> è"_s;
        QString seenTitle, seenText, defaultCaption;
        QStringList seenCaptions;
        int seenIcon = -1;
        // Records what the real box shows before answering it, because after exec() returns the
        // box is gone.
        ModalActor actor([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return;
            seenTitle = box->windowTitle();
            seenText = box->text();
            seenIcon = int(box->icon());
            for (QAbstractButton* b : box->buttons())
                seenCaptions << b->text();
            if (box->defaultButton())
                defaultCaption = box->defaultButton()->text();
            if (press == u"Esc") {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            // If no caption matches press, nothing is clicked and ModalActor's cleanup rejects the
            // box.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == press)
                    b->click();
        });
        QCOMPARE(qtUi.msgBox(text, buttons, icon, title), answer);
        QCOMPARE(seenTitle, title.isEmpty() ? ui::ProgramTitle : title);
        QCOMPARE(seenText, u"Riga uno\nRiga <due> è"_s);
        QCOMPARE(seenIcon, qtIcon);
        QCOMPARE(defaultCaption, captions.constFirst());
        // Both lists are sorted because QMessageBox orders its buttons by the platform's layout,
        // not by the order they were added.
        seenCaptions.sort();
        captions.sort();
        QCOMPARE(seenCaptions, captions);
    }

    // A box the caller gives an empty title shows none, in the real and in the scripted Ui;
    // no title at all still means the program title.
    void emptyTitleIsShownEmpty() {
        // Each actor acts once, so a fresh one is emplaced before each box. Emplacing destroys the
        // previous one first.
        ui::QtUi qtUi;
        QStringList seen;
        const auto leggi = [&seen](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                seen << box->windowTitle();
        };
        std::optional<ModalActor> actor;
        actor.emplace(leggi, "QMessageBox");
        qtUi.msgBox(u"A"_s, ui::Buttons::Ok, ui::Icon::None, ui::Title::empty());
        actor.emplace(leggi, "QMessageBox");
        qtUi.msgBox(u"B"_s, ui::Buttons::Ok, ui::Icon::None, {});
        // ui::Title::empty() reaches the window as a single blank, while a default title gives the
        // program title.
        QCOMPARE(seen, (QStringList{u" "_s, ui::ProgramTitle})); // a blank: the bar stays empty

        // In the scripted Ui, Title::empty() is recorded as an empty title. It is distinct from an
        // omitted title, which means the program title. So the second box, shown without a title,
        // fails the empty-title expectation.
        ScriptedUi s;
        s.expectBox(u"A"_s, ui::Title::empty(), ui::Answer::Ok);
        s.expectBox(u"B"_s, ui::Title::empty(), ui::Answer::Ok);
        s.msgBox(u"A"_s, ui::Buttons::Ok, ui::Icon::None, ui::Title::empty());
        s.msgBox(u"B"_s);
        QCOMPARE(s.shownBoxes().constFirst().title, QString());
        QVERIFY(!s.allDone()); // the program title is no empty title
        QVERIFY2(s.failures().contains(u"title"_s), qPrintable(s.failures()));
    }

    // The action checks the title (the program title by default), the label, the default text and
    // the captions "OK" and "Annulla", then accepts with new text. A failing QVERIFY only leaves
    // the lambda, and ModalActor's cleanup then rejects the dialog, so the test fails rather than
    // hangs.
    void inputBox() {
        ui::QtUi qtUi;
        QString seenTitle, seenLabel, seenDefault;
        std::optional<ModalActor> actor;
        actor.emplace([&](QWidget* w) {
            auto* dlg = qobject_cast<QInputDialog*>(w);
            if (!dlg)
                return;
            seenTitle = dlg->windowTitle();
            seenLabel = dlg->labelText();
            seenDefault = dlg->textValue();
            QVERIFY(dlg->okButtonText() == u"OK"_s && dlg->cancelButtonText() == u"Annulla"_s);
            dlg->setTextValue(u"Verdi"_s);
            static_cast<QDialog*>(dlg)->accept();
        });
        QCOMPARE(qtUi.inputBox(u"Nome:"_s, {}, u"Rossi"_s), std::optional<QString>(u"Verdi"_s));
        QCOMPARE(seenTitle, ui::ProgramTitle);
        QCOMPARE(seenLabel, u"Nome:"_s);
        QCOMPARE(seenDefault, u"Rossi"_s);

        // A rejected input box gives std::nullopt, not an empty string.
        actor.emplace([](QWidget* w) {
            if (auto* dlg = qobject_cast<QDialog*>(w))
                dlg->reject();
        });
        QCOMPARE(qtUi.inputBox(u"Nome:"_s, u"Titolo"_s, u"Rossi"_s), std::nullopt);
    }

    // With no folder given, the open dialog starts in the home directory. With a folder, it starts
    // there and carries the given title. Accepting with a selected file returns its path from both
    // the open and the save dialog.
    void fileDialogs() {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"archivio.zip"_s);
        QVERIFY(writeFile(file, "PK"));
        ui::QtUi qtUi;

        QString seenDir, seenTitle;
        std::optional<ModalActor> actor;
        actor.emplace([&](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            if (!dlg)
                return;
            seenDir = dlg->directory().absolutePath();
            dlg->reject();
        });
        QCOMPARE(qtUi.openFileName(u"Apri"_s, {}, u"Archivi (*.zip)"_s), QString());
        QCOMPARE(seenDir, QDir::home().absolutePath());

        actor.emplace([&](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            if (!dlg)
                return;
            seenDir = dlg->directory().absolutePath();
            seenTitle = dlg->windowTitle();
            dlg->selectFile(file);
            static_cast<QDialog*>(dlg)->accept();
        });
        QCOMPARE(qtUi.openFileName(u"Scegliere l'archivio"_s, dir.path(), u"Archivi (*.zip)"_s), file);
        QCOMPARE(seenDir, QDir(dir.path()).absolutePath());
        QCOMPARE(seenTitle, u"Scegliere l'archivio"_s);

        const QString target = dir.filePath(u"nuovo.zip"_s);
        actor.emplace([&](QWidget* w) {
            if (auto* dlg = qobject_cast<QFileDialog*>(w)) {
                dlg->selectFile(target);
                static_cast<QDialog*>(dlg)->accept();
            }
        });
        QCOMPARE(qtUi.saveFileName(u"Salva"_s, dir.path(), u"Archivi (*.zip)"_s), target);
    }

    // reply is the caption clicked in the overwrite question; empty means no question should
    // appear. chosen says whether the proposed path is returned.
    void saveDialogProposesNameAndConfirmsOverwrite_data() {
        QTest::addColumn<QString>("reply"); // to the overwrite question; empty: no question expected
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("new file") << QString() << false << true;
        QTest::newRow("existing, Sì") << u"Sì"_s << true << true;
        QTest::newRow("existing, No") << u"No"_s << true << false;
    }
    // The full path is passed where a folder could go. The dialog must preselect it, and an
    // existing file triggers a question whose text and title are checked. boxActor is declared
    // before actor, so it outlives the action that emplaces it.
    void saveDialogProposesNameAndConfirmsOverwrite() {
        QFETCH(QString, reply);
        QFETCH(bool, existing);
        QFETCH(bool, chosen);
        QTemporaryDir dir;
        const QString proposed = dir.filePath(u"QD58VREL.zip"_s);
        if (existing)
            QVERIFY(writeFile(proposed, "PK"));
        ui::QtUi qtUi;
        QString seenSelection, question, questionTitle;
        std::optional<ModalActor> boxActor;
        ModalActor actor([&](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            if (!dlg)
                return;
            // value(0) gives an empty string when nothing is selected, so a missing preselection
            // fails the comparison instead of crashing.
            seenSelection = dlg->selectedFiles().value(0);
            // Started before accept(), so it is already polling when accepting brings up the
            // overwrite question. In the "new file" row it never finds a box and stops when
            // destroyed.
            boxActor.emplace(
                [&](QWidget* b) {
                    auto* box = qobject_cast<QMessageBox*>(b);
                    question = box->text();
                    questionTitle = box->windowTitle();
                    for (QAbstractButton* button : box->buttons())
                        if (button->text() == reply)
                            button->click();
                },
                "QMessageBox");
            static_cast<QDialog*>(dlg)->accept();
        });
        const QString result = qtUi.saveFileName(u"File di Archivio"_s, proposed, u"Archivi (*.zip)"_s);
        QCOMPARE(seenSelection, proposed);
        QCOMPARE(result, chosen ? proposed : QString());
        if (existing) {
            QCOMPARE(question, u"QD58VREL.zip esiste già.\nSostituirlo?"_s);
            QCOMPARE(questionTitle, u"File di Archivio"_s);
        } else {
            QVERIFY(question.isEmpty());
        }
    }

    // openDocument returns false for an empty or blank path, for an absolute path that does not
    // exist, and for a bare file name with no folder.
    void openDocumentRefusesWhatItCannotOpen() {
        ui::QtUi qtUi;
        QVERIFY(!qtUi.openDocument(QString()));
        QVERIFY(!qtUi.openDocument(u"   "_s));
        QVERIFY(!qtUi.openDocument(u"/percorso/che/non/esiste/Modulo domanda.pdf"_s));
        QVERIFY(!qtUi.openDocument(u"nome senza percorso.pdf"_s));
    }

    // The code passed to done() comes back from showModal unchanged, and the dialog is shown
    // exactly once.
    void showModalReturnsTheResult() {
        ui::QtUi qtUi;
        ProbeDialog dlg;
        ModalActor actor([](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(3);
        });
        QCOMPARE(qtUi.showModal(&dlg), 3);
        QCOMPARE(dlg.shows, 1);
    }

    // Wait cursors nest: two calls with true need two with false before the override cursor goes.
    // An extra false leaves a cursor pushed by other code in place. A box shown during a wait gets
    // the arrow pointer, and the wait cursor comes back afterwards.
    void waitCursorNests() {
        ui::QtUi qtUi;
        QVERIFY(!QGuiApplication::overrideCursor());
        qtUi.setWaitCursor(true);
        qtUi.setWaitCursor(true);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        qtUi.setWaitCursor(false);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        qtUi.setWaitCursor(false);
        QVERIFY(!QGuiApplication::overrideCursor());
        // An "off" too many must not pop a cursor set by someone else.
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        qtUi.setWaitCursor(false);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
        // A box shown during a wait gets the normal pointer; the wait comes back after it.
        qtUi.setWaitCursor(true);
        Qt::CursorShape during = Qt::BlankCursor;
        ModalActor actor([&](QWidget* w) {
            during = QGuiApplication::overrideCursor()->shape();
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->buttons().constFirst()->click();
        });
        qtUi.msgBox(u"Attenzione"_s);
        QCOMPARE(during, Qt::ArrowCursor);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        qtUi.setWaitCursor(false);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The file name contains a blank, and its bytes are not UTF-8. The viewer must show the
    // Windows-1252 decoding with CRLF turned into LF, in a read-only editor inside a modal window
    // closed by its "Chiudi" button. A missing file makes showLog return false without opening any
    // modal window.
    void logViewerShowsWindows1252Text() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Aggiorna DB.LOG"_s); // a blank in the name
        QVERIFY(writeFile(path, "Costo \x80 12\r\nL\x92unit\xE0 \x96 fine\r\n"));
        ui::QtUi qtUi;
        QString seen;
        bool readOnly = false;
        bool modal = false;
        ModalActor actor([&](QWidget* w) {
            auto* viewer = qobject_cast<ui::LogViewer*>(w);
            if (!viewer)
                return;
            modal = viewer->isModal();
            seen = viewer->text();
            readOnly = viewer->findChild<QPlainTextEdit*>()->isReadOnly();
            auto* chiudi = viewer->findChild<QPushButton*>(u"cmdChiudi"_s);
            QCOMPARE(chiudi->text(), u"Chiudi"_s);
            QTest::mouseClick(chiudi, Qt::LeftButton);
        });
        QVERIFY(qtUi.showLog(path));
        QCOMPARE(seen, u"Costo € 12\nL’unità – fine\n"_s);
        QVERIFY(readOnly);
        QVERIFY(modal);

        QVERIFY(!qtUi.showLog(dir.filePath(u"manca.log"_s)));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Each row pairs raw bytes with the text decodeWindows1252 must produce. Bytes the code page
    // leaves without a character become U+FFFD, one per byte.
    void windows1252Decoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Abc 1#") << u"Abc 1#"_s;
        QTest::newRow("euro") << QByteArray("\x80") << u"€"_s;
        QTest::newRow("quotes and dashes") << QByteArray("\x91\x92\x93\x94\x96\x97") << u"‘’“”–—"_s;
        QTest::newRow("ellipsis, trade mark, Y diaeresis") << QByteArray("\x85\x99\x9F") << u"…™Ÿ"_s;
        QTest::newRow("bytes without a character")
            << QByteArray("\x81\x8D\x8F\x90\x9D") << u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"_s;
        QTest::newRow("latin-1 range") << QByteArray("\xA0\xE8\xE9\xF2\xFF") << u"\u00A0èéòÿ"_s;
        // The byte array's length is given explicitly, since the one-argument constructor would
        // stop at the zero byte. The decoder must keep the zero.
        QTest::newRow("zero byte kept") << QByteArray("a\0b", 3) << QString(u"a\0b"_s);
    }
    void windows1252Decoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(ui::decodeWindows1252(bytes), text);
    }

    // Help pages are looked up as "<context>.html" in the help folder and shown in a single
    // non-modal viewer whose title includes the page's <title>. altro.html is written only after
    // the first page is shown, so it is read when the link is followed. Tab moves to the link and
    // Return opens it.
    void helpPages() {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(u"20000.html"_s),
                          "<html><head><title>Finestra principale</title></head><body>"
                          "<a href=\"altro.html\">altro</a></body></html>"));
        QVERIFY(writeFile(dir.filePath(u"indice.html"_s), "<html><body>Indice</body></html>"));

        ui::QtUi qtUi;
        qtUi.setHelpFolder(dir.path());
        qtUi.showHelp(20000);
        ui::HelpViewer* viewer = qtUi.helpViewer();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(!viewer->isModal());
        QCOMPARE(QFileInfo(viewer->currentPage()).fileName(), u"20000.html"_s);
        QVERIFY(viewer->windowTitle().contains(u"Finestra principale"_s));

        // A link to another page of the folder opens it in the same viewer.
        QVERIFY(writeFile(dir.filePath(u"altro.html"_s),
                          "<html><head><title>Altro</title></head><body>Altro</body></html>"));
        QTest::keyClick(viewer->browser(), Qt::Key_Tab);
        QTest::keyClick(viewer->browser(), Qt::Key_Return);
        QCOMPARE(QFileInfo(viewer->currentPage()).fileName(), u"altro.html"_s);
        QCOMPARE(viewer->browser()->toPlainText(), u"Altro"_s);

        // No page of its own: the viewer says so and links to the index.
        qtUi.showHelp(900);
        QCOMPARE(qtUi.helpViewer(), viewer);
        QCOMPARE(viewer->currentPage(), QString());
        QVERIFY(viewer->browser()->toPlainText().contains(u"Pagina di aiuto non disponibile"_s));
        QVERIFY(viewer->browser()->toPlainText().contains(u"900"_s));
        QVERIFY(viewer->browser()->toHtml().contains(u"indice.html"_s));

        // The help file named in the settings is the index.
        QVERIFY(writeFile(dir.filePath(u"guida.html"_s), "<html><body>Guida</body></html>"));
        // Once a help file is set, it replaces the default index in the missing-page message.
        // indexFor gives the same answer when asked directly with that file name.
        qtUi.setHelpFile(dir.filePath(u"guida.html"_s));
        qtUi.showHelp(900);
        QVERIFY(viewer->browser()->toHtml().contains(u"guida.html"_s));
        QCOMPARE(QFileInfo(ui::HelpViewer::indexFor(dir.path(), u"guida.html"_s)).fileName(),
                 u"guida.html"_s);
        qtUi.showHelp(20000);
        QCOMPARE(QFileInfo(viewer->currentPage()).fileName(), u"20000.html"_s);

        // In a folder with no files, pageFor and indexFor return empty strings. showContext
        // returns false but still shows the message with the context number.
        QTemporaryDir empty;
        QCOMPARE(ui::HelpViewer::pageFor(empty.path(), 20000), QString());
        QCOMPARE(ui::HelpViewer::indexFor(empty.path()), QString());
        QVERIFY(!viewer->showContext(empty.path(), 20000));
        QVERIFY(viewer->browser()->toPlainText().contains(u"20000"_s));
    }

    // Wait windows and panels step aside while a box or a dialog asks, and come back afterwards;
    // the dialog's own parent stays.
    void waitWindowsHiddenWhileAsking() {
        // Registered wait windows are hidden while a box, an input box or a modal dialog asks, and
        // shown again afterwards. A registered window that was not visible stays hidden. A
        // registered window that was deleted is tolerated. The window that holds a registered
        // panel stays visible, even when it is the dialog's parent.
        ui::QtUi qtUi;
        QWidget attesa;
        attesa.setWindowTitle(u"Installazione"_s);
        attesa.show();
        QWidget finestra;
        auto* pannello = new QLabel(u"Operazione in corso. Attendere..."_s, &finestra);
        finestra.show();
        pannello->show();
        QWidget nascosta; // registered but not shown: stays hidden
        qtUi.addWaitWindow(&attesa);
        qtUi.addWaitWindow(pannello);
        qtUi.addWaitWindow(&nascosta);
        {
            auto* temporanea = new QWidget;
            temporanea->show();
            qtUi.addWaitWindow(temporanea);
            delete temporanea; // a registered window may go away
        }

        QList<bool> visibili;
        // Takes a snapshot of visibility from inside the modal loop. The order is wait window,
        // panel, hidden window, the panel's window.
        auto guarda = [&](QWidget*) {
            visibili = {attesa.isVisible(), pannello->isVisible(), nascosta.isVisible(),
                        finestra.isVisible()};
        };
        {
            // The braces destroy each actor before the next call, so no stale actor acts on the
            // following window.
            ModalActor actor(guarda, "QMessageBox");
            qtUi.msgBox(u"Domanda?"_s, ui::Buttons::YesNo);
        }
        QCOMPARE(visibili, (QList<bool>{false, false, false, true}));
        QVERIFY(attesa.isVisible());
        QVERIFY(pannello->isVisible());
        QVERIFY(!nascosta.isVisible());

        visibili.clear();
        {
            ModalActor actor(guarda, "QInputDialog");
            qtUi.inputBox(u"Indirizzo e-mail"_s);
        }
        QCOMPARE(visibili, (QList<bool>{false, false, false, true}));
        QVERIFY(attesa.isVisible() && pannello->isVisible());

        // A dialog opened over the window that holds the panel: the panel goes, the window stays.
        QDialog dialogo(&finestra);
        visibili.clear();
        {
            // No class filter: it acts on the plain QDialog. guarda leaves it open, so
            // ModalActor's cleanup rejects it.
            ModalActor actor(guarda);
            qtUi.showModal(&dialogo);
        }
        QCOMPARE(visibili, (QList<bool>{false, false, false, true}));
        QVERIFY(attesa.isVisible() && pannello->isVisible());
    }

    // Help asked for inside a modal window is in front of it and takes the mouse: its "Chiudi"
    // closes it while the window is still open. Help already open when a modal window comes up
    // goes along with it.
    void helpFromModalWindow_data() {
        QTest::addColumn<bool>("openedBefore");
        QTest::newRow("F1 in the modal window") << false;
        QTest::newRow("open before the modal window") << true;
    }
    // A single-shot timer runs inside showModal's loop. There it opens help, or checks help opened
    // earlier, and confirms the viewer is visible with the dialog as its parent. It then clicks
    // "Chiudi" through the window system and checks the viewer closed while the dialog stayed
    // open. The 5-second timer rejects the dialog if anything stalls. Help opened before the
    // dialog must end up parentless again.
    void helpFromModalWindow() {
        QFETCH(bool, openedBefore);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(u"15000.html"_s), "<html><body>Impostazioni</body></html>"));
        ui::QtUi qtUi;
        qtUi.setHelpFolder(dir.path());
        if (openedBefore)
            qtUi.showHelp(15000);

        QDialog dialog;
        dialog.resize(300, 200);
        bool closedWhileModal = false;
        bool helpWasVisible = false;
        // The dialog is the timer's context, so the call is dropped if the dialog no longer
        // exists.
        QTimer::singleShot(50, &dialog, [&] {
            if (!openedBefore)
                qtUi.showHelp(15000);
            ui::HelpViewer* viewer = qtUi.helpViewer();
            if (!viewer)
                return dialog.reject();
            // Gives the viewer's show and reparenting a moment to be processed before its state is
            // read.
            QTest::qWait(20);
            helpWasVisible = viewer->isVisible() && viewer->parentWidget() == &dialog;
            // Through the window system, as a user's click: a window blocked by the modal one
            // drops it.
            auto* chiudi = viewer->findChild<QPushButton*>(u"cmdChiudi"_s);
            // The click is sent to the viewer's QWindow at the button's centre mapped into viewer
            // coordinates. A window blocked by modality would drop such a click, while a direct
            // widget click would get through regardless.
            QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {},
                              chiudi->mapTo(viewer, chiudi->rect().center()));
            closedWhileModal = !viewer->isVisible() && dialog.isVisible();
            dialog.accept();
        });
        QTimer::singleShot(5000, &dialog, &QDialog::reject); // never hang
        QCOMPARE(qtUi.showModal(&dialog), int(QDialog::Accepted));
        QVERIFY(closedWhileModal);
        QVERIFY(helpWasVisible);
        if (openedBefore) {
            // Back to a window of its own, still usable after the dialog has gone.
            QVERIFY(qtUi.helpViewer());
            QVERIFY(!qtUi.helpViewer()->parentWidget());
        }
    }
};
QD_TEST(QtUiTest)

// Pictures, picture buttons, the date box and the wait panel.
class UiWidgetsTest final : public QObject {
    Q_OBJECT
private slots:
    // Every listed name must yield a non-null picture with at least one pixel that is not fully
    // transparent. All but the imgSfondo backgrounds must be 32×32. The second loop then requires
    // each name the forms use, with its exact capitalization, to be known.
    void everyPictureIsDrawn() {
        for (const QString& name : ui::Immagini::names()) {
            const QPixmap p = ui::Immagini::picture(name);
            QVERIFY2(!p.isNull(), qPrintable(name));
            const QImage img = p.toImage();
            bool painted = false;
            // The scan stops at the first painted pixel, so a full pass happens only for a blank
            // picture.
            for (int y = 0; y < img.height() && !painted; ++y)
                for (int x = 0; x < img.width() && !painted; ++x)
                    painted = qAlpha(img.pixel(x, y)) > 0;
            QVERIFY2(painted, qPrintable(name));
            if (!name.startsWith(u"imgSfondo"_s))
                QCOMPARE(p.size(), QSize(32, 32));
        }
        for (const char* n : {"imgConferma", "imgAnnulla",  "imgHelp",   "imgSalva",      "imgExit",
                              "imgNuovo",    "imgElimina",  "imgStampa", "imgCerca",      "imgAvanti",
                              "imgIndietro", "imgPrimo",    "imgUltimo", "imgSfondoForm", "ImgMouse",
                              "ImgATS",      "imgAggiorna", "imgSend",   "imgVai",        "imgDuplica"})
            QVERIFY2(ui::Immagini::contains(QString::fromLatin1(n)), n);
    }

    // The faces that have a greyed twin, named by appending "D".
    void greyedFaces_data() {
        QTest::addColumn<QString>("face");
        for (const char* n :
             {"imgSalva", "imgNuovo", "imgCance", "imgStampa", "imgAvanti", "imgDietro", "imgPrimo",
              "imgUltimo", "imgVai", "imgDuplica", "imgAggiorna", "ImgATS", "imgSend"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    // The greyed twin must match its face in size and in which pixels are visible, must differ
    // from it, and every visible pixel must be pure grey (red = green = blue). Both images are
    // converted to ARGB32 first so pixel() returns comparable values.
    void greyedFaces() {
        QFETCH(QString, face);
        const QImage normal = ui::Immagini::picture(face).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage grey =
            ui::Immagini::picture(face + u'D').toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(grey.size(), normal.size());
        QVERIFY(grey != normal);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const QRgb c = grey.pixel(x, y);
                // Transparency must match pixel for pixel: greying may change colours but not the
                // outline.
                QCOMPARE(qAlpha(c) > 0, qAlpha(normal.pixel(x, y)) > 0);
                if (qAlpha(c) > 0)
                    QVERIFY(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
            }
    }

    // Unknown names, a greyed background, and a doubled D all give a null picture. Lookup ignores
    // case and returns the same cached pixmap (equal cacheKey) as the named accessor. imgElimina
    // and imgCance share one pixmap. A truncated name does not resolve to imgSend.
    void namesAndCache() {
        QVERIFY(ui::Immagini::picture(u"imgNonEsiste"_s).isNull());
        QVERIFY(ui::Immagini::picture(u"imgSfondoFormD"_s).isNull());
        QVERIFY(ui::Immagini::picture(u"imgExitDD"_s).isNull());
        QCOMPARE(ui::Immagini::picture(u"IMGSALVA"_s).cacheKey(), ui::Immagini::imgSalva().cacheKey());
        QCOMPARE(ui::Immagini::imgSalvaD().cacheKey(), ui::Immagini::picture(u"imgSalvaD"_s).cacheKey());
        QCOMPARE(ui::Immagini::imgElimina().cacheKey(), ui::Immagini::imgCance().cacheKey());
        QVERIFY(ui::Immagini::imgSend().cacheKey() != ui::Immagini::picture(u"imgSen"_s).cacheKey());
    }

    // The button shows its picture while enabled and the picture with "D" appended while disabled.
    // Its icon holds both faces in the Normal and Disabled modes. setDisabledPicture overrides the
    // greyed face. The caption placement maps onto the tool-button style. A disabled button
    // ignores clicks, so only the first click counts.
    void pictureButtonFollowsItsState() {
        ui::PictureButton b(u"Salva"_s, u"imgSalva"_s);
        b.setObjectName(u"cmdSalva"_s);
        QCOMPARE(b.shownPicture(), u"imgSalva"_s);
        QCOMPARE(b.text(), u"Salva"_s);
        const QImage normal = b.icon().pixmap(QSize(32, 32), QIcon::Normal).toImage();
        const QImage disabled = b.icon().pixmap(QSize(32, 32), QIcon::Disabled).toImage();
        QCOMPARE(normal.convertToFormat(QImage::Format_ARGB32),
                 ui::Immagini::imgSalva().toImage().convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(disabled.convertToFormat(QImage::Format_ARGB32),
                 ui::Immagini::imgSalvaD().toImage().convertToFormat(QImage::Format_ARGB32));
        b.setEnabled(false);
        QCOMPARE(b.shownPicture(), u"imgSalvaD"_s);

        b.setPicture(u"ImgATS"_s);
        b.setDisabledPicture(u"imgAnnulla"_s);
        QCOMPARE(b.shownPicture(), u"imgAnnulla"_s);
        b.setEnabled(true);
        QCOMPARE(b.shownPicture(), u"ImgATS"_s);

        b.setCaptionPlacement(ui::PictureButton::Caption::Beside);
        QCOMPARE(b.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        b.setCaptionPlacement(ui::PictureButton::Caption::None);
        QCOMPARE(b.toolButtonStyle(), Qt::ToolButtonIconOnly);

        int clicks = 0;
        connect(&b, &QAbstractButton::clicked, [&] { ++clicks; });
        QTest::mouseClick(&b, Qt::LeftButton);
        b.setEnabled(false);
        QTest::mouseClick(&b, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // Typed digits fill the __/__/____ mask from the left, skipping the slashes. With "1a2b/2020",
    // the letters and the slash are dropped and the six digits give 12/20/20__. A full but
    // impossible date, such as 31 February or month 13, is complete while date() stays null.
    void dateBoxTyping_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("complete");
        QTest::newRow("nothing") << QString() << u"__/__/____"_s << QDate() << true << false;
        QTest::newRow("full date") << u"01022020"_s << u"01/02/2020"_s << QDate(2020, 2, 1) << false << true;
        QTest::newRow("leap day") << u"29022024"_s << u"29/02/2024"_s << QDate(2024, 2, 29) << false << true;
        QTest::newRow("no such day") << u"31022020"_s << u"31/02/2020"_s << QDate() << false << true;
        QTest::newRow("month 13") << u"01132020"_s << u"01/13/2020"_s << QDate() << false << true;
        QTest::newRow("half typed") << u"0102"_s << u"01/02/____"_s << QDate() << false << false;
        QTest::newRow("letters refused") << u"1a2b/2020"_s << u"12/20/20__"_s << QDate() << false << false;
    }
    void dateBoxTyping() {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QDate, date);
        QFETCH(bool, empty);
        QFETCH(bool, complete);
        ui::MaskedDateEdit box;
        // Typing starts at the first digit position, so the rows do not depend on where the cursor
        // was left.
        box.setCursorPosition(0);
        QTest::keyClicks(&box, keys);
        QCOMPARE(box.maskedText(), shown);
        QCOMPARE(box.date(), date);
        QCOMPARE(box.isEmpty(), empty);
        QCOMPARE(box.isComplete(), complete);
    }

    // setDate writes dd/MM/yyyy, and a null date gives EmptyText. setMaskedText accepts text with
    // or without slashes, and an empty string resets to EmptyText with a null date. clearDate
    // empties the box.
    void dateBoxSetting() {
        ui::MaskedDateEdit box;
        box.setDate(QDate(2019, 12, 5));
        QCOMPARE(box.maskedText(), u"05/12/2019"_s);
        QCOMPARE(box.date(), QDate(2019, 12, 5));
        box.setDate(QDate());
        QCOMPARE(box.maskedText(), ui::MaskedDateEdit::EmptyText);
        QVERIFY(box.isEmpty());

        box.setMaskedText(u"12/03/2020"_s);
        QCOMPARE(box.date(), QDate(2020, 3, 12));
        box.setMaskedText(u"12032021"_s);
        QCOMPARE(box.date(), QDate(2021, 3, 12));
        box.setMaskedText(QString());
        QCOMPARE(box.maskedText(), ui::MaskedDateEdit::EmptyText);
        QCOMPARE(box.date(), QDate());

        box.setDate(QDate(2020, 1, 1));
        box.clearDate();
        QVERIFY(box.isEmpty());
    }

    // The panel stays hidden until shown, and its second-line label is hidden until setSecondLine
    // gives it text. While shown, the panel is centred on its window to within one pixel, and it
    // stays centred after the window is resized. QTRY_VERIFY waits because the resize reaches the
    // window through the window system.
    void waitPanelOverItsWindow() {
        QWidget window;
        window.resize(600, 400);
        ui::WaitPanel panel(&window, u"Controllo dati in corso. Attendere..."_s);
        panel.setObjectName(u"panel_Attesa"_s);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!panel.isVisible());
        auto* second = panel.findChild<QLabel*>(u"lblSecondLine"_s);
        QVERIFY(second);

        panel.show();
        QVERIFY(panel.isVisible());
        QVERIFY(!second->isVisible());
        QCOMPARE(panel.caption(), u"Controllo dati in corso. Attendere..."_s);
        QVERIFY(qAbs(panel.geometry().center().x() - window.rect().center().x()) <= 1);
        QVERIFY(qAbs(panel.geometry().center().y() - window.rect().center().y()) <= 1);

        panel.setSecondLine(u"Record 12"_s);
        QVERIFY(second->isVisible());
        QCOMPARE(panel.secondLine(), u"Record 12"_s);
        window.resize(800, 500);
        QTRY_VERIFY(qAbs(panel.geometry().center().x() - window.rect().center().x()) <= 1);
        QVERIFY(qAbs(panel.geometry().center().y() - window.rect().center().y()) <= 1);
        panel.hide();
        QVERIFY(!panel.isVisible());
    }
};
QD_TEST(UiWidgetsTest)

#include "tst_ui.moc"
