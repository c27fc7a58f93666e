#ifndef WFMESSAGEBOX_H
#define WFMESSAGEBOX_H

#include "wfcore0_global.h"
#include <QMessageBox>

// Every message the program shows to the user goes through these calls. When
// a WfMessageBoxAnswerer is installed (tests) no window is shown: the answerer
// records the message and answers it.
class WFCORE0_EXPORT WfMessageBox
{
public:
    // Asks and returns the button chosen. A box closed without a choice
    // answers with defaultButton (or the first of buttons when that is NoButton).
    // centerOnParent: place the box over its parent (or the screen) rather
    // than where the window system puts it.
    static QMessageBox::StandardButton question(const QString& text, const QString& title,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QWidget* parent = nullptr,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::No,
                                                bool centerOnParent = true);
    // Tells the user something; a single OK button.
    static void alert(const QString& text, const QString& title, QWidget* parent = nullptr,
                      bool centerOnParent = true);
};

#endif // WFMESSAGEBOX_H
