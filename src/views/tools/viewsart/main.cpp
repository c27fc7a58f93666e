// Draws the images of the task views for the "native" skin: the play mark
// laid over a finished task's thumbnail, the picture shown while a task has
// no thumbnail, and the category icons of the task list. The output is
// committed under skins/native/, so building the program never needs this
// tool.
//
//   viewsart <output folder>
//
// Each image is drawn on a design grid and rendered at its shipped size and
// at twice that size as "<name>@2x.png".
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <functional>

namespace {

using Painter = std::function<void(QPainter&)>;

// The palette of the skin's other images.
const QColor kBlue(0x2f, 0x7d, 0xd6);
const QColor kGreen(0x2e, 0xa0, 0x4f);
const QColor kOrange(0xe8, 0x85, 0x1c);
const QColor kGrey(0x6b, 0x73, 0x80);
const QColor kSlate(0x46, 0x52, 0x63);
const QColor kTeal(0x12, 0x8c, 0x8c);

QPen pen(const QColor& c, qreal width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Renders `paint`, drawn on a gridW x gridH design grid, at w x h pixels.
QImage render(int w, int h, qreal gridW, qreal gridH, const Painter& paint)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(w / gridW, h / gridH);
    paint(p);
    return image;
}

bool save(const QString& dir, const QString& name, int w, int h, qreal gridW, qreal gridH, const Painter& paint)
{
    const bool ok = render(w, h, gridW, gridH, paint).save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))
                    && render(2 * w, 2 * h, gridW, gridH, paint)
                           .save(dir + QLatin1Char('/') + name + QStringLiteral("@2x.png"));
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << name << ".png\n";
    return ok;
}

QPainterPath triangle(qreal left, qreal top, qreal size)
{
    QPainterPath t;
    t.moveTo(left, top);
    t.lineTo(left + size * 0.87, top + size / 2);
    t.lineTo(left, top + size);
    t.closeSubpath();
    return t;
}

// A round, half-transparent play mark (design grid 100 x 100).
void play(QPainter& p)
{
    QRadialGradient glow(50, 44, 52);
    glow.setColorAt(0, QColor(20, 24, 30, 190));
    glow.setColorAt(1, QColor(20, 24, 30, 140));
    p.setPen(pen(QColor(255, 255, 255, 230), 5));
    p.setBrush(glow);
    p.drawEllipse(QRectF(6, 6, 88, 88));
    p.setPen(pen(QColor(255, 255, 255, 240), 3));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(triangle(39, 29, 42));
}

// The picture of a task without a thumbnail: a film frame around a small
// clapperboard (design grid 128 x 96). It carries no play mark, so that it is
// never taken for a finished video.
void noThumbnail(QPainter& p)
{
    QLinearGradient back(0, 0, 0, 96);
    back.setColorAt(0, QColor(0x5a, 0x64, 0x72));
    back.setColorAt(1, QColor(0x36, 0x3e, 0x4a));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(1, 1, 126, 94), 6, 6);
    // Sprocket holes along the top and bottom edges.
    p.setBrush(QColor(255, 255, 255, 70));
    for (int i = 0; i < 9; ++i) {
        p.drawRoundedRect(QRectF(8 + i * 13.5, 5, 7, 6), 1.5, 1.5);
        p.drawRoundedRect(QRectF(8 + i * 13.5, 85, 7, 6), 1.5, 1.5);
    }
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawRect(QRectF(6, 16, 116, 64));
    // The clapperboard: a slate with a striped, slightly lifted bar.
    const QColor ink(255, 255, 255, 130);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(44, 46, 40, 24), 2.5, 2.5);
    p.save();
    p.translate(44, 45);
    p.rotate(-14);
    p.drawRoundedRect(QRectF(0, -6, 40, 7), 1.5, 1.5);
    p.setBrush(QColor(0x46, 0x50, 0x5e));
    for (int i = 0; i < 4; ++i) {
        QPainterPath stripe;
        stripe.moveTo(4 + i * 10, -6);
        stripe.lineTo(9 + i * 10, -6);
        stripe.lineTo(6 + i * 10, 1);
        stripe.lineTo(1 + i * 10, 1);
        stripe.closeSubpath();
        p.drawPath(stripe);
    }
    p.restore();
    p.setBrush(QColor(0x46, 0x50, 0x5e));
    p.drawRect(QRectF(44, 46, 40, 3));
}

// Category icons (design grid 100 x 100).
void globe(QPainter& p)
{
    p.setPen(pen(kTeal.darker(120), 6));
    p.setBrush(kTeal.lighter(175));
    p.drawEllipse(QRectF(10, 10, 80, 80));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(32, 10, 36, 80));
    p.drawLine(QPointF(10, 50), QPointF(90, 50));
    p.drawLine(QPointF(16, 30), QPointF(84, 30));
    p.drawLine(QPointF(16, 70), QPointF(84, 70));
}

void stack(QPainter& p)
{
    for (int i = 2; i >= 0; --i) {
        p.setPen(pen(kSlate, 5));
        p.setBrush(i == 0 ? kGrey.lighter(170) : kGrey.lighter(140 + 10 * i));
        p.drawRoundedRect(QRectF(14 + i * 6, 40 - i * 14, 62, 44), 6, 6);
    }
}

void arrowInto(QPainter& p, const QColor& c, bool done)
{
    p.setPen(pen(c.darker(125), 7));
    p.setBrush(Qt::NoBrush);
    QPainterPath tray;
    tray.moveTo(14, 62);
    tray.lineTo(14, 86);
    tray.lineTo(86, 86);
    tray.lineTo(86, 62);
    p.drawPath(tray);
    if (done) {
        p.setPen(pen(kGreen.darker(115), 11));
        QPainterPath tick;
        tick.moveTo(28, 44);
        tick.lineTo(44, 62);
        tick.lineTo(74, 20);
        p.drawPath(tick);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath arrow;
    arrow.moveTo(41, 10);
    arrow.lineTo(59, 10);
    arrow.lineTo(59, 42);
    arrow.lineTo(74, 42);
    arrow.lineTo(50, 72);
    arrow.lineTo(26, 42);
    arrow.lineTo(41, 42);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void cycle(QPainter& p, bool done)
{
    const QColor c = done ? kGreen : kOrange;
    p.setPen(pen(c.darker(115), 9));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(16, 16, 68, 68), 100 * 16, 150 * 16);
    p.drawArc(QRectF(16, 16, 68, 68), 280 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c.darker(115));
    QPainterPath head1;
    head1.moveTo(6, 48);
    head1.lineTo(30, 48);
    head1.lineTo(18, 64);
    head1.closeSubpath();
    p.drawPath(head1);
    QPainterPath head2;
    head2.moveTo(94, 52);
    head2.lineTo(70, 52);
    head2.lineTo(82, 36);
    head2.closeSubpath();
    p.drawPath(head2);
    if (done) {
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(38, 38, 24, 24));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: viewsart <output folder>\n";
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    bool ok = true;
    ok &= save(dir, QStringLiteral("play"), 48, 48, 100, 100, play);
    ok &= save(dir, QStringLiteral("thumbnon"), 128, 96, 128, 96, noThumbnail);
    ok &= save(dir, QStringLiteral("cat_browser"), 16, 16, 100, 100, globe);
    ok &= save(dir, QStringLiteral("cat_all"), 16, 16, 100, 100, stack);
    ok &= save(dir, QStringLiteral("cat_downloading"), 16, 16, 100, 100,
               [](QPainter& p) { arrowInto(p, kBlue, false); });
    ok &= save(dir, QStringLiteral("cat_downloaded"), 16, 16, 100, 100,
               [](QPainter& p) { arrowInto(p, kBlue, true); });
    ok &= save(dir, QStringLiteral("cat_converting"), 16, 16, 100, 100, [](QPainter& p) { cycle(p, false); });
    ok &= save(dir, QStringLiteral("cat_finished"), 16, 16, 100, 100, [](QPainter& p) { cycle(p, true); });
    return ok ? 0 : 1;
}
