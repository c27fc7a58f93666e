// Takes the pictures in docs/screenshots of the preferences dialog, the
// output settings bar, the drop zone and the media information dialog, as a
// real X display (Xvfb) shows them with the native skin. Not a test: run by
// hand with a fresh HOME, e.g.
//   HOME=/home/viewer xvfb-run -s "-screen 0 1280x1024x24" \
//       build/<you>/bin/settings_ui_screenshots docs/screenshots
// Test media is made with the ffmpeg program.

#include "taskstatistics.h"
#include "xdropzone.h"
#include "xmediainfo.h"
#include "xoutsettingwidget.h"
#include "xpreferencedialog.h"
#include "xpref_general.h"
#include "xpref_network.h"
#include "xpref_task.h"
#include "xpref_videowebsite.h"

#include <wf.h>
#include <wfpref.h>
#include <wfskin.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTabWidget>
#include <QFile>
#include <QTimer>

namespace {

// Absolute output folder, set once in main before any picture is taken; every picture path is this
// folder, a slash and the picture's name.
QString g_outDir;

// Pending events are handled first so a widget that was just shown, resized or switched to another
// tab has finished its layout and painting before it is grabbed. A failed write only warns, and
// the run goes on.
void save(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    const QString path = g_outDir + QLatin1Char('/') + name;
    if (!widget->grab().save(path))
        qWarning("could not write %s", qPrintable(path));
}

bool ffmpeg(const QStringList& args)
{
    QProcess p;
    // -nostdin keeps the program from waiting on terminal input, -y overwrites files left from an
    // earlier run, and -v error keeps its output quiet.
    p.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-y"} + args);
    // A run counts as made only if it finishes within 60 s with exit code 0. A program that cannot
    // start or runs too long counts as a failure.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

void preferences(const QString& edition, const QStringList& tabs)
{
    // The edition is stored before the dialog is constructed and stays set after this returns.
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), edition);
    XPreferenceDialog dialog;
    // The sizes the main window gives the dialog.
    if (edition.contains(QLatin1String("nico")))
        dialog.setFixedSize(572, 586);
    else
        dialog.setFixedSize(532, 522);
    auto* tabWidget = dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    dialog.show();
    // Only tabs whose object names are in `tabs` are pictured, each as preferences-<lowercased
    // name>.png. For example, "proxyTab" gives preferences-proxytab.png. A name that no tab has
    // gives no picture.
    for (int i = 0; i < tabWidget->count(); ++i) {
        const QString name = tabWidget->widget(i)->objectName();
        if (!tabs.contains(name))
            continue;
        tabWidget->setCurrentIndex(i);
        save(&dialog, QStringLiteral("preferences-%1.png").arg(name.toLower()));
    }
    dialog.hide();
}

void mediaInfo(const QString& file, const QString& source, const QString& name)
{
    XMediaInfo dialog;
    // exec runs its own event loop and returns only when the dialog closes, so the grab is queued
    // beforehand. After 300 ms the dialog has shown its data, and accept then ends exec. The
    // dialog is the timer's context, and the reference capture stays valid while exec runs.
    QTimer::singleShot(300, &dialog, [&] {
        save(&dialog, name);
        dialog.accept();
    });
    dialog.exec(file, source);
}

// The drop zone over a plain desktop-like backdrop, enlarged so its details show.
void dropZone(XDropZone& zone, const QString& name)
{
    zone.show();
    QApplication::processEvents();
    const QImage shot = zone.grab().toImage();
    // A 10-pixel border of backdrop goes on every side. For example, a 100×40 grab gives a 120×60
    // canvas, saved at 360×180.
    QImage canvas(shot.size() + QSize(20, 20), QImage::Format_ARGB32);
    canvas.fill(QColor(0x3a, 0x4a, 0x5c));
    QPainter painter(&canvas);
    painter.drawImage(10, 10, shot);
    painter.end();
    canvas.scaled(canvas.size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .save(g_outDir + QLatin1Char('/') + name);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: settings_ui_screenshots <folder>");
        return 2;
    }
    // A relative folder is made absolute against the current directory, and mkpath creates it
    // together with any missing parents.
    g_outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(g_outDir);
    // The skin is applied to the whole application before any widget is built.
    app.setStyleSheet(WfSkin::styleSheet());

    // A few values that are not the defaults, as a user would have them.
    XPref_Task::instance()->setGlobalSpeed(200);
    XPref_Task::instance()->setMaxDownloadNum(4);
    XPref_Network* network = XPref_Network::instance();
    network->setProxyType(QStringLiteral("http"));
    network->setProxyHost(QStringLiteral("proxy.branch.example.com"));
    network->setProxyPort(QStringLiteral("3128"));
    network->setProxyUser(QStringLiteral("worker"));
    network->setProxyPassword(QStringLiteral("secret"));
    XPref_VideoWebSite::instance()->setUserName(QStringLiteral("viewer@example.com"), 0);
    XPref_VideoWebSite::instance()->setPassword(QStringLiteral("secret"), 0);

    preferences(QStringLiteral("tavrio_online_youtube"),
                {QStringLiteral("generalTab"), QStringLiteral("taskTab"), QStringLiteral("proxyTab"),
                 QStringLiteral("OthersTab")});
    preferences(QStringLiteral("tavrio_nico"), {QStringLiteral("videoWebTab")});
    // The first edition is put back for the widgets pictured after the dialogs.
    WfPref::instance()->setProductValue(QStringLiteral("product_codename"), QStringLiteral("tavrio_online_youtube"));

    {
        XOutSettingWidget bar;
        // The width is fixed at 760 so the bar is laid out wide, and the height is the one the bar
        // asks for.
        bar.resize(760, bar.sizeHint().height());
        bar.show();
        save(&bar, QStringLiteral("output-settings-bar.png"));
    }

    {
        XDropZone zone;
        // The zone is first pictured with empty statistics, then with two downloads at a speed of
        // 1536.
        zone.updateStatus(TaskStatistics());
        zone.showImagesFor(0);
        dropZone(zone, QStringLiteral("dropzone-rest.png"));
        TaskStatistics running;
        running.downloadSpeed = 1536;
        running.downloadingNum = 2;
        zone.updateStatus(running);
        zone.showImagesFor(2);
        zone.showImagesFor(2);
        dropZone(zone, QStringLiteral("dropzone-downloading.png"));
    }

    // In the output folder, where finished tasks leave their files.
    const QDir media(Wf::outputPath());
    const QString video = media.filePath(QStringLiteral("Harbour at dawn.mp4"));
    const QString audio = media.filePath(QStringLiteral("Evening tune.mp3"));
    // The video is a 5 s, 640×360 test pattern at 30000/1001 frames per second with a 440 Hz tone,
    // in H.264 and AAC. The audio is a 95 s tone as a 128 kbit/s MP3. If either run fails, no
    // media dialog is pictured.
    if (!ffmpeg({"-f", "lavfi", "-i", "testsrc=size=640x360:rate=30000/1001:duration=5", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=44100:duration=5", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                 "-c:a", "aac", "-shortest", video})
        || !ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=95", "-c:a", "libmp3lame",
                    "-b:a", "128k", audio})) {
        qWarning("ffmpeg could not make the media");
        return 1;
    }
    // The video is given a web address as its source, and the audio is given its own path.
    mediaInfo(video, QStringLiteral("http://www.youtube.com/watch?v=Xy3abcdefgh"), QStringLiteral("mediainfo-video.png"));
    mediaInfo(audio, audio, QStringLiteral("mediainfo-audio.png"));
    QFile::remove(video);
    QFile::remove(audio);
    return 0;
}
