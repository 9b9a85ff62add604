/*
 * Hands a target to the desktop opener and turns its two refusals into log warnings; nothing is
 * returned, so a caller cannot tell whether the target opened.
 */
#include "net/OpenAddress.h"

#include "foundation/BrimLogEngine.h"
#include "platform/network/OpenUrl.h"

void OpenAddress(const std::string& target) {
    switch (platform::OpenWithDesktop(target)) {
    case platform::TOpenOutcome::LooksLikeOption:
        LogEngine->LogWarning(
            "Not opened: \"" + target +
            "\" names an address beginning with \"-\", which the desktop's opener would take "
            "for an option");
        break;
    case platform::TOpenOutcome::ShortcutOutsideProgramFolder:
        LogEngine->LogWarning("Not opened: the shortcut file \"" + target +
                              "\" is not in the program folder, the only place shortcut files are read from");
        break;
    // A target that was handed over, and the outcome Nothing, log nothing.
    case platform::TOpenOutcome::HandedOver:
    case platform::TOpenOutcome::Nothing:
        break;
    }
}
