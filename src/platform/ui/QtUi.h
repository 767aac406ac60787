#pragma once

#include "Ui.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <memory>

namespace ui {

class HelpViewer;

// The Ui of the running program: Qt dialogs with Italian buttons.
class QtUi final : public Ui {
public:
    QtUi();
    ~QtUi() override;

    Answer msgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                  const Title& title = {}) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                    const QString& defaultText = {}) override;
    QString openFileName(const QString& title, const QString& startDir, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& startDir, const QString& filter) override;
    int showModal(QDialog* dialog) override;
    void setWaitCursor(bool on) override;
    void beep() override;
    void processEvents() override;
    bool openDocument(const QString& pathOrUrl) override;
    void showHelp(int context) override;
    bool showLog(const QString& path) override;
    void addWaitWindow(QWidget* window) override;

    // The folder that holds the help pages (<context>.html and the index); by default the
    // folder "help" beside the executable.
    void setHelpFolder(const QString& path) { m_helpFolder = path; }
    QString helpFolder() const;
    // The help file named in the settings: its page is the index, its folder the help folder.
    void setHelpFile(const QString& path);
    HelpViewer* helpViewer() const;
    int waitCursorDepth() const { return m_waitDepth; }

    // The box msgBox shows, built but not run (its buttons carry their Answer in the
    // property "answer"). The caller owns it.
    static QMessageBox* buildBox(const QString& text, Buttons buttons, Icon icon, const Title& title,
                                 QWidget* parent = nullptr);
    // The Italian caption of an answer's button.
    static QString buttonText(Answer answer);
    // The answer given when the box is closed without a button (Esc or the close box).
    static Answer escapeAnswer(Buttons buttons);

private:
    // Moves the help viewer into another window (nullptr: a window of its own), where it stays shown.
    void moveHelpInto(QWidget* parent);
    // Hides the visible wait windows (except the dialog about to ask and its ancestors) for as
    // long as the returned guard lives.
    class HiddenWaitWindows;
    std::unique_ptr<HiddenWaitWindows> hideWaitWindows(const QWidget* asking = nullptr);

    QString m_helpFolder;
    QString m_indexPage;
    QPointer<HelpViewer> m_help;
    QList<QPointer<QWidget>> m_waitWindows;
    int m_waitDepth = 0;
};

} // namespace ui
