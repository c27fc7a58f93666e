#ifndef WFDIALOG_H
#define WFDIALOG_H

#include "wfcore0_global.h"
#include <QDialog>

class WfWidgetHelper;

// Base of the program's dialogs: retranslate() on every language change,
// updateUiState() before the dialog appears, placement over the parent, and
// a WfWidgetHelper for its title and geometry.
class WFCORE0_EXPORT WfDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WfDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    int exec() override;
    void show();
    // Fixes the dialog's size (it can no longer be resized).
    void setMyFixedSize(const QSize& size);
    QSize myFixedSize() const;
    WfWidgetHelper* widgetHelper() const;

public slots:
    void done(int result) override;

protected:
    // Re-applies every visible text; called on QEvent::LanguageChange.
    virtual void retranslate();
    // Brings enabled states and the like up to date.
    virtual void updateUiState();
    void changeEvent(QEvent* event) override;

private:
    void placeOverParent();
    WfWidgetHelper* m_helper;
    QSize m_fixedSize;
    bool m_placed = false;
};

#endif // WFDIALOG_H
