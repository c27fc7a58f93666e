/*
 * Sets up icon-only 28 px buttons and a floatable tool bar that paints nothing itself.
 */
#include "browsertoolbar.h"

BrowserToolBar::BrowserToolBar(QWidget* parent)
    : QToolBar(parent)
{
    setIconSize(QSize(28, 28));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFloatable(true);
}

void BrowserToolBar::paintEvent(QPaintEvent*)
{
}
