/*
 * Defines the feed browser's logging category under the name "tavrio.feed".
 */
#include "feedlogging.h"

Q_LOGGING_CATEGORY(lcFeed, "tavrio.feed")
