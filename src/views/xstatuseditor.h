#ifndef XSTATUSEDITOR_H
#define XSTATUSEDITOR_H

#include <QVariant>
#include <QWidget>

namespace Ui {
class XStatusEditor;
}

// The status cell of a task in the list view: the status text, or a progress
// bar with the progress line over it while the task runs or when it was
// paused or stopped on its way. It lives as a persistent
// editor of its row; every paint of the cell hands it the current value.
class XStatusEditor : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString statusLabelStyle READ statusLabelStyle WRITE setStatusLabelStyle)
    Q_PROPERTY(QString statusLabelSelectedStyle READ statusLabelSelectedStyle WRITE setStatusLabelSelectedStyle)
public:
    explicit XStatusEditor(QWidget* parent = nullptr);
    ~XStatusEditor() override;

    // Stores the status value (text, or a running task's percentage) and
    // refreshes the editor from the event loop.
    void setData(const QVariant& data);
    QVariant data() const { return m_data; }
    // The progress line and the per cent of its bar (no value: no bar); once
    // given, they take the place of the status value.
    void setProgress(const QVariant& value, const QString& text);
    // The whole progress line (the bar's tool tip), and the leading parts
    // of it that fit over the bar.
    QString progressText() const { return m_progressText; }
    QString shownProgressText() const;
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QString statusLabelStyle() const { return m_statusLabelStyle; }
    QString statusLabelSelectedStyle() const { return m_statusLabelSelectedStyle; }
    void setStatusLabelStyle(const QString& style);
    void setStatusLabelSelectedStyle(const QString& style);

    QString statusText() const;
    bool isProgressShown() const;
    int progressValue() const;
    QString labelStyleSheet() const;

signals:
    void editorDeleted(XStatusEditor* editor);

public slots:
    void updateEditor();
    // Applies the style of the current selection state again.
    void repaintLabel();

protected:
    void changeEvent(QEvent* event) override;
    // A new width may fit more or fewer parts of the progress line.
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::XStatusEditor* form;
    QVariant m_data;
    QVariant m_progressValue;
    QString m_progressText;
    bool m_progressGiven = false;
    QString m_statusLabelStyle;
    QString m_statusLabelSelectedStyle;
    bool m_selected = true;
    bool m_updatePosted = false;
};

#endif // XSTATUSEDITOR_H
