#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace platform {

// Waits for the disk on behalf of the thread that writes files (SaveQueue's). A replaced file is complete and in place as
// soon as its rename is done, so every reader sees the new content at once; what remains is to have its
// content and its new name reach the disk (fsync of the file, then of its folder). That waiting takes one to
// twenty milliseconds per file, so it runs here, on one background thread, in the order the files were
// written, in batches that start once a burst of saves is over. Failures found there are handed to the
// failure report (the log).
class DiskWriter {
public:
    // An open file whose content must reach the disk, and the folder whose entry for it must.
    struct Job {
        int File = -1;
        std::string Folder;
        std::string Target;
    };

    // Takes over the job's descriptor. A job for a file that already waits takes its place (the earlier
    // content was replaced), so saving the same files again and again never fills the queue. Waits while the
    // queue is full of different files, so a writer far ahead of the disk is slowed down to its pace instead
    // of holding ever more open files.
    void Add(Job job);
    // Returns once every job added so far is on the disk (or has failed and been reported).
    void WaitUntilDone();
    // Where the background thread reports a failure, as one text naming the file and the system's reason.
    void SetFailureReport(std::function<void(const std::string&)> report);

private:
    static constexpr size_t QueueLimit = 64;
    // How long the queue must stay unchanged before a batch starts, and how long a file may wait at most.
    static constexpr std::chrono::milliseconds QuietTime{20};
    static constexpr std::chrono::milliseconds LongestDelay{250};

    void Run();
    void Report(const std::string& text);

    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<Job> Queue;
    // Jobs taken from the queue whose disk work is still going on.
    size_t InProgress = 0;
    // Callers of WaitUntilDone waiting now; they start the next batch at once.
    size_t Waiting = 0;
    // The process that started the background thread; a child made by fork has no such thread and waits for
    // the disk itself.
    std::atomic<pid_t> ThreadOwner{0};
    std::function<void(const std::string&)> FailureReport;
};

// The one writer of the process.
DiskWriter& ProcessDiskWriter();

} // namespace platform
