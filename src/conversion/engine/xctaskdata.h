#ifndef XCTASKDATA_H
#define XCTASKDATA_H

#include "xctstring.h"

#include <cstdint>
#include <vector>

// The converter's log of one conversion task, shared with each of its jobs.
// Every operation runs under xcLock, because the runner's reader and watcher
// threads write it while the GUI thread may read it.
class xcTaskData
{
public:
    // Kinds of standard-error messages (see xcReDirect's classifier).
    enum MESSAGE_KIND {
        KIND_ERROR = 0,
        KIND_WARNING = 1,
        KIND_INPUT = 2,
        KIND_OUTPUT = 3,
        KIND_STREAM_MAPPING = 4,
        KIND_OTHER = 5,
    };

    struct Message {
        xcTString text;
        int kind = KIND_OTHER;
    };

    void clearMessages();
    void setLastLine(const xcTString &text);
    void addMessage(const xcTString &text, int kind);
    void onProcessEnded(uint32_t exitCode, int instanceNumber);

    // Copies taken under the lock.
    xcTString lastLine() const;
    std::vector<Message> messages() const;
    // The first message of the kind, or an empty text.
    xcTString firstMessage(int kind) const;
    // Exit code and job number of the last run that ended; -1 before any.
    int64_t lastExitCode() const;
    int lastInstanceNumber() const;

private:
    xcTString m_lastLine;
    std::vector<Message> m_messages;
    int64_t m_lastExitCode = -1;
    int m_lastInstance = -1;
};

#endif // XCTASKDATA_H
