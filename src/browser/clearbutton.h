#ifndef TAVRIO_CLEARBUTTON_H
#define TAVRIO_CLEARBUTTON_H

#include <QAbstractButton>

// The round button with a cross at the right end of ExLineEdit. It shows
// while the line edit holds text; a click empties it.
class ClearButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ClearButton(QWidget* parent = nullptr);

public slots:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
};

#endif // TAVRIO_CLEARBUTTON_H
