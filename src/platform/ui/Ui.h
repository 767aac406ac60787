#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace ui {

// The buttons and icons of the classic message box; the answers it gives back.
// YesNoDefaultNo: Sì and No with No as the default button, for a question before an irreversible
// step (Enter alone must not say yes).
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, YesNoDefaultNo };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// The answers a set of buttons offers, in the order they are shown.
inline std::vector<Answer> answersOf(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return {Answer::Ok};
    case Buttons::OkCancel:
        return {Answer::Ok, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
        return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel:
        return {Answer::Retry, Answer::Cancel};
    }
    return {Answer::Ok};
}

// The answer of a box closed without choosing (Esc or the close box): the cautious one.
inline Answer escapeAnswer(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

// The answer of the button that Enter presses.
inline Answer defaultAnswer(Buttons buttons) {
    return buttons == Buttons::YesNoDefaultNo ? Answer::No : answersOf(buttons).front();
}

// Title shown when a box has none of its own (with its closing blank).
inline const QString ProgramTitle = QStringLiteral("Prop. Edizioni Orvelia ");

// The title of a message box. By default (no title, or an empty text) the program title;
// Title::empty() shows a box with no title at all, as some questions have.
class Title {
public:
    Title() = default;
    Title(const QString& text) // implicit: any text is a title
        : m_text(text) {}
    static Title empty() {
        Title t;
        t.m_empty = true;
        return t;
    }
    // The text the box shows in its title bar.
    QString shown() const { return m_empty ? QString() : m_text.isEmpty() ? ProgramTitle : m_text; }

private:
    QString m_text;
    bool m_empty = false;
};

// Everything that stops and asks the user, or leaves the program for another one.
// Windows never call QMessageBox or QDialog::exec() directly: the real implementation
// shows Qt dialogs, the scripted one (tests) answers from a queue.
class Ui {
public:
    virtual ~Ui() = default;

    // No title (or an empty text) means the program title; Title::empty() shows none.
    virtual Answer msgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                          const Title& title = {}) = 0;
    // std::nullopt when the user cancels.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                            const QString& defaultText = {}) = 0;
    // Empty text when the user cancels. filter uses Qt's syntax ("Database (*.db);;Tutti (*)").
    // startDir may end with a file name, which the dialog then proposes; empty means the home
    // folder. Saving over an existing file asks for confirmation.
    virtual QString openFileName(const QString& title, const QString& startDir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& startDir, const QString& filter) = 0;

    // Shows a dialog modally and returns its result code.
    virtual int showModal(QDialog* dialog) = 0;

    // Hourglass pointer for the whole screen; calls nest (an "off" without an "on" is ignored).
    virtual void setWaitCursor(bool on) = 0;
    virtual void beep() = 0;
    // Lets pending window events run (the classic "DoEvents").
    virtual void processEvents() = 0;

    // Opens a file with the desktop's program for it, or a web address; false on failure.
    virtual bool openDocument(const QString& pathOrUrl) = 0;
    // Shows the help page of a help context number (modeless).
    virtual void showHelp(int context) = 0;
    // Shows a log file in a modal read-only viewer and returns when it is closed;
    // false (nothing shown) when the file cannot be read.
    virtual bool showLog(const QString& path) = 0;

    // A window or panel that shows progress ("Attendere..."): hidden while a box or a dialog asks
    // the user something, shown again afterwards, so that it never stands over the question.
    virtual void addWaitWindow(QWidget* window) { (void)window; }
};

// Sets the wait cursor for the lifetime of the object.
class WaitCursor final {
public:
    explicit WaitCursor(Ui& ui)
        : m_ui(ui) {
        m_ui.setWaitCursor(true);
    }
    ~WaitCursor() { m_ui.setWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    Ui& m_ui;
};

} // namespace ui
