/*
 * Defines lcBrowser under the category name tavrio.browser, switchable through Qt logging rules.
 */
#include "browserlogging.h"

Q_LOGGING_CATEGORY(lcBrowser, "tavrio.browser")
