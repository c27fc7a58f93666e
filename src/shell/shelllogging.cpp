/*
 * Defines lcShell under the name "tavrio.shell", printing info and above by default.
 */
#include "shelllogging.h"

Q_LOGGING_CATEGORY(lcShell, "tavrio.shell", QtInfoMsg)
