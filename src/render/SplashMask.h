#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Which splash pictures suit the screen: the pictures of the program folder's "Splash" folder carry the
// resolution they are drawn for in their names ("Back1024x768.png").

// The file mask of the splash pictures: in full screen, the screen size when it is one of 1366 × 768,
// 1280 × 800, 1280 × 1024 and 1024 × 768, otherwise the last of 1024 × 768 (4:3), 1280 × 1024 (5:4),
// 1366 × 768 (16:9) and 1280 × 800 (16:10) whose aspect ratio is within 0.1 of the screen's; in a window, the
// window size. 1280 × 1024 has no pictures of its own and uses those of 1024 × 768, as does a screen that
// matches nothing.
std::string SplashFileMask(bool fullScreen, int32_t screenWidth, int32_t screenHeight, int32_t windowWidth,
                           int32_t windowHeight);
// A file-name mask as the Windows file listing reads it: "*" any run of characters, "?" one character,
// letters in either case.
bool MatchesFileMask(std::string_view name, std::string_view mask);
// Names that the splash loader hands to the picture loader: ".png" or ".jpg" anywhere in the name, in any
// letter case.
bool IsSplashPictureName(std::string_view name);
