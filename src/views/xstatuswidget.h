#ifndef XSTATUSWIDGET_H
#define XSTATUSWIDGET_H

#include <QFrame>

class XTextProgressBar;

namespace Ui {
class XStatusWidget;
}

// The main window's status line: one progress bar carrying the statistics
// text (speed, running and paused tasks) over the average progress.
class XStatusWidget : public QFrame
{
    Q_OBJECT
public:
    explicit XStatusWidget(QWidget* parent = nullptr);
    ~XStatusWidget() override;

    // The bar shows percent with text over it. 100, 1 and 2 show as 0: a
    // bar that is full or barely started says nothing while tasks run.
    void setStatus(const QString& text, int percent);

    XTextProgressBar* progressBar() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::XStatusWidget* form;
};

#endif // XSTATUSWIDGET_H
