#include "app/Sfondo.h"

#include <QLinearGradient>
#include <QPalette>
#include <QWidget>

namespace app {

void impostaSfondo(QWidget* w)
{
    QPalette p = w->palette();
    QLinearGradient g(0, 0, 0, 600);
    g.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
    g.setColorAt(1, QColor(0xdf, 0xe8, 0xf3));
    p.setBrush(QPalette::Window, g);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace app
