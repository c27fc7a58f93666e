#ifndef STATUSPRESENTER_H
#define STATUSPRESENTER_H

#include <QString>
#include <QVariant>

class QLabel;
class QProgressBar;
class QWidget;

// How both task views show a task's state: a progress bar with the whole
// progress line over it while a bar belongs to the task (running, paused or
// stopped on its way), the status text in a label otherwise.
class StatusPresenter
{
public:
    // value: per cent for the bar, or no value for the label; text: the
    // progress line or the status text; toolTip: the bar's tool tip (empty:
    // the text).
    static void present(QLabel* label, QProgressBar* bar, const QVariant& value, const QString& text,
                        const QString& toolTip = QString());
    // The widest progress line of the current language, in the font of a
    // widget, with room for the bar's frame: what a status cell needs so that
    // its text is never cut.
    static int widthOfLongestText(const QWidget* widget);
    // The parts of a progress line that fit the width of a bar.
    static QString fitted(const QString& text, const QWidget* bar);

private:
    // Room kept free at each end of the bar's text.
    static constexpr int TextMargin = 8;
};

#endif // STATUSPRESENTER_H
