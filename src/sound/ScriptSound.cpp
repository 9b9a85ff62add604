#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/AuthorWarnings.h"
#include "foundation/BrimLogEngine.h"
#include "foundation/QuotedValue.h"
#include "foundation/TextConversions.h"
#include "platform/files/FileSystem.h"
#include "platform/sound/Bass.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

// The scripts keep the sounds themselves: a sound is the number of its stream, handed out by LoadSound and
// given back to the other functions.

namespace {

constexpr uint32_t kOutputRate = 44100;

// A sound number from the script: rounded to the nearest integer, of which the low 32 bits are the handle.
platform::HSTREAM ArgHandle(lua_State* L, int i) {
    return static_cast<platform::HSTREAM>(static_cast<uint64_t>(std::llrint(script::ArgNumber(L, i))));
}

float ArgVolume(lua_State* L, int i) {
    return static_cast<float>(script::ArgInteger(L, i) / 100.0);
}

// A 64-bit integer written in decimal, or in hexadecimal after "$", "x" or "0x", with optional leading spaces
// and sign and nothing after the digits; throws EConvertError for any other text.
int64_t ItemNumber(std::string_view text) {
    auto fail = [&]() -> int64_t {
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    };
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return fail();
    bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    unsigned base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Hexadecimal takes all 64 bits; decimal stays within the signed range.
    const uint64_t limit = base == 16 ? UINT64_MAX : (negative ? 1ull << 63 : (1ull << 63) - 1);
    if (i == text.size()) return fail();
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                         : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                : base;
        if (digit >= base || magnitude > (limit - digit) / base) return fail();
        magnitude = magnitude * base + digit;
    }
    return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

// The warning for a call on a handle that names no sound; handle 0, which a failed LoadSound gives, has had
// its warning there.
void WarnUnlessDone(bool done, const char* function, platform::HSTREAM handle) {
    if (!done && handle != 0)
        AuthorWarnings.Warn(std::string(function) + ": no sound has the handle " + std::to_string(handle));
}

} // namespace

int TMainForm::InitSound(lua_State* L) {
    script::DropArgs(L);
    bool opened = platform::BASS_Init(-1, kOutputRate, 0, WindowHandle, nullptr);
    if (opened)
        LogEngine->LogHint("Bass_Init");
    else
        LogEngine->LogError("Bass_Init not bass init");
    script::PushBoolean(L, opened);
    return 1;
}

int TMainForm::LoadSound(lua_State* L) {
    std::string name = script::ArgText(L, 1);
    script::DropArgs(L);
    // A name that is not found as it stands is a name in the data folder's sounds folder.
    std::string folder = platform::FileExists(name) ? std::string() : DataDir + "\\sounds\\";
    if (!platform::FileExists(folder + name)) {
        AuthorWarnings.Warn("LoadSound: no sound file " + QuotedValue(name) +
                            " (looked in data/sounds/ and the game's folder)");
        script::PushNumber(L, 0);
        script::PushNumber(L, 0);
        return 2;
    }
    platform::HSTREAM handle = platform::BASS_StreamCreateFile(false, (folder + name).c_str(), 0, 0, 0);
    if (handle == 0 && platform::BASS_ErrorGetCode() == platform::BASS_ERROR_FILEOPEN)
        LogEngine->LogWarning("LoadSound: the sound file '" + name +
                              "' is not opened: the loaded sounds hold every file they may keep open; it gets "
                              "the handle 0");
    uint64_t bytes = platform::BASS_ChannelGetLength(handle, platform::BASS_POS_BYTE);
    double seconds = platform::BASS_ChannelBytes2Seconds(handle, bytes);
    script::PushNumber(L, handle);
    script::PushNumber(L, std::nearbyint(seconds * 1000.0));
    return 2;
}

int TMainForm::PlaySound(lua_State* L) {
    platform::HSTREAM handle = ArgHandle(L, 1);
    platform::BASS_ChannelSetAttribute(handle, platform::BASS_ATTRIB_VOL, ArgVolume(L, 2));
    WarnUnlessDone(platform::BASS_ChannelPlay(handle, true), "PlaySound", handle);
    return 0;
}

int TMainForm::StopSound(lua_State* L) {
    platform::HSTREAM handle = ArgHandle(L, 1);
    WarnUnlessDone(platform::BASS_ChannelStop(handle), "StopSound", handle);
    platform::BASS_ChannelSetPosition(handle, 0, platform::BASS_POS_BYTE);
    return 0;
}

int TMainForm::SetVolumeSound(lua_State* L) {
    platform::HSTREAM handle = ArgHandle(L, 1);
    WarnUnlessDone(platform::BASS_ChannelSetAttribute(handle, platform::BASS_ATTRIB_VOL, ArgVolume(L, 2)),
                   "SetVolumeSound", handle);
    return 0;
}

int TMainForm::FreeSounds(lua_State* L) {
    std::string handles = script::ArgText(L, 1);
    if (!handles.empty() && handles.back() != ';') handles += ';';
    // Each sound is freed as soon as its number is read, so an error leaves those before it freed.
    for (size_t start = 0; start < handles.size();) {
        size_t end = handles.find(';', start);
        int64_t number = ItemNumber(std::string_view(handles).substr(start, end - start));
        platform::BASS_StreamFree(static_cast<platform::HSTREAM>(static_cast<uint64_t>(number)));
        start = end + 1;
    }
    return 0;
}
