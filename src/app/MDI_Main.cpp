#include "app/MDI_Main.h"

#include "app/Sfondo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

MDI_Main::MDI_Main(std::function<void()> attivazione, QWidget* parent)
    : QMainWindow(parent)
    , m_attivazione(std::move(attivazione)) {
    setObjectName(u"MDI_Main"_s);
    setWindowTitle(u" QD58VREL Comunicazione di Avvio Edizioni -  Piani Orvelia 2019"_s);
    // A caption but no close, minimise or maximise box; always below the program's windows.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnBottomHint);
    auto* centro = new QWidget(this);
    impostaSfondo(centro);
    auto* v = new QVBoxLayout(centro);
    auto* l = new QLabel(u"Piani Orvelia 2019"_s, centro);
    QFont f(u"Tahoma"_s);
    f.setPointSize(28);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0xc8, 0xd6, 0xe8));
    l->setPalette(p);
    l->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    v->addWidget(l);
    setCentralWidget(centro);
    // The whole screen, also where the window manager ignores the maximised state.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

void MDI_Main::MDIForm_Activate() {
    if (m_attivazione)
        m_attivazione();
}

void MDI_Main::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Where the window system sends no activation, the first showing counts as one.
    if (!m_mostrato) {
        m_mostrato = true;
        QTimer::singleShot(0, this, [this] { MDIForm_Activate(); });
    }
}

bool MDI_Main::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && m_mostrato) {
        if (isEnabled())
            QTimer::singleShot(0, this, [this] { MDIForm_Activate(); });
        else
            QTimer::singleShot(0, this, [this] { portaAvanti(); });
    }
    return QMainWindow::event(e);
}

void MDI_Main::portaAvanti() {
    // A window that is asking something comes first; else the main window.
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible())
        w = m_davanti;
    if (!w || !w->isVisible())
        return;
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

void MDI_Main::closeEvent(QCloseEvent* e) {
    // The backdrop goes with the program, never on its own.
    e->ignore();
}

} // namespace app
