#ifndef TAVRIO_HISTORYMANAGER_H
#define TAVRIO_HISTORYMANAGER_H

#include "historyitem.h"

#include <QList>
#include <QThreadPool>
#include <QTimer>
#include <QWebHistoryInterface>

class AutoSaver;
class HistoryFilterModel;
class HistoryModel;

// The browsing history of every web view of the process.
//
// The manager registers itself as the web engine's history interface, so the
// engine reports each visited address (addHistoryEntry) and asks whether a
// link was visited (historyContains). Visits are kept newest first, entries
// older than historyLimit days are dropped, and the list is offered through
// HistoryModel (one row per visit) and HistoryFilterModel (one row per
// address). At start the history file is read when there is one; the saver
// writes it back a few seconds after a change (and when the application
// quits), without the entries that have expired, so the address completion
// survives a restart. The file is written on a worker thread of the manager,
// through a temporary file that replaces the old one only when complete.
class HistoryManager : public QWebHistoryInterface
{
    Q_OBJECT
    Q_PROPERTY(int historyLimit READ historyLimit WRITE setHistoryLimit)
public:
    // The only record version the history file reader accepts.
    static const qint32 RecordVersion = 23;
    // Days an entry stays when the settings name no other limit.
    static const int DefaultHistoryLimit = 30;
    // Longest wait of the expiry timer: a farther expiry is checked again
    // after this many seconds.
    static const int MaxExpiryWaitSecs = 7 * 24 * 60 * 60;

    explicit HistoryManager(QObject* parent = nullptr);
    ~HistoryManager() override;

    bool historyContains(const QString& url) const override;
    void addHistoryEntry(const QString& url) override;

    // Days an entry stays; negative: no limit.
    int historyLimit() const { return m_historyLimit; }
    void setHistoryLimit(int limit);

    // The visits, newest first.
    const QList<HistoryItem>& history() const { return m_history; }

    HistoryModel* historyModel() const { return m_historyModel; }
    HistoryFilterModel* filterModel() const { return m_filterModel; }

    // True while a change waits for the saver.
    bool changePending() const;
    // Milliseconds the expiry timer was started with; -1 while it is stopped.
    int expiryWaitMs() const;

    // The history file: "history" in the per-user application data folder.
    static QString historyFilePath();
    // The file's bytes for `items` (newest first, as history() holds them):
    // one record of RecordVersion per item, oldest first, leaving out the
    // items that have expired under `limitDays` (none when it is negative).
    static QByteArray encodeHistory(const QList<HistoryItem>& items, int limitDays);
    // Waits until every write handed to the worker has ended.
    void waitForWritten();

signals:
    void historyReset();
    void entryAdded(const HistoryItem& item);
    void entryRemoved(const HistoryItem& item);
    void entryUpdated(int offset);

public slots:
    void clear();
    void loadSettings();
    // Writes the history file (on the manager's worker thread).
    void save();
    void checkForExpired();

private:
    void loadHistoryFile();
    void recordItem(const HistoryItem& item);

    AutoSaver* m_saver;
    int m_historyLimit = DefaultHistoryLimit;
    QTimer m_expiryTimer;
    QThreadPool m_writer;
    QList<HistoryItem> m_history;
    HistoryModel* m_historyModel = nullptr;
    HistoryFilterModel* m_filterModel = nullptr;
};

#endif // TAVRIO_HISTORYMANAGER_H
