#include "platform/files/SaveQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/DiskWriterPosix.h"
#include "platform/system/ThreadPriority.h"

namespace platform {

namespace {

constexpr std::string_view TemporaryMark = ".tmp-";
constexpr size_t TemporarySuffixLength = 6;
// The journal of a set of files being renamed into place: for each file its temporary name and its target,
// each ended by a zero byte.
constexpr std::string_view JournalName = "SaveSet.journal";

[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path) {
    throw EFileError(errno, what + " \"" + path + "\"");
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsTemporaryName(std::string_view name) {
    size_t suffix = TemporaryMark.size() + TemporarySuffixLength;
    return name.size() > suffix && name.substr(name.size() - suffix, TemporaryMark.size()) == TemporaryMark;
}

// True when the name is one of this program's temporary names for the target.
bool IsTemporaryNameOf(std::string_view temporary, std::string_view target) {
    return temporary.size() == target.size() + TemporaryMark.size() + TemporarySuffixLength &&
           temporary.substr(0, target.size()) == target && IsTemporaryName(temporary);
}

// The file a path leads to through any symbolic links; a link to a file that does not exist yet leads to
// where that file will be created.
std::string FollowLinks(std::string path) {
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        if (hops == 40) {
            errno = ELOOP;
            ThrowFileError("Cannot write the file", path);
        }
        std::string destination(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        ssize_t length = ::readlink(path.c_str(), destination.data(), destination.size());
        if (length < 0) ThrowFileError("Cannot write the file", path);
        destination.resize(static_cast<size_t>(length));
        path = destination.front() == '/' ? destination : FolderOf(path) + "/" + destination;
    }
}

std::string Absolute(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().string();
}

// The file that a write to the path replaces.
std::string WriteTarget(std::string_view path) {
    return Absolute(FollowLinks(ResolvePath(path)));
}

// A file whose new content is written but not yet in place.
struct PendingFile {
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile(PendingFile&& other) noexcept
        : Target(std::move(other.Target)), Temporary(std::move(other.Temporary)),
          Descriptor(std::exchange(other.Descriptor, -1)) {}
    ~PendingFile() {
        if (!Temporary.empty()) ::unlink(Temporary.c_str());
        if (Descriptor >= 0) ::close(Descriptor);
    }

    std::string Target;
    // The temporary name while the file has one.
    std::string Temporary;
    int Descriptor = -1;
};

std::string RandomSuffix() {
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(TemporarySuffixLength, 'A');
    unsigned char bytes[TemporarySuffixLength];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes))
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(std::rand());
    for (size_t i = 0; i < TemporarySuffixLength; ++i)
        suffix[i] = Letters[bytes[i] % (sizeof Letters - 1)];
    return suffix;
}

// Opens an unnamed file in the target's folder; where the file system has no unnamed files, a named
// temporary file beside the target.
// The file is locked while this process has it open, so a temporary file that nobody holds locked was left by
// a run that ended in the middle of a save.
void OpenTemporary(PendingFile& file, mode_t mode) {
    std::string folder = FolderOf(file.Target);
    file.Descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (file.Descriptor >= 0) {
        ::flock(file.Descriptor, LOCK_EX | LOCK_NB);
        return;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        ThrowFileError("Cannot write the file", file.Target);
    for (;;) {
        std::string temporary = file.Target + std::string(TemporaryMark) + RandomSuffix();
        file.Descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (file.Descriptor >= 0) {
            ::flock(file.Descriptor, LOCK_EX | LOCK_NB);
            file.Temporary = temporary;
            return;
        }
        if (errno != EEXIST) ThrowFileError("Cannot write the file", file.Target);
    }
}

void WriteAll(PendingFile& file, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(file.Descriptor, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowFileError("Cannot write the file", file.Target);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

PendingFile WriteUnnamed(const FileContent& content) {
    PendingFile file;
    file.Target = content.Path;
    // An existing file keeps its permissions; a new one gets the usual ones under the process's umask.
    struct stat old {};
    bool exists = ::stat(file.Target.c_str(), &old) == 0;
    OpenTemporary(file, exists ? (old.st_mode & 07777) : 0666);
    if (exists && ::fchmod(file.Descriptor, old.st_mode & 07777) != 0)
        ThrowFileError("Cannot write the file", file.Target);
    WriteAll(file, content.Bytes);
    // Starts the content on its way to the disk without waiting for it. A rename over an existing file would
    // otherwise start it itself (ext4 does, so that a crash never shows the new name with no content), which
    // makes the renames of a set slow and leaves time between them.
    ::sync_file_range(file.Descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    return file;
}

// Links an unnamed file under a temporary name beside its target, ready for the rename.
void GiveTemporaryName(PendingFile& file) {
    if (!file.Temporary.empty()) return;
    std::string self = "/proc/self/fd/" + std::to_string(file.Descriptor);
    for (;;) {
        std::string temporary = file.Target + std::string(TemporaryMark) + RandomSuffix();
        // Through /proc, or, where it is not mounted, by the descriptor itself (which needs more rights).
        int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            linked = ::linkat(file.Descriptor, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            file.Temporary = temporary;
            return;
        }
        if (errno != EEXIST) ThrowFileError("Cannot write the file", file.Target);
    }
}

void RenameIntoPlace(PendingFile& file) {
    if (::rename(file.Temporary.c_str(), file.Target.c_str()) != 0)
        ThrowFileError("Cannot replace the file", file.Target);
    file.Temporary.clear();
}

// The journal of one set while its files are renamed: in place (and held locked) before the first rename,
// removed after the last, or when a rename fails.
class SetJournal {
public:
    SetJournal(const std::string& folder, const std::vector<PendingFile>& files) {
        Journal.Target = folder + "/" + std::string(JournalName);
        std::string text;
        for (const PendingFile& file : files) {
            text += file.Temporary;
            text += '\0';
            text += file.Target;
            text += '\0';
        }
        OpenTemporary(Journal, 0600);
        WriteAll(Journal, text);
        GiveTemporaryName(Journal);
        RenameIntoPlace(Journal);
    }
    SetJournal(const SetJournal&) = delete;
    ~SetJournal() { ::unlink(Journal.Target.c_str()); }

private:
    PendingFile Journal;
};

// Writes the set and renames its files into place; the waiting for the disk goes to the disk writer.
void WriteSet(const std::vector<FileContent>& files, const std::string& journalFolder) {
    std::vector<PendingFile> pending;
    pending.reserve(files.size());
    for (const FileContent& file : files)
        pending.push_back(WriteUnnamed(file));
    // Named and renamed back to back: nothing but these calls stands between the first rename and the last.
    for (PendingFile& file : pending)
        GiveTemporaryName(file);
    {
        std::optional<SetJournal> journal;
        if (pending.size() > 1) journal.emplace(journalFolder, pending);
        for (PendingFile& file : pending)
            RenameIntoPlace(file);
    }
    for (PendingFile& file : pending) {
        DiskWriter::Job job{file.Descriptor, FolderOf(file.Target), file.Target};
        file.Descriptor = -1;
        ProcessDiskWriter().Add(std::move(job));
    }
}

// Renames into place the files of a set that a run ended in the middle of renaming, as its journal names
// them. Only this program's temporary names of each target are taken from it, so a damaged or foreign
// journal can do no more than finish a save.
void FinishJournalledSet(const std::string& journal) {
    int held = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (held < 0) return;
    // A set that this process is saving right now holds its journal.
    if (::flock(held, LOCK_EX | LOCK_NB) != 0) {
        ::close(held);
        return;
    }
    if (std::optional<std::string> text = ReadWholeFile(journal)) {
        std::vector<std::string> names;
        for (size_t start = 0, end; (end = text->find('\0', start)) != std::string::npos; start = end + 1)
            names.push_back(text->substr(start, end - start));
        for (size_t i = 0; i + 1 < names.size(); i += 2) {
            const std::string& temporary = names[i];
            const std::string& target = names[i + 1];
            struct stat info {};
            if (IsTemporaryNameOf(temporary, target) && ::lstat(temporary.c_str(), &info) == 0 &&
                S_ISREG(info.st_mode))
                ::rename(temporary.c_str(), target.c_str());
        }
    }
    ::unlink(journal.c_str());
    ::close(held);
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

} // namespace

SaveQueue::Set SaveQueue::Prepare(std::span<const FileContent> files, FailureReport report,
                                  bool waited) const {
    Set set;
    set.Report = std::move(report);
    set.Waited = waited;
    if (!files.empty()) set.JournalFolder = Absolute(FolderOf(ResolvePath(files.front().Path)));
    for (const FileContent& file : files)
        set.Files.push_back({WriteTarget(file.Path), file.Bytes});
    return set;
}

bool SaveQueue::InForkedChild() const {
    pid_t owner = ThreadOwner.load();
    return owner != 0 && owner != ::getpid();
}

size_t SaveQueue::QueuedFiles() const {
    size_t count = 0;
    for (const Set& set : Queue)
        count += set.Files.size();
    return count;
}

bool SaveQueue::TakeEarlierPlace(Set& set) {
    if (set.Waited) return false;
    // The latest waiting set that shares a file with this one: when it holds every file of this one, the
    // newer bytes go there, and no later set holds any of them, so the order of the writes stays.
    for (auto earlier = Queue.rbegin(); earlier != Queue.rend(); ++earlier) {
        auto held = [&](const FileContent& file) {
            return std::any_of(earlier->Files.begin(), earlier->Files.end(),
                               [&](const FileContent& queued) { return queued.Path == file.Path; });
        };
        if (std::none_of(set.Files.begin(), set.Files.end(), held)) continue;
        if (earlier->Waited || !std::all_of(set.Files.begin(), set.Files.end(), held)) return false;
        for (FileContent& file : set.Files)
            for (FileContent& queued : earlier->Files)
                if (queued.Path == file.Path) queued.Bytes = std::move(file.Bytes);
        set.Number = earlier->Number;
        return true;
    }
    return false;
}

uint64_t SaveQueue::Enqueue(Set set) {
    std::unique_lock<std::mutex> lock(Mutex);
    if (ThreadOwner.load() == 0) {
        std::thread(&SaveQueue::Run, this).detach();
        ThreadOwner.store(::getpid());
    }
    if (TakeEarlierPlace(set)) return set.Number;
    Changed.wait(lock, [&] { return QueuedFiles() < QueueLimit; });
    set.Number = ++Handed;
    uint64_t number = set.Number;
    Queue.push_back(std::move(set));
    Changed.notify_all();
    return number;
}

void SaveQueue::Hand(std::span<const FileContent> files, FailureReport report) {
    Set set = Prepare(files, std::move(report), false);
    if (InForkedChild()) {
        try {
            WriteSet(set.Files, set.JournalFolder);
        } catch (const EFileError& error) {
            if (set.Report) set.Report(error);
        }
        return;
    }
    Enqueue(std::move(set));
}

void SaveQueue::Write(std::span<const FileContent> files) {
    auto failure = std::make_shared<std::optional<EFileError>>();
    Set set = Prepare(
        files, [failure](const EFileError& error) { *failure = error; }, true);
    if (InForkedChild()) {
        WriteSet(set.Files, set.JournalFolder);
        return;
    }
    uint64_t number = Enqueue(std::move(set));
    {
        std::unique_lock<std::mutex> lock(Mutex);
        Changed.wait(lock, [&] { return Written >= number; });
    }
    if (*failure) throw **failure;
}

std::optional<std::string> SaveQueue::PendingBytes(std::string_view path) {
    {
        std::lock_guard<std::mutex> lock(Mutex);
        if (Queue.empty() && !Writing) return std::nullopt;
    }
    std::string target;
    try {
        target = WriteTarget(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(Mutex);
    auto find = [&](const Set& set) -> const FileContent* {
        for (const FileContent& file : set.Files)
            if (file.Path == target) return &file;
        return nullptr;
    };
    for (auto set = Queue.rbegin(); set != Queue.rend(); ++set)
        if (const FileContent* file = find(*set)) return file->Bytes;
    if (Writing)
        if (const FileContent* file = find(*Writing)) return file->Bytes;
    return std::nullopt;
}

void SaveQueue::WaitUntilWritten() {
    if (ThreadOwner.load() != ::getpid()) return;
    std::unique_lock<std::mutex> lock(Mutex);
    Changed.wait(lock, [&] { return Queue.empty() && !Writing; });
}

void SaveQueue::Run() {
    // Saves yield to the frame loop, which hands them over.
    LowerCurrentThreadPriority();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(Mutex);
            Changed.wait(lock, [&] { return !Queue.empty(); });
            Writing = std::move(Queue.front());
            Queue.pop_front();
        }
        Changed.notify_all();
        // Only this thread changes Writing; the others read it under the lock.
        try {
            WriteSet(Writing->Files, Writing->JournalFolder);
        } catch (const EFileError& error) {
            if (Writing->Report) Writing->Report(error);
        } catch (const std::exception& error) {
            if (Writing->Report) Writing->Report(EFileError(EIO, error.what()));
        }
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Written = Writing->Number;
            Writing.reset();
        }
        Changed.notify_all();
    }
}

SaveQueue& ProcessSaveQueue() {
    // Never destroyed: its thread may still be writing while the process ends.
    static SaveQueue* queue = new SaveQueue;
    return *queue;
}

void FinishInterruptedSaves(std::string_view folder) {
    std::string resolved = WithTrailingSlash(ResolvePath(folder));
    FinishJournalledSet(resolved + std::string(JournalName));
    for (const std::string& name : ListFolder(resolved)) {
        if (!IsTemporaryName(name)) continue;
        std::string path = resolved + name;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

} // namespace platform
