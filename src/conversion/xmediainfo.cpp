/*
 * Builds and runs the properties dialog for one task's file. setupUi lays out two groups of
 * read-only label and edit rows, retranslate gives the labels their texts by object name, and exec
 * probes the file through fill before showing the dialog modally. fill clears every field, then
 * reads duration, picture size, frame rate, codec name and bit rate from the probe's key and value
 * pairs. The open buttons only store an address in m_serviceUrl and start a 500 ms timer; its
 * timeout calls startService, which opens that address once.
 */
#include "xmediainfo.h"

#include "mediaprobe.h"
#include "sitecatalogue.h"

#include <wfmessagebox.h>
#include <wfpref.h>
#include <wfwidgethelper.h>

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Delay between an open button's click and the desktop services call. A second click within it
// restarts the timer, so only the last address is opened.
const int kServiceDelayMs = 500;
// Used as the size in setupUi's resize and as the floor in sizeHint.
const QSize kInitialSize(455, 502);
const char kSixBlanks[] = "      ";

QString probeValue(const MediaProbe& probe, const char* key)
{
    return QString::fromStdWString(probe.value(QString::fromLatin1(key).toStdWString()));
}

// "hh:mm:ss" from microseconds; the hours grow past two digits when needed.
QString durationText(qint64 microseconds)
{
    // Example: 3,725,000,000 µs is 3725 s, which gives "01:02:05". The field width is only a
    // minimum, so 360000 s gives "100:00:00".
    const qint64 seconds = microseconds / 1000000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The width the first column of `grid` needs: that of its widest label.
int labelColumnWidth(const QGridLayout* grid)
{
    int width = 0;
    // Cells with no item return null and are skipped. An empty grid gives 0.
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (QLayoutItem* item = grid->itemAtPosition(row, 0))
            width = qMax(width, item->sizeHint().width());
    }
    return width;
}

// A local folder or file as an address for the desktop services.
QUrl localUrl(const QString& path)
{
    // The path field shows native separators, so they are turned back into slashes before the file
    // address is built.
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(path));
}

} // namespace

XMediaInfo::XMediaInfo(QWidget* parent, Qt::WindowFlags flags)
    : WfDialog(parent, flags)
    , m_serviceTimer(new QTimer(this))
{
    // setupUi must run first: retranslate uses the member pointers it sets and finds labels by the
    // object names it gives.
    setupUi();
    retranslate();
    widgetHelper()->enableRestoreFrameGeometry(false, false, false);
    m_serviceTimer->setInterval(kServiceDelayMs);
    // The timer repeats; startService stops it on its first timeout.
    connect(m_serviceTimer, &QTimer::timeout, this, &XMediaInfo::startService);
}

QSize XMediaInfo::sizeHint() const
{
    return WfDialog::sizeHint().expandedTo(kInitialSize);
}

QLineEdit* XMediaInfo::addRow(QGridLayout* grid, int row, const char* labelName, const char* editName)
{
    // Label and edit are parented to the grid's group box. The dialog's recursive findChild and
    // findChildren calls therefore reach them.
    auto* label = new QLabel(grid->parentWidget());
    label->setObjectName(QLatin1String(labelName));
    auto* edit = new QLineEdit(grid->parentWidget());
    edit->setObjectName(QLatin1String(editName));
    edit->setReadOnly(true);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

void XMediaInfo::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XMediaInfo"));
    setWindowModality(Qt::WindowModal);
    resize(kInitialSize);
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("verticalLayout"));

    m_groupBox = new QGroupBox(this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    m_gridLayout = new QGridLayout(m_groupBox);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Each label name given here must appear in retranslate's table, or that label is left without
    // text.
    m_leFileName = addRow(m_gridLayout, 0, "label", "leFileName");
    m_lePath = addRow(m_gridLayout, 1, "label_2", "lePath");
    m_btnOpenForder = new QPushButton(m_groupBox);
    m_btnOpenForder->setObjectName(QStringLiteral("btnOpenForder"));
    m_btnOpenForder->setAutoDefault(false);
    m_gridLayout->addWidget(m_btnOpenForder, 1, 2);
    m_leSize = addRow(m_gridLayout, 2, "label_3", "leSize");
    m_leTime = addRow(m_gridLayout, 3, "label_4", "leTime");
    m_leSource = addRow(m_gridLayout, 4, "label_5", "leSource");
    m_btnOpenSource = new QPushButton(m_groupBox);
    m_btnOpenSource->setObjectName(QStringLiteral("btnOpenSource"));
    m_btnOpenSource->setAutoDefault(false);
    m_gridLayout->addWidget(m_btnOpenSource, 4, 2);
    m_leStatus = addRow(m_gridLayout, 5, "lblStatus", "leStatus");
    mainLayout->addWidget(m_groupBox);

    m_groupBox2 = new QGroupBox(this);
    m_groupBox2->setObjectName(QStringLiteral("groupBox_2"));
    m_gridLayout2 = new QGridLayout(m_groupBox2);
    m_gridLayout2->setObjectName(QStringLiteral("gridLayout_2"));
    m_leResolution = addRow(m_gridLayout2, 0, "label_6", "leResolution");
    m_leFrameRate = addRow(m_gridLayout2, 1, "lblFrameRate", "leFrameRate");
    m_leFormate = addRow(m_gridLayout2, 2, "lblFormat", "leFormate");
    m_leEncode = addRow(m_gridLayout2, 3, "label_9", "leEncode");
    m_leBitrate = addRow(m_gridLayout2, 4, "label_10", "leBitrate");
    mainLayout->addWidget(m_groupBox2);
    mainLayout->addStretch(1);

    m_acceptButtonBox = new QDialogButtonBox(Qt::Horizontal, this);
    m_acceptButtonBox->setObjectName(QStringLiteral("acceptButtonBox"));
    m_acceptButtonBox->setStandardButtons(QDialogButtonBox::Ok);
    mainLayout->addWidget(m_acceptButtonBox);

    connect(m_acceptButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_acceptButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_acceptButtonBox, &QDialogButtonBox::clicked, this, &XMediaInfo::on_btnOK_clicked);
    connect(m_btnOpenForder, &QPushButton::clicked, this, &XMediaInfo::on_btnOpenForder_clicked);
    connect(m_btnOpenSource, &QPushButton::clicked, this, &XMediaInfo::on_btnOpenSource_clicked);
}

void XMediaInfo::retranslate()
{
    setWindowTitle(QStringLiteral("Dialog"));
    m_groupBox->setTitle(tr("Basic Info"));
    m_groupBox2->setTitle(tr("Detailed Info"));
    const struct {
        const char* name;
        const char* text;
    } labels[] = {
        {"label", QT_TR_NOOP("File Name:")},     {"label_2", QT_TR_NOOP("Path:")},
        {"label_3", QT_TR_NOOP("File Size:")},   {"label_4", QT_TR_NOOP("Duration:")},
        {"label_5", QT_TR_NOOP("URL:")},         {"label_6", QT_TR_NOOP("Resolution:")},
        {"lblFrameRate", QT_TR_NOOP("Frame Rate:")}, {"lblFormat", QT_TR_NOOP("Format:")},
        {"label_9", QT_TR_NOOP("Encoder:")},     {"label_10", QT_TR_NOOP("Bit Rate:")},
        {"lblStatus", QT_TR_NOOP("Status:")},
    };
    for (const auto& entry : labels) {
        if (auto* label = findChild<QLabel*>(QLatin1String(entry.name)))
            label->setText(tr(entry.text));
    }
    m_btnOpenForder->setText(tr("Open"));
    m_btnOpenForder->setToolTip(tr("Open Folder"));
    m_btnOpenSource->setText(tr("Open"));
    m_btnOpenSource->setToolTip(tr("Open URL"));
    if (QPushButton* ok = m_acceptButtonBox->button(QDialogButtonBox::Ok))
        ok->setText(tr("OK"));
}

void XMediaInfo::clearFields()
{
    // Clears every QLineEdit child of the dialog, in both groups and the status row alike.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->clear();
}

bool XMediaInfo::fill(const QString& path, const QString& srcUrl)
{
    clearFields();
    m_srcUrl = srcUrl;

    MediaProbe probe;
    const int result = probe.probe(path.toStdWString());
    if (QPushButton* ok = m_acceptButtonBox->button(QDialogButtonBox::Ok))
        ok->setText(tr("OK"));
    // Only an audio or video result with a non-empty info map counts. Otherwise the fields stay
    // cleared and false is returned.
    if ((result != MediaProbe::RESULT_AUDIO && result != MediaProbe::RESULT_VIDEO) || probe.info().empty())
        return false;

    const QFileInfo file(path);
    m_leFileName->setText(file.completeBaseName());
    m_lePath->setText(QDir::toNativeSeparators(file.absolutePath()));
    // Putting the cursor at the start keeps the beginning of a long path visible.
    m_lePath->setCursorPosition(0);
    m_leSize->setText(formatSize(file.size()));
    m_leTime->setText(durationText(probeValue(probe, "duration").toLongLong()));
    m_leSource->setText(srcUrl);
    m_leSource->setCursorPosition(0);

    const QString width = probeValue(probe, "vwidth");
    // Without vwidth, as for a sound file, the resolution stays empty. The frame rate then shows
    // "0.00 FPS", because an empty value parses to 0.
    if (!width.isEmpty())
        m_leResolution->setText(width + QLatin1Char('x') + probeValue(probe, "vheight"));
    m_leFrameRate->setText(
        QStringLiteral("%1 FPS").arg(QString::number(probeValue(probe, "vframerate").toDouble(), 'f', 2)));
    m_leFormate->setText(file.suffix());
    m_leEncode->setText(probeValue(probe, "vname"));
    // Integer division by 1000: a bit rate of 128500 shows as "128kbps".
    m_leBitrate->setText(QString::number(probeValue(probe, "bitrate").toLongLong() / 1000) + QLatin1String("kbps"));
    return true;
}

void XMediaInfo::setStatusText(const QString& text)
{
    m_leStatus->setText(text);
    m_leStatus->setCursorPosition(0);
    m_leStatus->setToolTip(plainToolTip(text));
}

int XMediaInfo::exec(const QString& path, const QString& srcUrl)
{
    // The title is set before fill, so it names the file even when only the failure message
    // appears.
    widgetHelper()->setAllWindowTitle(tr("Properties") + QLatin1String(" - ") + QFileInfo(path).fileName());
    if (!fill(path, srcUrl)) {
        QString message = tr("Failed to obtain file information.");
        if (!m_leStatus->text().isEmpty())
            message += QLatin1Char('\n') + m_leStatus->text();
        // On failure the dialog itself is never shown, and 0 is returned as on success.
        WfMessageBox::alert(message + QLatin1String(kSixBlanks), WfPref::instance()->product_name(), this, true);
        return 0;
    }
    m_acceptButtonBox->setFocus();
    alignLabelColumns();
    WfDialog::exec();
    return 0;
}

// Widens the narrower label column of the two groups to the wider one, so
// that the labels of both groups line up. The widths come from the labels'
// size hints, so the dialog need not be shown to measure them.
void XMediaInfo::alignLabelColumns()
{
    // Applies style and font first, so the labels' size hints read below are the ones the shown
    // dialog will use.
    ensurePolished();
    const int basic = labelColumnWidth(m_gridLayout);
    const int detailed = labelColumnWidth(m_gridLayout2);
    // Example: with basic 80 and detailed 95, the basic group's label column gets a minimum of 95.
    // Equal widths change nothing.
    if (basic < detailed)
        m_gridLayout->setColumnMinimumWidth(0, detailed);
    else if (detailed < basic)
        m_gridLayout2->setColumnMinimumWidth(0, basic);
}

void XMediaInfo::on_btnOpenForder_clicked(bool)
{
    m_serviceUrl = localUrl(m_lePath->text());
    m_serviceTimer->start();
}

void XMediaInfo::on_btnOpenSource_clicked(bool)
{
    const QString text = m_leSource->text();
    // Text naming an existing local file opens as a file. Anything else, such as a web address, is
    // parsed as an address as it stands. Empty text gives an empty QUrl.
    if (!text.isEmpty() && QFileInfo(text).isFile())
        m_serviceUrl = localUrl(text);
    else
        m_serviceUrl = QUrl(text);
    m_serviceTimer->start();
}

void XMediaInfo::on_btnOK_clicked(QAbstractButton*) {}

void XMediaInfo::startService()
{
    // Stopping first makes the repeating timer open the address only once per click.
    m_serviceTimer->stop();
    QDesktopServices::openUrl(m_serviceUrl);
}
