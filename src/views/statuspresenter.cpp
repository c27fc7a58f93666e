#include "statuspresenter.h"

#include "taskprogress.h"
#include "xtask.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>

void StatusPresenter::present(QLabel* label, QProgressBar* bar, const QVariant& value, const QString& text,
                              const QString& toolTip)
{
    if (!value.isValid()) {
        bar->hide();
        label->setText(text);
        label->setToolTip(toolTip);
        label->show();
        return;
    }
    // No stale status text stays behind the progress bar.
    label->clear();
    label->hide();
    bar->setTextVisible(true);
    bar->setAlignment(Qt::AlignCenter);
    bar->setFormat(fitted(text, bar));
    bar->setValue(qBound(bar->minimum(), value.toInt(), bar->maximum()));
    bar->setToolTip(toolTip.isEmpty() ? text : toolTip);
    bar->show();
}

// A line wider than the bar loses whole parts from its end (time left, then
// speed, ...) rather than being cut inside a word; the tool tip has it all.
QString StatusPresenter::fitted(const QString& text, const QWidget* bar)
{
    const int room = bar->width() - 2 * TextMargin;
    if (room <= 0)
        return text;
    const QFontMetrics metrics(bar->font());
    QStringList parts = text.split(TaskProgress::separator());
    QString shown = text;
    while (parts.size() > 1 && metrics.horizontalAdvance(shown) > room) {
        parts.removeLast();
        shown = parts.join(TaskProgress::separator());
    }
    return shown;
}

int StatusPresenter::widthOfLongestText(const QWidget* widget)
{
    const qint64 big = Q_INT64_C(999000000);
    const QStringList samples = {
        QStringList({XTask::statusText(XTask::PAUSED, 0), QStringLiteral("100%"), TaskProgress::bytesText(big, big)})
            .join(TaskProgress::separator()),
        QStringList({QStringLiteral("100%"), TaskProgress::bytesText(big, big), TaskProgress::speedText(999000),
                     TaskProgress::timeLeftText(59 * 60 + 59)})
            .join(TaskProgress::separator()),
        QStringList({QStringLiteral("100%"), TaskProgress::realTimeText(9.9), TaskProgress::timeLeftText(59 * 60 + 59)})
            .join(TaskProgress::separator()),
    };
    const QFontMetrics metrics(widget->font());
    int width = 0;
    for (const QString& sample : samples)
        width = qMax(width, metrics.horizontalAdvance(sample));
    // The bar's frame and the cell's margins.
    return width + 2 * TextMargin + 8;
}
