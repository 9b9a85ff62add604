/*
 * Sets the pointer's shape and visibility, reads its desktop position, and reads and writes the
 * clipboard, all through SDL. Each shape's SDL cursor is made on its first use, from a system
 * cursor or from one of the 16 × 16 pictures, and is kept in a map for later calls. The last
 * requested shape is remembered separately, so CurrentCursorShape reports it even when no cursor
 * could be made for it.
 */
#include "platform/window/Pointer.h"

#include <SDL.h>

#include <array>
#include <map>

namespace platform {

namespace {

// 16 × 16 pointers for the shapes SDL has no system pointer for. '#' black, '.' white, ' ' transparent.
constexpr std::array<const char*, 16> UpArrowPicture = {
    "       ##       ", "      #..#      ", "     #....#     ", "    #......#    ",
    "   #........#   ", "  #####..#####  ", "      #..#      ", "      #..#      ",
    "      #..#      ", "      #..#      ", "      #..#      ", "      #..#      ",
    "      #..#      ", "      #..#      ", "      ####      ", "                ",
};
constexpr std::array<const char*, 16> HelpPicture = {
    "#               ", "##        ####  ", "#.#      #....# ", "#..#    #..##..#",
    "#...#   #..##..#", "#....#     #..# ", "#.....#   #..#  ", "#......#  #..#  ",
    "#....#### #..#  ", "#..#..#    ##   ", "#.# #..#  #..#  ", "##  #..#  #..#  ",
    "#    #..#  ##   ", "     #..#       ", "      ##        ", "                ",
};

// Pointers are made once and kept for the run.
std::map<CursorShape, SDL_Cursor*> Cursors;
CursorShape CurrentShape = CursorShape::Arrow;

// Packs the picture into SDL's 1-bit data and mask planes. Each row is two bytes with the leftmost
// pixel in the top bit, so pixel 9 of row 3 lands in byte 7 as bit 0x40. A set data bit with a set
// mask bit draws black, a mask bit alone draws white, and no mask bit leaves the pixel
// transparent.
SDL_Cursor* PictureCursor(const std::array<const char*, 16>& picture, int hotX, int hotY) {
    Uint8 data[32] = {};
    Uint8 mask[32] = {};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char c = picture[y][x];
            const int byte = y * 2 + x / 8;
            const Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));
            if (c == '#') data[byte] |= bit;
            if (c != ' ') mask[byte] |= bit;
        }
    return SDL_CreateCursor(data, mask, 16, 16, hotX, hotY);
}

// Arrow, and any value the switch does not name, gets the system arrow.
SDL_Cursor* MakeCursor(CursorShape shape) {
    switch (shape) {
    case CursorShape::Hand:
        return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    case CursorShape::UpArrow:
        return PictureCursor(UpArrowPicture, 7, 0);
    case CursorShape::Help:
        return PictureCursor(HelpPicture, 0, 0);
    case CursorShape::AppStarting:
        return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
    case CursorShape::Arrow:
        break;
    }
    return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}

} // namespace

void SetCursorShape(CursorShape shape) {
    auto found = Cursors.find(shape);
    // A null cursor from a failed creation is stored as well, so that shape is never tried again.
    // SetCursor is then skipped for it, leaving the previous pointer on screen.
    if (found == Cursors.end()) found = Cursors.emplace(shape, MakeCursor(shape)).first;
    if (found->second) SDL_SetCursor(found->second);
    CurrentShape = shape;
}

CursorShape CurrentCursorShape() {
    return CurrentShape;
}

void ShowPointer(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool PointerShown() {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

PointerPosition PointerScreenPosition() {
    PointerPosition position;
    SDL_GetGlobalMouseState(&position.x, &position.y);
    return position;
}

std::string ClipboardText() {
    // SDL returns its own allocation, or null on failure. The text is copied into the string
    // before SDL_free releases it.
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void SetClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

} // namespace platform
