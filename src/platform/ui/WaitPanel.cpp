/*
 * Builds a raised frame with a bold caption and a second line that takes no space while empty,
 * hidden from creation. It watches its parent through an event filter and re-centres itself over
 * the parent when shown, when either text changes while visible, and when the parent is resized
 * while it is visible.
 */
#include "WaitPanel.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ui {

WaitPanel::WaitPanel(QWidget* parent, const QString& caption, const QString& secondLine)
    : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);

    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(u"lblCaption"_s);
    m_caption->setAlignment(Qt::AlignCenter);
    QFont f = m_caption->font();
    f.setBold(true);
    m_caption->setFont(f);
    m_second = new QLabel(secondLine, this);
    m_second->setObjectName(u"lblSecondLine"_s);
    m_second->setAlignment(Qt::AlignCenter);
    m_second->setVisible(!secondLine.isEmpty());

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 14, 24, 14);
    m_layout->addWidget(m_caption);
    m_layout->addWidget(m_second);

    // With no parent there is nothing to follow, and centre only resizes the panel.
    if (parent)
        parent->installEventFilter(this);
    // Stays hidden until a caller shows it; showEvent then places it.
    hide();
}

void WaitPanel::setCaption(const QString& text) {
    m_caption->setText(text);
    if (isVisible())
        centre();
}

QString WaitPanel::caption() const {
    return m_caption->text();
}

void WaitPanel::setSecondLine(const QString& text) {
    m_second->setText(text);
    m_second->setVisible(!text.isEmpty());
    if (isVisible())
        centre();
}

QString WaitPanel::secondLine() const {
    return m_second->text();
}

void WaitPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    centre();
    // Raised so it stands above sibling widgets created after it.
    raise();
}

bool WaitPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        centre();
    return QFrame::eventFilter(watched, event);
}

void WaitPanel::centre() {
    // Sized to its current texts first, so the centring uses the real size: a 200x60 panel over a
    // 400x300 parent lands at (100, 120) in the parent's coordinates.
    adjustSize();
    if (QWidget* p = parentWidget()) {
        QRect r(QPoint(), size());
        r.moveCenter(p->rect().center());
        move(r.topLeft());
    }
}

} // namespace ui
