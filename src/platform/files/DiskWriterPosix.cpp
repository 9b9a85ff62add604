#include "platform/files/DiskWriterPosix.h"
#include "platform/system/ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// Brings the file's content to the disk and closes it; a failure is returned as its text.
std::string SyncFile(const DiskWriter::Job& job) {
    std::string failure;
    if (::fsync(job.File) != 0)
        failure = "Cannot write the file \"" + job.Target + "\" to the disk: " + Reason(errno);
    ::close(job.File);
    return failure;
}

// Brings the folder's entries (the new names) to the disk. File systems that cannot sync a folder say EINVAL;
// they keep their entries in order by other means.
std::string SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "Cannot open the folder \"" + folder + "\" to write it to the disk: " + Reason(errno);
    std::string failure;
    if (::fsync(fd) != 0 && errno != EINVAL)
        failure = "Cannot write the folder \"" + folder + "\" to the disk: " + Reason(errno);
    ::close(fd);
    return failure;
}

} // namespace

void DiskWriter::Add(Job job) {
    pid_t self = ::getpid();
    pid_t owner = ThreadOwner.load();
    if (owner != 0 && owner != self) {
        // A forked child: the background thread stayed with the parent.
        for (const std::string& failure : {SyncFile(job), SyncFolder(job.Folder)})
            if (!failure.empty()) Report(failure);
        return;
    }
    std::unique_lock<std::mutex> lock(Mutex);
    if (ThreadOwner.load() == 0) {
        std::thread(&DiskWriter::Run, this).detach();
        ThreadOwner.store(self);
    }
    // A file replaced again before its earlier content reached the disk: the earlier content is no longer
    // anyone's, so only the newer one is waited for, in the earlier one's place.
    auto earlier = std::find_if(Queue.begin(), Queue.end(),
                                [&](const Job& queued) { return queued.Target == job.Target; });
    if (earlier != Queue.end()) {
        if (earlier->File >= 0) ::close(earlier->File);
        *earlier = std::move(job);
        return;
    }
    Changed.wait(lock, [&] { return Queue.size() < QueueLimit; });
    Queue.push_back(std::move(job));
    Changed.notify_all();
}

void DiskWriter::WaitUntilDone() {
    pid_t owner = ThreadOwner.load();
    if (owner == 0 || owner != ::getpid()) return;
    std::unique_lock<std::mutex> lock(Mutex);
    ++Waiting;
    Changed.notify_all();
    Changed.wait(lock, [&] { return Queue.empty() && InProgress == 0; });
    --Waiting;
}

void DiskWriter::SetFailureReport(std::function<void(const std::string&)> report) {
    std::lock_guard<std::mutex> lock(Mutex);
    FailureReport = std::move(report);
}

void DiskWriter::Run() {
    LowerCurrentThreadPriority();
    for (;;) {
        std::vector<Job> batch;
        {
            std::unique_lock<std::mutex> lock(Mutex);
            Changed.wait(lock, [&] { return !Queue.empty(); });
            // A commit of the file system's journal while saves go on makes their renames wait for it, so a
            // burst of saves is let finish first: the batch starts once no file came for a moment, or at the
            // latest a little later, or at once when someone waits for it or the queue fills up.
            auto latest = std::chrono::steady_clock::now() + LongestDelay;
            for (;;) {
                size_t seen = Queue.size();
                auto urgent = [&] { return Waiting > 0 || Queue.size() >= QueueLimit / 2; };
                if (urgent() || std::chrono::steady_clock::now() >= latest) break;
                bool changed =
                    Changed.wait_for(lock, QuietTime, [&] { return urgent() || Queue.size() != seen; });
                if (!changed) break;
            }
            batch.assign(std::make_move_iterator(Queue.begin()), std::make_move_iterator(Queue.end()));
            Queue.clear();
            InProgress = batch.size();
        }
        Changed.notify_all();
        // The files in the order they were written, then each folder once: its entries are the renames of
        // the whole batch.
        std::vector<std::string> failures;
        std::vector<std::string> folders;
        for (const Job& job : batch) {
            if (std::string failure = SyncFile(job); !failure.empty()) failures.push_back(failure);
            if (std::find(folders.begin(), folders.end(), job.Folder) == folders.end())
                folders.push_back(job.Folder);
        }
        for (const std::string& folder : folders)
            if (std::string failure = SyncFolder(folder); !failure.empty()) failures.push_back(failure);
        for (const std::string& failure : failures)
            Report(failure);
        {
            std::lock_guard<std::mutex> lock(Mutex);
            InProgress = 0;
        }
        Changed.notify_all();
    }
}

void DiskWriter::Report(const std::string& text) {
    std::function<void(const std::string&)> report;
    {
        std::lock_guard<std::mutex> lock(Mutex);
        report = FailureReport;
    }
    if (report) report(text);
}

DiskWriter& ProcessDiskWriter() {
    // Never destroyed: its thread may still be waiting for the disk while the process ends.
    static DiskWriter* writer = new DiskWriter;
    return *writer;
}

} // namespace platform
