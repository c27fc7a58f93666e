#ifndef TAVRIO_TASKSTATISTICS_H
#define TAVRIO_TASKSTATISTICS_H

// A snapshot of the work in progress, for the status line and the drop zone.
struct TaskStatistics
{
    // Sum of the measured speeds of all downloads, in bytes per millisecond.
    int downloadSpeed = 0;
    // Mean progress of the tasks that are not stopped (waiting and paused
    // ones included); 0 when there is none.
    int averageProgress = 0;
    // Running downloads (capturing or downloading) and conversions, by
    // XTask::isRunning, the one definition the views use too.
    int downloadingNum = 0;
    int convertingNum = 0;
    int pausedNum = 0;
    int waitingNum = 0;
};

#endif // TAVRIO_TASKSTATISTICS_H
