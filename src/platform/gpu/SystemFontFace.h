#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// A font file and the face in it. Where the system hands over the font's bytes instead of a file name, Bytes
// holds them and File names the face.
struct FaceMatch {
    std::string File;
    int Index = 0;
    bool Bold = false;
    std::vector<unsigned char> Bytes;
};

// The system's bold sans-serif face: fontconfig's answer on Linux; on Windows the face the system gives a
// bold font without a face name (Arial on Windows itself), read from the system's font tables. A regular face
// when no bold one is there; none when there is no face.
std::optional<FaceMatch> MatchBoldSans();

} // namespace platform
