#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/files/FileSystem.h"

namespace platform {

// Writes files on one background thread, so that a thread that saves hands the bytes over and goes on: under
// a loaded file system the creation of a file and its rename wait on the file system's journal for
// milliseconds. The files of a set are written to temporary files beside their targets and renamed into
// place one right after the other; a set of several files is named first in a journal in the folder of its
// first file, so that a run that ends between two renames has the set completed at the next start
// (FinishInterruptedSaves). Sets are written in the order they were handed over. A set handed over while an
// earlier set of the same files still waits takes the earlier one's place with its newer bytes, so saving
// every frame never lets the queue grow, whatever the disk's pace. Until a file is in place, reading it gives
// the bytes waiting for it. The waiting until the files are on the disk is DiskWriter's.
class SaveQueue {
public:
    using FailureReport = std::function<void(const EFileError&)>;

    // Returns at once; a failure goes to the report, on the writer's thread. Waits only while more than
    // QueueLimit files of other sets are waiting.
    void Hand(std::span<const FileContent> files, FailureReport report);
    // Returns once the files are in place, after every set handed over before them; throws the failure.
    void Write(std::span<const FileContent> files);
    // The bytes waiting to be written to the file named by the path, while there are any.
    std::optional<std::string> PendingBytes(std::string_view path);
    // Returns once every set handed over so far is in place or has failed and been reported.
    void WaitUntilWritten();

private:
    static constexpr size_t QueueLimit = 64;

    struct Set {
        // Each path is the file that is replaced: absolute, symbolic links followed.
        std::vector<FileContent> Files;
        // Where the journal of a set of several files goes: the folder of its first file as it was named.
        std::string JournalFolder;
        FailureReport Report;
        // A set that someone waits for keeps its own place.
        bool Waited = false;
        uint64_t Number = 0;
    };

    Set Prepare(std::span<const FileContent> files, FailureReport report, bool waited) const;
    // Queues the set, or lets it take the place of an earlier set of the same files; gives the number whose
    // completion is the set's.
    uint64_t Enqueue(Set set);
    bool TakeEarlierPlace(Set& set);
    size_t QueuedFiles() const;
    // The process that started the background thread; a child made by fork has no such thread and writes
    // itself.
    bool InForkedChild() const;
    void Run();

    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<Set> Queue;
    std::optional<Set> Writing;
    uint64_t Handed = 0;
    uint64_t Written = 0;
    std::atomic<pid_t> ThreadOwner{0};
};

// The one queue of the process.
SaveQueue& ProcessSaveQueue();

} // namespace platform
