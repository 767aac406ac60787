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

constexpr int Lato = 40;

// A rounded tile with a soft gradient, the common face of every command.
void sfondoPulsante(QPainter& p, QColor base)
{
    QLinearGradient g(0, 0, 0, Lato);
    g.setColorAt(0, base.lighter(140));
    g.setColorAt(1, base);
    p.setPen(QPen(base.darker(150), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, Lato - 3, Lato - 3), 7, 7);
}

void disegna(QPainter& p, QStringView nome)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bianco(Qt::white);
    QPen tratto(bianco, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (nome == u"imgSelDoma") { // register: a list of sheets
        sfondoPulsante(p, QColor(0x2e, 0x6d, 0xb4));
        p.setPen(tratto);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(11, 8, 18, 24));
        for (int y : {14, 20, 26})
            p.drawLine(QPointF(15, y), QPointF(25, y));
    } else if (nome == u"ImgSedeLeg") { // summary of companies and totals: bars
        sfondoPulsante(p, QColor(0x3a, 0x8d, 0x5c));
        p.setPen(Qt::NoPen);
        p.setBrush(bianco);
        p.drawRect(QRectF(10, 22, 5, 10));
        p.drawRect(QRectF(17.5, 14, 5, 18));
        p.drawRect(QRectF(25, 9, 5, 23));
    } else if (nome == u"imgComponen") { // sites: a building
        sfondoPulsante(p, QColor(0x8a, 0x5a, 0x2b));
        p.setPen(tratto);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(12, 14, 16, 18));
        QPainterPath tetto;
        tetto.moveTo(9, 15);
        tetto.lineTo(20, 7);
        tetto.lineTo(31, 15);
        p.drawPath(tetto);
        p.drawRect(QRectF(18, 24, 4, 8));
    } else if (nome == u"imgCorsi") { // editions: a globe
        sfondoPulsante(p, QColor(0x1f, 0x7f, 0x99));
        p.setPen(tratto);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(9, 9, 22, 22));
        p.drawEllipse(QRectF(15, 9, 10, 22));
        p.drawLine(QPointF(9, 20), QPointF(31, 20));
    } else if (nome == u"imgStBozza") { // draft print: a printer
        sfondoPulsante(p, QColor(0x5d, 0x6d, 0x7e));
        p.setPen(tratto);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(14, 8, 12, 8));
        p.drawRoundedRect(QRectF(9, 16, 22, 11), 2, 2);
        p.drawRect(QRectF(14, 24, 12, 8));
    } else if (nome == u"imgMail") { // final print and send: an envelope
        sfondoPulsante(p, QColor(0xc0, 0x39, 0x2b));
        p.setPen(tratto);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(9, 12, 22, 16));
        QPainterPath v;
        v.moveTo(9, 12);
        v.lineTo(20, 21);
        v.lineTo(31, 12);
        p.drawPath(v);
    } else if (nome == u"imgAggiorna") { // database update: circular arrows
        sfondoPulsante(p, QColor(0x27, 0x8e, 0x4b));
        p.setPen(tratto);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(10, 10, 20, 20), 30 * 16, 240 * 16);
        p.setBrush(bianco);
        QPainterPath freccia;
        freccia.moveTo(27, 6);
        freccia.lineTo(31, 14);
        freccia.lineTo(23, 13);
        freccia.closeSubpath();
        p.drawPath(freccia);
    } else if (nome == u"imgMailHelp") { // support: a headset-like "@"
        sfondoPulsante(p, QColor(0xd3, 0x84, 0x1f));
        p.setPen(bianco);
        QFont f(u"Sans"_s);
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, Lato, Lato), Qt::AlignCenter, u"@"_s);
    } else if (nome == u"imgOpzioni") { // options: sliders
        sfondoPulsante(p, QColor(0x6c, 0x75, 0x7d));
        p.setPen(tratto);
        for (int y : {13, 20, 27})
            p.drawLine(QPointF(10, y), QPointF(30, y));
        p.setBrush(bianco);
        p.drawEllipse(QPointF(16, 13), 3, 3);
        p.drawEllipse(QPointF(25, 20), 3, 3);
        p.drawEllipse(QPointF(19, 27), 3, 3);
    } else if (nome == u"imgHelp") {
        sfondoPulsante(p, QColor(0x2b, 0x7b, 0xd6));
        p.setPen(bianco);
        QFont f(u"Sans"_s);
        f.setPixelSize(26);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, Lato, Lato), Qt::AlignCenter, u"?"_s);
    } else if (nome == u"imgBackup") { // backup: a disk
        sfondoPulsante(p, QColor(0x34, 0x49, 0x5e));
        p.setPen(tratto);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(10, 9, 20, 22), 2, 2);
        p.drawRect(QRectF(14, 9, 12, 7));
        p.drawRect(QRectF(14, 22, 12, 9));
    } else if (nome == u"imgExit") { // exit: a door with an arrow
        sfondoPulsante(p, QColor(0x9b, 0x2d, 0x2d));
        p.setPen(tratto);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(9, 8, 12, 24));
        p.drawLine(QPointF(17, 20), QPointF(31, 20));
        p.drawLine(QPointF(26, 15), QPointF(31, 20));
        p.drawLine(QPointF(26, 25), QPointF(31, 20));
    } else if (nome == u"imgOperator") { // applicant: a person
        sfondoPulsante(p, QColor(0x16, 0x6f, 0x8c));
        p.setPen(Qt::NoPen);
        p.setBrush(bianco);
        p.drawEllipse(QPointF(20, 14), 5, 5);
        p.drawPie(QRectF(10, 20, 20, 20), 0, 180 * 16);
    } else if (nome == u"imgAllega") { // summary of the application: a clip
        sfondoPulsante(p, QColor(0x5b, 0x8c, 0x3a));
        p.setPen(tratto);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(15, 8, 10, 24), 5, 5);
        p.drawLine(QPointF(20, 14), QPointF(20, 27));
    } else {
        sfondoPulsante(p, QColor(0x90, 0x90, 0x90));
    }
}

} // namespace

QPixmap immagineGrigia(const QPixmap& p)
{
    return ui::Immagini::greyed(p);
}

QPixmap immagineMain(QStringView nome)
{
    static QHash<QString, QPixmap> cache;
    const QString chiave = nome.toString();
    if (auto it = cache.constFind(chiave); it != cache.cend())
        return *it;
    QPixmap px = ui::Immagini::picture(nome);
    if (!px.isNull()) {
        // The program's shared faces.
    } else if (nome == u"imgAggiornaD") {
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

QPixmap bannerIntestazione(QSize size)
{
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
        const double a = i * 3.14159265 / 6;
        p.drawEllipse(QPointF(c.x() + raggio * std::cos(a), c.y() + raggio * std::sin(a)), h * 0.05, h * 0.05);
    }
    // Region: a shield.
    r = rect(1);
    QPainterPath scudo;
    scudo.moveTo(r.center().x() - h * 0.35, r.top() + 2);
    scudo.lineTo(r.center().x() + h * 0.35, r.top() + 2);
    scudo.lineTo(r.center().x() + h * 0.35, r.center().y());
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
    f.setPixelSize(h / 2);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, u"VRK"_s);
    return px;
}

QCursor cursoreComando()
{
    return ui::Immagini::cursoreMouse();
}

} // namespace app
