/*
 * Mirrors one web action of the current page onto a root action: updateCurrent() copies the page
 * action's checked and enabled state and watches the page's destruction, childChanged() copies
 * later changes, and rootTriggered() triggers the page action. Either the root or the page may be
 * destroyed first, and the matching destroyed() slot nulls its pointer so later calls do nothing.
 */
#include "webactionmapper.h"

#include <QAction>

WebActionMapper::WebActionMapper(QAction* root, QWebPage::WebAction webAction, QObject* parent)
    : QObject(parent)
    , m_root(root)
    , m_webAction(webAction)
{
    if (!m_root)
        return;
    connect(m_root, &QAction::triggered, this, &WebActionMapper::rootTriggered);
    connect(m_root, &QObject::destroyed, this, &WebActionMapper::rootDestroyed);
    // Disabled until updateCurrent() supplies a page.
    m_root->setEnabled(false);
}

void WebActionMapper::rootDestroyed()
{
    m_root = nullptr;
}

void WebActionMapper::currentDestroyed()
{
    m_currentParent = nullptr;
    if (!m_root)
        return;
    m_root->setEnabled(false);
    m_root->setChecked(false);
}

void WebActionMapper::childChanged()
{
    auto* source = qobject_cast<QAction*>(sender());
    // Signals from the action of a page that is no longer current are ignored.
    if (!m_root || !m_currentParent || source != m_currentParent->action(m_webAction))
        return;
    m_root->setChecked(source->isChecked());
    m_root->setEnabled(source->isEnabled());
}

void WebActionMapper::rootTriggered()
{
    if (m_currentParent)
        m_currentParent->action(m_webAction)->trigger();
}

void WebActionMapper::updateCurrent(QWebPage* page)
{
    // The old page's deletion must no longer clear the root.
    if (m_currentParent)
        disconnect(m_currentParent, &QObject::destroyed, this, &WebActionMapper::currentDestroyed);

    m_currentParent = page;
    if (!m_root)
        return;
    if (!m_currentParent) {
        m_root->setEnabled(false);
        m_root->setChecked(false);
        return;
    }
    const QAction* source = m_currentParent->action(m_webAction);
    m_root->setChecked(source->isChecked());
    m_root->setEnabled(source->isEnabled());
    connect(m_currentParent, &QObject::destroyed, this, &WebActionMapper::currentDestroyed);
}
