/*
 * Wraps the mini browser in a panel with no margins or spacing and relays its two download signals
 * as this frame's own. Captured URLs go the other way, into the mini browser through
 * on_urlCaptured(). The window title is set at construction and again on each language change.
 */
#include "xwebwrapframe.h"

#include "miniwebbrowser.h"

#include <QEvent>
#include <QHBoxLayout>

XWebWrapFrame::XWebWrapFrame(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("XWebWrapFrame"));
    resize(400, 300);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("webFrame_horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_miniBrowser = new MiniWebBrowser(this);
    m_miniBrowser->setObjectName(QStringLiteral("miniBrowser"));
    layout->addWidget(m_miniBrowser);

    // Signal-to-signal connections re-emit with the same URL argument, so listeners need only this
    // frame.
    connect(m_miniBrowser, &MiniWebBrowser::on_download_urlCaptured, this, &XWebWrapFrame::on_download_urlCaptured);
    connect(m_miniBrowser, &MiniWebBrowser::on_download_url, this, &XWebWrapFrame::on_download_url);
    retranslateUi();
}

void XWebWrapFrame::on_urlCaptured(const QString& url)
{
    m_miniBrowser->setCapturedUrl(url);
}

void XWebWrapFrame::retranslateUi()
{
    setWindowTitle(tr("Frame"));
}

void XWebWrapFrame::changeEvent(QEvent* event)
{
    // The title is retranslated before the base handler sees the event.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QFrame::changeEvent(event);
}
