/*
 * Detects changes by comparing a map of path to size and write time with the map from the previous
 * look. The constructor takes the first map, so only later changes count. Changed throttles looks
 * to one per Period, and ChangedNow compares and stores the new map.
 */
#include "shell/ScriptWatch.h"

#include <filesystem>
#include <system_error>
#include <utility>

TScriptWatch::TScriptWatch(std::string dataFolder)
    : FDataFolder(std::move(dataFolder)), FStamps(Stamps()), FLastLook(std::chrono::steady_clock::now()) {}

bool TScriptWatch::Changed() {
    const auto now = std::chrono::steady_clock::now();
    if (now - FLastLook < Period) return false;
    FLastLook = now;
    return ChangedNow();
}

bool TScriptWatch::ChangedNow() {
    auto stamps = Stamps();
    if (stamps == FStamps) return false;
    FStamps = std::move(stamps);
    return true;
}

std::map<std::string, std::pair<uintmax_t, int64_t>> TScriptWatch::Stamps() const {
    namespace fs = std::filesystem;
    std::map<std::string, std::pair<uintmax_t, int64_t>> stamps;
    auto add = [&](const fs::path& path) {
        std::error_code error;
        const uintmax_t size = fs::file_size(path, error);
        // A file that cannot be measured is left out, so a removed file shows as a missing key.
        if (error) return;
        const auto time = fs::last_write_time(path, error);
        if (error) return;
        stamps[path.string()] = {size, int64_t(time.time_since_epoch().count())};
    };
    add(FDataFolder + "AllLua.lua");
    add(FDataFolder + "sounds/soundsID.lua");
    std::error_code error;
    // An unreadable folder gives no entries, and subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(FDataFolder + "Textures", error))
        if (entry.is_regular_file()) add(entry.path());
    return stamps;
}
