#include "platform/sound/AudioDriver.h"

#include <dlfcn.h>

namespace platform {

namespace {

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void QuietenAudioDriver() {
    // Kept open for good: SDL opens the same library later, and the handler must stay in force.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&SilentAlsaError);
}

} // namespace platform
