#include "QtUi.h"

#include "HelpViewer.h"
#include "LogViewer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>
#include <QUrl>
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
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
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

} // namespace

QtUi::QtUi() {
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
    auto* box = new QMessageBox(parent);
    box->setObjectName(u"MsgBox"_s);
    box->setWindowTitle(title.shown());
    box->setText(forDisplay(text));
    box->setTextFormat(Qt::PlainText);
    box->setIcon(qtIcon(icon));
    const Answer esc = escapeAnswer(buttons);
    bool first = true;
    for (const Answer a : answersOf(buttons)) {
        QPushButton* b = box->addButton(buttonText(a), roleOf(a));
        b->setProperty("answer", int(a));
        if (first)
            box->setDefaultButton(b);
        first = false;
        if (a == esc)
            box->setEscapeButton(b);
    }
    return box;
}

Answer QtUi::msgBox(const QString& text, Buttons buttons, Icon icon, const Title& title) {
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
    return fileDialog(QFileDialog::AcceptOpen, title, startDir, filter);
}

QString QtUi::saveFileName(const QString& title, const QString& startDir, const QString& filter) {
    return fileDialog(QFileDialog::AcceptSave, title, startDir, filter);
}

int QtUi::showModal(QDialog* dialog) {
    if (!dialog)
        return QDialog::Rejected;
    return dialog->exec();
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
    if (!m_help)
        m_help = new HelpViewer;
    m_help->showContext(helpFolder(), context, m_indexPage);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

bool QtUi::showLog(const QString& path) {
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
