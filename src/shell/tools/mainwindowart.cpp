// Draws the main window's own images of the "native" skin: the view-mode,
// browser and drop-zone buttons and the pictures of the menu commands that
// show one. The output is committed under skins/native/, so building the
// program never needs this tool.
//
//   tavrio_mainwindow_art <output folder>
//
// Each image is drawn on a 100x100 design grid, in the palette of the rest of
// the skin, and written at 24 px ("<name>.png") and 48 px ("<name>@2x.png").
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <functional>

namespace {

using Painter = std::function<void(QPainter&)>;

const QColor kBlue(0x2f, 0x7d, 0xd6);
const QColor kGreen(0x2e, 0xa0, 0x4f);
const QColor kOrange(0xe8, 0x85, 0x1c);
const QColor kRed(0xd2, 0x3b, 0x32);
const QColor kGrey(0x6b, 0x73, 0x80);
const QColor kSlate(0x46, 0x52, 0x63);
const QColor kTeal(0x12, 0x8c, 0x8c);
const QColor kPaper(0xfb, 0xfc, 0xfe);

QPen pen(const QColor& c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The gradient runs over the whole design height, 0 to 100, and not over the shape it fills, so a
// shape low on the grid takes mostly the darker end; lighter(125) raises the top colour's value by
// a quarter and darker(112) divides the bottom's by 1.12.
QBrush shaded(const QColor& c)
{
    QLinearGradient g(0, 0, 0, 100);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(112));
    return g;
}

// A paper sheet with a grey 4-wide border and corners of radius 6, on which propertiesIcon and
// clearFinishedIcon draw their marks.
void sheet(QPainter& p, const QRectF& r)
{
    p.setPen(pen(kGrey, 4));
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 6, 6);
}

// The width is 0.87 of the height, close to an equilateral triangle; with left 22, top y+9 and
// size 18 the tip lies at x 37.66, inside the thumbnail frame that spans x 8 to 48.
QPainterPath playTriangle(qreal left, qreal top, qreal size)
{
    QPainterPath t;
    t.moveTo(left, top);
    t.lineTo(left + size * 0.87, top + size / 2);
    t.lineTo(left, top + size);
    t.closeSubpath();
    return t;
}

// Row tops are 14, 34, 54 and 74, so the last row ends at 88; the 10-high bar starts 2 below its
// 14-high square, so both share the centre y+7.
void listIcon(QPainter& p)
{
    for (int row = 0; row < 4; ++row) {
        const qreal y = 14 + row * 20;
        p.setPen(Qt::NoPen);
        p.setBrush(shaded(kBlue));
        p.drawRoundedRect(QRectF(8, y, 16, 14), 3, 3);
        p.setBrush(kSlate);
        p.drawRoundedRect(QRectF(32, y + 2, 60, 10), 4, 4);
    }
}

// Two rows 44 apart, with tops 10 and 54; each 36-high frame ends at 46 and 90, and its two text
// bars sit at y+6 and y+21 beside it.
void thumbnailsIcon(QPainter& p)
{
    for (int row = 0; row < 2; ++row) {
        const qreal y = 10 + row * 44;
        p.setPen(pen(kBlue.darker(130), 3));
        p.setBrush(shaded(kBlue));
        p.drawRoundedRect(QRectF(8, y, 40, 36), 5, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(playTriangle(22, y + 9, 18));
        p.setBrush(kSlate);
        p.drawRoundedRect(QRectF(56, y + 6, 36, 9), 4, 4);
        p.setBrush(kGrey.lighter(140));
        p.drawRoundedRect(QRectF(56, y + 21, 26, 8), 4, 4);
    }
}

// Arc angles count in sixteenths of a degree, hence the factor 16; the upper arc takes 200° to
// 340° of an ellipse centred at y 12, its lower half, bowing down to y 34, and the lower arc takes
// 20° to 160° of one centred at y 88, rising to y 66.
void browserIcon(QPainter& p)
{
    p.setPen(pen(kTeal.darker(130), 4));
    p.setBrush(shaded(kTeal));
    p.drawEllipse(QRectF(8, 8, 84, 84));
    p.setPen(pen(Qt::white, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(32, 8, 36, 84));
    p.drawLine(QPointF(8, 50), QPointF(92, 50));
    p.drawLine(QPointF(50, 8), QPointF(50, 92));
    p.drawArc(QRectF(16, -10, 68, 44), 200 * 16, 140 * 16);
    p.drawArc(QRectF(16, 66, 68, 44), 20 * 16, 140 * 16);
}

// The dashed tray starts at y 30 and the arrow, drawn after it and so on top, runs from y 6 down
// to its tip at (50, 70) inside the tray.
void dropZoneIcon(QPainter& p)
{
    QPen dashed(kGrey, 5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(dashed);
    p.setBrush(QColor(0xe8, 0xf0, 0xf8));
    p.drawRoundedRect(QRectF(8, 30, 84, 62), 10, 10);
    QPainterPath arrow;
    arrow.moveTo(42, 6); arrow.lineTo(58, 6); arrow.lineTo(58, 44); arrow.lineTo(72, 44);
    arrow.lineTo(50, 70); arrow.lineTo(28, 44); arrow.lineTo(42, 44); arrow.closeSubpath();
    p.setPen(pen(kBlue.darker(130), 3));
    p.setBrush(shaded(kBlue));
    p.drawPath(arrow);
}

// Flat caps and miter joins, unlike those of pen(), keep the dashed frame's corners square; the
// three bars have tops 22, 42 and 62.
void selectAllIcon(QPainter& p)
{
    p.setPen(QPen(kSlate, 4, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(QColor(0xd5, 0xe3, 0xf1));
    p.drawRect(QRectF(8, 8, 84, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(shaded(kBlue));
    for (int row = 0; row < 3; ++row)
        p.drawRoundedRect(QRectF(20, 22 + row * 20, 60, 12), 4, 4);
}

void renameIcon(QPainter& p)
{
    p.setPen(pen(kGrey, 4));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(6, 30, 88, 40), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(kSlate);
    p.drawRoundedRect(QRectF(16, 44, 40, 12), 4, 4);
    p.setPen(pen(kBlue.darker(120), 6));
    p.drawLine(QPointF(68, 20), QPointF(68, 80));
    p.drawLine(QPointF(58, 20), QPointF(78, 20));
    p.drawLine(QPointF(58, 80), QPointF(78, 80));
}

// The badge overlaps the sheet's lower right corner; its dot is a point drawn with a 7-wide round
// pen, so it shows as a disc above the stem.
void propertiesIcon(QPainter& p)
{
    sheet(p, QRectF(16, 6, 68, 88));
    p.setPen(pen(kGrey.lighter(120), 6));
    for (int row = 0; row < 4; ++row)
        p.drawLine(QPointF(28, 22 + row * 14), QPointF(72, 22 + row * 14));
    p.setPen(pen(Qt::white, 4));
    p.setBrush(shaded(kBlue));
    p.drawEllipse(QRectF(52, 54, 42, 42));
    p.setPen(pen(Qt::white, 7));
    p.drawPoint(QPointF(73, 64));
    p.drawLine(QPointF(73, 74), QPointF(73, 86));
}

void clearFinishedIcon(QPainter& p)
{
    sheet(p, QRectF(10, 6, 60, 76));
    p.setPen(pen(kGreen.darker(110), 9));
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(22, 44); tick.lineTo(34, 56); tick.lineTo(56, 28);
    p.drawPath(tick);
    p.setPen(pen(Qt::white, 4));
    p.setBrush(kRed);
    p.drawEllipse(QRectF(52, 52, 44, 44));
    p.setPen(pen(Qt::white, 7));
    p.drawLine(QPointF(64, 64), QPointF(84, 84));
    p.drawLine(QPointF(84, 64), QPointF(64, 84));
}

// One output picture: the base name of its two files and the function that draws it.
struct Image
{
    const char* name;
    Painter paint;
};

// At 24 px the scale is 0.24, so a 4-wide stroke on the grid comes out 0.96 px wide; the
// transparent fill leaves everything outside the shapes see-through.
QImage render(const Painter& paint, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    paint(p);
    return img;
}

} // namespace

// Exit code 2 for a missing argument, 1 when the folder cannot be made or a file cannot be saved,
// 0 when all files are written.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: tavrio_mainwindow_art <output folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(out.absolutePath()))
        return 1;
    const Image images[] = {
        {"tb_list", listIcon},
        {"tb_thumbnails", thumbnailsIcon},
        {"tb_browser", browserIcon},
        {"tb_drop_zone", dropZoneIcon},
        {"tb_select_all", selectAllIcon},
        {"tb_rename", renameIcon},
        {"tb_properties", propertiesIcon},
        {"tb_clear_finished", clearFinishedIcon},
    };
    // The first failed save ends the run, leaving the files already written in place; the 48 px
    // file is not tried when the 24 px one fails.
    for (const Image& image : images) {
        const QString name = QLatin1String(image.name);
        if (!render(image.paint, 24).save(out.filePath(name + QStringLiteral(".png")))
            || !render(image.paint, 48).save(out.filePath(name + QStringLiteral("@2x.png"))))
            return 1;
    }
    return 0;
}
