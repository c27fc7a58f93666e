/*
 * Turns the converter's output into job state. Stdout and stderr arrive in chunks of any size and
 * are cut into lines, each stream keeping its own unfinished tail. Stdout lines give the progress
 * time and output size, held in atomics, and stderr lines become classified messages in the task
 * data. onStarted clears the tails, the readers then feed chunks, and onEnded flushes what is left
 * before reporting the exit code. m_taskData is only touched under xcLock, and m_owner only under
 * m_ownerMutex.
 */
#include "xcredirect.h"

#include "xclock.h"
#include "xctaskdata.h"
#include "xctstring.h"
#include "xcvideoconverttask.h"

xcReDirect::xcReDirect(xcVideoConvertTask *owner, xcTaskData *taskData, int instanceNumber)
    : m_taskData(taskData), m_owner(owner), m_instanceNumber(instanceNumber)
{
}

xcReDirect::~xcReDirect()
{
    // Every thread has returned before this object goes away.
    shutdown(65535);
}

void xcReDirect::setTaskData(xcTaskData *taskData)
{
    xcLock lock;
    m_taskData = taskData;
}

void xcReDirect::detach()
{
    // The owner mutex is taken before xcLock, the same order onEnded uses, so the two cannot
    // deadlock, and once this returns no onProcessEnded reaches the old owner.
    std::lock_guard<std::mutex> owner(m_ownerMutex);
    m_owner = nullptr;
    xcLock lock;
    m_taskData = nullptr;
}

void xcReDirect::onStarted(const std::wstring &)
{
    m_stdoutRest.clear();
    m_stderrRest.clear();
    xcLock lock;
    if (m_taskData) {
        m_taskData->clearMessages();
        m_taskData->setLastLine(xcTString());
    }
}

// Example: with rest "ab" and bytes "c\r\nd\r", the final CR is held, "abc" is returned and rest
// becomes "d\r". Next bytes "\nx" turn rest into "d\r\nx", which yields "d" and leaves "x".
std::vector<xcStringA> xcReDirect::takeLines(xcStringA &rest, const char *bytes, size_t length)
{
    rest.append(bytes, length);
    // A carriage return at the very end may be the first half of CR LF: it
    // waits for the next read (or the end) before it counts as a line end.
    bool heldReturn = false;
    if (!rest.empty() && rest.back() == '\r') {
        rest.pop_back();
        heldReturn = true;
    }
    std::string text;
    text.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // A lone CR also ends a line, so a progress line the converter rewrites in place still
        // counts as one line.
        if (c == '\r') {
            text += '\n';
            if (i + 1 < rest.size() && rest[i + 1] == '\n')
                ++i;
        } else {
            text += c;
        }
    }
    std::vector<xcStringA> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    rest = text.substr(start);
    if (heldReturn)
        rest += '\r';
    return lines;
}

void xcReDirect::onStdout(const char *bytes, size_t length)
{
    for (const auto &line : takeLines(m_stdoutRest, bytes, length))
        parseTimeLine(line);
}

void xcReDirect::onStderr(const char *bytes, size_t length)
{
    for (const auto &line : takeLines(m_stderrRest, bytes, length))
        classifyMessage(line);
    m_stderrChunks.fetch_add(1);
}

void xcReDirect::parseTimeLine(const xcStringA &line)
{
    static const std::string timeMarker = "|Time>>> ";
    if (line.startsWithNoCase(timeMarker)) {
        const double seconds = xcTString::toDouble(line.substr(timeMarker.size()));
        // Stored in microseconds: "|Time>>> 1.5" gives 1500000.
        m_currentTime.store(static_cast<int64_t>(seconds * 1000000.0));
        return;
    }
    for (const auto &piece : line.split(" ")) {
        if (piece.find("size") == std::string::npos)
            continue;
        const auto parts = piece.split("=");
        if (parts.size() == 2) {
            const xcStringA &value = parts[1];
            // Drops a two-character unit, then scales by 1024: "size=1234kB" gives 1263616. A
            // value of two characters or fewer parses as an empty string.
            const std::string number = value.size() > 2 ? value.substr(0, value.size() - 2) : std::string();
            m_outputSize.store(static_cast<int64_t>(xcTString::toDouble(number) * 1024.0));
        }
        break;
    }
    // Only lines without the time marker become the last line.
    xcLock lock;
    if (m_taskData)
        m_taskData->setLastLine(line.toWide());
}

void xcReDirect::classifyMessage(const xcStringA &line)
{
    int kind = xcTaskData::KIND_OTHER;
    xcStringA text = line;
    if (line.startsWith("|Error>>> ")) {
        kind = xcTaskData::KIND_ERROR;
        // The lengths 10 and 12 are those of the markers, so only the message text is kept.
        text = line.substr(10);
    } else if (line.startsWith("|Warning>>> ")) {
        kind = xcTaskData::KIND_WARNING;
        text = line.substr(12);
    } else if (line.startsWith("Input")) {
        kind = xcTaskData::KIND_INPUT;
    } else if (line.startsWith("Output")) {
        kind = xcTaskData::KIND_OUTPUT;
    } else if (line.startsWith("Stream mapping:")) {
        kind = xcTaskData::KIND_STREAM_MAPPING;
    } else if (line.startsWith("Press [q]")) {
        return;
    }
    const xcTString kept = text.trimmed().toWide();
    // Lines that are blank after trimming add no message.
    if (kept.empty())
        return;
    xcLock lock;
    if (m_taskData)
        m_taskData->addMessage(kept, kind);
}

void xcReDirect::onEnded(uint32_t exitCode)
{
    // The readers have returned: the rests are no longer touched by them.
    if (!m_stdoutRest.empty() && m_stdoutRest.back() == '\r')
        m_stdoutRest.pop_back();
    if (!m_stderrRest.empty() && m_stderrRest.back() == '\r')
        m_stderrRest.pop_back();
    if (!m_stdoutRest.empty())
        parseTimeLine(m_stdoutRest);
    if (!m_stderrRest.empty())
        classifyMessage(m_stderrRest);
    m_stdoutRest.clear();
    m_stderrRest.clear();

    // The owner is told before the task data.
    std::lock_guard<std::mutex> owner(m_ownerMutex);
    if (m_owner)
        m_owner->onProcessEnded(exitCode);
    xcLock lock;
    if (m_taskData)
        m_taskData->onProcessEnded(exitCode, m_instanceNumber);
}
