#include "TestRegistry.h"
#include "platform/ui/QtUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QSize SmallScreen(1024, 768);
// Room a window manager takes for the title bar and the borders, which an offscreen window lacks.
constexpr int TitleBarRoom = 40;

// n lines of exactly `length` characters of ordinary words, with CR LF breaks as a server sends them.
QString linesOfWords(int n, int length) {
    const QString words = u"La domanda non è stata accettata perché il servizio ha trovato un errore "_s;
    QStringList lines;
    for (int i = 0; i < n; ++i) {
        QString line;
        while (line.size() < length)
            line += words;
        line.truncate(length);
        lines << line;
    }
    return lines.join(u"\r\n"_s);
}

QString describe(const QRect& r) {
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where the box shows its text: its own label, or an area that scrolls. Empty when the text is
// shown whole; otherwise what is wrong.
QString textShownWhole(QMessageBox* box, const QString& text) {
    const QRect inside = box->rect();
    auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
    if (label && label->isVisible()) {
        const QRect at(label->mapTo(box, QPoint(0, 0)), label->size());
        if (label->text() != text)
            return u"the label holds another text"_s;
        if (!inside.contains(at))
            return u"the label at %1 leaves the box"_s.arg(describe(at));
        if (label->minimumSizeHint().width() > label->width())
            return u"the label cuts a word: it needs %1 pixels, has %2"_s
                .arg(label->minimumSizeHint().width())
                .arg(label->width());
        if (label->heightForWidth(label->width()) > label->height())
            return u"the label cuts lines"_s;
        return {};
    }
    for (auto* area : box->findChildren<QTextEdit*>()) {
        if (!area->isVisible())
            continue;
        const QRect at(area->mapTo(box, QPoint(0, 0)), area->size());
        if (area->toPlainText() != text)
            return u"the text area holds another text"_s;
        if (!inside.contains(at))
            return u"the text area at %1 leaves the box"_s.arg(describe(at));
        if (area->horizontalScrollBar()->maximum() > 0)
            return u"the text area does not wrap"_s;
        if (area->viewport()->height() < 3 * area->fontMetrics().lineSpacing())
            return u"the text area shows less than three lines"_s;
        return {};
    }
    return u"no visible label or text area"_s;
}

} // namespace

// The real box on a 1024 x 768 screen. The suite's offscreen screen has another size, so the
// checks run in a child of this executable whose offscreen platform has that screen.
class MsgBoxFitTest final : public QObject {
    Q_OBJECT
private slots:
    // Runs boxFitsTheScreen in a child of this executable whose offscreen screen is 1024 x 768.
    void onA1024x768Screen() {
        if (QGuiApplication::primaryScreen()->size() == SmallScreen)
            QSKIP("this run has that screen already");
        QTemporaryDir dir;
        const QString config = dir.filePath(u"screen.json"_s);
        QFile f(config);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"screens":[{"name":"Piccolo","x":0,"y":0,"width":1024,"height":768,)"
                R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        f.close();
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {u"MsgBoxFitTest"_s, u"boxFitsTheScreen"_s});
        QVERIFY(child.waitForFinished(-1));
        const QByteArray output = child.readAll();
        const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                            output.contains("PASS   : MsgBoxFitTest::boxFitsTheScreen(");
        if (!passed)
            std::fputs(output.constData(), stderr); // a test message would be cut short
        QVERIFY2(passed, "the run on a 1024 x 768 screen failed: its output is above");
    }

    // Whatever its text, the box with its buttons stays within the screen and shows the text whole
    // (a long word wraps); Enter answers the default button, also after a click into the text.
    void boxFitsTheScreen_data() {
        if (QGuiApplication::primaryScreen()->size() != SmallScreen)
            QSKIP("needs a 1024 x 768 screen: onA1024x768Screen runs it on one");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ordinary"); // shown by the box's own label, as ever
        QTest::newRow("short") << u"Operazione completata."_s << true;
        QTest::newRow("25 lines of 80") << linesOfWords(25, 80) << false;
        QTest::newRow("22 lines of 72 and 3 of 142, cut with a note")
            << linesOfWords(22, 72) + u"\r\n"_s + linesOfWords(2, 142) + u"\r\n"_s + linesOfWords(1, 132) +
                   u"...\r\n\r\n(Il messaggio del server è più lungo ed è stato abbreviato.)"_s
            << false;
        QTest::newRow("one token of 2000") << QString(2000, u'x') << false;
        QTest::newRow("400 lines") << linesOfWords(400, 60) << false;
    }
    void boxFitsTheScreen() {
        QFETCH(QString, text);
        QFETCH(bool, ordinary);
        const QString shown = QString(text).replace(u"\r\n"_s, u"\n"_s);
        ui::QtUi qtUi;
        QStringList wrong;
        bool seen = false;
        QTimer look;
        connect(&look, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            look.stop();
            seen = true;
            if (!QTest::qWaitForWindowExposed(box)) {
                wrong << u"the box was never shown"_s;
            } else {
                const QRect screen = box->screen()->availableGeometry();
                if (box->width() > screen.width() || box->height() > screen.height() - TitleBarRoom ||
                    !screen.contains(box->frameGeometry()))
                    wrong << u"the box at %1 leaves the screen %2"_s.arg(describe(box->frameGeometry()),
                                                                         describe(screen));
                for (QAbstractButton* b : box->buttons()) {
                    const QRect at(b->mapTo(box, QPoint(0, 0)), b->size());
                    if (!b->isVisible() || !box->rect().contains(at))
                        wrong << u"the button %1 at %2 is not within the box"_s.arg(b->text(), describe(at));
                }
                const QString problem = textShownWhole(box, shown);
                if (!problem.isEmpty())
                    wrong << problem;
                auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
                if (ordinary && !(label && label->isVisible()))
                    wrong << u"an ordinary text is not shown by the box's own label"_s;
                // Where the user clicks to read or scroll the text.
                QWidget* reading =
                    label && label->isVisible() ? static_cast<QWidget*>(label) : box->findChild<QTextEdit*>();
                if (reading) {
                    if (auto* area = qobject_cast<QTextEdit*>(reading))
                        reading = area->viewport();
                    QTest::mouseClick(reading, Qt::LeftButton, {}, QPoint(5, 5));
                }
            }
            QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focus, Qt::Key_Return);
            // Enter that did not answer would leave the box open: close it, with the other answer.
            QTimer::singleShot(0, box, [box] {
                if (box->isVisible())
                    box->reject();
            });
        });
        look.start(5);
        const ui::Answer answer = qtUi.msgBox(text, ui::Buttons::YesNo, ui::Icon::Critical, u"Errore"_s);
        QVERIFY(seen);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
        QCOMPARE(answer, ui::Answer::Yes);
    }
};
QD_TEST(MsgBoxFitTest)

#include "tst_msgboxfit.moc"
