#ifndef TAVRIO_XWEBWRAPFRAME_H
#define TAVRIO_XWEBWRAPFRAME_H

#include <QFrame>

class MiniWebBrowser;

// The pane of the task list widget that holds the mini browser. It passes on
// the mini browser's download requests under the same signal names and lets
// the URL capture enable Download through on_urlCaptured().
//
// The owner binds the frame to the URL capture once, right after creating
// it: the capture is given miniBrowser() (whose web view it watches), and its
// urlCapturedFromMiniBrowser(QString) is connected to on_urlCaptured().
class XWebWrapFrame : public QFrame
{
    Q_OBJECT
public:
    explicit XWebWrapFrame(QWidget* parent = nullptr);

    MiniWebBrowser* miniBrowser() const { return m_miniBrowser; }

signals:
    void on_download_urlCaptured(const QString& url);
    void on_download_url(const QString& url);

public slots:
    // A stream of the page shown was captured.
    void on_urlCaptured(const QString& url);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    MiniWebBrowser* m_miniBrowser;
};

#endif // TAVRIO_XWEBWRAPFRAME_H
