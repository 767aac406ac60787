#include "QtUi.h"

#include "HelpViewer.h"
#include "LogViewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpacerItem>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ui {

namespace {

QMessageBox::ButtonRole roleOf(Answer a) {
    switch (a) {
    case Answer::Ok:
        return QMessageBox::AcceptRole;
    case Answer::Cancel:
    case Answer::Abort:
        return QMessageBox::RejectRole;
    case Answer::Retry:
    case Answer::Ignore:
        return QMessageBox::AcceptRole;
    case Answer::Yes:
        return QMessageBox::YesRole;
    case Answer::No:
        return QMessageBox::NoRole;
    }
    return QMessageBox::AcceptRole;
}

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QWidget* dialogParent() {
    // A wait window just hidden may still count as active: a box needs a visible owner.
    if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible())
        return w;
    if (QWidget* w = QApplication::activeWindow(); w && w->isVisible())
        return w;
    return nullptr;
}

// True when ancestor is w or one of its parents, across windows too (QWidget::isAncestorOf
// stops at the window's edge).
bool withinWidget(const QWidget* w, const QWidget* ancestor) {
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

QString titleOrProgram(const QString& title) {
    return title.isEmpty() ? ProgramTitle : title;
}

// Texts come with CR LF line breaks; a lone CR would show as a stray character.
QString forDisplay(QString text) {
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

bool looksLikeAddress(const QString& s) {
    return s.contains(u"://"_s) || s.startsWith(u"www."_s, Qt::CaseInsensitive) ||
           s.startsWith(u"mailto:"_s, Qt::CaseInsensitive);
}

// The file dialog with Italian labels; saving over an existing file asks first.
class FileDialog final : public QFileDialog {
public:
    FileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title, const QString& start,
               const QString& filter)
        : QFileDialog(parent, title, start, filter) {
        setObjectName(u"FileDialog"_s);
        setAcceptMode(mode);
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        setLabelText(QFileDialog::LookIn, u"Cerca in:"_s);
        setLabelText(QFileDialog::FileName, u"Nome file:"_s);
        setLabelText(QFileDialog::FileType, u"Tipo file:"_s);
        setLabelText(QFileDialog::Accept, mode == QFileDialog::AcceptOpen ? u"Apri"_s : u"Salva"_s);
        setLabelText(QFileDialog::Reject, u"Annulla"_s);
    }

    void accept() override {
        const QStringList files = selectedFiles();
        if (acceptMode() == QFileDialog::AcceptSave && !files.isEmpty()) {
            const QFileInfo fi(files.constFirst());
            if (fi.isFile()) {
                std::unique_ptr<QMessageBox> box(
                    QtUi::buildBox(fi.fileName() + u" esiste già.\nSostituirlo?"_s, Buttons::YesNo,
                                   Icon::Exclamation, windowTitle(), this));
                for (QAbstractButton* b : box->buttons())
                    if (Answer(b->property("answer").toInt()) == Answer::No)
                        box->setDefaultButton(qobject_cast<QPushButton*>(b));
                box->exec();
                const QAbstractButton* clicked = box->clickedButton();
                if (!clicked || Answer(clicked->property("answer").toInt()) != Answer::Yes)
                    return;
            }
        }
        QFileDialog::accept();
    }
};

QString fileDialog(QFileDialog::AcceptMode mode, const QString& title, const QString& startDir,
                   const QString& filter) {
    FileDialog dlg(dialogParent(), mode, title, startDir.isEmpty() ? QDir::homePath() : startDir, filter);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dlg.selectedFiles().constFirst());
}

// QMessageBox sizes itself to its text when it is shown. A text that would make it taller or
// wider than the screen, or hold a word longer than the box is wide, goes into an area that
// wraps anywhere and scrolls; other texts keep the box's own label and look.
class MessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override {
        if (!m_area && !e->spontaneous()) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(this, &request); // Qt sizes the box to its text
            if (!fitsScreen()) {
                showTextInArea();
                QCoreApplication::sendEvent(this, &request);
            }
        }
        QMessageBox::showEvent(e);
    }

private:
    // A window manager adds a title bar and borders around the box.
    static constexpr int FrameWidth = 16;
    static constexpr int FrameHeight = 48;
    // Beyond this many characters a line is hard to follow: the area wraps it.
    static constexpr int CharactersPerLine = 100;

    QLabel* label() const { return findChild<QLabel*>(u"qt_msgbox_label"_s); }
    // What the box may take of the screen it is shown on.
    QRect room() const { return screen()->availableGeometry().adjusted(0, 0, -FrameWidth, -FrameHeight); }

    bool fitsScreen() const {
        const QLabel* l = label();
        const QRect r = room();
        // A word wider than the label would be cut: the label never breaks one.
        return width() <= r.width() && height() <= r.height() &&
               (!l || l->minimumSizeHint().width() <= l->width());
    }

    void showTextInArea() {
        QLabel* l = label();
        auto* grid = qobject_cast<QGridLayout*>(layout());
        const int at = grid && l ? grid->indexOf(l) : -1;
        if (at < 0)
            return;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        // What the box takes besides its text stays; the area has the rest of the screen.
        const QRect r = room();
        const int otherWidth = width() - l->width();
        const int otherHeight = height() - l->height();

        m_area = new QTextEdit(this);
        m_area->setObjectName(u"MsgBoxText"_s);
        m_area->setReadOnly(true);
        m_area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_area->setFont(l->font());
        m_area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area->setPlainText(l->text());

        // As wide as the longest line, within the box's usual width and the screen; room is kept
        // for the scroll bar, so the text wraps the same whether or not it shows.
        const QFontMetrics fm(m_area->font());
        int longest = 0;
        for (const QString& line : l->text().split(u'\n'))
            longest = std::max(longest, fm.horizontalAdvance(line));
        const int chrome = 2 * m_area->frameWidth() + m_area->verticalScrollBar()->sizeHint().width();
        const qreal margin = m_area->document()->documentMargin();
        const int widest =
            std::max(std::min(r.width() - otherWidth, CharactersPerLine * fm.averageCharWidth()), 100);
        const int areaWidth = std::clamp(longest + int(std::ceil(2 * margin)) + chrome + 1,
                                         std::min(l->width(), widest), widest);
        // The text's height at that width, laid out as the area lays it out.
        QTextDocument measure;
        measure.setDefaultFont(m_area->font());
        measure.setDocumentMargin(margin);
        QTextOption wrap = measure.defaultTextOption();
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        measure.setDefaultTextOption(wrap);
        measure.setPlainText(l->text());
        measure.setTextWidth(areaWidth - chrome);
        const int textHeight = int(std::ceil(measure.size().height())) + 2 * m_area->frameWidth();
        const int highest = std::max(r.height() - otherHeight, 3 * fm.lineSpacing());
        m_area->setFixedSize(areaWidth, std::min(textHeight, highest));

        grid->removeWidget(l);
        l->hide();
        grid->addWidget(m_area, row, column, rows, columns);
        m_area->show(); // the box is already visible to its children
    }

    QTextEdit* m_area = nullptr;
};

} // namespace

class QtUi::HiddenWaitWindows final : public QObject {
public:
    HiddenWaitWindows(const QList<QPointer<QWidget>>& windows, const QWidget* asking) {
        for (const QPointer<QWidget>& w : windows) {
            if (!w || !w->isVisible() || withinWidget(asking, w))
                continue;
            m_hidden << w;
            w->installEventFilter(this);
            w->hide();
        }
    }
    ~HiddenWaitWindows() override {
        for (const QPointer<QWidget>& w : std::as_const(m_hidden))
            if (w) {
                w->removeEventFilter(this);
                w->show();
            }
    }

protected:
    // A wait window closed meanwhile stays closed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            m_hidden.removeAll(QPointer<QWidget>(qobject_cast<QWidget*>(watched)));
        return false;
    }

private:
    QList<QPointer<QWidget>> m_hidden;
};

std::unique_ptr<QtUi::HiddenWaitWindows> QtUi::hideWaitWindows(const QWidget* asking) {
    m_waitWindows.removeAll(QPointer<QWidget>());
    return std::make_unique<HiddenWaitWindows>(m_waitWindows, asking);
}

void QtUi::addWaitWindow(QWidget* window) {
    if (window && !m_waitWindows.contains(window))
        m_waitWindows << window;
}

// The style draws the focus mark of a button only after a Tab; a button that takes the focus
// any other way (opening a window, a click) must show it as well.
namespace {
class FocusMark final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                button->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};
} // namespace

QtUi::QtUi() {
    static QPointer<FocusMark> focusMark;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !focusMark) {
        focusMark = new FocusMark(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(focusMark);
    }
    // Qt's own texts (file dialog views, context menus, standard buttons) in Italian when
    // the translations are installed; without them those few texts stay in English.
    static QPointer<QTranslator> installed;
    if (QCoreApplication::instance() && !installed) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), u"qtbase"_s, u"_"_s,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            installed = translator;
        } else {
            delete translator;
        }
    }
}

QtUi::~QtUi() {
    delete m_help.data();
    while (m_waitDepth > 0)
        setWaitCursor(false);
}

QString QtUi::buttonText(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return u"OK"_s;
    case Answer::Cancel:
        return u"Annulla"_s;
    case Answer::Abort:
        return u"Interrompi"_s;
    case Answer::Retry:
        return u"Riprova"_s;
    case Answer::Ignore:
        return u"Ignora"_s;
    case Answer::Yes:
        return u"Sì"_s;
    case Answer::No:
        return u"No"_s;
    }
    return {};
}

Answer QtUi::escapeAnswer(Buttons buttons) {
    return ui::escapeAnswer(buttons);
}

QMessageBox* QtUi::buildBox(const QString& text, Buttons buttons, Icon icon, const Title& title,
                            QWidget* parent) {
    auto* box = new MessageBox(parent);
    box->setObjectName(u"MsgBox"_s);
    // The window system puts the program's name in an empty title bar: one blank keeps it empty.
    const QString shown = title.shown();
    box->setWindowTitle(shown.isEmpty() ? u" "_s : shown);
    box->setText(forDisplay(text));
    box->setTextFormat(Qt::PlainText);
    box->setIcon(qtIcon(icon));
    const Answer esc = escapeAnswer(buttons);
    for (const Answer a : answersOf(buttons)) {
        QPushButton* b = box->addButton(buttonText(a), roleOf(a));
        b->setProperty("answer", int(a));
        if (a == defaultAnswer(buttons))
            box->setDefaultButton(b);
        if (a == esc)
            box->setEscapeButton(b);
    }
    // A short text would make the box narrower than its title, which the title bar then cuts:
    // the box is at least as wide as the title in a bold font, plus room for the bar's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont grassetto = box->font();
        grassetto.setBold(true);
        const int larghezza = QFontMetrics(grassetto).horizontalAdvance(shown) + 120;
        grid->addItem(new QSpacerItem(larghezza, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

Answer QtUi::msgBox(const QString& text, Buttons buttons, Icon icon, const Title& title) {
    const auto hidden = hideWaitWindows();
    std::unique_ptr<QMessageBox> box(buildBox(text, buttons, icon, title, dialogParent()));
    // A box must show the normal pointer even inside a wait.
    const bool waiting = m_waitDepth > 0;
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box->exec();
    if (waiting)
        QGuiApplication::restoreOverrideCursor();
    if (QAbstractButton* clicked = box->clickedButton())
        return Answer(clicked->property("answer").toInt());
    return escapeAnswer(buttons);
}

std::optional<QString> QtUi::inputBox(const QString& prompt, const QString& title,
                                      const QString& defaultText) {
    const auto hidden = hideWaitWindows();
    QInputDialog dlg(dialogParent());
    dlg.setObjectName(u"InputBox"_s);
    dlg.setWindowTitle(titleOrProgram(title));
    dlg.setLabelText(forDisplay(prompt));
    dlg.setTextValue(defaultText);
    dlg.setOkButtonText(u"OK"_s);
    dlg.setCancelButtonText(u"Annulla"_s);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

QString QtUi::openFileName(const QString& title, const QString& startDir, const QString& filter) {
    const auto hidden = hideWaitWindows();
    return fileDialog(QFileDialog::AcceptOpen, title, startDir, filter);
}

QString QtUi::saveFileName(const QString& title, const QString& startDir, const QString& filter) {
    const auto hidden = hideWaitWindows();
    return fileDialog(QFileDialog::AcceptSave, title, startDir, filter);
}

int QtUi::showModal(QDialog* dialog) {
    if (!dialog)
        return QDialog::Rejected;
    // Help already open (the main window opens it after a first installation, before the
    // register) goes into the dialog, or the dialog would block it; it comes back afterwards.
    const bool carry = m_help && m_help->isVisible() && !withinWidget(m_help, dialog);
    QPointer<QWidget> previous = carry ? m_help->parentWidget() : nullptr;
    if (carry) {
        QTimer::singleShot(0, dialog, [this, dialog] {
            if (m_help && m_help->isVisible() && dialog->isVisible())
                moveHelpInto(dialog);
        });
    }
    int result = QDialog::Rejected;
    {
        const auto hidden = hideWaitWindows(dialog);
        result = dialog->exec();
    }
    if (carry && m_help && m_help->parentWidget() == dialog)
        moveHelpInto(previous);
    return result;
}

void QtUi::setWaitCursor(bool on) {
    if (on) {
        ++m_waitDepth;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_waitDepth > 0) {
        --m_waitDepth;
        QGuiApplication::restoreOverrideCursor();
    }
}

void QtUi::beep() {
    QApplication::beep();
}

void QtUi::processEvents() {
    QCoreApplication::processEvents();
}

bool QtUi::openDocument(const QString& pathOrUrl) {
    if (pathOrUrl.trimmed().isEmpty())
        return false;
    const QFileInfo fi(pathOrUrl);
    QUrl url;
    if (fi.exists())
        url = QUrl::fromLocalFile(fi.absoluteFilePath());
    else if (looksLikeAddress(pathOrUrl))
        url = QUrl::fromUserInput(pathOrUrl.trimmed());
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

QString QtUi::helpFolder() const {
    if (!m_helpFolder.isEmpty())
        return m_helpFolder;
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"help"_s);
}

HelpViewer* QtUi::helpViewer() const {
    return m_help.data();
}

void QtUi::setHelpFile(const QString& path) {
    const QFileInfo fi(path);
    m_helpFolder = fi.absolutePath();
    m_indexPage = fi.absoluteFilePath();
}

void QtUi::showHelp(int context) {
    // A modal window blocks every window outside it: the help opened from it lives inside it.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal == m_help.data())
        modal = m_help->parentWidget();
    if (!m_help) {
        m_help = new HelpViewer(modal);
    } else if (modal && m_help->parentWidget() != modal) {
        moveHelpInto(modal);
    }
    m_help->showContext(helpFolder(), context, m_indexPage);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void QtUi::moveHelpInto(QWidget* parent) {
    if (!m_help)
        return;
    const bool visible = m_help->isVisible();
    const QRect geometry = m_help->geometry();
    m_help->setParent(parent, m_help->windowFlags());
    m_help->setGeometry(geometry);
    if (visible) {
        m_help->show();
        m_help->raise();
    }
}

bool QtUi::showLog(const QString& path) {
    const auto hidden = hideWaitWindows();
    LogViewer viewer(dialogParent());
    if (!viewer.load(path))
        return false;
    const bool waiting = m_waitDepth > 0;
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    viewer.exec();
    if (waiting)
        QGuiApplication::restoreOverrideCursor();
    return true;
}

} // namespace ui
