/*
 * Sets up the mini browser page with its error title and Select All enabled.
 */
#include "webpage.h"

#include <QAction>

WebPage::WebPage(QObject* parent)
    : ProgramWebPage(parent, [] { return tr("Error loading page: %1"); })
{
    action(QWebPage::SelectAll)->setEnabled(true);
}
