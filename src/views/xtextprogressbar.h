#ifndef XTEXTPROGRESSBAR_H
#define XTEXTPROGRESSBAR_H

#include <QProgressBar>
#include <QString>

// A progress bar that draws a text of its own over the bar, left-aligned
// 16 pixels from its left edge; the bar's own percentage text is off.
class XTextProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit XTextProgressBar(QWidget* parent = nullptr);

    QString text() const override;
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

#endif // XTEXTPROGRESSBAR_H
