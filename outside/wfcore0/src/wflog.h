#ifndef WFLOG_H
#define WFLOG_H

#include <QLoggingCategory>

// Trace categories of the framework ("wfcore0.*"); never written to stdout.
Q_DECLARE_LOGGING_CATEGORY(lcWfPref)
Q_DECLARE_LOGGING_CATEGORY(lcWfApp)
Q_DECLARE_LOGGING_CATEGORY(lcWfSkin)
Q_DECLARE_LOGGING_CATEGORY(lcWfPower)

#endif // WFLOG_H
