#include "platform/gpu/SystemFontFace.h"

#include <shlobj.h>
#include <windows.h>

#include "platform/files/FileSystem.h"
#include "platform/system/WindowsText.h"

namespace platform {

namespace {

std::string FontsFolder() {
    wchar_t* path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_Fonts, KF_FLAG_DEFAULT, nullptr, &path) == S_OK)
        folder = ResolvePath(Narrow(path));
    CoTaskMemFree(path);
    return folder;
}

} // namespace

std::optional<FaceMatch> MatchBoldSans() {
    // The face a font without a face name gets (Arial), then the faces of the systems' own interface.
    struct Candidate {
        const char* File;
        bool Bold;
    };
    static constexpr Candidate Candidates[] = {
        {"arialbd.ttf", true}, {"tahomabd.ttf", true}, {"segoeuib.ttf", true}, {"verdanab.ttf", true},
        {"arial.ttf", false},  {"tahoma.ttf", false},  {"segoeui.ttf", false}, {"verdana.ttf", false},
    };
    std::string folder = FontsFolder();
    if (folder.empty()) return std::nullopt;
    for (const Candidate& candidate : Candidates) {
        std::string file = folder + "/" + candidate.File;
        if (FileExists(file)) return FaceMatch{file, 0, candidate.Bold};
    }
    return std::nullopt;
}

} // namespace platform
