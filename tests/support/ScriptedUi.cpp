/*
 * A test double of ui::Ui that checks each dialog call against a queue of scripted expectations.
 * The expect* and onModal builders append to m_queue, and each Ui call builds a "seen" description
 * and asks take() for the front entry of its kind. A mismatch is appended to m_failures and the
 * call gets a fallback answer (safeAnswer, nullopt, an empty name or Rejected). After
 * answerBoldly, a call whose kind is not next in the queue is answered without touching the queue.
 * failures() reports the recorded failures plus every expectation still queued.
 */
#include "ScriptedUi.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace testsupport {

namespace {

// expectInput and inputBox both pass titles through here, so an empty expected title matches a
// call that gave none.
QString orProgramTitle(const QString& title) {
    return title.isEmpty() ? ui::ProgramTitle : title;
}

// Guillemets make empty strings and edge spaces visible in failure messages: an empty text reads
// «».
QString quoted(const QString& s) {
    return u"«"_s + s + u"»"_s;
}

// Used both to reject a scripted answer that the box does not show and to pick bold answers.
bool offers(ui::Buttons buttons, ui::Answer a) {
    const auto answers = ui::answersOf(buttons);
    return std::find(answers.begin(), answers.end(), a) != answers.end();
}

// Deadlines only: a window shows in a few milliseconds, but a loaded machine may take seconds, and
// a script that went on before the window's show handlers ran would fail for no fault of the window.
constexpr int ShowDeadlineMs = 10000;

// Runs events until the condition holds or the time is up.
template <typename Pred> void runEventsUntil(Pred done, int ms) {
    // One pass runs before the first check, so a condition met at once costs no sleep. The loop
    // then runs slices of up to 10 ms plus 1 ms sleeps, and returns silently on timeout, so
    // callers recheck the state themselves.
    QDeadlineTimer deadline(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

// Drops any namespace qualifier: "ns::Dlg" gives "Dlg", and a name without ':' comes back whole.
QString unqualified(const char* className) {
    QString n = QString::fromLatin1(className);
    const qsizetype colon = n.lastIndexOf(u':');
    return colon >= 0 ? n.mid(colon + 1) : n;
}

} // namespace

// The title is stored in its shown() form, the same form msgBox compares. Buttons and icon stay
// unset, so they are not checked.
ScriptedUi& ScriptedUi::expectBox(const QString& text, const ui::Title& title, ui::Answer answer) {
    Expectation e;
    e.kind = Kind::Box;
    e.text = text;
    e.title = title.shown();
    e.answer = answer;
    m_queue.push_back(std::move(e));
    return *this;
}

// Relies on the three-argument overload having just pushed the entry that back() now names.
ScriptedUi& ScriptedUi::expectBox(const QString& text, const ui::Title& title, ui::Answer answer,
                                  ui::Buttons buttons, ui::Icon icon) {
    expectBox(text, title, answer);
    m_queue.back().buttons = buttons;
    m_queue.back().icon = icon;
    return *this;
}

// The containing flag makes msgBox test for a substring instead of equality.
ScriptedUi& ScriptedUi::expectBoxContaining(const QString& part, const ui::Title& title, ui::Answer answer) {
    expectBox(part, title, answer);
    m_queue.back().containing = true;
    return *this;
}

// inputBox returns reply unchanged, so a nullopt answer reaches the caller as nullopt.
ScriptedUi& ScriptedUi::expectInput(const QString& prompt, const QString& title,
                                    std::optional<QString> answer) {
    Expectation e;
    e.kind = Kind::Input;
    e.text = prompt;
    e.title = orProgramTitle(title);
    e.reply = std::move(answer);
    m_queue.push_back(std::move(e));
    return *this;
}

// File dialogs carry no other text, so the title goes in text, where describe and fileDialog read
// it.
ScriptedUi& ScriptedUi::expectOpenFile(const QString& title, const QString& answer) {
    Expectation e;
    e.kind = Kind::OpenFile;
    e.text = title;
    e.reply = answer;
    m_queue.push_back(std::move(e));
    return *this;
}

// The entry is retagged as SaveFile, so saveFileName cannot consume an open-file expectation, nor
// openFileName a save-file one.
ScriptedUi& ScriptedUi::expectSaveFile(const QString& title, const QString& answer) {
    expectOpenFile(title, answer);
    m_queue.back().kind = Kind::SaveFile;
    return *this;
}

ScriptedUi& ScriptedUi::onModal(const QString& objectName, ModalAction action) {
    Expectation e;
    e.kind = Kind::Modal;
    e.text = objectName;
    e.action = std::move(action);
    m_queue.push_back(std::move(e));
    return *this;
}

// Works on a copy, so calling it does not drain the queue. It gives an empty string when nothing
// failed and nothing is left.
QString ScriptedUi::failures() const {
    QStringList all = m_failures;
    for (const auto& e : m_queue)
        all << u"never shown: "_s + describe(e);
    return all.join(u'\n');
}

// Lists boxes in the order shown, including those answered boldly or after a failure.
QStringList ScriptedUi::shownTexts() const {
    QStringList texts;
    for (const auto& b : m_boxes)
        texts << b.text;
    return texts;
}

void ScriptedUi::fail(const QString& what) {
    m_failures << what;
}

QString ScriptedUi::kindName(Kind kind) {
    switch (kind) {
    case Kind::Box:
        return u"box"_s;
    case Kind::Input:
        return u"input box"_s;
    case Kind::OpenFile:
        return u"open-file dialog"_s;
    case Kind::SaveFile:
        return u"save-file dialog"_s;
    case Kind::Modal:
        return u"modal window"_s;
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// For example, expectBoxContaining("save", title "T", Yes) reads: box containing «save» title «T».
QString ScriptedUi::describe(const Expectation& e) const {
    QString s = kindName(e.kind) + u' ';
    switch (e.kind) {
    case Kind::Box:
        s += (e.containing ? u"containing "_s : QString()) + quoted(e.text) + u" title "_s + quoted(e.title);
        if (e.buttons)
            s += u" buttons "_s + describe(*e.buttons);
        if (e.icon)
            s += u" icon "_s + describe(*e.icon);
        break;
    case Kind::Input:
        s += quoted(e.text) + u" title "_s + quoted(e.title);
        break;
    case Kind::OpenFile:
    case Kind::SaveFile:
        s += u"title "_s + quoted(e.text);
        break;
    case Kind::Modal:
        s += quoted(e.text);
        break;
    }
    return s;
}

// Only the front entry is considered; nothing further down is searched. A call out of order
// therefore fails and leaves the front in place for the next call.
std::optional<ScriptedUi::Expectation> ScriptedUi::take(Kind kind, const QString& seen) {
    if (m_queue.empty()) {
        fail(u"unexpected "_s + seen);
        return std::nullopt;
    }
    if (m_queue.front().kind != kind) {
        // Left in the queue: the code may still show it next.
        fail(u"unexpected "_s + seen + u" (expected next: "_s + describe(m_queue.front()) + u')');
        return std::nullopt;
    }
    Expectation e = std::move(m_queue.front());
    m_queue.pop_front();
    return e;
}

// Nothing shown here clears m_bold. A call whose kind is next in the queue still goes through
// take() as usual.
void ScriptedUi::answerBoldly(ModalAction modal) {
    m_bold = true;
    m_boldModal = std::move(modal);
}

// Preference is Yes, then Ok, then Retry, then safeAnswer.
ui::Answer ScriptedUi::boldAnswer(const QString& text, ui::Buttons buttons) {
    if (offers(buttons, ui::Answer::Yes))
        return ui::Answer::Yes;
    if (offers(buttons, ui::Answer::Ok))
        return ui::Answer::Ok;
    if (offers(buttons, ui::Answer::Retry)) {
        // For example, the same text shown four times running gets Retry for counts 1, 2 and 3. On
        // count 4 the refusal is counted and the box falls through to safeAnswer. A different text
        // in between restarts the count at 1.
        m_retriesInRow = text == m_lastRetryText ? m_retriesInRow + 1 : 1;
        m_lastRetryText = text;
        if (m_retriesInRow <= 3)
            return ui::Answer::Retry;
        ++m_retriesRefused;
        // The reset means a fifth showing of the same text gets Retry again, starting from 1.
        m_retriesInRow = 0;
        m_lastRetryText.clear();
    }
    return safeAnswer(buttons);
}

ui::Answer ScriptedUi::msgBox(const QString& text, ui::Buttons buttons, ui::Icon icon,
                              const ui::Title& title) {
    const QString shownTitle = title.shown();
    // A queued Box is matched as scripted even in bold mode.
    if (m_bold && !nextIs(Kind::Box)) {
        const ui::Answer answer = boldAnswer(text, buttons);
        m_boxes.push_back({text, shownTitle, buttons, icon, answer});
        return answer;
    }
    const QString seen = u"box "_s + quoted(text) + u" title "_s + quoted(shownTitle) + u" buttons "_s +
                         describe(buttons) + u" icon "_s + describe(icon);
    // The fallback answer is used unless every check passes and the scripted answer is one of the
    // box's buttons.
    ui::Answer answer = safeAnswer(buttons);
    if (auto e = take(Kind::Box, seen)) {
        const bool textOk = e->containing ? text.contains(e->text) : text == e->text;
        QStringList wrong;
        if (!textOk)
            wrong << u"text"_s;
        if (shownTitle != e->title)
            wrong << u"title"_s;
        // Buttons and icon are compared only when the expectation set them.
        if (e->buttons && *e->buttons != buttons)
            wrong << u"buttons"_s;
        if (e->icon && *e->icon != icon)
            wrong << u"icon"_s;
        // A mismatched expectation has already been taken, so it fails once here and is not
        // reported again as never shown.
        if (!wrong.isEmpty()) {
            fail(u"different "_s + wrong.join(u", "_s) + u": expected "_s + describe(*e) + u", seen "_s +
                 seen);
        } else if (!offers(buttons, e->answer)) {
            fail(u"answer "_s + describe(e->answer) + u" is not a button of "_s + seen);
        } else {
            answer = e->answer;
        }
    }
    // Every box is recorded, whatever the outcome.
    m_boxes.push_back({text, shownTitle, buttons, icon, answer});
    return answer;
}

std::optional<QString> ScriptedUi::inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) {
    const QString shownTitle = orProgramTitle(title);
    const QString seen = u"input box "_s + quoted(prompt) + u" title "_s + quoted(shownTitle);
    // A bold answer returns the proposed text without recording the box.
    if (m_bold && !nextIs(Kind::Input))
        return defaultText;
    auto e = take(Kind::Input, seen);
    if (!e)
        return std::nullopt;
    // Prompt and title must both match exactly; a mismatch answers as cancelled.
    if (e->text != prompt || e->title != shownTitle) {
        fail(u"different input box: expected "_s + describe(*e) + u", seen "_s + seen);
        return std::nullopt;
    }
    return e->reply;
}

QString ScriptedUi::fileDialog(Kind kind, const QString& title, const QString& startDir,
                               const QString& filter) {
    // startDir and filter appear only in messages and are never compared.
    const QString seen = kindName(kind) + u" title "_s + quoted(title) + u" in "_s + quoted(startDir) +
                         u" filter "_s + quoted(filter);
    if (m_bold && !nextIs(kind))
        return {};
    auto e = take(kind, seen);
    if (!e)
        return {};
    if (e->text != title) {
        fail(u"different "_s + kindName(kind) + u": expected "_s + describe(*e) + u", seen "_s + seen);
        return {};
    }
    // The builders always set reply, so value_or only guards the optional.
    return e->reply.value_or(QString());
}

QString ScriptedUi::openFileName(const QString& title, const QString& startDir, const QString& filter) {
    return fileDialog(Kind::OpenFile, title, startDir, filter);
}

QString ScriptedUi::saveFileName(const QString& title, const QString& startDir, const QString& filter) {
    return fileDialog(Kind::SaveFile, title, startDir, filter);
}

int ScriptedUi::showModal(QDialog* dialog) {
    if (!dialog) {
        fail(u"showModal without a dialog"_s);
        return QDialog::Rejected;
    }
    // A dialog is recorded in m_modals before any matching, so modalsShown() also lists dialogs
    // that failed to match.
    const QString className = unqualified(dialog->metaObject()->className());
    const QString name = dialog->objectName().isEmpty() ? className : dialog->objectName();
    m_modals << name;
    if (m_bold && !nextIs(Kind::Modal))
        return runModal(dialog, m_boldModal);
    auto e = take(Kind::Modal, u"modal window "_s + quoted(name));
    if (!e)
        return QDialog::Rejected;
    // An expectation matches on either name: "Dlg" matches a ns::Dlg whose objectName is "x".
    if (e->text != name && e->text != className) {
        fail(u"different modal window: expected "_s + quoted(e->text) + u", seen "_s + quoted(name));
        return QDialog::Rejected;
    }
    return runModal(dialog, e->action);
}

int ScriptedUi::runModal(QDialog* dialog, const ModalAction& action) {
    // The guard notices if the action or a handler deletes the dialog, and every later step checks
    // it.
    QPointer<QDialog> guard(dialog);
    std::optional<int> finished;
    // The lambda writes to a local by reference. The connection is tied to the dialog, so it
    // disappears with it and is otherwise disconnected before returning.
    const auto conn =
        QObject::connect(dialog, &QDialog::finished, dialog, [&finished](int r) { finished = r; });

    // Shown for real, as exec() would, so that its show and activation handlers run.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    runEventsUntil(
        [&] {
            // The wait also ends if the dialog closes or dies on its own, for example in a show
            // handler.
            return !guard || !guard->isVisible() ||
                   (guard->windowHandle() && guard->windowHandle()->isExposed());
        },
        ShowDeadlineMs);
    if (guard && guard->isVisible()) {
        guard->activateWindow();
        runEventsUntil([&] { return !guard || !guard->isVisible() || guard->isActiveWindow(); },
                       ShowDeadlineMs);
    }

    // Without an action the value stays OwnResult, and an open dialog is closed as Rejected.
    int value = OwnResult;
    if (guard && guard->isVisible() && action)
        value = action(guard.data());
    // OwnResult is int's minimum and is never passed to done(); it is mapped to Rejected here.
    if (guard && guard->isVisible())
        guard->done(value == OwnResult ? int(QDialog::Rejected) : value);
    if (guard)
        QObject::disconnect(conn);
    // Lets events posted by the action or by done() be delivered before the result is read.
    QCoreApplication::processEvents();

    // Precedence is an explicit action value, then what finished reported, then the dialog's
    // result(), then Rejected if the dialog is gone.
    if (value != OwnResult)
        return value;
    if (finished)
        return *finished;
    return guard ? guard->result() : int(QDialog::Rejected);
}

void ScriptedUi::setWaitCursor(bool on) {
    // The depth never goes below zero; an unmatched "off" is ignored.
    if (on)
        ++m_waitDepth;
    else if (m_waitDepth > 0)
        --m_waitDepth;
}

void ScriptedUi::processEvents() {
    QCoreApplication::processEvents();
}

bool ScriptedUi::openDocument(const QString& pathOrUrl) {
    m_documents << pathOrUrl;
    // Defaults to true; setOpenDocumentResult lets a test take the failure path.
    return m_openDocumentResult;
}

bool ScriptedUi::showLog(const QString& path) {
    m_logs << path;
    return QFileInfo(path).isFile();
}

// Every fallback for a box goes through here: unexpected boxes, failed checks and refused retries.
ui::Answer ScriptedUi::safeAnswer(ui::Buttons buttons) {
    return ui::escapeAnswer(buttons);
}

QString ScriptedUi::describe(ui::Buttons buttons) {
    switch (buttons) {
    case ui::Buttons::Ok:
        return u"Ok"_s;
    case ui::Buttons::OkCancel:
        return u"OkCancel"_s;
    case ui::Buttons::AbortRetryIgnore:
        return u"AbortRetryIgnore"_s;
    case ui::Buttons::YesNoCancel:
        return u"YesNoCancel"_s;
    case ui::Buttons::YesNo:
        return u"YesNo"_s;
    case ui::Buttons::RetryCancel:
        return u"RetryCancel"_s;
    case ui::Buttons::YesNoDefaultNo:
        return u"YesNoDefaultNo"_s;
    }
    return {};
}

QString ScriptedUi::describe(ui::Icon icon) {
    switch (icon) {
    case ui::Icon::None:
        return u"None"_s;
    case ui::Icon::Critical:
        return u"Critical"_s;
    case ui::Icon::Question:
        return u"Question"_s;
    case ui::Icon::Exclamation:
        return u"Exclamation"_s;
    case ui::Icon::Information:
        return u"Information"_s;
    }
    return {};
}

QString ScriptedUi::describe(ui::Answer answer) {
    switch (answer) {
    case ui::Answer::Ok:
        return u"Ok"_s;
    case ui::Answer::Cancel:
        return u"Cancel"_s;
    case ui::Answer::Abort:
        return u"Abort"_s;
    case ui::Answer::Retry:
        return u"Retry"_s;
    case ui::Answer::Ignore:
        return u"Ignore"_s;
    case ui::Answer::Yes:
        return u"Yes"_s;
    case ui::Answer::No:
        return u"No"_s;
    }
    return {};
}

} // namespace testsupport
