#ifndef XCVIDEOCONVERTTASK_H
#define XCVIDEOCONVERTTASK_H

#include "xcclip.h"
#include "xceffect.h"
#include "xcsplit.h"
#include "xctstring.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PresetProfile;
class xcReDirect;
class xcTaskData;

// One run of the converter: the source clip, the preset, where to write, and
// the state of the run. The conversion task configures a job, starts it and
// polls state() and currentTime(); a job is not reused for a second run.
//
// Configuration, start, pause, resume, stop and destruction run on the
// caller's thread. start() returns at once: the command line is built, the
// converter started and the PSP picture made on a worker thread of the job,
// so the caller never waits on the disk or a child process. onProcessEnded
// comes from the runner's watcher thread.
class xcVideoConvertTask
{
public:
    enum STATE {
        STATE_IDLE = 0,
        STATE_RUNNING = 1,
        STATE_PAUSED = 2,
        STATE_STOPPED = 3,
        STATE_STOPPED_FORCED = 4,
        STATE_FINISHED = 5,
        STATE_FAILED_NO_COMMAND = 6,
        STATE_FAILED = 7,
    };

    // Exit codes the job hands to the runner's stop.
    static constexpr uint32_t STOP_CODE_NORMAL = 2;
    static constexpr uint32_t STOP_CODE_FORCED = static_cast<uint32_t>(-2);
    static constexpr uint32_t STOP_CODE_DESTROYED = 65535;

    xcVideoConvertTask();
    virtual ~xcVideoConvertTask();

    xcVideoConvertTask(const xcVideoConvertTask &) = delete;
    xcVideoConvertTask &operator=(const xcVideoConvertTask &) = delete;

    // Process-wide folder of the converter program (normalised).
    static void setConverterFolder(const xcTString &path);
    static xcTString converterFolder();
    // The converter's file name in that folder.
    static xcTString converterFileName() { return L"trakon"; }

    void setPreset(const PresetProfile &preset);
    void addClip(const xcClip &clip);
    void setOutputFolder(const xcTString &path);
    void setOutputName(const xcTString &name);
    void setTaskData(xcTaskData *taskData);
    // Called, from a thread of the job, once the run has reached a final
    // state (finished, failed or ended after a stop). Set before start().
    void setEndNotifier(std::function<void()> notifier) { m_endNotifier = std::move(notifier); }

    void start();
    void pause();
    void resume();
    // Ends the run. A forced stop kills the converter at once and removes its
    // output; otherwise the converter is asked to finish its file.
    void stop(bool forced);
    // Passes a priority class (WfRedirect::PRIORITY_CLASS) to the runner;
    // false when there is no runner.
    bool setPriority(int priorityClass);

    int state() const { return m_state.load(); }
    // Media position of the converter, microseconds; 0 without a runner.
    int64_t currentTime() const;
    // Output size last reported by the converter, bytes; 0 without a runner.
    int64_t outputSize() const;
    int instanceNumber() const { return m_instanceNumber; }

    // Called by the runner when the converter has ended.
    void onProcessEnded(uint32_t exitCode);

    const std::vector<xcClip> &clips() const { return m_clips; }
    const xcTString &outputFolder() const { return m_outputFolder; }
    const xcTString &outputName() const { return m_outputName; }
    const xcTString &presetString() const { return m_presetString; }
    const PresetProfile *preset() const { return m_preset.get(); }
    // What the last start() ran: the command line, its output path and the
    // picture command of PSP presets (empty when none).
    const xcTString &commandLine() const { return m_commandLine; }
    const xcTString &outputPath() const { return m_outputPath; }
    const xcTString &thumbnailCommandLine() const { return m_thumbnailCommandLine; }

private:
    void run();
    void notifyEnd();
    bool abandoned() const;
    void makeThumbnail();
    void removeOutput();
    // Sets the state unless it already holds one of the two given values.
    void setStateUnless(int value, int keepA, int keepB);

    std::vector<xcClip> m_clips;
    xcSplit m_split;
    xcEffect m_effect;
    xcTString m_outputFolder;
    xcTString m_outputName;
    xcTaskData *m_taskData = nullptr;
    std::atomic<int> m_state{STATE_IDLE};
    std::unique_ptr<xcReDirect> m_runner;
    xcTString m_presetString;
    std::unique_ptr<PresetProfile> m_preset;
    int m_instanceNumber;

    xcTString m_commandLine;
    xcTString m_outputPath;     // set before the converter starts, read by the watcher
    bool m_sequence = false;    // m_outputPath is a numbered-picture pattern
    bool m_sequenceOwn = false; // the numbered pictures at m_outputPath are this run's
    xcTString m_thumbnailCommandLine;

    std::function<void()> m_endNotifier;
    std::atomic<bool> m_destroying{false};
    std::thread m_worker; // runs run(); joined before the runner goes away
};

#endif // XCVIDEOCONVERTTASK_H
