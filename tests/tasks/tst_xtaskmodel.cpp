// The task list model over a real registry of download and conversion tasks:
// rows and columns, every role, status texts and icons, filter categories,
// sort keys, creation and removal with their notifications and file rules,
// and which cells a change of a task refreshes.
#include "taskregistry.h"
#include "wf.h"
#include "xconverttask.h"
#include "xdownloadtask.h"
#include "xprofilemodel.h"
#include "xtaskmodel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// Four page addresses for the tests. StreamC is a stream address whose page is set separately with
// setSrcUrl, and PageC is that page.
const QString PageA = QStringLiteral("http://www.youtube.com/watch?v=aaaaaaaaaaa");
const QString PageB = QStringLiteral("http://www.metacafe.com/watch/1234/some_clip/");
const QString StreamC = QStringLiteral("http://akvideos.metacafe.com/ItemFiles/77.flv?__gda__=1");
const QString PageC = QStringLiteral("http://www.metacafe.com/watch/77/third_clip/");

// Creates or truncates the file and succeeds only if it opened and every byte was written. A short
// write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes = QByteArray("data"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every skin image the model is expected to name. Each one gets a replacement of its own colour,
// so a rendered icon shows which file it came from.
const QStringList SkinImages = {"task_stop.png", "task_download.png", "task_pause.png", "task_convert.png",
                                 "task_wait.png", "task_done.png", "task_error.png", "play.png", "thumbnon.png"};

// The hue is the image's position in SkinImages times 35, so the nine names get hues 0 to 280 in
// steps of 35. All are distinct, and a pixel read back from an icon identifies the file exactly.
QColor imageColour(const QString& name)
{
    return QColor::fromHsv(int(SkinImages.indexOf(name)) * 35, 255, 255);
}

// Writes a solid 8 by 8 PNG in one colour. It serves both as a skin image and as a thumbnail file
// that exists on disk.
bool writeImage(const QString& path, const QColor& colour = Qt::darkCyan)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

} // namespace

class TestXTaskModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void columnsOfMixedRegistry();
    void rolesOfOneCell();
    void statusTextsAndIcons_data();
    void statusTextsAndIcons();
    void thumbnailPathFallsBackToSkin();
    void filterCategories_data();
    void filterCategories();
    void sortKeysOfDataColumns();
    void createTaskPlacesRowsAndAnnounces();
    void removeRowsFromTheLast();
    void removalFileRules();
    void removingConversionMarksHiddenDownload();
    void removedConversionTakesIntermediateFiles_data();
    void removedConversionTakesIntermediateFiles();
    void failedConversionShowsTheDownload();
    void removeFinishedTasks();
    void refreshedColumns_data();
    void refreshedColumns();
    void statusSignalForScriptBridge();

private:
    // Builds a finished download hidden behind its conversion. The conversion is returned through
    // the out parameter.
    XTask* makePair(XTask** conversion);

    // The program folder for the whole run. It is set up once in initTestCase and shared by all
    // test functions.
    QTemporaryDir m_appDir;
    QString m_skinDir;
    // The per-test folder, registry and model. init recreates all three for each test function and
    // data row, so each starts with an empty registry.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TaskRegistry> m_registry;
    std::unique_ptr<XTaskModel> m_model;
};

// A program folder with a skin that has every image the model names, so that
// the icon and image roles can be checked exactly.
void TestXTaskModel::initTestCase()
{
    // The real program folder comes from the TAVRIO_APP_DIR environment variable. The run fails at
    // once when it is not set.
    QVERIFY(m_appDir.isValid());
    const QString realApp = qEnvironmentVariable("TAVRIO_APP_DIR");
    QVERIFY(!realApp.isEmpty());
    m_skinDir = m_appDir.path() + QStringLiteral("/skins/native");
    QVERIFY(QDir().mkpath(m_skinDir));
    // product.ini and the real skin are copied so the temporary program folder has everything the
    // model reads besides the images under test.
    QVERIFY(QFile::copy(realApp + QStringLiteral("/product.ini"), m_appDir.path() + QStringLiteral("/product.ini")));
    const QDir realSkin(realApp + QStringLiteral("/skins/native"));
    for (const QString& name : realSkin.entryList(QDir::Files))
        QVERIFY(QFile::copy(realSkin.filePath(name), m_skinDir + QLatin1Char('/') + name));
    // Each named image and its @2x variant are removed first. Then a single coloured 1x image is
    // written, so the icon checks compare against the colours from imageColour.
    for (const QString& name : SkinImages) {
        QFile::remove(m_skinDir + QLatin1Char('/') + name);
        QFile::remove(m_skinDir + QLatin1Char('/') + QString(name).replace(".png", "@2x.png"));
        QVERIFY(writeImage(m_skinDir + QLatin1Char('/') + name, imageColour(name)));
    }
    // The preset short names come from the real presets beside the program.
    XProfileModel::instance();
    // Points the program at the temporary folder. Skin image paths returned by the model are then
    // expected under m_skinDir.
    Wf::setAppDirPath(m_appDir.path());
}

void TestXTaskModel::init()
{
    // A fresh folder for each test. The registry keeps its configuration in the config path inside
    // it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_registry = std::make_unique<TaskRegistry>(m_dir->filePath(QStringLiteral("config")));
    m_model = std::make_unique<XTaskModel>(m_registry.get(), nullptr);
}

void TestXTaskModel::cleanup()
{
    // Teardown runs in reverse order of creation. The model holds the registry pointer it was
    // given, so it goes first, and the folder is deleted last.
    m_model.reset();
    m_registry.reset();
    m_dir.reset();
}

// A finished download hidden behind its conversion, as the scheduler leaves
// a download-then-convert pair.
XTask* TestXTaskModel::makePair(XTask** conversion)
{
    // Type 0 creates a download of a page. Type 1 creates a conversion whose address is a local
    // file path.
    XTask* download = m_model->createTask(PageA, 0);
    XTask* convert = m_model->createTask(m_dir->filePath(QStringLiteral("a.flv")), 1);
    // The two tasks name each other as associates. The model uses this link to show the download's
    // page and thumbnail on the conversion's row.
    download->setAssociateId(convert->id());
    convert->setAssociateId(download->id());
    // A result of 1 marks the download finished. Hiding it leaves only the conversion as the
    // pair's visible face.
    download->setResult(1);
    download->setVisible(false);
    *conversion = convert;
    return download;
}

void TestXTaskModel::columnsOfMixedRegistry()
{
    // The tester checks the model's consistency on every signal emitted while rows are created and
    // changed below. Any violation fails the test.
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    XTask* convert = nullptr;
    XTask* download = makePair(&convert);
    download->setTitle(QStringLiteral("Granite"));
    download->setProfileId(QStringLiteral("ipod"));
    const QString thumb = m_dir->filePath(QStringLiteral("thumb.jpg"));
    QVERIFY(writeImage(thumb));
    // The thumbnail exists on disk, so the conversion row can show it and get a non-null
    // decoration from it.
    download->setThumbFileName(thumb);

    XTask* loose = m_model->createTask(StreamC, 0);
    loose->setSrcUrl(PageC);
    // 3725 seconds is 3600 + 120 + 5, so the duration column shows 1:02:05.
    loose->setDuration(3725);
    // 1536 bytes divided by 1024 is 1.5, shown as 1.50 KB.
    loose->setFileSize(1536);
    loose->setSavePath(m_dir->path());

    XTask* alone = m_model->createTask(m_dir->filePath(QStringLiteral("mine.avi")), 1);
    alone->setTitle(QStringLiteral("mine"));

    // The hidden download still counts as a row. Visibility is left to filtering, not to the row
    // count.
    QCOMPARE(m_model->rowCount(), 4);
    QCOMPARE(m_model->columnCount(), 10);
    // Downloads first, each kind in creation order.
    QCOMPARE(m_model->taskAt(0), download);
    QCOMPARE(m_model->taskAt(1), loose);
    QCOMPARE(m_model->taskAt(2), convert);
    QCOMPARE(m_model->taskAt(3), alone);
    // Indexes past either end give a null task rather than failing.
    QCOMPARE(m_model->taskAt(4), nullptr);
    QCOMPARE(m_model->taskAt(-1), nullptr);
    QCOMPARE(m_model->rowOfTask(alone), 3);
    QCOMPARE(m_model->rowOfTask(nullptr), -1);

    const QStringList headers = {"", "Title", "Profile", "Duration", "File Size", "URL", "Saving Path",
                                 "Thumbnail File", "Status", "Thumbnail View"};
    for (int c = 0; c < 10; ++c) {
        QCOMPARE(m_model->headerData(c, Qt::Horizontal).toString(), headers.at(c));
        // Every section's vertical header asks for a 26 by 26 size. The vertical header has no
        // display text.
        QCOMPARE(m_model->headerData(c, Qt::Vertical, Qt::SizeHintRole).toSize(), QSize(26, 26));
    }
    QVERIFY(!m_model->headerData(1, Qt::Vertical).isValid());

    const auto text = [this](int row, int column) { return m_model->index(row, column).data().toString(); };
    // The preset's short name is looked up from the real presets. The check then needs only that
    // it is non-empty.
    const QString ipodName = XProfileModel::instance()->shortNameOf(QStringLiteral("ipod"));
    QVERIFY(!ipodName.isEmpty());

    // Row 1: a stream captured in the mini browser shows its page.
    QCOMPARE(text(1, 1), PageC); // no title yet
    QCOMPARE(text(1, 3), QStringLiteral("1:02:05"));
    QCOMPARE(text(1, 4), QStringLiteral("1.50 KB"));
    QCOMPARE(text(1, 5), PageC);
    QCOMPARE(text(1, 6), m_dir->path());
    QCOMPARE(text(1, 8), QStringLiteral("Stopped"));
    // Column 0 and the thumbnail view column 9 carry no display text. They are drawn from other
    // roles.
    QVERIFY(!m_model->index(1, 0).data().isValid());
    QVERIFY(!m_model->index(1, 9).data().isValid());

    // Row 2: the conversion of the pair shows its download's page and
    // thumbnail, and its own preset.
    convert->setProfileId(QStringLiteral("ipod"));
    // The conversion's profile is set after makePair. The model reads the task on each data call,
    // so the new short name shows without a refresh.
    QCOMPARE(text(2, 2), ipodName);
    QCOMPARE(text(2, 5), PageA);
    QCOMPARE(text(2, 7), thumb);
    // The conversion's title cell takes its decoration from the associated download's thumbnail
    // file.
    QCOMPARE(m_model->index(2, 1).data(Qt::DecorationRole).value<QIcon>().isNull(), false);
    // Its sort key for the address stays its own.
    QCOMPARE(m_model->index(2, 5).data(XTaskModel::SortRole).toString(), convert->url());

    // Row 3: a lone conversion shows its own file.
    QCOMPARE(text(3, 1), QStringLiteral("mine"));
    QCOMPARE(text(3, 5), alone->url());
    // A conversion with no associate and no thumbnail has no title decoration.
    QVERIFY(m_model->index(3, 1).data(Qt::DecorationRole).value<QIcon>().isNull());

    // Out of range: no index, and data of a foreign index is empty.
    QVERIFY(!m_model->index(4, 0).isValid());
    QVERIFY(!m_model->index(0, 10).isValid());
    // The model is flat. Any index under a parent is invalid, and every row has zero children.
    QVERIFY(!m_model->index(0, 0, m_model->index(0, 0)).isValid());
    QCOMPARE(m_model->rowCount(m_model->index(0, 0)), 0);
    QVERIFY(!m_model->data(QModelIndex()).isValid());
    QCOMPARE(m_model->flags(QModelIndex()), Qt::NoItemFlags);
    // Cells can be selected but not edited.
    QCOMPARE(m_model->flags(m_model->index(0, 3)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void TestXTaskModel::rolesOfOneCell()
{
    // A single task, so it sits at row 0.
    XTask* task = m_model->createTask(PageB, 0);
    task->setTitle(QStringLiteral("Clip"));
    const QString file = m_dir->filePath(QStringLiteral("clip.flv"));
    task->setFileName(file);

    const QModelIndex title = m_model->index(0, 1);
    QFont font = title.data(Qt::FontRole).value<QFont>();
    // The title cell is drawn as a link, underlined and blue, with the title as its tooltip.
    QVERIFY(font.underline());
    QCOMPARE(title.data(Qt::ForegroundRole).value<QBrush>(), QBrush(Qt::blue));
    QCOMPARE(title.data(Qt::ToolTipRole).toString(), QStringLiteral("Clip"));
    // The title and the two numeric columns, duration and file size, return different alignment
    // values. The test fixes both numbers.
    QCOMPARE(title.data(Qt::TextAlignmentRole).toInt(), 129);
    QCOMPARE(m_model->index(0, 3).data(Qt::TextAlignmentRole).toInt(), 130);
    QCOMPARE(m_model->index(0, 4).data(Qt::TextAlignmentRole).toInt(), 130);
    // Other columns have no font or colour of their own and fall back to the view's defaults.
    QVERIFY(!m_model->index(0, 2).data(Qt::FontRole).isValid());
    QVERIFY(!m_model->index(0, 2).data(Qt::ForegroundRole).isValid());
    // The status icon column's tooltip is the status text. The thumbnail view column has none.
    QCOMPARE(m_model->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Stopped"));
    QVERIFY(!m_model->index(0, 9).data(Qt::ToolTipRole).isValid());
    // Some roles are answered the same way in every column: the row size hint, the task key and
    // the file name.
    for (int c = 0; c < 10; ++c) {
        const QModelIndex cell = m_model->index(0, c);
        QCOMPARE(cell.data(Qt::SizeHintRole).toSize(), QSize(26, 28));
        // The task key is the task's pointer value as a 64-bit integer. It stays the same for the
        // task's lifetime regardless of its row.
        QCOMPARE(cell.data(XTaskModel::TaskKeyRole).toLongLong(), qint64(quintptr(task)));
        QCOMPARE(cell.data(XTaskModel::FileNameRole).toString(), file);
        // Roles past the model's own custom roles, and unused standard roles, return an invalid
        // value.
        QVERIFY(!cell.data(XTaskModel::LastRole + 1).isValid());
        QVERIFY(!cell.data(Qt::EditRole + 8).isValid()); // an unused role
    }
}

void TestXTaskModel::statusTextsAndIcons_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("result");
    // Either a text or an integer. When it is an integer, the status cell shows the progress
    // number instead of text.
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<QString>("icon");
    // The sort order for the status columns: active states 0 to 4, error 99, stopped 100, finished
    // 101. Errors sort before plain stopped tasks, and finished tasks sort last.
    QTest::addColumn<int>("sortKey");

    const QString netError = QStringLiteral("Network error!");
    const QString fileError = QStringLiteral("Reading/writing to file failed!");
    const QString login = QStringLiteral("Login failed!");
    QTest::newRow("waiting") << 0 << int(XTask::WAITING) << 0 << QVariant("Waiting...") << "task_wait.png" << 0;
    QTest::newRow("capturing") << 0 << int(XTask::CAPTURING) << 0 << QVariant(12) << "task_download.png" << 1;
    QTest::newRow("downloading") << 0 << int(XTask::DOWNLOADING) << 0 << QVariant(40) << "task_download.png" << 2;
    QTest::newRow("converting") << 1 << int(XTask::CONVERTING) << 0 << QVariant(70) << "task_convert.png" << 3;
    QTest::newRow("paused") << 1 << int(XTask::PAUSED) << 0 << QVariant("Paused") << "task_pause.png" << 4;
    QTest::newRow("stopped") << 0 << int(XTask::STOPPED) << 0 << QVariant("Stopped") << "task_stop.png" << 100;
    // Any positive result on a stopped task means finished, whether it is 1 for a download or 7
    // for a conversion.
    QTest::newRow("downloaded") << 0 << int(XTask::STOPPED) << 1 << QVariant("Finished") << "task_done.png" << 101;
    QTest::newRow("converted") << 1 << int(XTask::STOPPED) << 7 << QVariant("Finished") << "task_done.png" << 101;
    // Each negative result maps to one of a few error texts. Several codes share a text, and -3
    // falls into the network error text.
    QTest::newRow("-994") << 1 << int(XTask::STOPPED) << -994 << QVariant("Conversion failed!") << "task_error.png" << 99;
    QTest::newRow("-995") << 0 << int(XTask::STOPPED) << -995 << QVariant(fileError) << "task_error.png" << 99;
    QTest::newRow("-996") << 0 << int(XTask::STOPPED) << -996 << QVariant(fileError) << "task_error.png" << 99;
    QTest::newRow("-997") << 0 << int(XTask::STOPPED) << -997 << QVariant(fileError) << "task_error.png" << 99;
    QTest::newRow("-998") << 0 << int(XTask::STOPPED) << -998 << QVariant(netError) << "task_error.png" << 99;
    QTest::newRow("-1995") << 0 << int(XTask::STOPPED) << -1995 << QVariant(login) << "task_error.png" << 99;
    QTest::newRow("-1996") << 0 << int(XTask::STOPPED) << -1996 << QVariant(netError) << "task_error.png" << 99;
    QTest::newRow("-1997") << 0 << int(XTask::STOPPED) << -1997 << QVariant(netError) << "task_error.png" << 99;
    QTest::newRow("-1998") << 0 << int(XTask::STOPPED) << -1998 << QVariant(login) << "task_error.png" << 99;
    QTest::newRow("-1999") << 0 << int(XTask::STOPPED) << -1999 << QVariant(netError) << "task_error.png" << 99;
    QTest::newRow("-2000") << 0 << int(XTask::STOPPED) << -2000 << QVariant(netError) << "task_error.png" << 99;
    QTest::newRow("-3") << 0 << int(XTask::STOPPED) << -3 << QVariant(netError) << "task_error.png" << 99;
}

void TestXTaskModel::statusTextsAndIcons()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(int, result);
    QFETCH(QVariant, shown);
    QFETCH(QString, icon);
    QFETCH(int, sortKey);

    // The status cell of the only row is read, so the task must be the first one created.
    XTask* task = m_model->createTask(type == 0 ? PageA : m_dir->filePath(QStringLiteral("x.flv")), type);
    task->setResult(result);
    // Progress is set only for rows that expect a number. The others keep progress 0 so the text
    // comes from the status alone.
    task->setProgress(shown.type() == QVariant::Int ? shown.toInt() : 0);
    task->setStatus(XTask::TASK_STATUS(status));

    const QModelIndex statusCell = m_model->index(0, XTaskModel::StatusColumn);
    QCOMPARE(statusCell.data(), shown);
    // The type is compared separately because a QVariant holding a number can compare equal to
    // text.
    QCOMPARE(statusCell.data().type(), shown.type());
    QCOMPARE(statusCell.data(Qt::ToolTipRole).toString(), task->statusText());
    QCOMPARE(statusCell.data(XTaskModel::StatusImageRole).toString(), m_skinDir + QLatin1Char('/') + icon);
    // Each skin image has a colour of its own, so the icon shows which it is.
    const QIcon decoration = m_model->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!decoration.isNull());
    // The pixel colour must match the hue that initTestCase gave this image. This proves the
    // decoration loads the named skin file, not merely some icon.
    QCOMPARE(decoration.pixmap(8, 8).toImage().pixel(0, 0), imageColour(icon).rgb());
    // The status sort key is the same in column 0, the status column and the thumbnail view
    // column.
    for (int column : {0, 8, 9})
        QCOMPARE(m_model->index(0, column).data(XTaskModel::SortRole).toInt(), sortKey);
    const QString play = statusCell.data(XTaskModel::PlayImageRole).toString();
    // The play image is named only when the result is positive. Unfinished and failed tasks get an
    // empty path.
    QCOMPARE(play, result >= 1 ? m_skinDir + QStringLiteral("/play.png") : QString());

    // Returns the task to stopped before the fixture is torn down.
    task->setStatus(XTask::STOPPED);
}

void TestXTaskModel::thumbnailPathFallsBackToSkin()
{
    XTask* task = m_model->createTask(PageA, 0);
    const QModelIndex cell = m_model->index(0, XTaskModel::ThumbnailColumn);
    // With no thumbnail, or one whose file does not exist, the thumbnail cell shows the skin's
    // placeholder.
    const QString none = m_skinDir + QStringLiteral("/thumbnon.png");
    QCOMPARE(cell.data().toString(), none);
    task->setThumbFileName(m_dir->filePath(QStringLiteral("gone.jpg")));
    QCOMPARE(cell.data().toString(), none);
    // The sort key stays the stored file name even while the display falls back to the
    // placeholder.
    QCOMPARE(cell.data(XTaskModel::SortRole).toString(), task->thumbFileName());
    QVERIFY(writeImage(task->thumbFileName()));
    // Once the file exists, the same cell shows it. The check is made on each data call, with no
    // change signal needed.
    QCOMPARE(cell.data().toString(), task->thumbFileName());
}

void TestXTaskModel::filterCategories_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("result");
    // Single-bit categories: 1 hidden, 2 download in progress or failed, 4 conversion in progress
    // or failed, 8 finished download, 16 finished conversion.
    QTest::addColumn<int>("category");

    QTest::newRow("hidden download") << 0 << false << 1 << 1;
    QTest::newRow("hidden conversion") << 1 << false << 0 << 1;
    QTest::newRow("download") << 0 << true << 0 << 2;
    // A failed download has a negative result and is not finished, so it stays in the active
    // category.
    QTest::newRow("failed download") << 0 << true << -998 << 2;
    QTest::newRow("downloaded") << 0 << true << 1 << 8;
    QTest::newRow("conversion") << 1 << true << 0 << 4;
    QTest::newRow("failed conversion") << 1 << true << -994 << 4;
    QTest::newRow("converted") << 1 << true << 3 << 16;
}

void TestXTaskModel::filterCategories()
{
    QFETCH(int, type);
    QFETCH(bool, visible);
    QFETCH(int, result);
    QFETCH(int, category);

    // A null task maps to 30, which is every visible category: 2, 4, 8 and 16 together.
    QCOMPARE(XTaskModel::filterCategory(nullptr), 30);
    XTask* task = m_model->createTask(type == 0 ? PageA : m_dir->filePath(QStringLiteral("x.flv")), type);
    task->setResult(result);
    task->setVisible(visible);
    QCOMPARE(XTaskModel::filterCategory(task), category);
    // Hidden tasks are never counted, whatever the mask.
    QCOMPARE(m_model->countByFilter(31), visible ? 1 : 0);
    QCOMPARE(m_model->countByFilter(category), visible ? 1 : 0);
    // 31 is the five bits together. Clearing the task's own bit must count nothing, so each task
    // belongs to exactly one category.
    QCOMPARE(m_model->countByFilter(31 & ~category), 0);
}

void TestXTaskModel::sortKeysOfDataColumns()
{
    XTask* task = m_model->createTask(StreamC, 0);
    task->setSrcUrl(PageC);
    task->setTitle(QStringLiteral("Zebra"));
    task->setProfileId(QStringLiteral("ipod"));
    task->setDuration(61);
    // Six billion is more than a 32-bit int can hold. The sort key must keep the full 64-bit size.
    task->setFileSize(Q_INT64_C(6000000000));
    task->setSavePath(m_dir->path());
    // The thumbnail file does not exist. The sort key is still the stored name.
    task->setThumbFileName(QStringLiteral("/nowhere/t.jpg"));

    const auto key = [this](int column) { return m_model->index(0, column).data(XTaskModel::SortRole); };
    QCOMPARE(key(1).toString(), QStringLiteral("Zebra"));
    QCOMPARE(key(2).toString(), XProfileModel::instance()->shortNameOf(QStringLiteral("ipod")));
    QCOMPARE(key(3), QVariant(61));
    QCOMPARE(key(4), QVariant(Q_INT64_C(6000000000)));
    QCOMPARE(key(5).toString(), PageC);
    QCOMPARE(key(6).toString(), m_dir->path());
    QCOMPARE(key(7).toString(), QStringLiteral("/nowhere/t.jpg"));
}

void TestXTaskModel::createTaskPlacesRowsAndAnnounces()
{
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy appended(m_model.get(), &XTaskModel::appendItem);

    // The first task is the only row, so it is inserted at row 0 even though it is a conversion.
    XTask* c1 = m_model->createTask(QStringLiteral("/v/one.avi"), 1);
    XTask* d1 = m_model->createTask(PageA, 0);
    XTask* d2 = m_model->createTask(PageB, 0);
    XTask* c2 = m_model->createTask(QStringLiteral("/v/two.avi"), 1);
    // Only types 0 and 1 are accepted. Any other type gives null and inserts no row.
    QCOMPARE(m_model->createTask(PageC, 2), nullptr);
    QCOMPARE(m_model->createTask(PageC, -1), nullptr);

    QCOMPARE(inserted.count(), 4);
    // Downloads are placed after the last download and before every conversion, and conversions at
    // the end. So d1 goes to 0 ahead of c1, d2 to 1, and c2 to 3.
    const QList<int> rows = {0, 0, 1, 3};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(inserted.at(i).at(1).toInt(), rows.at(i));
        QCOMPARE(inserted.at(i).at(2).toInt(), rows.at(i));
    }
    QCOMPARE(m_model->rowCount(), 4);
    QCOMPARE(m_model->taskAt(0), d1);
    QCOMPARE(m_model->taskAt(1), d2);
    QCOMPARE(m_model->taskAt(2), c1);
    QCOMPARE(m_model->taskAt(3), c2);
    QCOMPARE(d1->url(), PageA);
    QCOMPARE(c2->url(), QStringLiteral("/v/two.avi"));
    QCOMPARE(d1->type(), 0);
    QCOMPARE(c1->type(), 1);

    // Only downloads are announced to the feed pages.
    QCOMPARE(appended.count(), 2);
    // Each announcement carries 0 and the task id.
    QCOMPARE(appended.at(0), (QVariantList{0, d1->id()}));
    QCOMPARE(appended.at(1), (QVariantList{0, d2->id()}));

    QCOMPARE(m_model->findTaskById(d2->id()), d2);
    QCOMPARE(m_model->findTaskById(c1->id()), c1);
    QCOMPARE(m_model->findTaskById(QStringLiteral("nope")), nullptr);
    QCOMPARE(m_model->findTaskByUrl(PageB), d2);
    // Lookup by address considers only downloads, so a conversion's file path never matches.
    QCOMPARE(m_model->findTaskByUrl(QStringLiteral("/v/one.avi")), nullptr); // conversions are never found
    // Another spelling of the same page finds it; another page does not.
    QCOMPARE(m_model->findTaskByUrl(PageB + QLatin1Char('/')), d2);
    QCOMPARE(m_model->findTaskByUrl(PageB + QLatin1String("x")), nullptr);
}

void TestXTaskModel::removeRowsFromTheLast()
{
    QStringList ids;
    // Six downloads of distinct addresses, so none is taken for a duplicate of another.
    for (int i = 0; i < 6; ++i)
        ids << m_model->createTask(PageA + QString::number(i), 0)->id();
    QSignalSpy aboutToRemove(m_model.get(), &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(m_model.get(), &XTaskModel::removeItem);

    // Removing 3 rows from row 2 takes them from the last one back: 4, then 3, then 2. Each is
    // announced separately, so the rows before it keep their numbers.
    QVERIFY(m_model->removeRows(2, 3));
    QCOMPARE(aboutToRemove.count(), 3);
    QCOMPARE(removed.count(), 3);
    for (int i = 0; i < 3; ++i) {
        const int row = 4 - i;
        QCOMPARE(aboutToRemove.at(i).at(1).toInt(), row);
        QCOMPARE(aboutToRemove.at(i).at(2).toInt(), row);
        QCOMPARE(removed.at(i), (QVariantList{0, ids.at(row)}));
    }
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->taskAt(0)->id(), ids.at(0));
    QCOMPARE(m_model->taskAt(1)->id(), ids.at(1));
    // Of ids 0 to 5, rows 2 to 4 went, leaving ids 0, 1 and 5.
    QCOMPARE(m_model->taskAt(2)->id(), ids.at(5));

    // Rows that do not exist are refused without a notification.
    QVERIFY(!m_model->removeRows(2, 2));
    QVERIFY(!m_model->removeRows(-1, 1));
    QCOMPARE(aboutToRemove.count(), 3);
    // A null task is ignored.
    m_model->removeTask(nullptr);
    QCOMPARE(m_model->rowCount(), 3);
}

void TestXTaskModel::removalFileRules()
{
    const QString dir = m_dir->path();
    struct Case {
        QString profile;
        bool fileKept;
    };
    // Without a profile the downloaded file is the user's result and stays on disk. With a profile
    // it was only a conversion input and is deleted. The thumbnail is deleted in both cases.
    for (const Case& c : {Case{QString(), true}, Case{QStringLiteral("ipod"), false}}) {
        XTask* task = m_model->createTask(PageA, 0);
        task->setProfileId(c.profile);
        // For the empty profile the name becomes video-.flv. It is still a distinct file from the
        // ipod case.
        const QString file = dir + QStringLiteral("/video-%1.flv").arg(c.profile);
        const QString thumb = dir + QStringLiteral("/thumb-%1.jpg").arg(c.profile);
        QVERIFY(writeFile(file));
        QVERIFY(writeFile(thumb));
        task->setFileName(file);
        task->setThumbFileName(thumb);
        m_model->removeTask(task);
        QCOMPARE(m_model->rowCount(), 0);
        QCOMPARE(QFile::exists(file), c.fileKept);
        QVERIFY(!QFile::exists(thumb));
    }
}

void TestXTaskModel::removingConversionMarksHiddenDownload()
{
    XTask* convert = nullptr;
    XTask* download = makePair(&convert);
    const QString converted = m_dir->filePath(QStringLiteral("converted.mp4"));
    QVERIFY(writeFile(converted));
    convert->setFileName(converted);
    convert->setResult(1);
    const QString downloadId = download->id();
    QSignalSpy removedSpy(m_model.get(), &XTaskModel::removeItem);

    m_model->removeTask(convert);
    QCOMPARE(removedSpy.count(), 1);
    // The removed conversion is announced under its download's id, not its own.
    QCOMPARE(removedSpy.at(0), (QVariantList{0, downloadId})); // the pair is known by its download
    // The converted file is the user's output, so removing the task leaves it on disk.
    QVERIFY(QFile::exists(converted));
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(m_model->taskAt(0), download);
    // The download keeps its row but is marked removed and stays hidden. It can be found by id but
    // no longer by page address.
    QVERIFY(download->removed());
    QVERIFY(!download->visible());
    QCOMPARE(m_model->findTaskByUrl(PageA), nullptr);
    QCOMPARE(m_model->findTaskById(downloadId), download);

    // A new download of the same page is no duplicate, and the removed one
    // is not written.
    XTask* again = m_model->createTask(PageA, 0);
    QCOMPARE(m_model->findTaskByUrl(PageA), again);
    // Saving writes only downloads not marked removed. So the count is 1 and the first entry is
    // the new task.
    QVERIFY(m_registry->save());
    QSettings ini(m_registry->filePath(QStringLiteral("download")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("download/count")).toInt(), 1);
    QCOMPARE(ini.value(QStringLiteral("download_0/id")).toString(), again->id());

    // A lone conversion announces its removal with an empty id.
    XTask* alone = m_model->createTask(m_dir->filePath(QStringLiteral("b.avi")), 1);
    m_model->removeTask(alone);
    // A conversion with no associate has no download id to announce, so the id is empty.
    QCOMPARE(removedSpy.last(), (QVariantList{0, QString()}));
}

void TestXTaskModel::removedConversionTakesIntermediateFiles_data()
{
    QTest::addColumn<QString>("rawFolder");
    QTest::addColumn<bool>("rawKept");
    QTest::newRow("raw download in the temporary folder") << "tmp" << false;
    QTest::newRow("raw download in the output folder") << "out" << true;
}

// The raw download and its thumbnail in the temporary folder go with the
// conversion they were made for; a file in the user's output folder stays,
// and so does the converted file.
void TestXTaskModel::removedConversionTakesIntermediateFiles()
{
    QFETCH(QString, rawFolder);
    QFETCH(bool, rawKept);
    XTask* convert = nullptr;
    XTask* download = makePair(&convert);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
    // Both folders must exist before the files are written into them.
    QVERIFY(QDir().mkpath(out) && QDir().mkpath(tmp));
    // The download has a profile, so its raw file was made for conversion.
    download->setProfileId(QStringLiteral("ipod"));
    download->setSavePath(out);
    download->setTempSavePath(tmp);
    const QString raw = m_dir->filePath(rawFolder + QStringLiteral("/raw.flv"));
    const QString thumb = tmp + QStringLiteral("/raw.jpg");
    const QString converted = out + QStringLiteral("/converted.mp4");
    for (const QString& file : {raw, thumb, converted})
        QVERIFY(writeFile(file));
    download->setFileName(raw);
    download->setThumbFileName(thumb);
    convert->setFileName(converted);
    convert->setResult(1);

    m_model->removeTask(convert);
    QVERIFY(download->removed());
    QCOMPARE(QFile::exists(raw), rawKept);
    QCOMPARE(QFile::exists(thumb), rawKept);
    QVERIFY(QFile::exists(converted));
}

void TestXTaskModel::failedConversionShowsTheDownload()
{
    XTask* convert = nullptr;
    XTask* download = makePair(&convert);
    download->setFileName(m_dir->filePath(QStringLiteral("raw clip.flv")));
    // The download is finished but the conversion failed.
    convert->setResult(-994);
    const QModelIndex status = m_model->index(m_model->rowOfTask(convert), XTaskModel::StatusColumn);
    // The failure text and the downloaded file's bare name are joined by a middle dot. The full
    // path is not shown.
    QCOMPARE(status.data(XTaskModel::ProgressTextRole).toString(),
             QStringLiteral("Conversion failed! \u00b7 Downloaded: raw clip.flv"));
    // A failed conversion has no progress value to draw.
    QVERIFY(!status.data(XTaskModel::ProgressValueRole).isValid());
    // A lone failed conversion says only that.
    XTask* alone = m_model->createTask(m_dir->filePath(QStringLiteral("b.avi")), 1);
    alone->setResult(-994);
    QCOMPARE(m_model->index(m_model->rowOfTask(alone), XTaskModel::StatusColumn)
                 .data(XTaskModel::ProgressTextRole)
                 .toString(),
             QStringLiteral("Conversion failed!"));
}

void TestXTaskModel::removeFinishedTasks()
{
    XTask* convert = nullptr;
    XTask* hiddenDownload = makePair(&convert);
    // Finished tasks are those with a positive result. Here that is the pair's conversion, the
    // downloaded task and the converted task.
    convert->setResult(1);
    XTask* running = m_model->createTask(PageB, 0);
    XTask* downloaded = m_model->createTask(PageC, 0);
    downloaded->setResult(1);
    XTask* failed = m_model->createTask(m_dir->filePath(QStringLiteral("f.avi")), 1);
    failed->setResult(-994);
    XTask* converted = m_model->createTask(m_dir->filePath(QStringLiteral("g.avi")), 1);
    // Any positive result counts as finished, so 2 does as well.
    converted->setResult(2);

    m_model->removeFinishedTasks();
    // The hidden download of the removed pair stays, marked removed.
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->taskAt(0), hiddenDownload);
    QCOMPARE(m_model->taskAt(1), running);
    QCOMPARE(m_model->taskAt(2), failed);
    QVERIFY(hiddenDownload->removed());
    // Nothing is left in either finished category, 8 or 16.
    QCOMPARE(m_model->countByFilter(8 | 16), 0);
}

void TestXTaskModel::refreshedColumns_data()
{
    QTest::addColumn<bool>("listView");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    struct Row {
        const char* name;
        XTask::DATA_CHANGED changed;
        // The first and last columns of the expected refresh.
        int first, last;
    };
    // In list view a change refreshes only the cells that show the changed field. Changes that
    // affect a whole row refresh columns 0 to 9: associate, temporary path and visibility.
    const Row rows[] = {
        {"associate id", XTask::ASSOCIATE_ID_CHANGED, 0, 9},
        {"url", XTask::URL_CHANGED, 5, 5},
        {"title", XTask::TITLE_CHANGED, 1, 1},
        {"save path", XTask::SAVE_PATH_CHANGED, 6, 6},
        {"temp save path", XTask::TEMP_SAVE_PATH_CHANGED, 0, 9},
        {"profile", XTask::PROFILE_ID_CHANGED, 2, 2},
        {"file name", XTask::FILE_NAME_CHANGED, 8, 9},
        {"file size", XTask::FILE_SIZE_CHANGED, 4, 4},
        {"duration", XTask::DURATION_CHANGED, 3, 3},
        {"thumbnail", XTask::THUMB_FILE_NAME_CHANGED, 7, 7},
        {"progress", XTask::PROGRESS_CHANGED, 7, 8},
        {"status", XTask::STATUS_CHANGED, 0, 0},
        {"result", XTask::RESULT_CHANGED, 7, 8},
        {"visible", XTask::VISIBLE_CHANGED, 0, 9},
    };
    for (const Row& r : rows) {
        QTest::newRow(qPrintable(QStringLiteral("list: %1").arg(r.name))) << true << int(r.changed) << r.first << r.last;
        // In thumbnail view every change refreshes the whole row, columns 0 to 9.
        QTest::newRow(qPrintable(QStringLiteral("thumbnails: %1").arg(r.name))) << false << int(r.changed) << 0 << 9;
    }
}

// Each change is made through the task's own setter, as the tasks do it.
void TestXTaskModel::refreshedColumns()
{
    QFETCH(bool, listView);
    QFETCH(int, changed);
    QFETCH(int, first);
    QFETCH(int, last);

    // A download ahead of the task under test, so the refreshed row is 1, not 0.
    m_model->createTask(PageA, 0);
    // An empty address keeps the later setUrl(PageB) a real change.
    XTask* task = m_model->createTask(QString(), 0); // the address is set below
    m_model->setListViewMode(listView);
    QVERIFY(m_model->listViewMode() == listView);
    const QMap<int, std::function<void()>> setters = {
        {XTask::ASSOCIATE_ID_CHANGED, [&] { task->setAssociateId(QStringLiteral("x")); }},
        {XTask::URL_CHANGED, [&] { task->setUrl(PageB); }},
        {XTask::TITLE_CHANGED, [&] { task->setTitle(QStringLiteral("t")); }},
        {XTask::SAVE_PATH_CHANGED, [&] { task->setSavePath(m_dir->path()); }},
        {XTask::TEMP_SAVE_PATH_CHANGED, [&] { task->setTempSavePath(m_dir->path()); }},
        {XTask::PROFILE_ID_CHANGED, [&] { task->setProfileId(QStringLiteral("ipod")); }},
        {XTask::FILE_NAME_CHANGED, [&] { task->setFileName(m_dir->filePath(QStringLiteral("f.flv"))); }},
        {XTask::FILE_SIZE_CHANGED, [&] { task->setFileSize(10); }},
        {XTask::DURATION_CHANGED, [&] { task->setDuration(10); }},
        {XTask::THUMB_FILE_NAME_CHANGED, [&] { task->setThumbFileName(QStringLiteral("t.jpg")); }},
        {XTask::PROGRESS_CHANGED, [&] { task->setProgress(10); }},
        {XTask::STATUS_CHANGED, [&] { task->setStatus(XTask::WAITING); }},
        {XTask::RESULT_CHANGED, [&] { task->setResult(-998); }},
        {XTask::VISIBLE_CHANGED, [&] { task->setVisible(false); }},
    };
    QSignalSpy spy(m_model.get(), &QAbstractItemModel::dataChanged);
    // The last dataChanged is taken, since one setter may trigger more than one refresh.
    setters.value(changed)();
    QVERIFY(!spy.isEmpty());
    const QModelIndex topLeft = spy.last().at(0).toModelIndex();
    const QModelIndex bottomRight = spy.last().at(1).toModelIndex();
    QVERIFY(topLeft.isValid());
    QVERIFY(bottomRight.isValid());
    QCOMPARE(topLeft.row(), 1);
    QCOMPARE(bottomRight.row(), 1);
    QCOMPARE(topLeft.column(), first);
    QCOMPARE(bottomRight.column(), last);
    // Stops the task that setStatus(WAITING) may have started, before teardown.
    task->setStatus(XTask::STOPPED);
}

void TestXTaskModel::statusSignalForScriptBridge()
{
    XTask* convert = nullptr;
    XTask* download = makePair(&convert);
    XTask* alone = m_model->createTask(m_dir->filePath(QStringLiteral("c.avi")), 1);
    QSignalSpy spy(m_model.get(), &XTaskModel::statusChanged);

    // A status change of either half of a pair is reported under the download's id. A lone
    // conversion's change is not reported at all, so three changes give two signals.
    download->setStatus(XTask::WAITING);
    convert->setStatus(XTask::WAITING);
    alone->setStatus(XTask::WAITING);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0), (QVariantList{download->id(), 1, 1}));
    QCOMPARE(spy.at(1), (QVariantList{download->id(), 1, 1}));

    // Other changes do not re-state the task.
    download->setProgress(5);
    QCOMPARE(spy.count(), 2);
    // Each task is set back to stopped before teardown.
    for (XTask* t : {download, convert, alone})
        t->setStatus(XTask::STOPPED);
}

// Creates a QApplication, because icons and pixmaps are built, then runs every slot in order.
QTEST_MAIN(TestXTaskModel)
#include "tst_xtaskmodel.moc"
