#include "xcvideoconverttask.h"

#include "xccommandline.h"
#include "xcquickrun.h"
#include "xcredirect.h"
#include "xctaskdata.h"

#include "presetprofile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kThumbnailWaitMs = 500 + 11 * 500;
constexpr int kThumbnailGraceMs = 1000;

std::mutex &folderMutex()
{
    static std::mutex *m = new std::mutex;
    return *m;
}

xcTString &folderValue()
{
    static xcTString *folder = new xcTString;
    return *folder;
}

std::atomic<int> &jobCounter()
{
    static std::atomic<int> counter{0};
    return counter;
}

} // namespace

xcVideoConvertTask::xcVideoConvertTask() : m_instanceNumber(jobCounter().fetch_add(1) + 1) {}

xcVideoConvertTask::~xcVideoConvertTask()
{
    // The worker sees this at its next step and ends its waits at once.
    m_destroying.store(true);
    if (m_worker.joinable())
        m_worker.join();
    if (m_runner) {
        m_runner->stop(STOP_CODE_DESTROYED);
        m_runner->detach();
        m_runner.reset(); // returns once the runner's threads have ended
    }
}

void xcVideoConvertTask::setConverterFolder(const xcTString &path)
{
    std::lock_guard<std::mutex> lock(folderMutex());
    folderValue() = xcTString::normaliseFolder(path);
}

xcTString xcVideoConvertTask::converterFolder()
{
    std::lock_guard<std::mutex> lock(folderMutex());
    return folderValue();
}

void xcVideoConvertTask::setPreset(const PresetProfile &preset)
{
    m_preset = std::make_unique<PresetProfile>();
    m_preset->CopyFrom(preset);
    m_presetString = m_preset->GetTrakonString(true);
}

void xcVideoConvertTask::addClip(const xcClip &clip)
{
    m_clips.push_back(clip);
}

void xcVideoConvertTask::setOutputFolder(const xcTString &path)
{
    m_outputFolder = xcTString::normaliseFolder(path);
}

void xcVideoConvertTask::setOutputName(const xcTString &name)
{
    m_outputName = name;
}

void xcVideoConvertTask::setTaskData(xcTaskData *taskData)
{
    m_taskData = taskData;
    if (m_runner)
        m_runner->setTaskData(taskData);
}

void xcVideoConvertTask::setStateUnless(int value, int keepA, int keepB)
{
    int current = m_state.load();
    while (current != keepA && current != keepB) {
        if (m_state.compare_exchange_weak(current, value))
            break;
    }
}

void xcVideoConvertTask::start()
{
    if (m_clips.empty() || !m_preset)
        return;
    if (m_worker.joinable())
        m_worker.join();
    if (m_runner) {
        // The old run must not report its end into this one.
        m_runner->detach();
        m_runner.reset();
    }
    m_runner = std::make_unique<xcReDirect>(this, m_taskData, m_instanceNumber);
    m_state.store(STATE_RUNNING);
    m_worker = std::thread([this] { run(); });
}

bool xcVideoConvertTask::abandoned() const
{
    const int s = m_state.load();
    return m_destroying.load() || s == STATE_STOPPED || s == STATE_STOPPED_FORCED;
}

void xcVideoConvertTask::notifyEnd()
{
    if (m_endNotifier)
        m_endNotifier();
}

void xcVideoConvertTask::run()
{
    xcCommandLine builder(converterFolder(), *m_preset, m_presetString, m_outputFolder, m_outputName);
    builder.setStopQuery([this] { return abandoned(); });
    m_thumbnailCommandLine.clear();
    m_commandLine = builder.build(m_clips.front());
    m_outputPath = builder.outputPath();
    m_sequenceOwn = builder.sequenceIsOwn();
    m_sequence = xcCommandLine::writesSequence(*m_preset);
    if (m_commandLine.empty()) {
        m_state.store(STATE_FAILED_NO_COMMAND);
        notifyEnd();
        return;
    }
    // The PSP picture is made first, so that it is there whenever the task
    // sees the end of the run and gives the output its final name.
    const xcTString format = m_preset->GetFormat();
    if (format.equalsNoCase(L"psp") || format.equalsNoCase(L"pspext"))
        makeThumbnail();
    if (abandoned())
        return;
    if (!m_runner->startChild(m_commandLine, false)) {
        m_state.store(STATE_FAILED);
        notifyEnd();
        return;
    }
    if (m_destroying.load()) {
        m_runner->stop(STOP_CODE_DESTROYED);
        return;
    }

    int s = m_state.load();
    switch (s) {
    case STATE_PAUSED:
        break; // the runner has stopped the child as it started
    case STATE_STOPPED:
        m_runner->stop(STOP_CODE_NORMAL);
        return;
    case STATE_STOPPED_FORCED:
        m_runner->stop(STOP_CODE_FORCED, false);
        return;
    case STATE_FINISHED:
    case STATE_FAILED:
        break; // the converter has already ended
    default:
        // Unless the watcher has meanwhile recorded the end.
        m_state.compare_exchange_strong(s, STATE_RUNNING);
        break;
    }
}

void xcVideoConvertTask::makeThumbnail()
{
    const xcClip &clip = m_clips.front();
    int64_t t = 3000000;
    if (clip.start != -1) {
        const int64_t later = clip.start + 3000000;
        t = static_cast<uint64_t>(later) < static_cast<uint64_t>(clip.end) ? later : clip.start;
    }
    // A source that ends within a second of that gives its picture from the
    // middle: past the last picture there is nothing to take.
    if (clip.length > 0 && t + 1000000 > clip.length)
        t = clip.length / 2;
    xcCommandLine builder(converterFolder(), *m_preset, m_presetString, m_outputFolder, m_outputName);
    if (converterFolder().empty())
        return;
    m_thumbnailCommandLine = xcCommandLine::thumbnailCommand(builder.exe(), clip.source,
                                                             static_cast<double>(t) / 1000000.0, m_outputPath);
    if (m_thumbnailCommandLine.empty())
        return;
    uint32_t exitCode = 0;
    xcQuickRun::run(m_thumbnailCommandLine, kThumbnailWaitMs, kThumbnailGraceMs, &exitCode,
                    [this] { return abandoned(); });
}

void xcVideoConvertTask::pause()
{
    if (!m_runner)
        return;
    // Only a running job pauses: a run that has ended keeps its final state.
    int expected = STATE_RUNNING;
    if (m_state.compare_exchange_strong(expected, STATE_PAUSED) || expected == STATE_PAUSED)
        m_runner->pause();
}

void xcVideoConvertTask::resume()
{
    if (!m_runner)
        return;
    int expected = STATE_PAUSED;
    if (m_state.compare_exchange_strong(expected, STATE_RUNNING) || expected == STATE_RUNNING)
        m_runner->resume();
}

void xcVideoConvertTask::stop(bool forced)
{
    if (!m_runner)
        return;
    int current = m_state.load();
    const int wanted = forced ? STATE_STOPPED_FORCED : STATE_STOPPED;
    // A run that has finished or failed keeps that state.
    while (current != STATE_FINISHED && current != STATE_FAILED && current != STATE_FAILED_NO_COMMAND) {
        if (m_state.compare_exchange_weak(current, wanted))
            break;
    }
    // A forced stop throws the output away: the converter is not asked to
    // finish it first.
    m_runner->stop(forced ? STOP_CODE_FORCED : STOP_CODE_NORMAL, !forced);
}

bool xcVideoConvertTask::setPriority(int priorityClass)
{
    return m_runner ? m_runner->setPriority(priorityClass) : false;
}

int64_t xcVideoConvertTask::currentTime() const
{
    return m_runner ? m_runner->currentTime() : 0;
}

int64_t xcVideoConvertTask::outputSize() const
{
    return m_runner ? m_runner->outputSize() : 0;
}

void xcVideoConvertTask::onProcessEnded(uint32_t exitCode)
{
    setStateUnless(exitCode == 0 ? STATE_FINISHED : STATE_FAILED, STATE_STOPPED, STATE_STOPPED_FORCED);
    const int s = m_state.load();
    if (s != STATE_FINISHED && s != STATE_STOPPED)
        removeOutput();
    notifyEnd();
}

void xcVideoConvertTask::removeOutput()
{
    if (m_outputPath.empty())
        return;
    if (!m_sequence) {
        ::unlink(m_outputPath.toUtf8().c_str());
        return;
    }
    // A picture sequence: its numbered pictures, when they are this run's.
    if (!m_sequenceOwn)
        return;
    for (int n = 1;; ++n) {
        const std::string path = xcCommandLine::sequenceFileName(m_outputPath, n).toUtf8();
        if (::unlink(path.c_str()) != 0)
            break;
    }
}
