#ifndef TAVRIO_TASKSLOG_H
#define TAVRIO_TASKSLOG_H

#include <QLoggingCategory>

// Developer traces of the task core: creation and removal of tasks, the
// scheduler's counts, reads and writes of the task files.
Q_DECLARE_LOGGING_CATEGORY(lcTasks)

#endif // TAVRIO_TASKSLOG_H
