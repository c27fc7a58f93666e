/*
 * Builds the feed page with its error title and the program's shared access manager.
 */
#include "xwebpage.h"

#include "networkaccessmanager.h"

XWebPage::XWebPage(QObject* parent)
    : ProgramWebPage(parent, [] { return tr("Error loading page: %1"); })
{
    setNetworkAccessManager(NetworkAccessManager::instance());
}
