#ifndef TAVRIO_WFBROWSERSTATUSBAR_H
#define TAVRIO_WFBROWSERSTATUSBAR_H

#include <QFrame>

class QLabel;
class QProgressBar;

// Load status of the mini browser: a text label for status messages and
// hovered links, and a progress bar that shows while a page loads.
class WfBrowserStatusBar : public QFrame
{
    Q_OBJECT
public:
    explicit WfBrowserStatusBar(QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QProgressBar* progressBar() const { return m_progressBar; }

public slots:
    void on_loadStart();
    void on_loadProgress(int progress);
    void on_loadFinished(bool ok);
    void on_statusBarMessage(const QString& message);
    void on_linkHovered(const QString& link, const QString& title, const QString& text);

private:
    QLabel* m_label;
    QProgressBar* m_progressBar;
};

#endif // TAVRIO_WFBROWSERSTATUSBAR_H
