#include "app/MDI_Main.h"

#include "app/Sfondo.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

MDI_Main::MDI_Main(std::function<void()> attivazione, QWidget* parent)
    : QMainWindow(parent)
    , m_attivazione(std::move(attivazione)) {
    setObjectName(u"MDI_Main"_s);
    setWindowTitle(u" QD58VREL Comunicazione di Avvio Edizioni -  Piani Orvelia 2019"_s);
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
    resize(1000, 720);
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
    if (e->type() == QEvent::WindowActivate && m_mostrato && isEnabled())
        QTimer::singleShot(0, this, [this] { MDIForm_Activate(); });
    return QMainWindow::event(e);
}

} // namespace app
