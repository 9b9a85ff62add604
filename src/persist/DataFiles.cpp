/*
 * Reads script data files as CR LF-joined text and copies bonus files into the player's documents
 * through the platform file layer.
 */
#include "persist/DataFiles.h"

#include "foundation/TextLines.h"
#include "platform/files/FileSystem.h"

namespace persist {

std::string ReadDataFile(const std::string& path) {
    // A missing file gives the same empty result as an empty file.
    if (!platform::FileExists(path)) return {};
    std::string text;
    for (const std::string& line : SplitTextLines(platform::ReadWholeFileOrThrow(path))) {
        text += line;
        text += "\r\n";
    }
    // Drops the CR LF added after the last line: for the lines "a" and "b", "a\r\nb\r\n" becomes
    // "a\r\nb".
    if (text.size() >= 2) text.resize(text.size() - 2);
    return text;
}

void CopyBonusContent(const std::string& programFolder, const std::string& documentsFolder,
                      const std::string& name, const std::string& folderName) {
    std::string source = programFolder + "data/BonusContent/" + name;
    if (!platform::FileExists(source)) return;
    try {
        std::string target = documentsFolder + "/Brimvale/" + folderName + "/";
        if (!platform::DirectoryExists(target) && !platform::CreateFolders(target)) return;
        auto bytes = platform::ReadWholeFile(source);
        // When the read gives no bytes, any earlier copy stays in place.
        if (bytes) platform::ReplaceFileAtomically(target + name, *bytes);
    } catch (const std::exception&) {
        // Bonus content is a gift to the player; a copy that cannot be made is simply not there.
    }
}

} // namespace persist
