#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

// The files of a game whose change asks for a reload of the game: the script data/AllLua.lua (not its bundle,
// which the engine itself writes),
// the sound table data/sounds/soundsID.lua and the files of data/Textures/. They are looked at no more often
// than every Period of real time, so that a frame loop can ask every turn.
class TScriptWatch {
public:
    static constexpr std::chrono::milliseconds Period{200};

    // dataFolder ends with a path separator.
    explicit TScriptWatch(std::string dataFolder);

    // True once for each change: a watched file was written, added or removed since the last look.
    bool Changed();
    // The same, without waiting for the period.
    bool ChangedNow();

private:
    // Each watched file's size and modification time.
    std::map<std::string, std::pair<uintmax_t, int64_t>> Stamps() const;

    std::string FDataFolder;
    std::map<std::string, std::pair<uintmax_t, int64_t>> FStamps;
    std::chrono::steady_clock::time_point FLastLook;
};
