#pragma once

#include <string>

namespace platform {

// The X resources of the session's X display (the RESOURCE_MANAGER text of "name:\tvalue" lines, where the
// desktop keeps settings such as Xft.dpi); empty without an X display.
std::string XResourceText();

} // namespace platform
