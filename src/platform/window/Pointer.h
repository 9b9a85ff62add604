#pragma once

#include <string>

// The system pointer over the game window, and the clipboard.
namespace platform {

enum class CursorShape {
    Arrow,
    Hand,
    UpArrow,     // an arrow pointing up
    Help,        // arrow with a question mark
    AppStarting, // arrow with an hourglass
};

void SetCursorShape(CursorShape shape);
// The shape last set; the arrow before any was.
CursorShape CurrentCursorShape();
void ShowPointer(bool show);
bool PointerShown();

struct PointerPosition {
    int x = 0, y = 0;
};
// The pointer's position on the desktop.
PointerPosition PointerScreenPosition();

// The clipboard's text as UTF-8; empty when it holds none.
std::string ClipboardText();
void SetClipboardText(const std::string& text);

} // namespace platform
