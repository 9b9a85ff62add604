#include "platform/sound/AudioDriver.h"

namespace platform {

void QuietenAudioDriver() {
    // Nothing to quieten: Windows' audio layer reports through return codes only.
}

} // namespace platform
