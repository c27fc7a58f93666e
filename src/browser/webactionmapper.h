#ifndef TAVRIO_WEBACTIONMAPPER_H
#define TAVRIO_WEBACTIONMAPPER_H

#include <QObject>
#include <QWebPage>

class QAction;

// Ties one tool bar action (the root) to one web action of the current page,
// such as QWebPage::Back: the root follows the page action's enabled and
// checked state, and triggering the root triggers the page action.
class WebActionMapper : public QObject
{
    Q_OBJECT
public:
    WebActionMapper(QAction* root, QWebPage::WebAction webAction, QObject* parent);

    QWebPage::WebAction webAction() const { return m_webAction; }
    QAction* rootAction() const { return m_root; }
    QWebPage* currentPage() const { return m_currentParent; }

    // Follows `page` from now on; without a page the root is disabled.
    void updateCurrent(QWebPage* page);

public slots:
    // Connected to the page action's changed().
    void childChanged();

private slots:
    void rootTriggered();
    void rootDestroyed();
    void currentDestroyed();

private:
    QWebPage* m_currentParent = nullptr;
    QAction* m_root;
    QWebPage::WebAction m_webAction;
};

#endif // TAVRIO_WEBACTIONMAPPER_H
