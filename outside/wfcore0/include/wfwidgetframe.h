#ifndef WFWIDGETFRAME_H
#define WFWIDGETFRAME_H

#include "wfcore0_global.h"
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// A top-level window that holds one content widget (the program's main window
// lives in one). The window system draws the title bar; the skin styles the
// frame through the object name "WfWidgetFrame" and the string property
// titleFrameStyle. A close request goes to the content widget first: when the
// content ignores its close event, the frame stays open.
class WFCORE0_EXPORT WfWidgetFrame : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString titleFrameStyle READ titleFrameStyle WRITE setTitleFrameStyle)
public:
    explicit WfWidgetFrame(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~WfWidgetFrame() override;

    // The frame takes ownership of content.
    void setContentWidget(QWidget* content);
    QWidget* contentWidget() const;
    // True while the frame is being destroyed (its content is deleted with it).
    bool isBeingDestroyed() const;

    QString titleFrameStyle() const;
    void setTitleFrameStyle(const QString& style);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_content;
    QString m_titleFrameStyle;
    bool m_destroying = false;
};

#endif // WFWIDGETFRAME_H
