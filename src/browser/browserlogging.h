#ifndef TAVRIO_BROWSERLOGGING_H
#define TAVRIO_BROWSERLOGGING_H

#include <QLoggingCategory>

// Developer traces of the web views, pages and network access managers.
Q_DECLARE_LOGGING_CATEGORY(lcBrowser)

#endif // TAVRIO_BROWSERLOGGING_H
