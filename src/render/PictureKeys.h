#pragma once

#include <cstddef>

// The option names DrawPicture takes, told apart regardless of case.
enum class TPictureKey {
    Src,
    X,
    Y,
    Alpha,
    Color,
    ColorPower,
    OutputMode,
    Angle,
    ScaleX,
    ScaleY,
    TransX,
    TransY,
    Filter,
    Rect,
    Splash,
    Dest,
    Bump,
    Other,
};

// The key the bytes name, Other for any other text. DrawPicture reads ten or more keys per call, so a key is
// told by its length and a word comparison or two.
TPictureKey PictureKeyOf(const char* text, size_t length);
