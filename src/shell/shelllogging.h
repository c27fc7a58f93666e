#ifndef TAVRIO_SHELLLOGGING_H
#define TAVRIO_SHELLLOGGING_H

#include <QLoggingCategory>

// Traces of the main window and the intake ("tavrio.shell").
Q_DECLARE_LOGGING_CATEGORY(lcShell)

#endif // TAVRIO_SHELLLOGGING_H
