/*
 * Answers the feed page's per-task queries by looking identifiers up in the registry that the
 * tasks manager singleton exposes; an unknown identifier gives an empty address or NoTask.
 */
#include "xjstaskitem.h"

#include "taskregistry.h"
#include "xjstasksmanager.h"
#include "xtask.h"

XJsTaskItem::XJsTaskItem(QObject* parent)
    : QObject(parent)
{
}

QString XJsTaskItem::sourceUrl(QString id)
{
    const XTask* task = XJsTasksManager::instance()->registry()->findById(id);
    return task ? task->url() : QString();
}

int XJsTaskItem::getStatusNum(QString id)
{
    TaskRegistry* registry = XJsTasksManager::instance()->registry();
    const XTask* task = registry->findById(id);
    // A finished download that went on to a conversion shows the conversion.
    if (task && task->type() == 0 && task->result() > 0 && !task->associateId().isEmpty())
        task = registry->findById(task->associateId());
    // If the associated task is not in the registry, the lookup gives null and the answer is
    // NoTask rather than the download's own state.
    if (!task)
        return NoTask;
    // The result is checked before the status, so any positive result reads as Finished and any
    // negative one as Failed whatever the status is; only a zero result falls through to the
    // switch.
    if (task->result() > 0)
        return Finished;
    if (task->result() < 0)
        return Failed;
    switch (task->status()) {
    case XTask::WAITING:
        return Waiting;
    case XTask::CAPTURING:
    case XTask::DOWNLOADING:
        return Downloading;
    case XTask::CONVERTING:
        return Converting;
    case XTask::PAUSED:
        return Paused;
    default:
        return Stopped;
    }
}
