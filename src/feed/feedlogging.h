#ifndef TAVRIO_FEEDLOGGING_H
#define TAVRIO_FEEDLOGGING_H

#include <QLoggingCategory>

// Traces of the feed browser ("loadHtml:", search encoding, error codes).
Q_DECLARE_LOGGING_CATEGORY(lcFeed)

#endif // TAVRIO_FEEDLOGGING_H
