#ifndef WFPOPWIDGET_H
#define WFPOPWIDGET_H

#include "wfcore0_global.h"
#include <QPointer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QTimer;

// A passing notice: a small frameless window with a title and a text that
// stays a few seconds, fades away and deletes itself. A click closes it at
// once. One notice is shown at a time; a new text replaces the old one.
class WFCORE0_EXPORT WfPopWidget : public QWidget
{
    Q_OBJECT
public:
    // modal: blocks input to the other windows while shown (the call itself
    // never waits). align: where on the screen the notice appears.
    static void showText(const QString& title, const QString& text, bool modal = false,
                         Qt::Alignment align = Qt::AlignCenter);
    // Test aids: the last text and title shown, and the notice on screen.
    static QString lastText();
    static QString lastTitle();
    static WfPopWidget* current();
    // true: the skin's style sheet styles the notice (object name
    // "WfPopWidget"); false: a plain look of its own.
    static void setSkinMode(bool on);
    static bool skinMode();
    // How long a notice stays before it fades (milliseconds).
    static void setDisplayTime(int ms);
    static int displayTime();

    QString title() const;
    QString text() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    WfPopWidget();
    void setContent(const QString& title, const QString& text);
    void restart();
    void fadeOut();

    QLabel* m_title;
    QLabel* m_text;
    QTimer* m_timer;
    QPointer<QPropertyAnimation> m_fade;
};

#endif // WFPOPWIDGET_H
