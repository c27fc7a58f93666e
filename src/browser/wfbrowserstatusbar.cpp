/*
 * Builds a status strip whose label shows status messages and hovered link addresses, whichever
 * came last. Its 0 to 100 progress bar is shown by on_loadStart() and hidden by on_loadFinished()
 * whether the load succeeded or not.
 */
#include "wfbrowserstatusbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

WfBrowserStatusBar::WfBrowserStatusBar(QWidget* parent)
    : QFrame(parent)
    , m_label(new QLabel(this))
    , m_progressBar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("browserStatus"));
    m_label->setObjectName(QStringLiteral("statusLabel"));
    m_progressBar->setObjectName(QStringLiteral("loadProgress"));
    // The range matches the engine's load progress percentages.
    m_progressBar->setRange(0, 100);
    m_progressBar->setMaximumWidth(150);
    // Hidden until a load starts.
    m_progressBar->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_progressBar);
}

void WfBrowserStatusBar::on_loadStart()
{
    m_progressBar->show();
}

void WfBrowserStatusBar::on_loadProgress(int progress)
{
    m_progressBar->setValue(progress);
}

void WfBrowserStatusBar::on_loadFinished(bool)
{
    m_progressBar->hide();
}

void WfBrowserStatusBar::on_statusBarMessage(const QString& message)
{
    m_label->setText(message);
}

void WfBrowserStatusBar::on_linkHovered(const QString& link, const QString&, const QString&)
{
    m_label->setText(link);
}
