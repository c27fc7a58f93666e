/*
 * Defines the logging category lcViews declared in viewslog.h.
 */
#include "viewslog.h"

Q_LOGGING_CATEGORY(lcViews, "tavrio.views", QtWarningMsg)
