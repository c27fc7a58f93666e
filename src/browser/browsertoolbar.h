#ifndef TAVRIO_BROWSERTOOLBAR_H
#define TAVRIO_BROWSERTOOLBAR_H

#include <QToolBar>

// The mini browser's navigation tool bar. It paints no background of its
// own, so the frame that the skin styles behind it shows through.
class BrowserToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit BrowserToolBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

#endif // TAVRIO_BROWSERTOOLBAR_H
