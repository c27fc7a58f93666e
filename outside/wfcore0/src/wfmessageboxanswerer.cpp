/*
 * Keeps a stack of message-box answerers: each one constructed becomes current and remembers the
 * previous one, so nested scopes restore correctly. WfMessageBox passes each request to current(),
 * which records it and returns the next queued answer or else the default.
 */
#include "wfmessageboxanswerer.h"

namespace {
WfMessageBoxAnswerer* g_current = nullptr;
}

WfMessageBoxAnswerer::WfMessageBoxAnswerer()
    : m_previous(g_current)
{
    g_current = this;
}

WfMessageBoxAnswerer::~WfMessageBoxAnswerer()
{
    if (g_current == this) {
        g_current = m_previous;
        return;
    }
    // Destroyed out of order: unlink from the chain.
    for (WfMessageBoxAnswerer* a = g_current; a; a = a->m_previous) {
        if (a->m_previous == this) {
            a->m_previous = m_previous;
            break;
        }
    }
}

WfMessageBoxAnswerer* WfMessageBoxAnswerer::current()
{
    return g_current;
}

void WfMessageBoxAnswerer::queueAnswer(QMessageBox::StandardButton answer)
{
    m_answers.append(answer);
}

QList<WfMessageBoxAnswerer::Record> WfMessageBoxAnswerer::records() const
{
    return m_records;
}

void WfMessageBoxAnswerer::clear()
{
    m_records.clear();
    m_answers.clear();
}

QMessageBox::StandardButton WfMessageBoxAnswerer::answer(const Record& record)
{
    m_records.append(record);
    // Queued answers are used in order; once they run out, each prompt gets its default button.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return record.defaultButton;
}
