#ifndef TAVRIO_HISTORYITEM_H
#define TAVRIO_HISTORYITEM_H

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One visit of the browsing history: the page title (empty for visits
// recorded while the program runs), the address as text and the local time
// of the visit.
class HistoryItem
{
public:
    HistoryItem() = default;
    HistoryItem(const QString& address, const QDateTime& visited, const QString& pageTitle = QString())
        : title(pageTitle)
        , url(address)
        , dateTime(visited)
    {
    }

    bool operator==(const HistoryItem& other) const
    {
        return title == other.title && url == other.url && dateTime == other.dateTime;
    }
    bool operator!=(const HistoryItem& other) const { return !(*this == other); }

    // Later visits sort first, so an ascending sort puts the newest on top.
    bool operator<(const HistoryItem& other) const { return dateTime > other.dateTime; }

    QString title;
    QString url;
    QDateTime dateTime;
};

Q_DECLARE_METATYPE(HistoryItem)

#endif // TAVRIO_HISTORYITEM_H
