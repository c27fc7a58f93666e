// The category filter and sort order between the task list model and the
// task table, over a real registry in a temporary folder.

#include "taskinput.h"
#include "taskregistry.h"
#include "viewsfixture.h"
#include "xfilterproxymodel.h"
#include "xtask.h"
#include "xtaskmodel.h"

#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each test function gets a fresh registry, model and proxy from init, so tasks never carry over
// between them.
class TestFilterProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsTheChosenCategory_data();
    void showsTheChosenCategory();
    void reevaluatesOnEverySetFilter();
    void sortsByTheSortKeys_data();
    void sortsByTheSortKeys();
    void forwardsInTableRows();
    void doesNothingOverAnotherModel();

private:
    // A download (type 0) or conversion (type 1) with a result and a
    // visibility.
    XTask* add(int type, int result, bool visible = true);
    // The tasks in proxy row order, so the list reflects both the filter and the sort.
    QList<XTask*> shown() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TaskRegistry> m_registry;
    std::unique_ptr<XTaskModel> m_model;
    std::unique_ptr<XFilterProxyModel> m_proxy;
    // Never reset, so URLs stay distinct across all test functions.
    int m_counter = 0;
};

void TestFilterProxyModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_registry = std::make_unique<TaskRegistry>(m_dir->path());
    m_model = std::make_unique<XTaskModel>(m_registry.get(), nullptr);
    m_proxy = std::make_unique<XFilterProxyModel>();
    m_proxy->setSourceModel(m_model.get());
}

void TestFilterProxyModel::cleanup()
{
    // Torn down in reverse order of creation, the proxy first since it points at the model.
    m_proxy.reset();
    m_model.reset();
    m_registry.reset();
    m_dir.reset();
}

XTask* TestFilterProxyModel::add(int type, int result, bool visible)
{
    // Type 0 gets a web URL and any other type a file URL; only one branch runs, so the counter
    // rises once per task.
    const QString url = type == 0 ? QStringLiteral("http://www.youtube.com/watch?v=filter%1").arg(++m_counter)
                                  : QStringLiteral("file:///videos/clip%1.flv").arg(++m_counter);
    XTask* task = m_model->createTask(url, type);
    task->setResult(result);
    task->setVisible(visible);
    return task;
}

QList<XTask*> TestFilterProxyModel::shown() const
{
    QList<XTask*> tasks;
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        tasks << m_proxy->taskAt(row);
    return tasks;
}

void TestFilterProxyModel::showsTheChosenCategory_data()
{
    QTest::addColumn<int>("filter");
    // Which of the six tasks below are shown: running download, finished
    // download, hidden finished download, failed conversion, finished
    // conversion, hidden running download.
    QTest::addColumn<QList<int>>("expected");
    // 30 is 2 | 4 | 8 | 16, all four categories together, and still the two hidden tasks, 2 and 5,
    // are left out.
    QTest::newRow("all") << 30 << QList<int>{ 0, 1, 3, 4 };
    QTest::newRow("downloading") << 2 << QList<int>{ 0 };
    QTest::newRow("downloaded") << 8 << QList<int>{ 1 };
    QTest::newRow("converting") << 4 << QList<int>{ 3 };
    QTest::newRow("finished") << 16 << QList<int>{ 4 };
    // No category has only the hidden bit in it.
    QTest::newRow("unknown value") << 6 << QList<int>{};
}

void TestFilterProxyModel::showsTheChosenCategory()
{
    QFETCH(int, filter);
    QFETCH(QList<int>, expected);
    // The six tasks in the order of the comment above, so an index in expected names one of them.
    const QList<XTask*> tasks = { add(0, 0), add(0, 1), add(0, 1, false), add(1, -994), add(1, 5), add(0, 0, false) };

    m_proxy->setFilter(filter);
    QList<XTask*> want;
    for (int i : expected)
        want << tasks.at(i);
    QList<XTask*> got = shown();
    // Both lists are sorted by pointer because only which tasks are shown matters here, not their
    // order.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    QCOMPARE(got, want);
    // Counts come from the model, whatever the filter shows.
    QCOMPARE(m_proxy->countByFilter(30), 4);
    // 8 | 16 counts the finished download and the finished conversion, that is 2.
    QCOMPARE(m_proxy->countByFilter(8 | 16), 2);
}

void TestFilterProxyModel::reevaluatesOnEverySetFilter()
{
    XTask* task = add(0, 0);
    m_proxy->setFilter(2);
    QCOMPARE(shown(), QList<XTask*>{ task });

    // The task finishes; the filter is set again to the same value.
    task->setResult(1);
    // Setting the same value again re-checks every task, so the finished download leaves the
    // downloading category.
    m_proxy->setFilter(2);
    QVERIFY(shown().isEmpty());
    m_proxy->setFilter(8);
    QCOMPARE(shown(), QList<XTask*>{ task });
}

void TestFilterProxyModel::sortsByTheSortKeys_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("status") << int(XTaskModel::StatusIconColumn);
    QTest::newRow("title") << int(XTaskModel::TitleColumn);
    QTest::newRow("duration") << int(XTaskModel::DurationColumn);
    // 5000000000 and 9000000000 are larger than a 32-bit int can hold, so sizes cut down to 32
    // bits would sort wrongly.
    QTest::newRow("file size, beyond 32 bits") << int(XTaskModel::FileSizeColumn);
    QTest::newRow("status text") << int(XTaskModel::StatusColumn);
}

void TestFilterProxyModel::sortsByTheSortKeys()
{
    QFETCH(int, column);
    // Created in an order that matches no column's order.
    XTask* b = add(0, 0);
    XTask* c = add(0, -998);
    XTask* a = add(0, 1);
    // Status keys: a finished (101), b stopped (100), c failed (99).
    b->setTitle(QStringLiteral("beta"));
    c->setTitle(QStringLiteral("Gamma"));
    a->setTitle(QStringLiteral("Alpha"));
    b->setDuration(20);
    c->setDuration(300);
    a->setDuration(9);
    b->setFileSize(Q_INT64_C(5000000000));
    c->setFileSize(Q_INT64_C(9000000000));
    a->setFileSize(Q_INT64_C(700));

    m_proxy->sort(column, Qt::AscendingOrder);
    QList<XTask*> expected;
    switch (column) {
    case XTaskModel::TitleColumn:
        expected = { a, c, b }; // QString order: upper case before lower case
        break;
    case XTaskModel::DurationColumn:
    case XTaskModel::FileSizeColumn:
        expected = { a, b, c };
        break;
    default:
        // The status text column sorts by the same status keys as the icon column: alphabetically
        // "Finished", "Network error!", "Stopped" would give a, c, b, but the expected order is c,
        // b, a.
        expected = { c, b, a };
        break;
    }
    QCOMPARE(shown(), expected);
    m_proxy->sort(column, Qt::DescendingOrder);
    // No two tasks share a key in any column, so descending order is exactly the reverse.
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(shown(), expected);
}

void TestFilterProxyModel::forwardsInTableRows()
{
    TaskInput input(QStringLiteral("http://www.youtube.com/watch?v=forwarded"));
    // The proxy passes creation on to the model and returns the new task.
    XTask* download = m_proxy->createTask(input, 0);
    QVERIFY(download);
    QCOMPARE(download->type(), 0);
    QCOMPARE(download->url(), input.url);
    XTask* finished = add(0, 1);
    XTask* conversion = m_proxy->createTask(TaskInput(QStringLiteral("file:///videos/a.mp4")), 1);
    QCOMPARE(conversion->type(), 1);
    // Type 2 is neither a download nor a conversion, so no task is made and null comes back.
    QVERIFY(!m_proxy->createTask(input, 2));

    m_proxy->setFilter(8);
    QCOMPARE(m_proxy->rowCount(), 1);
    QCOMPARE(m_proxy->taskAt(0), finished);
    QCOMPARE(m_proxy->rowOfTask(finished), 0);
    // A task hidden by the filter has no proxy row and gives -1.
    QCOMPARE(m_proxy->rowOfTask(download), -1);
    // A row past the end gives null rather than failing.
    QVERIFY(!m_proxy->taskAt(1));

    m_proxy->removeTask(download);
    QCOMPARE(m_model->rowCount(), 2);
    // Removing the download at row 0 of the model moves the conversion from row 2 to row 1.
    QCOMPARE(m_model->rowOfTask(conversion), 1);
    // Removing null is a no-op.
    m_proxy->removeTask(nullptr);
    QCOMPARE(m_model->rowCount(), 2);
}

void TestFilterProxyModel::doesNothingOverAnotherModel()
{
    QStandardItemModel other(3, 2);
    XFilterProxyModel proxy;
    proxy.setSourceModel(&other);
    // Over a model that is not an XTaskModel the filter is ignored, so all three rows stay
    // visible.
    proxy.setFilter(8);
    QCOMPARE(proxy.rowCount(), 3);
    QVERIFY(!proxy.createTask(TaskInput(QStringLiteral("http://www.youtube.com/watch?v=x")), 0));
    QVERIFY(!proxy.taskAt(0));
    QCOMPARE(proxy.rowOfTask(nullptr), -1);
    // The task operations all come back empty over another model: no task, row -1, a count of 0,
    // and a removal that leaves the rows alone.
    QCOMPARE(proxy.countByFilter(30), 0);
    proxy.removeTask(nullptr);
    QCOMPARE(other.rowCount(), 3);
}

VIEWS_TEST_MAIN(TestFilterProxyModel)
#include "tst_filterproxymodel.moc"
