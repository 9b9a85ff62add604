#include "platform/window/SystemMessageBox.h"

#include <windows.h>

#include "platform/system/WindowsText.h"

namespace platform {

bool DisplayAvailable() {
    // Every interactive Windows session has a desktop to show a box on.
    return true;
}

std::optional<TBoxAnswer> ShowSystemBox(TBoxButtons buttons, const std::string& title,
                                        const std::string& text) {
    // Without an owner and modal for the whole program, as the error boxes of the Windows host were.
    UINT style = MB_ICONERROR | MB_TASKMODAL | (buttons == TBoxButtons::Ok ? MB_OK : MB_RETRYCANCEL);
    switch (MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(), style)) {
    case IDOK:
        return TBoxAnswer::Ok;
    case IDRETRY:
        return TBoxAnswer::Retry;
    case IDCANCEL:
        return TBoxAnswer::Cancel;
    default:
        return std::nullopt;
    }
}

} // namespace platform
