#pragma once

#include <string>

#include "platform/window/Pointer.h"

// The pointer shape a script names with SetCursor; names are compared exactly, and any other name is the
// normal arrow.
platform::CursorShape CursorShapeOf(const std::string& name);
