/*
 * Keeps the in-memory visit list newest first and ties it to disk and to the models. The
 * constructor reads the file, builds the two models over the list and registers the manager with
 * the web engine. Each recorded or expired visit emits a signal that both the models and the saver
 * follow. checkForExpired removes visits from the tail and restarts a single-shot timer for the
 * next expiry. save() encodes the list on the calling thread and hands only the bytes to the
 * one-thread writer, so the worker never reads m_history.
 */
#include "historymanager.h"

#include "autosaver.h"
#include "browserlogging.h"
#include "historyfiltermodel.h"
#include "historymodel.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QWebSettings>

#include <algorithm>

HistoryManager::HistoryManager(QObject* parent)
    : QWebHistoryInterface(parent)
    , m_saver(new AutoSaver(this))
{
    qRegisterMetaType<HistoryItem>();
    // One writer, so that the writes reach the file in the order made.
    m_writer.setMaxThreadCount(1);
    m_expiryTimer.setSingleShot(true);
    connect(&m_expiryTimer, &QTimer::timeout, this, &HistoryManager::checkForExpired);
    connect(this, &HistoryManager::entryAdded, m_saver, &AutoSaver::changeOccurred);
    connect(this, &HistoryManager::entryRemoved, m_saver, &AutoSaver::changeOccurred);

    // The file is read before the models exist, so its historyReset reaches none of them; they
    // read the loaded list when first asked.
    loadHistoryFile();
    // What the saver has not written yet is written before the program ends.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            m_saver->saveIfNeeded();
            waitForWritten();
        });
    }

    m_historyModel = new HistoryModel(this, this);
    m_filterModel = new HistoryFilterModel(m_historyModel, this);

    QWebHistoryInterface::setDefaultInterface(this);
}

HistoryManager::~HistoryManager()
{
    // The saver calls save() on this object; it must do so while the object
    // is still whole.
    m_saver->saveIfNeeded();
    waitForWritten();
}

QString HistoryManager::historyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history");
}

bool HistoryManager::historyContains(const QString& url) const
{
    return m_filterModel->historyContains(url);
}

void HistoryManager::addHistoryEntry(const QString& url)
{
    QUrl address(url);
    address.setPassword(QString());
    address.setHost(address.host().toLower());
    recordItem(HistoryItem(address.toString(), QDateTime::currentDateTime()));
}

void HistoryManager::recordItem(const HistoryItem& item)
{
    if (QWebSettings::globalSettings()->testAttribute(QWebSettings::PrivateBrowsingEnabled))
        return;
    m_history.prepend(item);
    emit entryAdded(item);
    // The first visit into an empty list starts the expiry timer, which checkForExpired leaves
    // stopped while the list is empty.
    if (m_history.size() == 1)
        checkForExpired();
}

void HistoryManager::setHistoryLimit(int limit)
{
    if (m_historyLimit == limit)
        return;
    m_historyLimit = limit;
    // A smaller limit removes visits at once; the saver then rewrites the file, which
    // encodeHistory also filters by the new limit.
    checkForExpired();
    m_saver->changeOccurred();
}

bool HistoryManager::changePending() const
{
    return m_saver->isPending();
}

int HistoryManager::expiryWaitMs() const
{
    return m_expiryTimer.isActive() ? m_expiryTimer.interval() : -1;
}

void HistoryManager::clear()
{
    m_history.clear();
    m_saver->changeOccurred();
    m_saver->saveIfNeeded();
    emit historyReset();
}

void HistoryManager::loadSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("history"));
    m_historyLimit = settings.value(QStringLiteral("historyLimit"), DefaultHistoryLimit).toInt();
}

void HistoryManager::save()
{
    // Encoding here, on the caller's thread, turns the list into bytes; the lambda captures only
    // those bytes and the path.
    const QByteArray bytes = encodeHistory(m_history, m_historyLimit);
    const QString path = historyFilePath();
    m_writer.start([bytes, path] {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            qCWarning(lcBrowser).noquote() << "Unable to write history file" << path << file.errorString();
    });
}

void HistoryManager::waitForWritten()
{
    m_writer.waitForDone();
}

QByteArray HistoryManager::encodeHistory(const QList<HistoryItem>& items, int limitDays)
{
    const QDateTime now = QDateTime::currentDateTime();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Walking backwards writes the oldest first, the order loadHistoryFile expects when it
    // prepends each record.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (limitDays >= 0 && it->dateTime.addDays(limitDays) <= now)
            continue;
        QByteArray record;
        QDataStream fields(&record, QIODevice::WriteOnly);
        // Each record is its own byte array starting with its version, so the reader can skip a
        // record of another version whole.
        fields << RecordVersion << it->url << it->dateTime << it->title;
        out << record;
    }
    return bytes;
}

void HistoryManager::checkForExpired()
{
    if (m_historyLimit < 0 || m_history.isEmpty())
        return;

    const QDateTime now = QDateTime::currentDateTime();
    qint64 wait = 0;
    // The list is newest first, so its tail is the next to expire. With a 30-day limit, a visit 40
    // days old gives a negative wait and is removed; one 29 days old gives 86400 seconds and ends
    // the loop.
    while (!m_history.isEmpty()) {
        const QDateTime expiry = m_history.last().dateTime.addDays(m_historyLimit);
        wait = now.secsTo(expiry);
        // A wait past a week is capped, so the timer's milliseconds stay within int: 604800 s
        // gives 604,800,000 ms.
        if (wait > MaxExpiryWaitSecs) {
            wait = MaxExpiryWaitSecs;
            break;
        }
        if (wait > 0)
            break;
        const HistoryItem item = m_history.takeLast();
        emit entryRemoved(item);
    }
    if (wait > 0)
        m_expiryTimer.start(int(wait * 1000));
}

void HistoryManager::loadHistoryFile()
{
    loadSettings();

    QFile file(historyFilePath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcBrowser).noquote() << "Unable to open history file" << file.fileName();
        return;
    }

    QList<HistoryItem> list;
    QDataStream in(&file);
    bool disorder = false;
    HistoryItem lastItem;
    while (!in.atEnd()) {
        QByteArray data;
        in >> data;
        // A damaged tail ends the reading; what was read so far stays.
        if (in.status() != QDataStream::Ok)
            break;
        QDataStream record(data);
        qint32 version = 0;
        record >> version;
        if (version != RecordVersion)
            continue;
        HistoryItem item;
        record >> item.url >> item.dateTime >> item.title;
        if (record.status() != QDataStream::Ok || !item.dateTime.isValid())
            continue;

        // The same visit twice in a row is one entry; a title that only the
        // repeated record carries is kept.
        if (!list.isEmpty() && item.url == lastItem.url && item.dateTime == lastItem.dateTime) {
            // list.first() is the previous kept record, since each kept record was prepended.
            if (list.first().title.isEmpty())
                list.first().title = item.title;
            continue;
        }

        // File order is oldest first; an older visit after a newer one marks the list for sorting.
        if (!disorder && !list.isEmpty() && item.dateTime < lastItem.dateTime)
            disorder = true;
        list.prepend(item);
        lastItem = item;
    }
    if (disorder)
        std::stable_sort(list.begin(), list.end());

    m_history = list;
    checkForExpired();
    emit historyReset();
    // A sorted list no longer matches the file, so the saver is told to rewrite it in order.
    if (disorder)
        m_saver->changeOccurred();
}
