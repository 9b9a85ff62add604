#pragma once

#include <optional>
#include <string>

namespace platform {

// A font file and the face in it.
struct FaceMatch {
    std::string File;
    int Index = 0;
    bool Bold = false;
};

// The system's bold sans-serif face: fontconfig's answer on Linux, the bold face of the usual Windows sans
// families in the Windows fonts folder. A regular face when no bold one is there; none when there is no face.
std::optional<FaceMatch> MatchBoldSans();

} // namespace platform
