#ifndef XCREDIRECT_H
#define XCREDIRECT_H

#include "wfredirect.h"
#include "xcstringa.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class xcTaskData;
class xcVideoConvertTask;

// The converter runner of a conversion job: turns the converter's standard
// output into the media position and output size, its standard error into
// classified messages of the job's xcTaskData, and tells the job when the
// converter has ended.
class xcReDirect : public WfRedirect
{
public:
    xcReDirect(xcVideoConvertTask *owner, xcTaskData *taskData, int instanceNumber);
    ~xcReDirect() override;

    // Media position of the last time line, microseconds.
    int64_t currentTime() const { return m_currentTime.load(); }
    // Output size of the last size token, bytes.
    int64_t outputSize() const { return m_outputSize.load(); }
    int stderrChunks() const { return m_stderrChunks.load(); }

    void setTaskData(xcTaskData *taskData);
    // Forgets the job and the task data; waits for a callback into them that
    // is under way, so that none arrives afterwards.
    void detach();

    // One complete standard-output line: a time line sets the position; any
    // other line may carry the output size and becomes the last line.
    void parseTimeLine(const xcStringA &line);
    // One complete standard-error line: classified and added to the messages.
    void classifyMessage(const xcStringA &line);

protected:
    void onStarted(const std::wstring &commandLine) override;
    void onStdout(const char *bytes, size_t length) override;
    void onStderr(const char *bytes, size_t length) override;
    void onEnded(uint32_t exitCode) override;

private:
    // Appends bytes to rest, normalises line ends and returns the complete
    // lines; the unfinished text stays in rest.
    static std::vector<xcStringA> takeLines(xcStringA &rest, const char *bytes, size_t length);

    xcStringA m_stdoutRest; // touched by the standard-output reader only
    xcStringA m_stderrRest; // touched by the standard-error reader only
    std::atomic<int> m_stderrChunks{0};
    std::atomic<int64_t> m_currentTime{0};
    std::atomic<int64_t> m_outputSize{0};

    xcTaskData *m_taskData; // read and written under xcLock
    std::mutex m_ownerMutex;
    xcVideoConvertTask *m_owner;
    int m_instanceNumber;
};

#endif // XCREDIRECT_H
