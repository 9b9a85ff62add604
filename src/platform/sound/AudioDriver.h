#pragma once

namespace platform {

// Keeps the system's audio layer from writing its own complaints to standard error before SDL opens it: ALSA
// writes its configuration errors there, eight lines on a machine without a sound card, where the program
// says in one line that sound is off instead. Windows' audio layer writes nothing there.
void QuietenAudioDriver();

} // namespace platform
