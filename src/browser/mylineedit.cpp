/*
 * A plain QLineEdit subclass; the constructor only passes on the parent.
 */
#include "mylineedit.h"

myLineEdit::myLineEdit(QWidget* parent)
    : QLineEdit(parent)
{
}
