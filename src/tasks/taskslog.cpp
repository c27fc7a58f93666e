/*
 * Defines the task core's logging category under the name "tavrio.tasks".
 */
#include "taskslog.h"

Q_LOGGING_CATEGORY(lcTasks, "tavrio.tasks")
