// The feed pages' script objects: status codes of every task state, the
// finished pair whose conversion went, find ignoring conversions and removed
// tasks, the texts by key and index, the list and Download All, the relayed
// model signals, and openUrl's refusal of everything but http and https.

#include "taskregistry.h"
#include "xjstaskitem.h"
#include "xjstasksmanager.h"
#include "xtask.h"
#include "xtaskmodel.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Two page addresses that differ only in the video id, so a lookup must match the whole string to
// tell them apart.
const QString PageA = QStringLiteral("http://www.youtube.com/watch?v=aaaaaaaaaaa");
const QString PageB = QStringLiteral("http://www.youtube.com/watch?v=bbbbbbbbbbb");

// Records the addresses QDesktopServices hands to it.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Each address the handler received, in order.
    QList<QUrl> urls;
public slots:
    // Called by name through QDesktopServices::setUrlHandler, so it has to be a slot.
    void open(const QUrl& url) { urls << url; }
};

} // namespace

class TestBridge : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void singleProcessObject();
    void statusCodes_data();
    void statusCodes();
    void finishedPairFollowsConversion();
    void findAndSourceUrl();
    void texts_data();
    void texts();
    void listSelectionAndDownloadAll();
    void relaysModelSignals();
    void openUrlOnlyWeb_data();
    void openUrlOnlyWeb();

private:
    // New temporary folder per test, holding the registry's config and the paths used as
    // conversion sources.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TaskRegistry> m_registry;
    std::unique_ptr<XTaskModel> m_model;
    // Process-wide instance that this class does not own; cleanup detaches it from the model
    // before the model is destroyed.
    XJsTasksManager* m_bridge = nullptr;
    // Queries tasks by id; the tests rely on it seeing the model that init attaches to the bridge.
    XJsTaskItem m_item;
};

void TestBridge::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The registry keeps its state in a file inside the temporary folder, so no test sees tasks
    // made by another.
    m_registry = std::make_unique<TaskRegistry>(m_dir->filePath(QStringLiteral("config")));
    m_model = std::make_unique<XTaskModel>(m_registry.get(), nullptr);
    m_bridge = XJsTasksManager::instance();
    m_bridge->setTaskModel(m_model.get());
}

void TestBridge::cleanup()
{
    // Detaching first stops the bridge from holding a destroyed model; the model is then destroyed
    // before the registry it was built on.
    m_bridge->setTaskModel(nullptr);
    m_model.reset();
    m_registry.reset();
}

void TestBridge::singleProcessObject()
{
    QObject other;
    // A later call with a parent returns the same object, and that object stays without a parent.
    QCOMPARE(XJsTasksManager::instance(&other), m_bridge);
    QCOMPARE(m_bridge->parent(), nullptr);
    QCOMPARE(m_bridge->registry(), m_registry.get());
}

void TestBridge::statusCodes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("code");
    // Code table: 0 stopped, 1 capturing or downloading, 2 converting, 3 waiting, 4 paused, 5
    // stopped with result 1, and 6 stopped with a negative result, for either task type.
    QTest::newRow("stopped") << 0 << int(XTask::STOPPED) << 0 << 0;
    QTest::newRow("capturing") << 0 << int(XTask::CAPTURING) << 0 << 1;
    QTest::newRow("downloading") << 0 << int(XTask::DOWNLOADING) << 0 << 1;
    QTest::newRow("converting") << 1 << int(XTask::CONVERTING) << 0 << 2;
    QTest::newRow("waiting") << 0 << int(XTask::WAITING) << 0 << 3;
    QTest::newRow("paused") << 0 << int(XTask::PAUSED) << 0 << 4;
    QTest::newRow("finished download") << 0 << int(XTask::STOPPED) << 1 << 5;
    QTest::newRow("finished conversion") << 1 << int(XTask::STOPPED) << 1 << 5;
    QTest::newRow("failed") << 0 << int(XTask::STOPPED) << -2 << 6;
    QTest::newRow("failed conversion") << 1 << int(XTask::STOPPED) << -1 << 6;
}

void TestBridge::statusCodes()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(int, result);
    QFETCH(int, code);
    // Type 0 is a download from a page address, type 1 a conversion of a local file.
    XTask* task = m_model->createTask(type == 0 ? PageA : m_dir->filePath(QStringLiteral("a.flv")), type);
    QVERIFY(task);
    task->setStatus(XTask::TASK_STATUS(status));
    task->setResult(result);
    QCOMPARE(m_item.getStatusNum(task->id()), code);
    // An unknown id gives -1.
    QCOMPARE(m_item.getStatusNum(QStringLiteral("no-such-id")), -1);
}

void TestBridge::finishedPairFollowsConversion()
{
    XTask* download = m_model->createTask(PageA, 0);
    XTask* convert = m_model->createTask(m_dir->filePath(QStringLiteral("a.flv")), 1);
    // Links the download and its conversion in both directions through associate ids.
    download->setAssociateId(convert->id());
    convert->setAssociateId(download->id());
    download->setResult(1);
    convert->setStatus(XTask::CONVERTING);
    // A finished download reports its linked conversion's state: with its own result at 1, it
    // gives 2 while the conversion runs.
    QCOMPARE(m_item.getStatusNum(download->id()), 2);
    convert->setStatus(XTask::STOPPED);
    convert->setResult(-3);
    // The conversion stopped with result -3, so the pair reports 6.
    QCOMPARE(m_item.getStatusNum(download->id()), 6);

    m_model->removeTask(convert);
    // Once the linked conversion is removed, the download whose associate id names it reports -1
    // instead of its own finished state.
    QCOMPARE(m_item.getStatusNum(download->id()), -1);

    XTask* alone = m_model->createTask(PageB, 0);
    alone->setResult(1);
    // A finished download with no associate reports 5.
    QCOMPARE(m_item.getStatusNum(alone->id()), 5);
}

void TestBridge::findAndSourceUrl()
{
    const QString file = m_dir->filePath(QStringLiteral("only-converted.flv"));
    XTask* convert = m_model->createTask(file, 1);
    // find looks up downloads only, so a conversion's file path gives an empty id, while sourceUrl
    // still returns that path.
    QCOMPARE(m_bridge->find(file), QString());
    QCOMPARE(m_item.sourceUrl(convert->id()), file);

    XTask* download = m_model->createTask(PageA, 0);
    QCOMPARE(m_bridge->find(PageA), download->id());
    QCOMPARE(m_item.sourceUrl(download->id()), PageA);
    // Matching is exact: a trailing slash finds nothing.
    QCOMPARE(m_bridge->find(PageA + QLatin1Char('/')), QString());
    QCOMPARE(m_item.sourceUrl(QStringLiteral("no-such-id")), QString());

    download->setRemoved(true);
    // Removed tasks are skipped by find.
    QCOMPARE(m_bridge->find(PageA), QString());
}

void TestBridge::texts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    const QString title = QStringLiteral("feedContentTitle");
    // feedContentTitle indexes six texts, and an index outside 0 to 5 gives an empty string;
    // errorDesc gives the download failure for 1001 and the conversion failure for the other codes
    // shown, negatives included. Keys are case-sensitive, and an empty key gives nothing.
    QTest::newRow("views") << title << 0 << "Views";
    QTest::newRow("loading") << title << 1 << "Loading....";
    QTest::newRow("failed") << title << 2 << "Failed to get video data";
    QTest::newRow("download") << title << 3 << "Download";
    QTest::newRow("none for") << title << 4 << "No eligible videos found for";
    QTest::newRow("none") << title << 5 << "No eligible videos found";
    QTest::newRow("title past the table") << title << 6 << "";
    QTest::newRow("title below the table") << title << -1 << "";
    QTest::newRow("conversion error") << "errorDesc" << 1000 << "Failed to convert";
    QTest::newRow("negative error") << "errorDesc" << -5 << "Failed to convert";
    QTest::newRow("download error") << "errorDesc" << 1001 << "Failed to download";
    QTest::newRow("other key") << "feedcontenttitle" << 0 << "";
    QTest::newRow("empty key") << "" << 1 << "";
}

void TestBridge::texts()
{
    QFETCH(QString, key);
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(m_bridge->trString(key, index), text);
}

void TestBridge::listSelectionAndDownloadAll()
{
    QSignalSpy reset(m_bridge, &XJsTasksManager::feedListReset);
    QSignalSpy create(m_bridge, &XJsTasksManager::createTask);
    QSignalSpy selected(m_bridge, &XJsTasksManager::feedSelected);

    // Takes four parallel lists; feedListReset carries the number of addresses, 2 here, and
    // downloadAll passes them to createTask in the given order.
    m_bridge->setFeedHrefList({PageB, PageA}, {"1", "2"}, {}, {"b", "a"});
    QCOMPARE(reset.takeFirst().at(0).toInt(), 2);
    m_bridge->downloadAll();
    QCOMPARE(create.takeFirst().at(0).toStringList(), (QStringList{PageB, PageA}));

    m_bridge->createTasks({PageA});
    QCOMPARE(create.takeFirst().at(0).toStringList(), QStringList{PageA});

    XTask* task = m_model->createTask(PageA, 0);
    m_bridge->selectFeed(PageA);
    m_bridge->selectFeed(PageB);
    QCOMPARE(selected.count(), 2);
    // feedSelected carries the id of an existing download for the address, or an empty id when
    // there is none, followed by the address.
    QCOMPARE(selected.at(0), (QVariantList{task->id(), PageA}));
    QCOMPARE(selected.at(1), (QVariantList{QString(), PageB}));

    m_bridge->setFeedHrefList({}, {}, {}, {});
    QCOMPARE(reset.takeFirst().at(0).toInt(), 0);
    // Emitting notifyDownloadAll directly also reaches createTask, which now carries the empty
    // list set just above.
    emit m_bridge->notifyDownloadAll();
    QCOMPARE(create.count(), 1);
    QCOMPARE(create.takeFirst().at(0).toStringList(), QStringList());

    m_bridge->setFeedStartIndex(21);
    QCOMPARE(m_bridge->getFeedStartIndex(), 21);
    // Sets the index back to 1 because the shared bridge outlives this test.
    m_bridge->setFeedStartIndex(1);
}

void TestBridge::relaysModelSignals()
{
    QSignalSpy appended(m_bridge, &XJsTasksManager::appendItem);
    QSignalSpy changed(m_bridge, &XJsTasksManager::dataChanged);
    QSignalSpy removed(m_bridge, &XJsTasksManager::removeItem);
    XTask* task = m_model->createTask(PageA, 0);
    const QString id = task->id();
    QCOMPARE(appended.count(), 1);
    // appendItem and removeItem carry the task id as their second argument.
    QCOMPARE(appended.at(0).at(1).toString(), id);
    task->setStatus(XTask::WAITING);
    // One status change may raise several dataChanged signals, so only the last one is checked.
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toString(), id);
    m_model->removeTask(task);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toString(), id);

    // Once the bridge leaves the model, it relays nothing more.
    m_bridge->setTaskModel(nullptr);
    m_model->createTask(PageB, 0);
    QCOMPARE(appended.count(), 1);
}

void TestBridge::openUrlOnlyWeb_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    // Only http and https addresses with a host reach the handler, whatever the case of the
    // scheme; file, javascript, ftp, bare paths, an http address without a host and an empty
    // string are refused.
    QTest::newRow("http") << PageA << true;
    QTest::newRow("https") << "https://www.youtube.com/watch?v=x" << true;
    QTest::newRow("upper-case scheme") << "HTTP://vimeo.com/1" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("plain path") << "/etc/passwd" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.org/x" << false;
    QTest::newRow("no host") << "http:///etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
}

void TestBridge::openUrlOnlyWeb()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    UrlRecorder recorder;
    // Sends every tested scheme to the recorder, so a refused address would show up as a recorded
    // call rather than starting another program.
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    m_bridge->openUrl(url);
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    QCOMPARE(recorder.urls.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(recorder.urls.first(), QUrl(url));
}

QTEST_MAIN(TestBridge)
#include "tst_bridge.moc"
