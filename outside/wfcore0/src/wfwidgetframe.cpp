/*
 * A top-level window that holds one content widget in a layout with no margins or spacing, taking
 * the content's title and icon. Closing the frame first sends a close event to the content, and
 * the frame stays open when the content refuses. The destructor deletes the content before the
 * frame's own teardown and sets a flag the content can read through isBeingDestroyed().
 */
#include "wfwidgetframe.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QVBoxLayout>

WfWidgetFrame::WfWidgetFrame(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("WfWidgetFrame"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

WfWidgetFrame::~WfWidgetFrame()
{
    // The content goes first, while this is still a whole WfWidgetFrame for it.
    m_destroying = true;
    // Deleting here, before the QWidget destructor removes the children, lets the content still
    // reach a complete frame while it is destroyed.
    delete m_content.data();
}

void WfWidgetFrame::setContentWidget(QWidget* content)
{
    if (m_content == content)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        // The old content is detached but not deleted; the caller keeps it.
        m_content->setParent(nullptr);
    }
    m_content = content;
    if (content) {
        // Qt::Widget flags embed the content instead of leaving it a separate window.
        content->setParent(this, Qt::Widget);
        m_layout->addWidget(content);
        setWindowTitle(content->windowTitle());
        // A content without an icon leaves the frame's icon unchanged.
        if (!content->windowIcon().isNull())
            setWindowIcon(content->windowIcon());
        content->show();
    }
}

QWidget* WfWidgetFrame::contentWidget() const { return m_content; }
bool WfWidgetFrame::isBeingDestroyed() const { return m_destroying; }
QString WfWidgetFrame::titleFrameStyle() const { return m_titleFrameStyle; }

void WfWidgetFrame::setTitleFrameStyle(const QString& style)
{
    m_titleFrameStyle = style;
}

void WfWidgetFrame::closeEvent(QCloseEvent* event)
{
    if (m_content) {
        QCloseEvent contentClose;
        // If the content ignores this close event, the frame's own close is ignored too and the
        // window stays open.
        QCoreApplication::sendEvent(m_content, &contentClose);
        if (!contentClose.isAccepted()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
