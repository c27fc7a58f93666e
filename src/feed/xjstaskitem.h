#ifndef TAVRIO_XJSTASKITEM_H
#define TAVRIO_XJSTASKITEM_H

#include <QObject>
#include <QString>

// The script object "taskItem" of the feed pages: the address and the state
// of a task, by task identifier. Reads the bridge's registry only.
class XJsTaskItem : public QObject
{
    Q_OBJECT
public:
    // Codes getStatusNum answers.
    enum StatusNum {
        NoTask = -1,
        Stopped = 0,
        Downloading = 1,
        Converting = 2,
        Waiting = 3,
        Paused = 4,
        Finished = 5,
        Failed = 6
    };

    explicit XJsTaskItem(QObject* parent = nullptr);

public slots:
    QString sourceUrl(QString id);
    int getStatusNum(QString id);
};

#endif // TAVRIO_XJSTASKITEM_H
