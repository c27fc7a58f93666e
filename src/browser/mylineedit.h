#ifndef TAVRIO_MYLINEEDIT_H
#define TAVRIO_MYLINEEDIT_H

#include <QLineEdit>

// The inner line edit of ExLineEdit. It has no behaviour of its own; the
// composite around it draws the frame and hands it the focus and key events.
class myLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit myLineEdit(QWidget* parent = nullptr);
};

#endif // TAVRIO_MYLINEEDIT_H
