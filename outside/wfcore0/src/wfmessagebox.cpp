/*
 * Shows a question or an information box and returns the chosen button. Both entry points first
 * settle the default button, then hand the request to the current WfMessageBoxAnswerer when one
 * exists, which answers without any window. Otherwise run builds a modal QMessageBox, optionally
 * centred over the parent. A result that is not one of the offered buttons comes back as the
 * default.
 */
#include "wfmessagebox.h"

#include "wf.h"
#include "wfmessageboxanswerer.h"
#include "wfwidgetposmanager.h"

#include <QApplication>
#include <QPointer>

namespace {

QMessageBox::StandardButton effectiveDefault(QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton def)
{
    // A requested default counts only when it is among the offered buttons.
    if (def != QMessageBox::NoButton && (buttons & def))
        return def;
    // The lowest button flag present, which is also what a box without a
    // default would focus first.
    for (uint bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1) {
        if (buttons & bit)
            return static_cast<QMessageBox::StandardButton>(bit);
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton run(QMessageBox::Icon icon, const QString& text, const QString& title,
                                QMessageBox::StandardButtons buttons, QWidget* parent,
                                QMessageBox::StandardButton def, bool centerOnParent)
{
    // The QPointer becomes null if the parent deletes the box during exec, so the delete below
    // then acts on null.
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    // The box is deleted explicitly after exec, not by closing.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    // The minimize and maximize hints are removed before the shared dialog flags are applied.
    box->setWindowFlags(Wf::dialogFlags(box->windowFlags() & ~(Qt::WindowMinMaxButtonsHint)));
    box->setDefaultButton(def);
    // Escape gives the default answer; with NoButton as the default there is no such button, and
    // Qt's own escape choice stays.
    if (QAbstractButton* escape = box->button(def))
        box->setEscapeButton(escape);
    if (centerOnParent) {
        box->adjustSize();
        WfWidgetPosManager::centerOn(box, parent);
    }
    const int result = box->exec();
    delete box; // the parent may have gone while the box ran; QPointer knows
    // exec returns the clicked StandardButton; anything else, such as NoButton, maps to the
    // default.
    if (result == QMessageBox::NoButton || !(buttons & result))
        return def;
    return static_cast<QMessageBox::StandardButton>(result);
}

} // namespace

QMessageBox::StandardButton WfMessageBox::question(const QString& text, const QString& title,
                                                   QMessageBox::StandardButtons buttons, QWidget* parent,
                                                   QMessageBox::StandardButton defaultButton,
                                                   bool centerOnParent)
{
    const QMessageBox::StandardButton def = effectiveDefault(buttons, defaultButton);
    if (WfMessageBoxAnswerer* answerer = WfMessageBoxAnswerer::current())
        return answerer->answer({QStringLiteral("question"), text, title, buttons, def});
    return run(QMessageBox::Question, text, title, buttons, parent, def, centerOnParent);
}

void WfMessageBox::alert(const QString& text, const QString& title, QWidget* parent, bool centerOnParent)
{
    if (WfMessageBoxAnswerer* answerer = WfMessageBoxAnswerer::current()) {
        answerer->answer({QStringLiteral("alert"), text, title, QMessageBox::Ok, QMessageBox::Ok});
        return;
    }
    run(QMessageBox::Information, text, title, QMessageBox::Ok, parent, QMessageBox::Ok, centerOnParent);
}
