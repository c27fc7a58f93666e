// Draws the images of the "native" skin. The output is committed under
// skins/native/, so building the program never needs this tool.
//
//   skinart <output folder>
//
// Every image is drawn on a 100x100 design grid and rendered at each size it
// is shipped in (and at twice that size as "<name>@2x.png").
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <functional>

namespace {

using Painter = std::function<void(QPainter&)>;

// Shared palette for the images below.
const QColor kBlue(0x2f, 0x7d, 0xd6);
const QColor kGreen(0x2e, 0xa0, 0x4f);
const QColor kOrange(0xe8, 0x85, 0x1c);
const QColor kAmber(0xe0, 0xa8, 0x10);
const QColor kRed(0xd2, 0x3b, 0x32);
const QColor kGrey(0x6b, 0x73, 0x80);
const QColor kSlate(0x46, 0x52, 0x63);
const QColor kTeal(0x12, 0x8c, 0x8c);

// Round caps and joins keep line ends smooth at small sizes.
QPen pen(const QColor& c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QBrush shaded(const QColor& c)
{
    // The gradient runs over the 100-unit grid, so it fits every output size: lighter at the top,
    // darker at the bottom.
    QLinearGradient g(0, 0, 0, 100);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(112));
    return g;
}

void disc(QPainter& p, const QColor& c)
{
    // The 88-unit disc is inset by 6, so half the 4-unit outline still stays inside the grid.
    p.setPen(pen(c.darker(130), 4));
    p.setBrush(shaded(c));
    p.drawEllipse(QRectF(6, 6, 88, 88));
}

// shaft and head are widths; the head starts head * 0.9 above bottom. E.g. downArrow(50, 20, 80,
// 18, 46): neck 38.6, shaft from x 41 to 59, head from 27 to 73.
QPainterPath downArrow(qreal cx, qreal top, qreal bottom, qreal shaft, qreal head)
{
    QPainterPath a;
    const qreal neck = bottom - head * 0.9;
    a.moveTo(cx - shaft / 2, top);
    a.lineTo(cx + shaft / 2, top);
    a.lineTo(cx + shaft / 2, neck);
    a.lineTo(cx + head / 2, neck);
    a.lineTo(cx, bottom);
    a.lineTo(cx - head / 2, neck);
    a.lineTo(cx - shaft / 2, neck);
    a.closeSubpath();
    return a;
}

// A right-pointing triangle size units tall; 0.87 times size as its width makes it nearly
// equilateral.
QPainterPath playTriangle(qreal left, qreal top, qreal size)
{
    QPainterPath t;
    t.moveTo(left, top);
    t.lineTo(left + size * 0.87, top + size / 2);
    t.lineTo(left, top + size);
    t.closeSubpath();
    return t;
}

// A plus badge in the bottom-right corner, centred at (77, 77).
void plusBadge(QPainter& p)
{
    p.setPen(pen(Qt::white, 4));
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(58, 58, 38, 38));
    p.setPen(pen(Qt::white, 7));
    p.drawLine(QPointF(77, 66), QPointF(77, 88));
    p.drawLine(QPointF(66, 77), QPointF(88, 77));
}

// Angles are in sixteenths of a degree, counter-clockwise from 3 o'clock: arcs from 30 to 170 and
// from 210 to 350 degrees leave gaps at left and right where the two heads sit.
void circularArrows(QPainter& p, const QColor& c, qreal width)
{
    p.setPen(pen(c, width));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(22, 22, 56, 56);
    p.drawArc(ring, 30 * 16, 140 * 16);
    p.drawArc(ring, 210 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath h1;
    h1.moveTo(14, 44); h1.lineTo(36, 44); h1.lineTo(22, 62); h1.closeSubpath();
    QPainterPath h2;
    h2.moveTo(86, 56); h2.lineTo(64, 56); h2.lineTo(78, 38); h2.closeSubpath();
    p.drawPath(h1);
    p.drawPath(h2);
}

// Each bar is 0.3h wide and the second starts at 0.5h, so the pair spans 0.8h. E.g. h 44 at x 33:
// bars at 33 and 55, each 13.2 wide.
void pauseBars(QPainter& p, const QColor& c, qreal x, qreal y, qreal h)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(x, y, h * 0.3, h), 3, 3);
    p.drawRoundedRect(QRectF(x + h * 0.5, y, h * 0.3, h), 3, 3);
}

void gear(QPainter& p, const QColor& c)
{
    QPainterPath g;
    const int teeth = 8;
    const QPointF o(50, 50);
    // Sixteen steps alternate radius 44 (tooth) and 34 (gap), each spanning pi/8 around angle i *
    // pi/8; joining the ends of each step draws the tooth sides.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal r = (i % 2 == 0) ? 44 : 34;
        const qreal a0 = (i - 0.5) * M_PI / teeth;
        const qreal a1 = (i + 0.5) * M_PI / teeth;
        const QPointF p0 = o + QPointF(std::cos(a0) * r, std::sin(a0) * r);
        const QPointF p1 = o + QPointF(std::cos(a1) * r, std::sin(a1) * r);
        if (i == 0) g.moveTo(p0); else g.lineTo(p0);
        g.lineTo(p1);
    }
    g.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(o, 14, 14);
    p.setPen(pen(c.darker(130), 3));
    p.setBrush(shaded(c));
    // Subtracting the hole leaves it transparent instead of painting over it.
    p.drawPath(g.subtracted(hole));
}

void folder(QPainter& p)
{
    QPainterPath back;
    back.moveTo(8, 24); back.lineTo(38, 24); back.lineTo(46, 32); back.lineTo(92, 32);
    back.lineTo(92, 84); back.lineTo(8, 84); back.closeSubpath();
    // The back panel carries the tab; the front panel is slanted on top of it.
    p.setPen(pen(QColor(0xb0, 0x80, 0x18), 3));
    p.setBrush(QColor(0xe9, 0xb6, 0x3b));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(8, 84); front.lineTo(18, 44); front.lineTo(98, 44); front.lineTo(92, 84); front.closeSubpath();
    p.setBrush(shaded(QColor(0xf6, 0xcd, 0x5a)));
    p.drawPath(front);
}

void filmFrame(QPainter& p, const QRectF& r)
{
    p.setPen(pen(kSlate.darker(120), 3));
    p.setBrush(kSlate);
    p.drawRoundedRect(r, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Sprocket holes every 14 units down both edges, stopping 8 units above the bottom.
    for (qreal y = r.top() + 6; y < r.bottom() - 8; y += 14) {
        p.drawRect(QRectF(r.left() + 4, y, 6, 8));
        p.drawRect(QRectF(r.right() - 10, y, 6, 8));
    }
}

void appIcon(QPainter& p)
{
    QLinearGradient g(0, 0, 100, 100);
    g.setColorAt(0, kTeal.lighter(130));
    g.setColorAt(1, kTeal.darker(140));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 20, 20);
    // A translucent white top half adds a gloss.
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawRoundedRect(QRectF(4, 4, 92, 44), 20, 20);
    p.setBrush(Qt::white);
    p.drawPath(playTriangle(26, 16, 44));
    p.setBrush(QColor(0xff, 0xd2, 0x4a));
    p.drawPath(downArrow(68, 50, 88, 12, 30));
    p.setPen(pen(QColor(0xff, 0xd2, 0x4a), 7));
    p.drawLine(QPointF(18, 86), QPointF(50, 86));
}

struct Image
{
    QString name;
    // Further sizes are written as "<name>_<size>.png" by main().
    QList<int> sizes; // first size ships as "<name>.png"
    bool twice;       // also "<name>@2x.png" at twice the first size
    Painter paint;
};

QList<Image> images()
{
    QList<Image> list;
    const QList<int> status{16};
    const QList<int> tool{24};

    list << Image{"task_wait", status, true, [](QPainter& p) {
        disc(p, kGrey);
        p.setPen(pen(Qt::white, 9));
        p.drawLine(QPointF(50, 50), QPointF(50, 24));
        p.drawLine(QPointF(50, 50), QPointF(70, 60));
    }};
    list << Image{"task_download", status, true, [](QPainter& p) {
        disc(p, kBlue);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(downArrow(50, 20, 80, 18, 46));
    }};
    list << Image{"task_convert", status, true, [](QPainter& p) {
        disc(p, kOrange);
        circularArrows(p, Qt::white, 10);
    }};
    list << Image{"task_pause", status, true, [](QPainter& p) {
        disc(p, kAmber);
        pauseBars(p, Qt::white, 33, 28, 44);
    }};
    list << Image{"task_stop", status, true, [](QPainter& p) {
        disc(p, kSlate);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(31, 31, 38, 38), 4, 4);
    }};
    list << Image{"task_done", status, true, [](QPainter& p) {
        disc(p, kGreen);
        p.setPen(pen(Qt::white, 12));
        p.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(27, 52); tick.lineTo(44, 68); tick.lineTo(73, 34);
        p.drawPath(tick);
    }};
    list << Image{"task_error", status, true, [](QPainter& p) {
        disc(p, kRed);
        p.setPen(pen(Qt::white, 13));
        p.drawLine(QPointF(50, 24), QPointF(50, 56));
        p.drawPoint(QPointF(50, 75));
    }};

    // The application icon ships in four sizes without an @2x file: tavrio.png, tavrio_48.png,
    // tavrio_128.png and tavrio_256.png.
    list << Image{"tavrio", {32, 48, 128, 256}, false, appIcon};

    list << Image{"tb_new_download", tool, true, [](QPainter& p) {
        p.setPen(pen(kBlue.darker(130), 3));
        p.setBrush(shaded(kBlue));
        p.drawPath(downArrow(42, 6, 80, 22, 56));
        p.setPen(pen(kSlate, 8));
        p.drawLine(QPointF(10, 92), QPointF(74, 92));
        plusBadge(p);
    }};
    list << Image{"tb_new_convert", tool, true, [](QPainter& p) {
        filmFrame(p, QRectF(8, 10, 64, 76));
        circularArrows(p, kOrange, 9);
        plusBadge(p);
    }};
    list << Image{"tb_start", tool, true, [](QPainter& p) {
        p.setPen(pen(kGreen.darker(130), 4));
        p.setBrush(shaded(kGreen));
        p.drawPath(playTriangle(24, 12, 76));
    }};
    list << Image{"tb_pause", tool, true, [](QPainter& p) {
        pauseBars(p, kAmber.darker(105), 22, 14, 72);
    }};
    list << Image{"tb_stop", tool, true, [](QPainter& p) {
        p.setPen(pen(kRed.darker(130), 4));
        p.setBrush(shaded(kRed));
        p.drawRoundedRect(QRectF(16, 16, 68, 68), 8, 8);
    }};
    list << Image{"tb_delete", tool, true, [](QPainter& p) {
        p.setPen(pen(kRed.darker(140), 20));
        p.drawLine(QPointF(20, 20), QPointF(80, 80));
        p.drawLine(QPointF(80, 20), QPointF(20, 80));
        // A thinner light stroke over the thick dark one makes an outlined cross.
        p.setPen(pen(kRed.lighter(115), 12));
        p.drawLine(QPointF(20, 20), QPointF(80, 80));
        p.drawLine(QPointF(80, 20), QPointF(20, 80));
    }};
    list << Image{"tb_start_all", tool, true, [](QPainter& p) {
        p.setPen(pen(kGreen.darker(130), 4));
        p.setBrush(shaded(kGreen.lighter(115)));
        p.drawPath(playTriangle(8, 16, 68));
        p.setBrush(shaded(kGreen));
        p.drawPath(playTriangle(40, 16, 68));
    }};
    list << Image{"tb_pause_all", tool, true, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAmber.lighter(130));
        p.drawRoundedRect(QRectF(8, 8, 70, 70), 8, 8);
        p.setBrush(shaded(kAmber));
        p.drawRoundedRect(QRectF(22, 22, 70, 70), 8, 8);
        pauseBars(p, Qt::white, 40, 36, 42);
    }};
    list << Image{"tb_stop_all", tool, true, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kRed.lighter(140));
        p.drawRoundedRect(QRectF(8, 8, 62, 62), 8, 8);
        p.setPen(pen(kRed.darker(130), 4));
        p.setBrush(shaded(kRed));
        p.drawRoundedRect(QRectF(28, 28, 62, 62), 8, 8);
    }};
    list << Image{"tb_settings", tool, true, [](QPainter& p) { gear(p, kGrey); }};
    list << Image{"tb_open_folder", tool, true, folder};
    list << Image{"tb_play", tool, true, [](QPainter& p) {
        filmFrame(p, QRectF(10, 8, 80, 84));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(playTriangle(38, 30, 40));
    }};
    return list;
}

QImage render(const Painter& paint, int size)
{
    // Premultiplied ARGB filled transparent, so only the drawn shapes are opaque.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 100-unit grid onto the image; e.g. 16 px gives a scale of 0.16, and pen widths
    // shrink with it.
    p.scale(size / 100.0, size / 100.0);
    paint(p);
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Exit code 2 for a missing argument; 1 when the folder cannot be made or any image fails to
    // save, stopping at the first failure.
    if (argc < 2) {
        QTextStream(stderr) << "usage: skinart <output folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parent folders and succeeds if the folder exists.
    if (!QDir().mkpath(out.absolutePath()))
        return 1;
    for (const Image& image : images()) {
        for (int i = 0; i < image.sizes.size(); ++i) {
            const int size = image.sizes.at(i);
            // E.g. sizes 32 and 48 write "tavrio.png" and "tavrio_48.png".
            const QString file = i == 0 ? image.name + QStringLiteral(".png")
                                        : QStringLiteral("%1_%2.png").arg(image.name).arg(size);
            if (!render(image.paint, size).save(out.filePath(file)))
                return 1;
        }
        if (image.twice) {
            // E.g. a 16 px status image gets a 32 px "@2x" file.
            const int size = image.sizes.first() * 2;
            if (!render(image.paint, size).save(out.filePath(image.name + QStringLiteral("@2x.png"))))
                return 1;
        }
    }
    return 0;
}
