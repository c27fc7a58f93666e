#ifndef WFMESSAGEBOXANSWERER_H
#define WFMESSAGEBOXANSWERER_H

#include "wfcore0_global.h"
#include <QList>
#include <QMessageBox>
#include <QString>

// Test seam for WfMessageBox. While an answerer exists, WfMessageBox shows no
// window: each question or alert is recorded and answered at once, with the
// next queued answer or, when none is queued, with the default button (OK for
// alerts). Answerers nest: the newest one answers, and its destruction gives
// the job back to the one before.
class WFCORE0_EXPORT WfMessageBoxAnswerer
{
public:
    struct Record
    {
        QString kind; // "question" or "alert"
        QString text;
        QString title;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    WfMessageBoxAnswerer();
    ~WfMessageBoxAnswerer();
    WfMessageBoxAnswerer(const WfMessageBoxAnswerer&) = delete;
    WfMessageBoxAnswerer& operator=(const WfMessageBoxAnswerer&) = delete;

    void queueAnswer(QMessageBox::StandardButton answer);
    QList<Record> records() const;
    void clear();

    // The answerer in charge, or nullptr.
    static WfMessageBoxAnswerer* current();
    // Records the message and returns the answer.
    QMessageBox::StandardButton answer(const Record& record);

private:
    QList<QMessageBox::StandardButton> m_answers;
    QList<Record> m_records;
    WfMessageBoxAnswerer* m_previous = nullptr;
};

#endif // WFMESSAGEBOXANSWERER_H
