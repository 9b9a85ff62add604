/*
 * Turns the frame's textures and state into positioned, coloured overlay texts in drawing order,
 * and draws nothing itself. Texture entries fill lines from y 90 down, followed by a line with
 * their count and memory. The screen sizes and rates sit at fixed places near the top with
 * shadows. The helpers in the unnamed namespace format the numbers.
 */
#include "shell/DebugOverlay.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

std::string TwoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The shortest decimal text that reads back as the same value.
std::string Shortest(double value) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string Rounded(double value) {
    return std::to_string(static_cast<int64_t>(std::nearbyint(value)));
}

} // namespace

std::vector<TOverlayText> DebugOverlayTexts(const std::vector<TOverlayTexture>& textures,
                                            const TOverlayState& state) {
    std::vector<TOverlayText> texts;
    int32_t line = 0;
    auto lineY = [&] { return 90 + 20 * line; };
    std::string current;
    int64_t bytes = 0;
    for (size_t i = 0; i < textures.size(); ++i) {
        const TOverlayTexture& texture = textures[i];
        current +=
            texture.Name + "[" + std::to_string(texture.Width) + "," + std::to_string(texture.Height) + "] ";
        // Four bytes a pixel, counted in 64 bits: a 2048 by 2048 texture adds 16,777,216.
        bytes += int64_t(texture.Width) * texture.Height * 4;
        // With 12 textures, lines go out at i 4 and 9, the last two are flushed below, and the
        // count line lands at y 150.
        if ((i + 1) % 5 == 0) {
            texts.push_back({current, OverlayWhite, 10, lineY()});
            ++line;
            current.clear();
        }
    }
    if (!current.empty()) {
        texts.push_back({current, OverlayWhite, 10, lineY()});
        ++line;
    }
    texts.push_back({std::to_string(textures.size()) + " " + std::to_string(bytes) + " " +
                         TwoDecimals(static_cast<double>(bytes) / 16000000),
                     OverlayWhite, 10, lineY()});

    const std::string screen =
        "Screen=(" + std::to_string(state.ScreenWidth) + ", " + std::to_string(state.ScreenHeight) + ") (" +
        std::to_string(state.BackWidth) + ", " + std::to_string(state.BackHeight) + ") (" +
        std::to_string(state.GameWidth) + ", " + std::to_string(state.GameHeight) + ")";
    // The black copy comes first and sits one pixel right and down, so the white text drawn after
    // it has a shadow.
    texts.push_back({screen, OverlayBlack, 11, 11});
    texts.push_back({screen, OverlayWhite, 10, 10});
    const std::string rates = "FPS=" + TwoDecimals(state.Fps) + " FPSMax=" + TwoDecimals(state.FpsMax);
    texts.push_back({rates, OverlayBlack, 11, 31});
    texts.push_back({rates, OverlayWhite, 10, 30});
    // The pointer line has no shadow; Shortest prints 12.5 as "12.5", and Rounded gives whole
    // numbers.
    texts.push_back({"(" + Shortest(state.PointerX) + "," + Shortest(state.PointerY) + ") (" +
                         Rounded(state.GroupPointerX) + "," + Rounded(state.GroupPointerY) + ") ",
                     OverlayWhite, 10, 50});
    return texts;
}
