// The browsing history: visits and the three models, the recorded address
// form, expiry, and the history file with its disorder, duplicate, version
// and damage rules, and the file written back without expired entries.

#include "historycompletionmodel.h"
#include "historyfiltermodel.h"
#include "historymanager.h"
#include "historymodel.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

struct Record {
    qint32 version;
    QString url;
    QDateTime dateTime;
    QString title;
};

QByteArray encodeRecord(const Record& record)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << record.version << record.url << record.dateTime << record.title;
    return data;
}

// Writes the history file the way the engine's history store does: one byte
// array per record, oldest first, with `tail` appended as it is.
void writeHistoryFile(const QList<Record>& records, const QByteArray& tail = QByteArray())
{
    const QString path = HistoryManager::historyFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QDataStream out(&file);
    for (const Record& record : records)
        out << encodeRecord(record);
    file.write(tail);
}

QByteArray historyFileBytes()
{
    QFile file(HistoryManager::historyFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void removeHistoryFile()
{
    const QString path = HistoryManager::historyFilePath();
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

void setStoredLimit(const QVariant& days)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("history"));
    if (days.isValid())
        settings.setValue(QStringLiteral("historyLimit"), days);
    else
        settings.remove(QStringLiteral("historyLimit"));
}

QStringList column(const QAbstractItemModel* model, int role, int col = 0)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, col).data(role).toString();
    return texts;
}

QStringList urls(const QList<HistoryItem>& items)
{
    QStringList texts;
    for (const HistoryItem& item : items)
        texts << item.url;
    return texts;
}

// Times in UTC, so that a change of summer time between the record and now
// does not move an expiry by an hour.
QDateTime daysAgo(double days)
{
    return QDateTime::currentDateTimeUtc().addSecs(qint64(-days * 24 * 3600));
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void visitsAndModels();
    void recordedAddressForm_data();
    void recordedAddressForm();
    void expiry_data();
    void expiry();
    void farExpirySetsSevenDayTimer();
    void historyIsWrittenAndReadBack();
    void historyFileRecordRules();
    void unreadableHistoryFile();

private:
    // A manager owned by the test (not replaced by the next one the engine
    // is given) over the current history file.
    HistoryManager* makeManager();

    std::unique_ptr<QObject> m_owner;
};

void TestHistory::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrio Project"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrio"));
}

void TestHistory::init()
{
    m_owner.reset();
    removeHistoryFile();
    setStoredLimit(QVariant());
}

HistoryManager* TestHistory::makeManager()
{
    m_owner = std::make_unique<QObject>();
    auto* manager = new HistoryManager(m_owner.get());
    if (QWebHistoryInterface::defaultInterface() != manager)
        qWarning("the manager did not register with the web engine");
    return manager;
}

void TestHistory::visitsAndModels()
{
    HistoryManager* manager = makeManager();
    QCOMPARE(QWebHistoryInterface::defaultInterface(), static_cast<QWebHistoryInterface*>(manager));
    HistoryModel* visits = manager->historyModel();
    HistoryFilterModel* addresses = manager->filterModel();
    HistoryCompletionModel completion;
    completion.setSourceModel(addresses);

    const QString a = QStringLiteral("http://www.youtube.com/watch?v=gT5hYc2Uo9w");
    const QString b = QStringLiteral("http://www.metacafe.com/watch/1500/granite/");
    QSignalSpy added(manager, &HistoryManager::entryAdded);
    for (int i = 0; i < 3; ++i)
        manager->addHistoryEntry(a);

    QCOMPARE(added.count(), 3);
    QCOMPARE(visits->rowCount(), 3);
    QCOMPARE(addresses->rowCount(), 1);
    QCOMPARE(completion.rowCount(), 2);
    QCOMPARE(addresses->index(0, 1).data().toString(), a);
    QCOMPARE(column(&completion, Qt::DisplayRole),
             (QStringList{a, QStringLiteral("www.youtube.com/watch?v=gT5hYc2Uo9w")}));
    QVERIFY(manager->historyContains(a));
    QVERIFY(!manager->historyContains(QStringLiteral("http://www.youtube.com/")));

    // Columns and roles of a visit: no title, so the last path segment
    // stands in (or the address when the path has none).
    const QModelIndex visit = visits->index(0, 0);
    QCOMPARE(visit.data().toString(), QStringLiteral("watch"));
    QCOMPARE(visits->index(0, 1).data().toString(), a);
    QCOMPARE(visit.data(HistoryModel::UrlRole).toUrl(), QUrl(a));
    QCOMPARE(visit.data(HistoryModel::UrlStringRole).toString(), a);
    QCOMPARE(visit.data(HistoryModel::DateRole).toDate(), QDate::currentDate());
    QVERIFY(visit.data(HistoryModel::DateTimeRole).toDateTime().secsTo(QDateTime::currentDateTime()) < 60);
    QVERIFY(!visits->index(0, 2).isValid());
    QCOMPARE(visits->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Title"));
    QCOMPARE(visits->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Address"));
    QCOMPARE(addresses->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Address"));

    // A new address goes on top; visiting the first again moves it back up,
    // and the filter keeps pointing at the latest visit of each.
    QSignalSpy moved(addresses, &QAbstractItemModel::rowsRemoved);
    manager->addHistoryEntry(b);
    QCOMPARE(column(addresses, Qt::DisplayRole, 1), (QStringList{b, a}));
    QCOMPARE(moved.count(), 0);
    manager->addHistoryEntry(a);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(visits->rowCount(), 5);
    QCOMPARE(column(addresses, Qt::DisplayRole, 1), (QStringList{a, b}));
    QCOMPARE(addresses->mapToSource(addresses->index(0, 1)).row(), 0);
    QCOMPARE(addresses->mapToSource(addresses->index(1, 1)).row(), 1);
    QCOMPARE(addresses->mapFromSource(visits->index(1, 0)).row(), 1);
    // An older visit of an address has no row of its own.
    QVERIFY(!addresses->mapFromSource(visits->index(2, 0)).isValid());
    QCOMPARE(completion.rowCount(), 4);

    // Clearing empties every model.
    QSignalSpy reset(manager, &HistoryManager::historyReset);
    manager->clear();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(visits->rowCount(), 0);
    QCOMPARE(addresses->rowCount(), 0);
    QCOMPARE(completion.rowCount(), 0);
    QVERIFY(!manager->historyContains(a));
}

void TestHistory::recordedAddressForm_data()
{
    QTest::addColumn<QString>("visited");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QString>("shortForm");

    QTest::newRow("password and upper-case host")
        << QStringLiteral("http://joe:secret@WWW.YouTube.COM/watch?v=abc")
        << QStringLiteral("http://joe@www.youtube.com/watch?v=abc") << QStringLiteral("www.youtube.com/watch?v=abc");
    QTest::newRow("path with trailing slash") << QStringLiteral("http://blip.tv/file/")
                                              << QStringLiteral("http://blip.tv/file/")
                                              << QStringLiteral("blip.tv/file");
    QTest::newRow("https") << QStringLiteral("https://Secure.NicoVideo.jp/secure/")
                           << QStringLiteral("https://secure.nicovideo.jp/secure/")
                           << QStringLiteral("secure.nicovideo.jp/secure");
    QTest::newRow("upper-case path kept") << QStringLiteral("http://www.Break.com/index/Cliff-Jump-100.html")
                                          << QStringLiteral("http://www.break.com/index/Cliff-Jump-100.html")
                                          << QStringLiteral("www.break.com/index/Cliff-Jump-100.html");
}

void TestHistory::recordedAddressForm()
{
    QFETCH(QString, visited);
    QFETCH(QString, recorded);
    QFETCH(QString, shortForm);

    HistoryManager* manager = makeManager();
    HistoryCompletionModel completion;
    completion.setSourceModel(manager->filterModel());
    manager->addHistoryEntry(visited);

    QCOMPARE(urls(manager->history()), QStringList{recorded});
    QVERIFY(manager->historyContains(recorded));
    QCOMPARE(column(&completion, Qt::EditRole), (QStringList{recorded, shortForm}));
    // Roles other than the texts come from the visit.
    QCOMPARE(completion.index(1, 0).data(HistoryModel::UrlStringRole).toString(), recorded);
}

void TestHistory::expiry_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("kept");

    // The file holds visits 400, 40 and 2 days old.
    QTest::newRow("30 days by default") << QVariant() << 30 << QStringList{QStringLiteral("http://blip.tv/file/3")};
    QTest::newRow("negative: no limit")
        << QVariant(-1) << -1 << QStringList{QStringLiteral("http://blip.tv/file/3"), QStringLiteral("http://blip.tv/file/2"),
                             QStringLiteral("http://blip.tv/file/1")};
    QTest::newRow("0: nothing stays") << QVariant(0) << 0 << QStringList();
}

void TestHistory::expiry()
{
    QFETCH(QVariant, stored);
    QFETCH(int, limit);
    QFETCH(QStringList, kept);

    writeHistoryFile({{23, QStringLiteral("http://blip.tv/file/1"), daysAgo(400), QString()},
                      {23, QStringLiteral("http://blip.tv/file/2"), daysAgo(40), QString()},
                      {23, QStringLiteral("http://blip.tv/file/3"), daysAgo(2), QString()}});
    setStoredLimit(stored);

    HistoryManager* manager = makeManager();
    QCOMPARE(manager->historyLimit(), limit);
    QCOMPARE(urls(manager->history()), kept);

    // A new visit: with no limit or 30 days it stays; with 0 it is dropped
    // again at once (it finds the history empty, so expiry runs).
    QSignalSpy removed(manager, &HistoryManager::entryRemoved);
    manager->addHistoryEntry(QStringLiteral("http://vimeo.com/4"));
    if (limit == 0) {
        QCOMPARE(removed.count(), 1);
        QVERIFY(manager->history().isEmpty());
        QCOMPARE(manager->historyModel()->rowCount(), 0);
        manager->addHistoryEntry(QStringLiteral("http://vimeo.com/5"));
        QCOMPARE(removed.count(), 2);
        QVERIFY(manager->history().isEmpty());
        QVERIFY(manager->changePending());
    } else {
        QCOMPARE(removed.count(), 0);
        QCOMPARE(manager->history().first().url, QStringLiteral("http://vimeo.com/4"));
        QCOMPARE(manager->historyModel()->rowCount(), kept.size() + 1);
    }
    if (limit < 0)
        QCOMPARE(manager->expiryWaitMs(), -1);
}

void TestHistory::farExpirySetsSevenDayTimer()
{
    // A limit of 10 days read from the settings: a visit made now expires in
    // 10 days, further off than the longest wait, so the check is due in 7.
    setStoredLimit(10);
    HistoryManager* manager = makeManager();
    QCOMPARE(manager->historyLimit(), 10);
    QCOMPARE(manager->expiryWaitMs(), -1);
    manager->addHistoryEntry(QStringLiteral("http://www.stickam.com/viewMedia.do?mId=1"));
    QCOMPARE(manager->expiryWaitMs(), 7 * 24 * 3600 * 1000);

    // An oldest entry due within the week sets the wait to its expiry.
    m_owner.reset(); // a manager writes what is pending as it goes
    removeHistoryFile();
    writeHistoryFile({{23, QStringLiteral("http://blip.tv/file/9"), daysAgo(9), QString()}});
    manager = makeManager();
    const int wait = manager->expiryWaitMs();
    QVERIFY2(wait > 23 * 3600 * 1000 && wait <= 24 * 3600 * 1000, qPrintable(QString::number(wait)));

    // Raising the limit moves the expiry out again.
    manager->setHistoryLimit(30);
    QCOMPARE(manager->expiryWaitMs(), 7 * 24 * 3600 * 1000);
    QVERIFY(manager->changePending());
    QCOMPARE(manager->property("historyLimit").toInt(), 30);
}

void TestHistory::historyIsWrittenAndReadBack()
{
    const QString first = QStringLiteral("http://www.youtube.com/watch?v=1");
    const QString second = QStringLiteral("http://blip.tv/file/2/");
    // Visits reach the file once the saver fires; a new manager, as after a
    // restart, reads them back and completes them.
    HistoryManager* manager = makeManager();
    manager->addHistoryEntry(first);
    manager->addHistoryEntry(second);
    QVERIFY(manager->changePending());
    QVERIFY(!QFileInfo::exists(HistoryManager::historyFilePath()));
    QTRY_VERIFY_WITH_TIMEOUT(!manager->changePending(), 20000);
    manager->waitForWritten();
    QVERIFY(QFileInfo::exists(HistoryManager::historyFilePath()));
    m_owner.reset();

    manager = makeManager();
    QCOMPARE(urls(manager->history()), (QStringList{second, first}));
    HistoryCompletionModel completion;
    completion.setSourceModel(manager->filterModel());
    QCOMPARE(column(&completion, Qt::DisplayRole),
             (QStringList{second, QStringLiteral("blip.tv/file/2"), first, QStringLiteral("www.youtube.com/watch?v=1")}));

    // Entries that expired are dropped at load and left out of the file.
    m_owner.reset();
    writeHistoryFile({{23, QStringLiteral("http://a.example/old"), daysAgo(40), QStringLiteral("Old")},
                      {23, QStringLiteral("http://a.example/new"), daysAgo(2), QStringLiteral("New")}});
    manager = makeManager();
    QCOMPARE(urls(manager->history()), QStringList{QStringLiteral("http://a.example/new")});
    m_owner.reset(); // the manager writes what is pending as it goes
    manager = makeManager();
    QCOMPARE(urls(manager->history()), QStringList{QStringLiteral("http://a.example/new")});
    QCOMPARE(manager->history().first().title, QStringLiteral("New"));
    QVERIFY(!manager->changePending());

    // Clearing empties the file at once.
    manager->clear();
    manager->waitForWritten();
    QVERIFY(historyFileBytes().isEmpty());

    // The encoder itself: oldest first, and the limit's rule (none when negative).
    const QList<HistoryItem> items = {HistoryItem(QStringLiteral("http://a.example/2"), daysAgo(1).toLocalTime()),
                                      HistoryItem(QStringLiteral("http://a.example/1"), daysAgo(3).toLocalTime())};
    QCOMPARE(HistoryManager::encodeHistory(items, 2).size(), HistoryManager::encodeHistory(items.mid(0, 1), -1).size());
    QVERIFY(HistoryManager::encodeHistory(items, 0).isEmpty());
    QByteArray all = HistoryManager::encodeHistory(items, -1);
    QDataStream in(&all, QIODevice::ReadOnly);
    QStringList order;
    while (!in.atEnd()) {
        QByteArray data;
        in >> data;
        QDataStream record(data);
        qint32 version = 0;
        QString url;
        record >> version >> url;
        QCOMPARE(version, qint32(HistoryManager::RecordVersion));
        order << url;
    }
    QCOMPARE(order, (QStringList{QStringLiteral("http://a.example/1"), QStringLiteral("http://a.example/2")}));
}

void TestHistory::historyFileRecordRules()
{
    const QDateTime t1 = daysAgo(5), t2 = daysAgo(4), t3 = daysAgo(3), t4 = daysAgo(2), t5 = daysAgo(1);
    // A damaged tail: a byte array that announces 1000 bytes and holds 3.
    QByteArray tail;
    {
        QDataStream out(&tail, QIODevice::WriteOnly);
        out << quint32(1000);
        tail.append("abc");
    }
    writeHistoryFile({{23, QStringLiteral("http://a.example/1"), t1, QStringLiteral("A")},
                      {23, QStringLiteral("http://a.example/3"), t3, QStringLiteral("C")},
                      // out of time order
                      {23, QStringLiteral("http://a.example/2"), t2, QStringLiteral("B")},
                      // another record version
                      {22, QStringLiteral("http://a.example/old"), t4, QStringLiteral("Old")},
                      // no valid time
                      {23, QStringLiteral("http://a.example/notime"), QDateTime(), QStringLiteral("X")},
                      // the same visit twice: the repeat brings the title
                      {23, QStringLiteral("http://a.example/5"), t5, QString()},
                      {23, QStringLiteral("http://a.example/5"), t5, QStringLiteral("E")},
                      // the same visit twice with its title: read once
                      {23, QStringLiteral("http://a.example/4"), t4.addSecs(60), QStringLiteral("D")},
                      {23, QStringLiteral("http://a.example/4"), t4.addSecs(60), QStringLiteral("D")}},
                     tail);

    HistoryManager* manager = makeManager();
    const QList<HistoryItem> history = manager->history();
    QCOMPARE(urls(history), (QStringList{QStringLiteral("http://a.example/5"), QStringLiteral("http://a.example/4"),
                                         QStringLiteral("http://a.example/3"), QStringLiteral("http://a.example/2"),
                                         QStringLiteral("http://a.example/1")}));
    QCOMPARE(history.first().title, QStringLiteral("E"));
    QCOMPARE(history.first().dateTime, t5);
    QCOMPARE(column(manager->historyModel(), Qt::DisplayRole),
             (QStringList{QStringLiteral("E"), QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"),
                          QStringLiteral("A")}));
    // The disorder is reported as a change; nothing else is done with it.
    QVERIFY(manager->changePending());
    QVERIFY(!manager->historyContains(QStringLiteral("http://a.example/old")));

    // A file in time order is not a change.
    m_owner.reset(); // a manager writes what is pending as it goes
    removeHistoryFile();
    writeHistoryFile({{23, QStringLiteral("http://a.example/1"), t1, QString()},
                      {23, QStringLiteral("http://a.example/2"), t2, QString()}});
    manager = makeManager();
    QCOMPARE(urls(manager->history()),
             (QStringList{QStringLiteral("http://a.example/2"), QStringLiteral("http://a.example/1")}));
    QVERIFY(!manager->changePending());
}

void TestHistory::unreadableHistoryFile()
{
    const QString path = HistoryManager::historyFilePath();
    QVERIFY(QDir().mkpath(path));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Unable to open history file ") + path));
    HistoryManager* manager = makeManager();
    QVERIFY(manager->history().isEmpty());
    manager->addHistoryEntry(QStringLiteral("http://blip.tv/file/1"));
    QCOMPARE(manager->historyModel()->rowCount(), 1);
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
