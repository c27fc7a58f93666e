#ifndef TAVRIO_URLICONLABEL_H
#define TAVRIO_URLICONLABEL_H

#include <QLabel>
#include <QPoint>

class WebView;

// The page icon at the left of the address field. Dragging it carries the
// address of the page shown in the web view, as text and as a URL.
class urlIconLabel : public QLabel
{
    Q_OBJECT
public:
    explicit urlIconLabel(QWidget* parent = nullptr);

    void setWebView(WebView* view) { m_webView = view; }
    WebView* webView() const { return m_webView; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    WebView* m_webView = nullptr;
    QPoint m_dragStartPos;
};

#endif // TAVRIO_URLICONLABEL_H
