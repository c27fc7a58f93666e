/*
 * Runs a frameless, always-on-top tool window that takes drops and shows download activity. The
 * constructor builds a picture frame with a speed label, places the window at its stored place or
 * the primary screen's top right, and starts a timer that calls showImages every
 * AnimationIntervalMs. Each tick cycles image0..image3 while downloads run, shows defaultImage
 * otherwise, and sets a style sheet only when it changes. updateStatus is not driven by that
 * timer; each call reads the scheduler's statistics into the label and tool tip. Left drags move
 * the window, and the destructor stores its position for placeOnScreen.
 */
#include "xdropzone.h"

#include "sitecatalogue.h"
#include "uistate.h"
#include "xtaskcontrl.h"
#include "xtaskmodel.h" // xtaskcontrl.h keeps a guarded pointer to the model

#include <wfpref.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Side of the square picture frame, and the window's size right after construction.
const int kSide = 40;
// Distance of the default place from the top and the right edge of the
// primary screen, and the margin a stored place must keep from its far edges.
const int kScreenMargin = 30;
// Only m_images[0..3] take part in the animation; slot 4 holds defaultImage.
const int kImageCount = 4;
const int kDefaultImage = 4;

// The child selector matches only the frame named lblImage directly inside an XDropZone, so
// neither the window itself nor the label gets the background.
QString imageStyleSheet(const QString& image)
{
    // Quoted, so that a picture path with blanks or brackets stays one reference.
    return QStringLiteral("XDropZone>QFrame#lblImage{background-image: url(\"%1\");}").arg(image);
}

} // namespace

XDropZone::XDropZone(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    // setupUi resizes to 95x40 and the next resize overrides that; placeOnScreen must come after
    // the resize because it uses this->width(): on a 1920-wide screen the default place is x
    // 1920-40-30 = 1850, y 30.
    setupUi();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    resize(kSide, kSide);
    setAcceptDrops(true);
    // The right-click menu lists the widget's own actions, the same list mouseDoubleClickEvent
    // searches.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_TranslucentBackground);
    placeOnScreen();

    // Parented to the zone, so it is deleted with it; it ticks from construction on, whether or
    // not the zone is shown.
    m_animationTimer = new QTimer(this);
    m_animationTimer->setInterval(AnimationIntervalMs);
    connect(m_animationTimer, &QTimer::timeout, this, &XDropZone::showImages);
    m_animationTimer->start();
}

XDropZone::~XDropZone()
{
    // Read back by placeOnScreen on the next construction.
    setDropZonePos(pos());
}

void XDropZone::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XDropZone"));
    // Overridden by the constructor's resize to kSide.
    resize(95, 40);
    setMaximumWidth(80);

    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    m_lblImage = new QFrame(this);
    m_lblImage->setObjectName(QStringLiteral("lblImage"));
    m_lblImage->setMinimumSize(kSide, kSide);
    m_lblImage->setMaximumSize(kSide, kSide);
    m_lblImage->setFrameShape(QFrame::NoFrame);
    m_lblImage->setFrameShadow(QFrame::Raised);
    horizontalLayout->addWidget(m_lblImage);

    auto* verticalLayout = new QVBoxLayout(m_lblImage);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer pushes the label to the bottom of the 40x40 frame, so the speed text
    // lies over the picture's lower edge.
    verticalLayout->addItem(new QSpacerItem(20, 250, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_lblTitle = new QLabel(m_lblImage);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(m_lblTitle);

    retranslate();
}

void XDropZone::retranslate()
{
    setWindowTitle(tr("Drop Zone"));
}

void XDropZone::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

// The stored place when it lies well inside the primary screen, otherwise
// the top right corner of that screen.
void XDropZone::placeOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the area is 0x0, every stored place fails the test and the window
    // goes to x -70, y 30; on 1920x1080 a stored (1900, 500) fails because 1900+30 is not below
    // 1920, and any stored x or y of 0 is also rejected.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 0, 0);
    const int width = area.width();
    const int height = area.height();
    const QPoint stored = dropZonePos();
    if (stored.x() > 0 && stored.x() + kScreenMargin < width && stored.y() > 0
        && stored.y() + kScreenMargin < height)
        move(stored);
    else
        move(width - this->width() - kScreenMargin, kScreenMargin);
}

void XDropZone::setMainWindow(QWidget* window) { m_mainWindow = window; }

void XDropZone::showImages()
{
    showImagesFor(XTaskContrl::instance()->downloadingNum());
}

void XDropZone::showImagesFor(int downloadingNum)
{
    // The pictures come with the style sheet's polish; a zone not shown yet
    // has not had it.
    ensurePolished();
    QString styleSheet;
    // Zero or a negative count shows defaultImage; m_imageIndex is not reset, so the next busy
    // period resumes where the last one stopped: shown 0, 1, 2, 3, 0 and so on.
    if (downloadingNum < 1) {
        styleSheet = imageStyleSheet(m_images[kDefaultImage]);
    } else {
        styleSheet = imageStyleSheet(m_images[m_imageIndex]);
        m_imageIndex = (m_imageIndex + 1) % kImageCount;
    }
    // Setting a style sheet re-polishes the frame: only a new one is applied.
    if (styleSheet != m_appliedStyleSheet) {
        m_appliedStyleSheet = styleSheet;
        m_lblImage->setStyleSheet(styleSheet);
    }
}

// 0.0009765625 is 1/1024: 512 gives "512KB/s", 1536 gives "1.5M/s", 102400 gives "100.0M/s" and
// 102401 gives ">100M/s"; a negative speed falls into the first case.
QString XDropZone::speedText(int kilobytesPerSecond)
{
    if (kilobytesPerSecond < 1024)
        return QStringLiteral("%1KB/s").arg(kilobytesPerSecond);
    if (kilobytesPerSecond > 102400)
        return QStringLiteral("%1M/s").arg(QStringLiteral(">100"));
    return QStringLiteral("%1M/s").arg(QString::number(kilobytesPerSecond * 0.0009765625, 'f', 1));
}

void XDropZone::updateStatus()
{
    updateStatus(XTaskContrl::instance()->statistics());
}

void XDropZone::updateStatus(const TaskStatistics& statistics)
{
    const QString speed = speedText(statistics.downloadSpeed);
    // The speed is still computed when nothing downloads, because the tool tip shows it too.
    m_lblTitle->setText(statistics.downloadingNum >= 1 ? speed : QString());

    const QString product = WfPref::instance()->product_name();
    const QString items = tr("item(s)");
    // "Speed:" and "Converting:" take no blank before their value, e.g. "Speed:1.5M/s, 2 item(s)";
    // the download edition leaves out the converting line.
    if (isDownloadEdition()) {
        const QString pattern = QLatin1String("%1\n") + tr("Speed:") + QLatin1String("%2, %3 ") + items
            + QLatin1String("\n") + tr("Paused:") + QLatin1String(" %4 ") + items;
        // The many-argument arg fills all markers in one pass, so a "%" inside the product name is
        // not substituted again.
        m_statusText = pattern.arg(product, speed, QString::number(statistics.downloadingNum),
                                   QString::number(statistics.pausedNum));
    } else {
        const QString pattern = QLatin1String("%1\n") + tr("Speed:") + QLatin1String("%2, %3 ") + items
            + QLatin1String("\n") + tr("Converting:") + QLatin1String("%4 ") + items + QLatin1String("\n")
            + tr("Paused:") + QLatin1String(" %5 ") + items;
        m_statusText = pattern.arg(product, speed, QString::number(statistics.downloadingNum),
                                   QString::number(statistics.convertingNum), QString::number(statistics.pausedNum));
    }
    setToolTip(m_statusText);
}

void XDropZone::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // A position inside the widget: moving to globalPos minus it keeps the grabbed point under the
    // cursor.
    m_pressPos = event->pos();
}

void XDropZone::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() - m_pressPos);
}

void XDropZone::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void XDropZone::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first action with that name is triggered; with none, the double click does nothing.
    for (QAction* action : actions()) {
        if (action->objectName() == QLatin1String("actionHideOrShowWindow")) {
            action->trigger();
            return;
        }
    }
}

void XDropZone::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Without acceptance here Qt delivers no dropEvent, so other formats never reach the main
    // window.
    if (data && (data->hasFormat(QStringLiteral("text/plain")) || data->hasFormat(QStringLiteral("text/uri-list"))))
        event->acceptProposedAction();
}

// Without setMainWindow a drop is accepted at enter but then does nothing.
void XDropZone::dropEvent(QDropEvent* event)
{
    // Handed to the main window's own handler as it is. Sending the event
    // through the application would not do: Qt delivers drop events only to
    // the target of a drag it runs itself.
    if (m_mainWindow)
        static_cast<QObject*>(m_mainWindow)->event(event);
}
