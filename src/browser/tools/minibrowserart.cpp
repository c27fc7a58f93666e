// Draws the mini browser's tool-button images of the "native" skin: back,
// forward, stop, refresh, download and home. The output is committed under
// skins/native/, so building the program never needs this tool.
//
//   tavrio_minibrowser_art <output folder>
//
// Each image is drawn on a 100x100 design grid and written at 28 px
// ("<name>.png", the tool bar's icon size) and 56 px ("<name>@2x.png"). The
// names are the object names of the tool buttons.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

#include <functional>

namespace {

using Painter = std::function<void(QPainter&)>;

const QColor kBlue(0x2f, 0x7d, 0xd6);
const QColor kGreen(0x2e, 0xa0, 0x4f);
const QColor kRed(0xd2, 0x3b, 0x32);
const QColor kSlate(0x46, 0x52, 0x63);
const QColor kOrange(0xe8, 0x85, 0x1c);
const QColor kPaper(0xfb, 0xfc, 0xfe);

QPen outline(const QColor& c, qreal width)
{
    return QPen(c.darker(135), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QBrush shaded(const QColor& c)
{
    QLinearGradient g(0, 0, 0, 100);
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c.darker(110));
    return g;
}

// A fat arrow pointing left, centred on the grid.
QPainterPath leftArrow()
{
    QPainterPath p;
    p.moveTo(10, 50);
    p.lineTo(46, 16);
    p.lineTo(46, 36);
    p.lineTo(88, 36);
    p.lineTo(88, 64);
    p.lineTo(46, 64);
    p.lineTo(46, 84);
    p.closeSubpath();
    return p;
}

void back(QPainter& p)
{
    p.setPen(outline(kBlue, 4));
    p.setBrush(shaded(kBlue));
    p.drawPath(leftArrow());
}

void forward(QPainter& p)
{
    p.translate(100, 0);
    p.scale(-1, 1);
    back(p);
}

void stop(QPainter& p)
{
    QPainterPath octagon;
    for (int i = 0; i < 8; ++i) {
        const qreal angle = qDegreesToRadians(22.5 + 45.0 * i);
        const QPointF corner(50 + 42 * qCos(angle), 50 + 42 * qSin(angle));
        if (i == 0)
            octagon.moveTo(corner);
        else
            octagon.lineTo(corner);
    }
    octagon.closeSubpath();
    p.setPen(outline(kRed, 4));
    p.setBrush(shaded(kRed));
    p.drawPath(octagon);
    p.setPen(QPen(kPaper, 11, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(34, 34), QPointF(66, 66));
    p.drawLine(QPointF(66, 34), QPointF(34, 66));
}

void refresh(QPainter& p)
{
    // Most of a ring, open at the top right, with an arrow head at its end.
    const QRectF ring(18, 18, 64, 64);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGreen.darker(135), 19, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(ring, 70 * 16, 290 * 16);
    p.setPen(QPen(kGreen.lighter(115), 12, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(ring, 72 * 16, 286 * 16);

    QPainterPath head;
    head.moveTo(58, 2);
    head.lineTo(82, 22);
    head.lineTo(54, 34);
    head.closeSubpath();
    p.setPen(outline(kGreen, 3));
    p.setBrush(shaded(kGreen));
    p.drawPath(head);
}

void download(QPainter& p)
{
    // A tray, and an arrow dropping into it.
    QPainterPath tray;
    tray.moveTo(10, 62);
    tray.lineTo(10, 90);
    tray.lineTo(90, 90);
    tray.lineTo(90, 62);
    p.setPen(QPen(kSlate, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tray);

    QPainterPath arrow;
    arrow.moveTo(38, 6);
    arrow.lineTo(62, 6);
    arrow.lineTo(62, 40);
    arrow.lineTo(80, 40);
    arrow.lineTo(50, 76);
    arrow.lineTo(20, 40);
    arrow.lineTo(38, 40);
    arrow.closeSubpath();
    p.setPen(outline(kOrange, 4));
    p.setBrush(shaded(kOrange));
    p.drawPath(arrow);
}

void home(QPainter& p)
{
    QPainterPath roof;
    roof.moveTo(6, 50);
    roof.lineTo(50, 10);
    roof.lineTo(94, 50);
    roof.lineTo(84, 58);
    roof.lineTo(50, 27);
    roof.lineTo(16, 58);
    roof.closeSubpath();

    QPainterPath house;
    house.moveTo(22, 52);
    house.lineTo(50, 27);
    house.lineTo(78, 52);
    house.lineTo(78, 90);
    house.lineTo(22, 90);
    house.closeSubpath();

    p.setPen(outline(kSlate, 3));
    p.setBrush(kPaper);
    p.drawPath(house);
    p.setBrush(shaded(kRed));
    p.setPen(outline(kRed, 3));
    p.drawPath(roof);
    p.setPen(outline(kBlue, 3));
    p.setBrush(shaded(kBlue));
    p.drawRoundedRect(QRectF(42, 62, 17, 28), 2, 2);
}

QImage render(const Painter& paint, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 100.0, size / 100.0);
    paint(p);
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: tavrio_minibrowser_art <output folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* name;
        Painter paint;
    } images[] = {
        {"nv_historyBack", back}, {"nv_historyForward", forward}, {"nv_stop", stop},
        {"nv_freshPage", refresh}, {"nv_download", download},     {"nv_home", home},
    };
    for (const auto& image : images) {
        const QString name = QLatin1String(image.name);
        if (!render(image.paint, 28).save(out.filePath(name + QStringLiteral(".png")))
            || !render(image.paint, 56).save(out.filePath(name + QStringLiteral("@2x.png")))) {
            err << "cannot write " << name << " into " << out.path() << "\n";
            return 1;
        }
    }
    return 0;
}
