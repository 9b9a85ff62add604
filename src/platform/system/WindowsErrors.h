#pragma once

// Only the Windows forms of the platform layer include this header.

#include <string>

namespace platform {

// The system's text for a Windows error code, as UTF-8 without the final line end.
std::string WindowsErrorText(unsigned long error);

// The errno value of the same meaning (ENOENT for a missing file, ENOSPC for a full disk, EACCES for a
// refusal,
// ...), so that failures read as they do on the other systems; EIO for an error without a counterpart.
int ErrnoOfWindowsError(unsigned long error);

} // namespace platform
