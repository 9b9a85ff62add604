#pragma once

#include <string>

// The user's folders, where the Windows host asked the shell for its special folders.
namespace platform {

// The folder under which games keep the player's files: the variable APPDATA when it is set (its first 255
// characters), else $XDG_DATA_HOME, else ~/.local/share; the empty text when none of them is known. On
// Windows the variable, else the shell's roaming application-data folder.
std::string AppDataFolder();

// Sets the variable APPDATA to AppDataFolder() when it is not set, so that a script written for Windows that
// builds its paths on os.getenv("APPDATA"), the save folder and DataToFile all name the same folder.
void ProvideAppDataVariable();

// The user's documents folder: $XDG_DOCUMENTS_DIR, else what "xdg-user-dir DOCUMENTS" prints, else
// ~/Documents; no trailing separator. On Windows the shell's documents folder.
std::string DocumentsFolder();

} // namespace platform
