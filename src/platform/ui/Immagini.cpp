/*
 * Draws the program's pictures in code rather than loading image files: a table gives each name a
 * size and a drawing function. picture() lowers the name, maps two alternative spellings, and
 * checks a cache shared by every call. On a miss it paints the entry onto a transparent,
 * antialiased image. For a name ending in "d" whose stem is a known picture other than a
 * background, it returns a greyed copy of the stem instead. The helper functions paint recurring
 * parts (a folded sheet, a person, a printer, an envelope, an arrow) in the coordinates of the
 * 32-pixel face.
 */
#include "Immagini.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>
#include <functional>

namespace ui {

namespace {

// The side, in pixels, of every icon; the coordinates in the drawing functions assume a 32 by 32
// area.
constexpr int Face = 32;

using Draw = std::function<void(QPainter&)>;

// One picture: the name it is looked up by (compared without regard to case), the image size, and
// the function that paints it.
struct Entry {
    QString name; // spelling as the program uses it
    QSize size;
    Draw draw;
};

// Shared colours of the pictures; some drawings add local colours of their own.
const QColor Ink(40, 40, 48);
const QColor Blue(38, 96, 176);
const QColor Green(36, 146, 60);
const QColor Red(196, 40, 36);
const QColor Paper(250, 250, 244);
const QColor Gold(232, 176, 36);

// Round caps and joins keep thick strokes from ending in square corners.
QPen pen(const QColor& c, qreal w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Round-capped line of the given colour and width, shapes filled with fill.
void outline(QPainter& p, const QColor& line, qreal width, const QBrush& fill) {
    p.setPen(pen(line, width));
    p.setBrush(fill);
}

// A page with its top-right corner folded. The fold side is the width divided by 3.5 (a width of
// 19 gives about 5.4), and the two extra lines draw the crease.
void sheet(QPainter& p, const QRectF& r) {
    QPainterPath path;
    const qreal fold = r.width() / 3.5;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    outline(p, Ink, 1.2, Paper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Spreads `count` lines evenly with equal gaps at both ends. With a height of 16 and 3 lines they
// sit 4, 8 and 12 pixels below the top.
void textLines(QPainter& p, const QRectF& r, int count) {
    p.setPen(pen(QColor(120, 120, 130), 1.2));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + (i + 1) * r.height() / (count + 1);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// Draws a head of radius 4*scale centred on `head`, and a rounded torso that starts 5*scale below
// that centre, reaches 10*scale down and spreads 7.5*scale to each side. The skin colour is fixed;
// `body` colours only the torso.
void person(QPainter& p, const QPointF& head, qreal scale, const QColor& body) {
    outline(p, Ink, 1.0, QColor(236, 196, 160));
    p.drawEllipse(head, 4.0 * scale, 4.0 * scale);
    QPainterPath torso;
    const qreal w = 7.5 * scale;
    const qreal top = head.y() + 5.0 * scale;
    torso.moveTo(head.x() - w, top + 10.0 * scale);
    torso.quadTo(head.x() - w, top, head.x(), top);
    torso.quadTo(head.x() + w, top, head.x() + w, top + 10.0 * scale);
    torso.closeSubpath();
    p.setBrush(body);
    p.drawPath(torso);
}

// A triangle pointing from x0 towards x1, spanning y 7 to 25 with its tip at y 16. Swapping x0 and
// x1 flips the direction, which is how the forward and back pictures share it.
void triangle(QPainter& p, qreal x0, qreal x1, const QColor& c) {
    QPolygonF t;
    t << QPointF(x0, 7) << QPointF(x1, 16) << QPointF(x0, 25);
    outline(p, c.darker(140), 1.2, c);
    p.drawPolygon(t);
}

// Used on its own as imgStampa and as the base of ImgImpSt.
void printer(QPainter& p) {
    outline(p, Ink, 1.2, Paper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(150, 156, 168));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(Paper);
    p.drawRect(QRectF(9, 19, 14, 10));
    textLines(p, QRectF(11, 20, 10, 8), 2);
    // Without a pen the light is a plain green dot.
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawEllipse(QPointF(25, 15.5), 1.5, 1.5);
}

// The two flap lines meet one pixel below the centre of the rectangle.
void envelope(QPainter& p, const QRectF& r) {
    outline(p, Ink, 1.2, Paper);
    p.drawRect(r);
    p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y() + 1));
    p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y() + 1));
}

// The shaft stops 3 pixels short of x1, so its round cap stays inside the 7-pixel head.
void arrowRight(QPainter& p, qreal y, qreal x0, qreal x1, const QColor& c) {
    p.setPen(pen(c, 3.0));
    p.drawLine(QPointF(x0, y), QPointF(x1 - 3, y));
    QPolygonF head;
    head << QPointF(x1 - 7, y - 5) << QPointF(x1, y) << QPointF(x1 - 7, y + 5);
    outline(p, c, 1.0, c);
    p.drawPolygon(head);
}

void drawBackground(QPainter& p) {
    // A soft, tileable parchment with a light diagonal weave.
    p.fillRect(QRect(0, 0, 64, 64), QColor(236, 233, 220));
    p.setPen(QPen(QColor(226, 222, 206), 1));
    // Lines run every 8 pixels in both diagonal directions, starting 64 to the left so they cover
    // the whole tile. Each line crosses exactly one tile, and 64 is a multiple of 8, so the edges
    // match when the tile repeats.
    for (int k = -64; k < 64; k += 8) {
        p.drawLine(k, 0, k + 64, 64);
        p.drawLine(k + 64, 0, k, 64);
    }
}

// Built once, on first use, and kept for the life of the process; names() lists the pictures in
// this order.
const std::vector<Entry>& entries() {
    static const std::vector<Entry> list = {
        {QStringLiteral("imgSfondoForm"), QSize(64, 64), drawBackground},
        {QStringLiteral("imgSfondo"), QSize(64, 64), drawBackground},
        {QStringLiteral("imgConferma"), QSize(Face, Face),
         [](QPainter& p) {
             p.setPen(pen(Green, 5.0));
             p.drawPolyline(QPolygonF{QPointF(6, 17), QPointF(13, 25), QPointF(27, 7)});
         }},
        {QStringLiteral("imgAnnulla"), QSize(Face, Face),
         [](QPainter& p) {
             p.setPen(pen(Red, 5.0));
             p.drawLine(QPointF(8, 8), QPointF(24, 24));
             p.drawLine(QPointF(24, 8), QPointF(8, 24));
         }},
        {QStringLiteral("imgHelp"), QSize(Face, Face),
         [](QPainter& p) {
             outline(p, Blue.darker(130), 1.2, Blue);
             p.drawEllipse(QPointF(16, 16), 13, 13);
             QFont f = p.font();
             f.setBold(true);
             f.setPixelSize(20);
             p.setFont(f);
             p.setPen(Qt::white);
             // The text layout centres the white bold 20-pixel question mark on the blue disc.
             p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
         }},
        {QStringLiteral("imgSalva"), QSize(Face, Face),
         [](QPainter& p) {
             outline(p, Ink, 1.2, Blue);
             p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
             p.setBrush(Paper);
             p.drawRect(QRectF(8, 4, 16, 10));
             p.setBrush(QColor(170, 176, 188));
             p.drawRect(QRectF(9, 19, 14, 9));
             p.setBrush(Ink);
             p.drawRect(QRectF(11, 21, 3, 5));
         }},
        {QStringLiteral("imgExit"), QSize(Face, Face),
         [](QPainter& p) {
             outline(p, Ink, 1.2, QColor(150, 96, 52));
             p.drawRect(QRectF(4, 3, 14, 26));
             p.setBrush(Gold);
             p.drawEllipse(QPointF(15, 16), 1.5, 1.5);
             arrowRight(p, 16, 14, 30, Red);
         }},
        {QStringLiteral("imgNuovo"), QSize(Face, Face),
         [](QPainter& p) {
             sheet(p, QRectF(6, 3, 19, 26));
             textLines(p, QRectF(9, 10, 12, 16), 3);
             outline(p, Gold.darker(120), 1.0, Gold);
             QPolygonF star;
             // Ten points alternate between an outer radius of 7 and an inner radius of 3,
             // starting straight up (a quarter turn back). Together they make a five-pointed star
             // centred at (23, 23).
             for (int i = 0; i < 10; ++i) {
                 const qreal r = (i % 2) ? 3.0 : 7.0;
                 const qreal a = i * 3.14159265 / 5 - 3.14159265 / 2;
                 star << QPointF(23 + r * std::cos(a), 23 + r * std::sin(a));
             }
             p.drawPolygon(star);
         }},
        {QStringLiteral("imgCance"), QSize(Face, Face),
         [](QPainter& p) {
             outline(p, Ink, 1.2, QColor(160, 166, 178));
             p.drawRect(QRectF(5, 6, 22, 3));
             p.drawRect(QRectF(12, 3, 8, 3));
             p.drawRect(QRectF(7, 9, 18, 20));
             p.setPen(pen(Ink.lighter(160), 1.5));
             // Three evenly spaced grooves on the bin's body.
             for (qreal x : {11.5, 16.0, 20.5})
                 p.drawLine(QPointF(x, 12), QPointF(x, 26));
         }},
        {QStringLiteral("imgStampa"), QSize(Face, Face), printer},
        {QStringLiteral("ImgImpSt"), QSize(Face, Face),
         [](QPainter& p) {
             // The printer drawing with a blue disc at the top right; the white stroke and dot are
             // painted over that disc.
             printer(p);
             outline(p, Blue.darker(130), 1.0, Blue);
             p.drawEllipse(QPointF(24, 8), 6, 6);
             p.setPen(pen(Qt::white, 1.8));
             p.drawLine(QPointF(24, 7), QPointF(24, 11));
             p.drawPoint(QPointF(24, 4.8));
         }},
        {QStringLiteral("imgCerca"), QSize(Face, Face),
         [](QPainter& p) {
             p.setPen(pen(Ink, 4.0));
             p.drawLine(QPointF(19, 19), QPointF(28, 28));
             outline(p, Ink, 2.0, QColor(200, 226, 250));
             p.drawEllipse(QPointF(13, 13), 9, 9);
         }},
        {QStringLiteral("imgAvanti"), QSize(Face, Face), [](QPainter& p) { triangle(p, 10, 24, Blue); }},
        {QStringLiteral("imgDietro"), QSize(Face, Face), [](QPainter& p) { triangle(p, 22, 8, Blue); }},
        {QStringLiteral("imgPrimo"), QSize(Face, Face),
         [](QPainter& p) {
             // The triangle points left, towards x 11, and the bar stands at the left edge;
             // imgUltimo mirrors this.
             triangle(p, 25, 11, Blue);
             p.setBrush(Blue);
             p.drawRect(QRectF(6, 7, 3.5, 18));
         }},
        {QStringLiteral("imgUltimo"), QSize(Face, Face),
         [](QPainter& p) {
             triangle(p, 7, 21, Blue);
             p.setBrush(Blue);
             p.drawRect(QRectF(22.5, 7, 3.5, 18));
         }},
        {QStringLiteral("imgVai"), QSize(Face, Face),
         [](QPainter& p) {
             sheet(p, QRectF(3, 4, 16, 22));
             arrowRight(p, 20, 10, 30, Green);
         }},
        {QStringLiteral("imgDuplica"), QSize(Face, Face),
         [](QPainter& p) {
             sheet(p, QRectF(4, 3, 16, 20));
             sheet(p, QRectF(12, 9, 16, 20));
             textLines(p, QRectF(14, 15, 10, 12), 3);
         }},
        {QStringLiteral("imgSend"), QSize(Face, Face),
         [](QPainter& p) {
             envelope(p, QRectF(3, 9, 20, 14));
             arrowRight(p, 25, 14, 31, Green);
         }},
        {QStringLiteral("imgMail"), QSize(Face, Face),
         [](QPainter& p) {
             envelope(p, QRectF(3, 7, 26, 18));
             outline(p, Gold.darker(130), 1.0, Gold);
             p.drawEllipse(QPointF(25, 9), 4, 4);
         }},
        {QStringLiteral("imgOperator"), QSize(Face, Face),
         [](QPainter& p) { person(p, QPointF(16, 9), 1.45, Blue); }},
        {QStringLiteral("imgComponen"), QSize(Face, Face),
         [](QPainter& p) {
             person(p, QPointF(11, 10), 1.1, Green);
             person(p, QPointF(21, 13), 1.1, Blue);
         }},
        {QStringLiteral("ImgATS"), QSize(Face, Face),
         [](QPainter& p) {
             p.setPen(pen(Gold.darker(140), 2.0));
             p.drawLine(QPointF(7, 14), QPointF(25, 14));
             person(p, QPointF(7, 9), 0.8, Green);
             person(p, QPointF(16, 14), 0.95, Red);
             person(p, QPointF(25, 9), 0.8, Blue);
         }},
        {QStringLiteral("imgCorsi"), QSize(Face, Face),
         [](QPainter& p) {
             outline(p, Ink, 1.2, Red);
             p.drawRoundedRect(QRectF(6, 4, 20, 25), 2, 2);
             p.setBrush(Paper);
             p.drawRect(QRectF(9, 25, 17, 3));
             p.setPen(pen(Gold, 1.5));
             p.drawLine(QPointF(11, 10), QPointF(22, 10));
             p.drawLine(QPointF(11, 14), QPointF(19, 14));
         }},
        {QStringLiteral("imgStBozza"), QSize(Face, Face),
         [](QPainter& p) {
             sheet(p, QRectF(4, 3, 19, 26));
             textLines(p, QRectF(7, 9, 12, 16), 3);
             outline(p, Ink, 1.0, Gold);
             QPolygonF pencil;
             pencil << QPointF(27, 12) << QPointF(30, 15) << QPointF(18, 27) << QPointF(14, 29)
                    << QPointF(15, 24);
             p.drawPolygon(pencil);
         }},
        {QStringLiteral("imgBackup"), QSize(Face, Face),
         [](QPainter& p) {
             outline(p, Ink, 1.2, QColor(150, 170, 200));
             p.drawRect(QRectF(5, 8, 16, 16));
             p.drawEllipse(QRectF(5, 20, 16, 8));
             p.drawEllipse(QRectF(5, 4, 16, 8));
             // With the pen dropped, the current fill covers the top half of the lower ellipse, so
             // only its bottom curve shows. The side lines are then drawn again over it.
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(5.7, 20, 14.6, 4));
             p.setPen(pen(Ink, 1.2));
             p.drawLine(QPointF(5, 8), QPointF(5, 24));
             p.drawLine(QPointF(21, 8), QPointF(21, 24));
             p.setPen(pen(Green, 3.0));
             p.drawLine(QPointF(26, 6), QPointF(26, 20));
             outline(p, Green, 1.0, Green);
             p.drawPolygon(QPolygonF{QPointF(21, 18), QPointF(31, 18), QPointF(26, 26)});
         }},
        {QStringLiteral("ImgSedeLeg"), QSize(Face, Face),
         [](QPainter& p) {
             outline(p, Ink, 1.2, QColor(214, 200, 170));
             p.drawPolygon(QPolygonF{QPointF(3, 11), QPointF(16, 3), QPointF(29, 11)});
             p.drawRect(QRectF(5, 27, 22, 2));
             for (qreal x : {7.0, 13.0, 19.0, 25.0 - 2.0})
                 p.drawRect(QRectF(x, 12, 3, 15));
         }},
        {QStringLiteral("imgAggiorna"), QSize(Face, Face),
         [](QPainter& p) {
             outline(p, Green, 3.0, Qt::NoBrush);
             // Qt arc angles are in sixteenths of a degree. Two 150-degree arcs starting at 30 and
             // 210 degrees leave two 30-degree gaps, where the arrowheads sit.
             p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
             p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
             outline(p, Green, 1.0, Green);
             p.drawPolygon(QPolygonF{QPointF(24, 4), QPointF(30, 13), QPointF(21, 13)});
             p.drawPolygon(QPolygonF{QPointF(8, 28), QPointF(2, 19), QPointF(11, 19)});
         }},
        {QStringLiteral("ImgMouse"), QSize(Face, Face),
         [](QPainter& p) {
             QPolygonF arrow;
             arrow << QPointF(1, 1) << QPointF(1, 20) << QPointF(6, 15) << QPointF(10, 24) << QPointF(13, 23)
                   << QPointF(9, 14) << QPointF(16, 14);
             // The arrow is gold with a black outline, so it stays visible on both light and dark
             // backgrounds.
             outline(p, Qt::black, 1.2, Gold);
             p.drawPolygon(arrow);
         }},
    };
    return list;
}

// Names the program spells differently for the same picture.
QString canonical(QStringView name) {
    // Keys are lower case, so lookups and cache entries ignore case. imgElimina and imgIndietro
    // resolve to the entries imgCance and imgDietro.
    const QString lower = name.toString().toLower();
    if (lower == u"imgelimina")
        return QStringLiteral("imgcance");
    if (lower == u"imgindietro")
        return QStringLiteral("imgdietro");
    return lower;
}

// A linear scan that lowers each table name as it compares, so the argument must already be lower
// case.
const Entry* findEntry(const QString& lowerName) {
    for (const auto& e : entries())
        if (e.name.toLower() == lowerName)
            return &e;
    return nullptr;
}

QPixmap render(const Entry& e) {
    // Premultiplied ARGB filled with transparent, so everything outside the drawn shapes stays
    // see-through.
    QImage img(e.size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    e.draw(p);
    // The painter has to finish before the image is turned into a pixmap.
    p.end();
    return QPixmap::fromImage(img);
}

} // namespace

QPixmap Immagini::picture(QStringView name) {
    static QHash<QString, QPixmap> cache;
    const QString key = canonical(name);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QPixmap result;
    if (const Entry* e = findEntry(key)) {
        result = render(*e);
    } else if (key.endsWith(u'd')) {
        const QString stem = key.chopped(1);
        if (findEntry(stem) && !stem.startsWith(u"imgsfondo"))
            result = greyed(picture(stem));
    }
    // A null result is not cached, so an unknown name is searched for again on every call.
    if (!result.isNull())
        cache.insert(key, result);
    return result;
}

bool Immagini::contains(QStringView name) {
    // Answers by rendering and caching the picture. It is also true for the greyed names ending in
    // d and for the two alternative spellings.
    return !picture(name).isNull();
}

QStringList Immagini::names() {
    // Only the table's own spellings are listed; neither the alternative names nor the greyed
    // names appear.
    QStringList list;
    for (const auto& e : entries())
        list << e.name;
    return list;
}

QPixmap Immagini::greyed(const QPixmap& source) {
    // Converted to non-premultiplied ARGB32 so that each pixel's grey and alpha can be set
    // independently.
    QImage img = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // Light grey: the grey level pulled towards white so the face reads as unavailable.
            const int g = 128 + qGray(c) / 2;
            // Alpha drops by a quarter: 255 becomes 192 (255 - 63), and fully transparent pixels
            // stay transparent.
            line[x] = qRgba(g, g, g, qAlpha(c) - qAlpha(c) / 4);
        }
    }
    return QPixmap::fromImage(img);
}

void Immagini::applyBackground(QWidget* window) {
    // A null window is ignored.
    if (!window)
        return;
    QPalette pal = window->palette();
    // The background tile becomes the Window brush, which Qt repeats across the window. The window
    // paints it only because setAutoFillBackground is on.
    pal.setBrush(QPalette::Window, QBrush(imgSfondoForm()));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

QCursor Immagini::cursoreMouse() {
    // The hot spot is (1, 1), the tip of the arrow polygon in the ImgMouse drawing.
    return QCursor(ImgMouse(), 1, 1);
}

} // namespace ui
