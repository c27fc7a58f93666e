#ifndef TAVRIO_XJSTASKSMANAGER_H
#define TAVRIO_XJSTASKSMANAGER_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class TaskRegistry;
class XTaskModel;

// The script object "tasksManager" of the feed pages: tells a page which of
// its videos already have tasks, keeps the list the page shows and its paging
// position, relays the task model's changes, and asks for download tasks
// through createTask (the only way it changes anything). One per process.
class XJsTasksManager : public QObject
{
    Q_OBJECT
public:
    // The process-wide object, created with parent on the first call.
    static XJsTasksManager* instance(QObject* parent = nullptr);
    ~XJsTasksManager() override;

    // Relays the model's statusChanged, removeItem and appendItem to the
    // page and reads tasks from the model's registry from now on.
    void setTaskModel(XTaskModel* model);
    // The registry the bridge reads: the model's, else the program's.
    TaskRegistry* registry() const;

    QStringList feedHrefs() const { return hrefs; }

public slots:
    QString find(QString condition);
    void createTasks(QStringList tasks);
    void setFeedHrefList(QStringList hrefs, QStringList durations, QStringList thumbnails,
                         QStringList titles);
    void downloadAll();
    // Opens http and https addresses in the desktop's browser; anything else
    // (local files, other schemes) is refused.
    void openUrl(QString url);
    void selectFeed(QString href);
    void selectOneFromBrowser(QString taskId);
    void setFeedStartIndex(int index);
    int getFeedStartIndex();
    QString trString(QString key, int index);

signals:
    void createTask(QStringList urls);
    void dataChanged(QString id, int start, int end);
    void removeItem(int type, QString id);
    void appendItem(int type, QString id);
    void languageChanged(QString lang);
    void selectFromBrowser(QString taskId);
    void feedSelected(QString id, QString href);
    void notifyDownloadAll();
    void feedListReset(int count);

private slots:
    void doDownloadAll();

private:
    explicit XJsTasksManager(QObject* parent);

    QStringList hrefs;
    int startIndex = 1;
    QPointer<XTaskModel> m_model;
};

#endif // TAVRIO_XJSTASKSMANAGER_H
