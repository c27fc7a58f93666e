/*
 * Tests the XMediaInfo properties dialog against clips that ffmpeg makes once into a temporary
 * folder in initTestCase. Each case builds its own dialog, fills it through fill() or exec(), and
 * reads the shown values back from the dialog's line edits by object name. The desktop services'
 * handlers for file, http and https go to one UrlRecorder for the whole run, so the open buttons
 * record their address instead of starting a program. cleanupTestCase removes those handlers
 * again. Message boxes are caught by a WfMessageBoxAnswerer, so a case can count them.
 */
#include "mediafixture.h"
#include "sitecatalogue.h"
#include "xmediainfo.h"

#include <wfmessageboxanswerer.h>
#include <wfpref.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Records the addresses handed to the desktop services.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every address the handlers received, in order; a case clears it before it clicks.
    QList<QUrl> urls;
public slots:
    // Named "open" because initTestCase hands exactly that slot name to
    // QDesktopServices::setUrlHandler.
    void open(const QUrl& url) { urls << url; }
};

// The properties dialog over real media made with ffmpeg.
class TestMediaInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fields_data();
    void fields();
    void execShowsAlignedDialog();
    void unreadableFileGivesMessage_data();
    void unreadableFileGivesMessage();
    void openButtonsGoThroughTimer_data();
    void openButtonsGoThroughTimer();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Returns a marker naming the field when no line edit has that object name, so a renamed or
    // missing field fails a QCOMPARE with a readable value instead of dereferencing null.
    static QString text(const XMediaInfo& dialog, const char* name)
    {
        const auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(name));
        return edit ? edit->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }

    QTemporaryDir m_dir;
    UrlRecorder m_recorder;
};

void TestMediaInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    using MediaFixture::ffmpeg;
    // Low picture rates keep long clips small and quick to make.
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "color=c=blue:s=64x48:r=1:d=330", "-c:v", "mpeg4", path("short.mp4")}));
    // 4530 seconds at one picture a second is the 01:15:30 expected in fields_data.
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "color=c=blue:s=64x48:r=1:d=4530", "-c:v", "mpeg4", path("Hour.AVI")}));
    // One picture an hour for 360000 seconds gives one hundred hours in about a hundred pictures.
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "color=c=blue:s=64x48:r=1/3600:d=360000", "-c:v", "mpeg4",
                    path("hundred hours.mp4")}));
    QVERIFY(MediaFixture::makeClip(path("ntsc.mp4"), 2, "320x240", 25, true,
                                   {"-r", "30000/1001", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}));
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-c:a", "libmp3lame",
                    "-b:a", "128k", path("tone.mp3")}));
    QVERIFY(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2", "-c:a",
                    "pcm_s16le", path("tone.wav")}));
    QFile note(path("notes.txt"));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("This is not a media file.\n");
    note.close();

    // From here until cleanupTestCase, every file, http and https address the dialog opens lands
    // in m_recorder.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_recorder, "open");
}

void TestMediaInfo::cleanupTestCase()
{
    // Undoes the handlers set in initTestCase, which would otherwise still point at m_recorder.
    for (const char* scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void TestMediaInfo::fields_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("frameRate");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("encoder");

    // 330 seconds is five minutes and thirty seconds, shown as 00:05:30.
    QTest::newRow("five and a half minutes") << "short.mp4" << "00:05:30" << "64x48" << "1.00 FPS" << "mp4"
                                             << "mpeg4";
    QTest::newRow("over an hour, suffix as written") << "Hour.AVI" << "01:15:30" << "64x48" << "1.00 FPS"
                                                     << "AVI" << "mpeg4";
    QTest::newRow("a hundred hours") << "hundred hours.mp4" << "100:00:00" << "64x48" << "0.00 FPS" << "mp4"
                                     << "mpeg4";
    QTest::newRow("ntsc frame rate") << "ntsc.mp4" << "00:00:02" << "320x240" << "29.97 FPS" << "mp4" << "h264";
    // A file without a picture shows an empty resolution and encoder and a rate of 0.00.
    QTest::newRow("audio only") << "tone.mp3" << "00:00:03" << "" << "0.00 FPS" << "mp3" << "";
}

void TestMediaInfo::fields()
{
    QFETCH(QString, file);
    QFETCH(QString, time);
    QFETCH(QString, resolution);
    QFETCH(QString, frameRate);
    QFETCH(QString, format);
    QFETCH(QString, encoder);

    const QString filePath = path(file);
    const QString source = QStringLiteral("http://www.youtube.com/watch?v=abcdefghijk");
    XMediaInfo dialog;
    QVERIFY(dialog.fill(filePath, source));

    const QFileInfo info(filePath);
    // completeBaseName drops only the last suffix, so "Hour.AVI" is shown as "Hour".
    QCOMPARE(text(dialog, "leFileName"), info.completeBaseName());
    QCOMPARE(text(dialog, "lePath"), QDir::toNativeSeparators(info.absolutePath()));
    QCOMPARE(text(dialog, "leSize"), formatSize(info.size()));
    QCOMPARE(text(dialog, "leTime"), time);
    QCOMPARE(text(dialog, "leSource"), source);
    QCOMPARE(text(dialog, "leResolution"), resolution);
    QCOMPARE(text(dialog, "leFormate"), format);
    QCOMPARE(text(dialog, "leEncode"), encoder);

    // The rate of the hundred-hour clip is one picture an hour: two decimals
    // round it to zero.
    QCOMPARE(text(dialog, "leFrameRate"), frameRate);

    // The overall bit rate in whole kilobits, as ffprobe reads it.
    const QJsonObject probed = MediaFixture::probe(filePath);
    // ffprobe's JSON gives the rate as a string, so it is read as text before being turned into a
    // number; the integer division by 1000 drops the remainder, as the dialog is expected to.
    const qint64 bitRate = probed.value("format").toObject().value("bit_rate").toString().toLongLong();
    QCOMPARE(text(dialog, "leBitrate"), QString::number(bitRate / 1000) + "kbps");

    // No field of the dialog may be editable, whatever the file.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));
}

void TestMediaInfo::execShowsAlignedDialog()
{
    WfMessageBoxAnswerer answerer;
    XMediaInfo dialog;
    bool shownModal = false;
    QString title;
    QString bitRate;
    int basicWidth = -1;
    // The two widths start unequal, so the comparison below fails if neither layout is found.
    int detailedWidth = -2;
    // Runs inside the dialog's own event loop, reads what it shows and closes it.
    QTimer::singleShot(0, &dialog, [&] {
        shownModal = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
        title = dialog.windowTitle();
        bitRate = text(dialog, "leBitrate");
        if (auto* basic = dialog.findChild<QGridLayout*>(QStringLiteral("gridLayout")))
            basicWidth = basic->cellRect(0, 0).width();
        if (auto* detailed = dialog.findChild<QGridLayout*>(QStringLiteral("gridLayout_2")))
            detailedWidth = detailed->cellRect(0, 0).width();
        dialog.accept();
    });
    QCOMPARE(dialog.exec(path("tone.wav"), QString()), 0);
    QVERIFY(shownModal);
    QCOMPARE(title, QStringLiteral("Properties - tone.wav"));
    // Two channels of 16-bit samples at 44100 a second make 1411200 bits a second, shown truncated
    // as 1411kbps.
    QCOMPARE(bitRate, QStringLiteral("1411kbps"));
    // The labels of both groups stand in columns of one width.
    QVERIFY(basicWidth > 0);
    QCOMPARE(basicWidth, detailedWidth);
    QVERIFY(answerer.records().isEmpty());
}

void TestMediaInfo::unreadableFileGivesMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("text file") << "notes.txt";
    QTest::newRow("missing file") << "nothing-here.mp4";
}

void TestMediaInfo::unreadableFileGivesMessage()
{
    QFETCH(QString, file);
    WfMessageBoxAnswerer answerer;
    XMediaInfo dialog;
    QPointer<QWidget> shown;
    // A zero-interval timer fires only once control returns to an event loop, so it stays active
    // if exec never started one.
    QTimer guard; // closes the dialog should it appear after all
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, &dialog, [&] {
        shown = QApplication::activeModalWidget();
        dialog.reject();
    });
    guard.start(0);
    QCOMPARE(dialog.exec(path(file), QStringLiteral("http://www.youtube.com/watch?v=x")), 0);
    QVERIFY(guard.isActive()); // exec returned without running an event loop
    guard.stop();
    QVERIFY(!dialog.isVisible());

    // Exactly one alert is expected, titled with the product name, and the dialog must have shown
    // no file name.
    QCOMPARE(answerer.records().size(), 1);
    const WfMessageBoxAnswerer::Record record = answerer.records().first();
    QCOMPARE(record.kind, QStringLiteral("alert"));
    QCOMPARE(record.text, QStringLiteral("Failed to obtain file information.      "));
    QCOMPARE(record.title, WfPref::instance()->product_name());
    QCOMPARE(text(dialog, "leFileName"), QString());
}

void TestMediaInfo::openButtonsGoThroughTimer_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QUrl>("expected");

    const QString clip = path("short.mp4");
    // The folder button is expected to open the folder holding the clip as a local file address,
    // not the clip itself.
    QTest::newRow("folder") << "btnOpenForder" << "http://www.youtube.com/watch?v=a"
                            << QUrl::fromLocalFile(QFileInfo(clip).absolutePath());
    QTest::newRow("source address") << "btnOpenSource" << "http://www.youtube.com/watch?v=a"
                                    << QUrl("http://www.youtube.com/watch?v=a");
    // A source that is a local path is expected to open as a file address rather than as typed
    // text.
    QTest::newRow("source that is a local file") << "btnOpenSource" << clip << QUrl::fromLocalFile(clip);
}

void TestMediaInfo::openButtonsGoThroughTimer()
{
    QFETCH(QString, button);
    QFETCH(QString, source);
    QFETCH(QUrl, expected);

    XMediaInfo dialog;
    QVERIFY(dialog.fill(path("short.mp4"), source));
    m_recorder.urls.clear();
    auto* open = dialog.findChild<QPushButton*>(button);
    QVERIFY(open);
    QTest::mouseClick(open, Qt::LeftButton);
    QVERIFY(m_recorder.urls.isEmpty()); // the click returns before the services run
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.urls.size(), 1, 5000);
    QCOMPARE(m_recorder.urls.first(), expected);
}

QTEST_MAIN(TestMediaInfo)
#include "tst_mediainfo.moc"
