/*
 * Builds a frameless 460×260 splash window with a column of coloured Tahoma labels, then centres
 * it on the primary screen. The version label sits at the bottom right and is filled from
 * versioneProgramma(). paintEvent draws everything behind the labels: a diagonal blue gradient, a
 * translucent globe, a dashed gold flight path and a thin border. versione() finds the version
 * label by the name lblVer, so that object name ties it to the constructor.
 */
#include "app/SplashScreen.h"

#include "app/Versione.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(u"SplashScreen"_s);
    resize(460, 260);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(30, 26, 30, 18);
    // Each call names one label, sets its font, colours it through the WindowText palette role and
    // appends it to the column, so the call order is the top-to-bottom order.
    auto etichetta = [this, v](const QString& nome, const QString& testo, int punti, bool grassetto,
                               QColor c) {
        auto* l = new QLabel(testo, this);
        l->setObjectName(nome);
        QFont f(u"Tahoma"_s);
        f.setPointSize(punti);
        f.setBold(grassetto);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        l->setPalette(p);
        v->addWidget(l);
        return l;
    };
    const QColor bianco(Qt::white);
    etichetta(u"Label3"_s, u"EDIZIONI "_s, 22, true, bianco);
    etichetta(u"Label2"_s, u"Comunicazione di avvio"_s, 14, false, bianco);
    etichetta(u"lblTipoDomanda"_s, u"Piani Orvelia"_s, 18, true, QColor(0xff, 0xd8, 0x6b));
    etichetta(u"Label1"_s, u"2019"_s, 18, true, QColor(0xff, 0xd8, 0x6b));
    // The stretch pushes the version label down to the bottom margin.
    v->addStretch(1);
    auto* ver = etichetta(u"lblVer"_s, u"Ver."_s, 9, false, bianco);
    ver->setAlignment(Qt::AlignRight);
    // Load: the version text.
    ver->setText(u"Ver. "_s + versioneProgramma());
    // Example: an available area centred at (960,520) and a 460×260 rect centred at (229,129) give
    // a top-left of (731,391).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QString SplashScreen::versione() const {
    return findChild<QLabel*>(u"lblVer"_s)->text();
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x12, 0x3a, 0x6b));
    g.setColorAt(1, QColor(0x2e, 0x6d, 0xb4));
    p.fillRect(rect(), g);
    // A stylised globe with a flight path: courses abroad.
    p.setPen(QPen(QColor(255, 255, 255, 70), 2));
    p.setBrush(Qt::NoBrush);
    // A square 140 px globe that ends 40 px from the right edge and 40 px from the top.
    const QRectF globo(width() - 180, 40, 140, 140);
    p.drawEllipse(globo);
    p.drawEllipse(globo.adjusted(35, 0, -35, 0));
    p.drawLine(QPointF(globo.left(), globo.center().y()), QPointF(globo.right(), globo.center().y()));
    p.setPen(QPen(QColor(0xff, 0xd8, 0x6b, 160), 2, Qt::DashLine));
    QPainterPath rotta;
    rotta.moveTo(globo.left() - 40, globo.bottom());
    rotta.quadTo(globo.center().x(), globo.top() - 30, globo.right() + 10, globo.center().y() - 20);
    p.drawPath(rotta);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    // Shrunk by one pixel so the right and bottom border lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace app
