/*
 * Finds the user's application-data and documents folders on POSIX systems. It reads environment
 * variables first, then runs xdg-user-dir as a child process, then falls back to folders under
 * HOME. Each lookup returns empty text when nothing is known.
 */
#include "platform/files/UserFolders.h"

#include <cerrno>
#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp so the child inherits this process's environment.
extern char** environ;

namespace platform {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Empty when HOME is unset or empty; HOME=/home/a and "Documents" give "/home/a/Documents".
std::string InHome(const std::string& relative) {
    std::string home = Variable("HOME");
    return home.empty() ? "" : home + "/" + relative;
}

// The first line xdg-user-dir prints for the folder, run with an argument vector; empty when it cannot run.
std::string AskXdgUserDir(const char* folder) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // The child keeps the write end only as its stdout.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    char program[] = "xdg-user-dir";
    std::string argument = folder;
    char* arguments[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    int spawned = ::posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    if (spawned == 0) {
        char chunk[512];
        ssize_t n = 0;
        // End of file arrives only after every write end is closed, so the parent closes its own
        // first; EINTR retries the read, and any other error stops it.
        while ((n = ::read(pipeEnds[0], chunk, sizeof chunk)) != 0) {
            if (n > 0)
                output.append(chunk, static_cast<size_t>(n));
            else if (errno != EINTR)
                break;
        }
    }
    ::close(pipeEnds[0]);
    if (spawned != 0) return {};
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A failed or nonzero exit discards the output.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    // "/home/a/Docs\n" gives "/home/a/Docs"; output with no newline is kept whole.
    return output.substr(0, output.find('\n'));
}

std::string WithoutTrailingSlash(std::string folder) {
    // Stops at one character so "/" survives: "/a/b//" gives "/a/b".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string AppDataFolder() {
    std::string appData = Variable("APPDATA").substr(0, 255);
    if (!appData.empty()) return appData;
    std::string dataHome = Variable("XDG_DATA_HOME");
    if (!dataHome.empty()) return dataHome;
    return InHome(".local/share");
}

void ProvideAppDataVariable() {
    // A set APPDATA is never replaced or shortened.
    if (!Variable("APPDATA").empty()) return;
    const std::string folder = AppDataFolder();
    if (!folder.empty()) ::setenv("APPDATA", folder.c_str(), 1);
}

std::string DocumentsFolder() {
    std::string documents = Variable("XDG_DOCUMENTS_DIR");
    if (documents.empty()) documents = AskXdgUserDir("DOCUMENTS");
    if (documents.empty()) documents = InHome("Documents");
    return WithoutTrailingSlash(documents);
}

} // namespace platform
