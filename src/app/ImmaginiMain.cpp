/*
 * Supplies the main window's button faces, its header banner and the pointer shown over commands,
 * mostly drawn in code with QPainter. immagineMain looks a name up in a process-wide cache, then
 * asks the shared picture set, then derives the greyed update face, and otherwise paints a
 * 40-pixel tile with disegna. bannerIntestazione paints four logos in evenly spaced boxes.
 * Main.cpp repeats the banner's spacing arithmetic to place clickable labels over the logos, so
 * the two must change together.
 */
#include "app/ImmaginiMain.h"

#include "platform/ui/Immagini.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace app {
namespace {

// Side of every drawn face in pixels; Main asks for 40x40 icons, so a face fills its button's icon
// area exactly.
constexpr int Lato = 40;

// A light rounded tile, the face of every command; the sign on it carries the colour.
void sfondoPulsante(QPainter& p) {
    // The gradient runs top to bottom over the tile's height, white at the top and darker at the
    // bottom.
    QLinearGradient g(0, 0, 0, Lato);
    g.setColorAt(0, QColor(0xff, 0xff, 0xff));
    g.setColorAt(1, QColor(0xe4, 0xe7, 0xeb));
    p.setPen(QPen(QColor(0x9a, 0xa0, 0xa8), 1));
    p.setBrush(g);
    // The 1.5 inset keeps the 1-pixel border on pixel centres and fully inside the 40-pixel
    // pixmap.
    p.drawRoundedRect(QRectF(1.5, 1.5, Lato - 3, Lato - 3), 6, 6);
}

// Always paints the tile first; a name matched by no branch below gets the bare tile and no sign.
void disegna(QPainter& p, QStringView nome) {
    p.setRenderHint(QPainter::Antialiasing);
    sfondoPulsante(p);
    // Round caps and joins keep the 2.5-wide strokes even at the small size.
    auto tratto = [](QColor c) { return QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); };
    if (nome == u"imgSelDoma") { // register: a sheet with lines
        const QColor c(0x2e, 0x6d, 0xb4);
        p.setPen(tratto(c));
        p.setBrush(QColor(0xe3, 0xee, 0xfa));
        p.drawRoundedRect(QRectF(11, 7, 18, 26), 2, 2);
        for (int y : {14, 20, 26})
            p.drawLine(QPointF(15, y), QPointF(25, y));
    } else if (nome == u"imgMailHelp") { // support request
        p.setPen(QColor(0xc0, 0x6a, 0x12));
        QFont f(u"Sans"_s);
        f.setPixelSize(24);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, Lato, Lato), Qt::AlignCenter, u"@"_s);
    } else if (nome == u"imgOpzioni") { // options: sliders
        const QColor c(0x4a, 0x55, 0x63);
        p.setPen(tratto(c));
        for (int y : {13, 20, 27})
            p.drawLine(QPointF(10, y), QPointF(30, y));
        p.setBrush(QColor(0x2e, 0x6d, 0xb4));
        p.setPen(QPen(c, 1.5));
        p.drawEllipse(QPointF(16, 13), 3.5, 3.5);
        p.drawEllipse(QPointF(25, 20), 3.5, 3.5);
        p.drawEllipse(QPointF(19, 27), 3.5, 3.5);
    } else if (nome == u"imgAllega") { // summary of the application: a clip
        p.setPen(tratto(QColor(0x3a, 0x7d, 0x3a)));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(15, 8, 10, 24), 5, 5);
        p.drawLine(QPointF(20, 14), QPointF(20, 27));
    }
}

} // namespace

QPixmap immagineGrigia(const QPixmap& p) {
    return ui::Immagini::greyed(p);
}

QPixmap immagineMain(QStringView nome) {
    // Function-local static: each name is built once and later calls return the stored pixmap,
    // including faces that come from the shared picture set.
    static QHash<QString, QPixmap> cache;
    const QString chiave = nome.toString();
    if (auto it = cache.constFind(chiave); it != cache.cend())
        return *it;
    QPixmap px = ui::Immagini::picture(nome);
    if (!px.isNull()) {
        // The program's shared faces.
    } else if (nome == u"imgAggiornaD") {
        // Goes through immagineMain, not ui::Immagini directly, so the normal update face is
        // cached too and both faces share one source.
        px = immagineGrigia(immagineMain(u"imgAggiorna"));
    } else {
        px = QPixmap(Lato, Lato);
        px.fill(Qt::transparent);
        QPainter p(&px);
        disegna(p, nome);
    }
    cache.insert(chiave, px);
    return px;
}

QPixmap bannerIntestazione(QSize size) {
    QPixmap px(size);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    g.setColorAt(1, QColor(0xdc, 0xe6, 0xf2));
    p.setPen(QPen(QColor(0x9d, 0xb3, 0xcc), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);

    // Four logos spread over the banner: European flag, region, ministry, maker.
    const int h = size.height() - 12;
    // Each logo box is 1.5 times as wide as it is tall. With 860x64: h = 52, w = 78, passo = (860
    // - 312) / 5 = 109, so the boxes start at x = 109, 296, 483 and 670.
    const int w = h * 3 / 2;
    const int passo = (size.width() - 4 * w) / 5;
    auto rect = [&](int i) { return QRectF(passo + i * (w + passo), 6, w, h); };

    // European Social Fund: blue field with a ring of stars.
    QRectF r = rect(0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x33, 0x99));
    p.drawRect(r);
    p.setBrush(QColor(0xff, 0xcc, 0x00));
    const QPointF c = r.center();
    const double raggio = h * 0.32;
    for (int i = 0; i < 12; ++i) {
        // Twelve dots at 30-degree steps on a circle of radius 0.32h around the box centre.
        const double a = i * 3.14159265 / 6;
        p.drawEllipse(QPointF(c.x() + raggio * std::cos(a), c.y() + raggio * std::sin(a)), h * 0.05,
                      h * 0.05);
    }
    // Region: a shield.
    r = rect(1);
    QPainterPath scudo;
    scudo.moveTo(r.center().x() - h * 0.35, r.top() + 2);
    scudo.lineTo(r.center().x() + h * 0.35, r.top() + 2);
    scudo.lineTo(r.center().x() + h * 0.35, r.center().y());
    // Two quadratic curves bring the straight sides down to a point near the bottom of the box.
    scudo.quadTo(r.center().x() + h * 0.3, r.bottom() - 4, r.center().x(), r.bottom() - 1);
    scudo.quadTo(r.center().x() - h * 0.3, r.bottom() - 4, r.center().x() - h * 0.35, r.center().y());
    scudo.closeSubpath();
    p.setBrush(QColor(0xb0, 0x1e, 0x2e));
    p.setPen(QPen(QColor(0x6e, 0x10, 0x1a), 1.5));
    p.drawPath(scudo);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(r.center().x(), r.top() + 6), QPointF(r.center().x(), r.bottom() - 8));
    // Ministry: a stylised star in a circle.
    r = rect(2);
    p.setPen(QPen(QColor(0x2f, 0x55, 0x2f), 2));
    p.setBrush(QColor(0xe8, 0xf0, 0xe8));
    p.drawEllipse(r.center(), h * 0.45, h * 0.45);
    QPainterPath stella;
    for (int i = 0; i < 10; ++i) {
        // Ten points from the top at 36-degree steps, alternating outer (0.34h) and inner (0.14h)
        // radius, make a five-pointed star.
        const double a = -3.14159265 / 2 + i * 3.14159265 / 5;
        const double rr = (i % 2 == 0) ? h * 0.34 : h * 0.14;
        const QPointF q(r.center().x() + rr * std::cos(a), r.center().y() + rr * std::sin(a));
        if (i == 0)
            stella.moveTo(q);
        else
            stella.lineTo(q);
    }
    stella.closeSubpath();
    p.setBrush(QColor(0x2f, 0x55, 0x2f));
    p.setPen(Qt::NoPen);
    p.drawPath(stella);
    // Maker: initials on a dark tile.
    r = rect(3);
    p.setBrush(QColor(0x22, 0x2f, 0x3e));
    p.drawRoundedRect(r, 5, 5);
    p.setPen(Qt::white);
    QFont f(u"Sans"_s);
    // The initials are half the logo's height so they fit its box.
    f.setPixelSize(h / 2);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, u"VRK"_s);
    return px;
}

QCursor cursoreComando() {
    return ui::Immagini::cursoreMouse();
}

} // namespace app
