#pragma once

#include "platform/ui/Ui.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <limits>
#include <optional>

namespace testsupport {

// The Ui of tests: answers from a queue of expectations, in order. A box, input box, file
// dialog or modal window that was not expected next, or differs from what was expected, is
// recorded as a failure and gets a safe answer (Cancel, No, Abort or OK; cancel; the empty
// file name; a rejected dialog).
//
//   ScriptedUi ui;
//   ui.expectBox(u"Salvare le modifiche?"_s, {}, ui::Answer::Yes);
//   ui.onModal(u"Corsi"_s, [](QDialog* d) { QTest::mouseClick(...); return ScriptedUi::OwnResult; });
//   ... run the code ...
//   QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
class ScriptedUi final : public ui::Ui {
public:
    // Returned by a modal callback: the result is the one the dialog gave itself (its
    // done()/accept()/reject()), or Rejected when it is still open.
    static constexpr int OwnResult = std::numeric_limits<int>::min();

    using ModalAction = std::function<int(QDialog*)>;

    struct ShownBox {
        QString text;
        QString title; // as shown: the program title when the caller gave none
        ui::Buttons buttons;
        ui::Icon icon;
        ui::Answer answer; // what the script answered
    };

    // An empty expected title means the program title; ui::Title::empty() a box without one.
    ScriptedUi& expectBox(const QString& text, const ui::Title& title, ui::Answer answer);
    // The same, also checking the buttons and the icon.
    ScriptedUi& expectBox(const QString& text, const ui::Title& title, ui::Answer answer, ui::Buttons buttons,
                          ui::Icon icon);
    // The box's text must contain the given part.
    ScriptedUi& expectBoxContaining(const QString& part, const ui::Title& title, ui::Answer answer);
    // std::nullopt answers as Cancel.
    ScriptedUi& expectInput(const QString& prompt, const QString& title, std::optional<QString> answer);
    // An empty answer is a cancelled dialog. The title must match exactly.
    ScriptedUi& expectOpenFile(const QString& title, const QString& answer);
    ScriptedUi& expectSaveFile(const QString& title, const QString& answer);
    // The dialog (matched by objectName, or by class name when it has none) is shown, its
    // show and activation events run, then the action acts on it; the action's value is the
    // result (see OwnResult). A dialog still open afterwards is closed with that result.
    ScriptedUi& onModal(const QString& objectName, ModalAction action);

    // From here on, a box that is not expected next is answered as the boldest user would (Sì,
    // else OK, else Riprova), recorded and not a failure; Riprova on one text more than three
    // times running gets Annulla instead (counted by retriesRefused()). An input box not expected
    // next keeps its proposed text; a modal window not expected next goes to `modal` (rejected
    // when there is none); a file dialog is cancelled. None of these is a failure.
    void answerBoldly(ModalAction modal = {});
    int retriesRefused() const { return m_retriesRefused; }

    bool allDone() const { return m_queue.empty() && m_failures.isEmpty(); }
    // Failures and expectations never met, one a line.
    QString failures() const;
    const QList<ShownBox>& shownBoxes() const { return m_boxes; }
    QStringList shownTexts() const;

    // What was recorded without a script.
    const QList<int>& helpContexts() const { return m_help; }
    const QStringList& logsShown() const { return m_logs; }
    const QStringList& documentsOpened() const { return m_documents; }
    const QStringList& modalsShown() const { return m_modals; }
    int beeps() const { return m_beeps; }
    int waitCursorDepth() const { return m_waitDepth; }
    void setOpenDocumentResult(bool ok) { m_openDocumentResult = ok; }

    ui::Answer msgBox(const QString& text, ui::Buttons buttons = ui::Buttons::Ok,
                      ui::Icon icon = ui::Icon::None, const ui::Title& title = {}) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                    const QString& defaultText = {}) override;
    QString openFileName(const QString& title, const QString& startDir, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& startDir, const QString& filter) override;
    int showModal(QDialog* dialog) override;
    void setWaitCursor(bool on) override;
    void beep() override { ++m_beeps; }
    void processEvents() override;
    bool openDocument(const QString& pathOrUrl) override;
    void showHelp(int context) override { m_help << context; }
    // Recorded; true when the file exists (so a caller's failure path can be tested).
    bool showLog(const QString& path) override;

    // The safe answer for a box that was not expected.
    static ui::Answer safeAnswer(ui::Buttons buttons);
    static QString describe(ui::Buttons buttons);
    static QString describe(ui::Icon icon);
    static QString describe(ui::Answer answer);

private:
    enum class Kind { Box, Input, OpenFile, SaveFile, Modal };
    struct Expectation {
        Kind kind = Kind::Box;
        QString text; // box text or part, input prompt, file dialog title, dialog name
        QString title;
        bool containing = false;
        std::optional<ui::Buttons> buttons;
        std::optional<ui::Icon> icon;
        ui::Answer answer = ui::Answer::Ok;
        std::optional<QString> reply;
        ModalAction action;
    };

    void fail(const QString& what);
    static QString kindName(Kind kind);
    QString describe(const Expectation& e) const;
    // Takes the next expectation when it is of the given kind; records a failure otherwise.
    std::optional<Expectation> take(Kind kind, const QString& seen);
    QString fileDialog(Kind kind, const QString& title, const QString& startDir, const QString& filter);

    bool nextIs(Kind kind) const { return !m_queue.empty() && m_queue.front().kind == kind; }
    ui::Answer boldAnswer(const QString& text, ui::Buttons buttons);
    int runModal(QDialog* dialog, const ModalAction& action);

    std::deque<Expectation> m_queue;
    bool m_bold = false;
    ModalAction m_boldModal;
    QString m_lastRetryText;
    int m_retriesInRow = 0;
    int m_retriesRefused = 0;
    QStringList m_failures;
    QList<ShownBox> m_boxes;
    QList<int> m_help;
    QStringList m_logs;
    QStringList m_documents;
    QStringList m_modals;
    int m_beeps = 0;
    int m_waitDepth = 0;
    bool m_openDocumentResult = true;
};

} // namespace testsupport
