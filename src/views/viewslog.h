#ifndef VIEWSLOG_H
#define VIEWSLOG_H

#include <QLoggingCategory>

// Developer traces of the task views ("tavrio.views").
Q_DECLARE_LOGGING_CATEGORY(lcViews)

#endif // VIEWSLOG_H
