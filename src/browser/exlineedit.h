#ifndef TAVRIO_EXLINEEDIT_H
#define TAVRIO_EXLINEEDIT_H

#include <QWidget>

class ClearButton;
class QPainter;
class QStyleOptionFrame;
class myLineEdit;

// A composite that looks like one line edit: a leading widget at the left, a
// frameless inner line edit with a transparent background, and a clear
// button at the right. The composite draws the line-edit frame and
// background, holds the focus and hands focus, key and input-method events to
// the inner edit.
class ExLineEdit : public QWidget
{
    Q_OBJECT
public:
    explicit ExLineEdit(QWidget* parent = nullptr);

    myLineEdit* lineEdit() const { return m_lineEdit; }
    ClearButton* clearButton() const { return m_clearButton; }

    void setLeadingWidget(QWidget* widget);
    QWidget* leadingWidget() const { return m_leadingWidget; }

    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery property) const override;

    // The style's contents rectangle of the line-edit panel.
    QRect lineEditContentsRect() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool event(QEvent* event) override;

    void initStyleOption(QStyleOptionFrame* option) const;
    // Draws the line-edit panel over the whole composite with `palette`.
    void drawPanel(QPainter* painter, const QPalette& palette) const;
private:
    void updateGeometries();

    QWidget* m_leadingWidget = nullptr;
    myLineEdit* m_lineEdit;
    ClearButton* m_clearButton;
};

#endif // TAVRIO_EXLINEEDIT_H
