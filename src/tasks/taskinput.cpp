/*
 * Fills a new task request with the user's saved folder, preset and start choice.
 */
#include "taskinput.h"

#include "sitecatalogue.h"
#include "xpref_task.h"

TaskInput::TaskInput()
    : TaskInput(QString())
{
}

TaskInput::TaskInput(const QString& address)
    : url(address)
{
    XPref_Task* pref = XPref_Task::instance();
    savePath = pref->savePath();
    if (!isDownloadEdition())
        profileId = pref->profileId();
    // Only a stored start flag of 0 starts the task at once.
    autoStart = pref->startedFlag() == 0;
}
