/*
 * Turns Windows error codes into readable UTF-8 text and into errno values. WindowsErrorText asks
 * the system for its message, converts it through Narrow and trims its tail. ErrnoOfWindowsError
 * maps a fixed set of codes onto errno values.
 */
#include "platform/system/WindowsErrors.h"

#include <cerrno>

#include <windows.h>

#include "platform/system/WindowsText.h"

namespace platform {

std::string WindowsErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the buffer and store its pointer
    // through the argument, hence the cast of &text. The result counts wide characters, not bytes,
    // and is 0 on failure.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result;
    if (length > 0 && text) {
        result = Narrow(std::wstring_view(text, length));
        // The system's messages end in a line break and often a full stop. Trailing CR, LF, spaces
        // and dots are stripped one at a time, so a text ending in ".\r\n" loses all three
        // characters.
        while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' ' ||
                                   result.back() == '.'))
            result.pop_back();
    }
    // The caller owns the buffer and must free it with LocalFree, even when its text turned out
    // empty.
    if (text) LocalFree(text);
    // A code the system has no message for, or whose message was only dots and spaces, still gives
    // a non-empty text naming the number, e.g. "Windows error 12345".
    if (result.empty()) result = "Windows error " + std::to_string(error);
    return result;
}

int ErrnoOfWindowsError(unsigned long error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_MOD_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    // Every code outside the cases above, 0 included, falls to EIO.
    default:
        return EIO;
    }
}

} // namespace platform
