#pragma once

#include "shell/D3DApp.h"

// The game's application object: routes mouse and keyboard input to the main form and pauses the game while
// the application is without focus.
class CD3DGame : public CD3DApplication {
public:
    CD3DGame();

    int32_t Create_(int32_t requestedWindowWidth, int32_t requestedWindowHeight) override;
    int32_t RenderFrame() override;
    void HandleWindowMessage(const platform::WindowEvent& event) override;

    bool ShiftDown = false;
    bool CtrlDown = false;

private:
    void Paste();
};

// The key codes the scripts receive from key presses; the same numbers are the characters they do not
// receive from typing.
bool IsForwardedKeyCode(int32_t code);
