#pragma once

#include <string>
#include <string_view>

// Whole text files for the scripts, and the copying of bonus content into the player's documents.
namespace persist {

// The file's lines joined by CR LF, whatever line ends the file had, without a final line end; the empty
// string when there is no such file. Throws std::runtime_error when the file exists but cannot be read.
std::string ReadDataFile(const std::string& path);

// Copies programFolder + "data/BonusContent/" + name to documentsFolder + "/Brimvale/" + folderName + "/" +
// name, creating the folders, replacing an earlier copy. Nothing happens when the source is missing; failures
// are ignored.
void CopyBonusContent(const std::string& programFolder, const std::string& documentsFolder,
                      const std::string& name, const std::string& folderName);

} // namespace persist
