/*
 * Lua handlers that move the game settings (Params) and the player profiles (Profiles) between the
 * scripts and their tAssArray stores. Each handler gets its store through Store, which throws
 * until the store exists. The setters parse "key=value;" text with AddItemsFromText and apply a
 * few engine switches. They then save the settings to GameParams.txt, or the profiles to the four
 * slot files through SaveProfileSlots. The getters hand items back either as separate stack values
 * or as one "!"-joined string.
 */
#include "foundation/BrimLogEngine.h"
#include "foundation/EngineErrors.h"
#include "foundation/SFunctions.h"
#include "foundation/TextConversions.h"
#include "persist/ParamTexts.h"
#include "platform/files/FileSystem.h"
#include "scripting/ScriptArgs.h"
#include "shell/D3DApp.h"
#include "shell/MainForm.h"

#include <stdexcept>

namespace {

// The stores exist once the scripts have called CreateAppDataFolder; using them earlier is an engine error.
tAssArray& Store(const std::unique_ptr<tAssArray>& store, const char* function) {
    if (!store)
        throw EInvalidOperation(std::string(function) +
                                " cannot use the settings and profiles before the script has called "
                                "CreateAppDataFolder, which makes the save folder that keeps them");
    return *store;
}

// Only A to Z are lowered, so other bytes, UTF-8 sequences included, pass through unchanged.
std::string AsciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The four slot files as one set, written in the background. A profile that cannot be saved does not stop
// the game (the next change saves again), but the player's progress is at stake, so the log says why.
void SaveProfileSlots(const tAssArray& profiles) {
    const std::string paths[] = {SaveFolder + "ZorvData.cfg", SaveFolder + "Profile.txt",
                                 SaveFolder + "Profile2.txt", SaveFolder + "Profile3.txt"};
    // The reporter is handed to SaveSlotsToFiles, and it also takes a throw that escapes that
    // call. Both kinds of failure reach the log with the same prefix.
    auto report = [](const platform::EFileError& error) {
        LogEngine->LogError(std::string("TMainForm.SaveProfile ") + error.what());
    };
    try {
        profiles.SaveSlotsToFiles(paths, report);
    } catch (const platform::EFileError& error) {
        report(error);
    }
}

} // namespace

int TMainForm::GetParamsFromCode(lua_State* L) {
    const tAssArray& params = Store(Params, "GetParamsFromCode");
    script::DropArgs(L);
    int count = static_cast<int>(params.Items.size());
    // count pairs plus the count itself need 2 * count + 1 stack slots, so 3 items need 7.
    // lua_checkstack grows the stack or reports that it cannot.
    if (!LuaApi.lua_checkstack(L, 2 * count + 1))
        throw std::runtime_error("TMainForm.GetParamsFromCode: no stack space for " + std::to_string(count) +
                                 " parameters");
    script::PushInteger(L, count);
    for (const tAssArray::TItem& item : params.Items) {
        script::PushText(L, item.Key);
        script::PushText(L, item.Value);
    }
    // The count comes first, then a key and a value per item: for a=1 and b=2 the script receives
    // 2, "a", "1", "b", "2".
    return 2 * count + 1;
}

int TMainForm::SetParamsToCode(lua_State* L) {
    std::string text = script::ArgText(L, 1);
    script::DropArgs(L);
    tAssArray& params = Store(Params, "SetParamsToCode");
    LogEngine->LogHint("TMainForm.A_SetParamsToCode " + text);
    // Settings are looked up in the lowered copy, so names and "true" match in any case. The items
    // stored below keep the original text.
    std::string lower = AsciiLower(text);

    if (std::string value = persist::FindSetting(lower, "detalizationmode"); !value.empty()) {
        // The number is narrowed to 8 bits, so 300 becomes 44.
        auto mode = static_cast<uint8_t>(StrToInt(value));
        if (LogEngine->DefaultLogFile) LogEngine->DefaultLogFile->DetalizationMode = mode;
    }
    if (std::string value = persist::FindSetting(lower, "fullscreen"); !value.empty()) {
        // Any value other than "true" turns full screen off. WindowedMode follows it only when
        // Application exists.
        FullScreenMode = value == "true" ? 1 : 0;
        if (Application) Application->WindowedMode = FullScreenMode == 0;
    }
    if (std::string value = persist::FindSetting(lower, "customcursor"); !value.empty()) {
        bool custom = value == "true";
        LogEngine->LogHint("TMainForm.A_SetParamsToCode CustomCursor=" + BoolToText(CustomCursor));
        LogEngine->LogHint("TMainForm.A_SetParamsToCode CustomCursor_local=" + BoolToText(custom));
        CustomCursor = custom;
        LogEngine->LogHint("TMainForm.A_SetParamsToCode 3 CustomCursor=" + BoolToText(CustomCursor));
        showcursor(!CustomCursor);
    }
    // Unlike the settings above, debug mode falls back to false when its setting is absent.
    DebugMode = persist::FindSetting(lower, "debugmode") == "true";

    // Clearing before refilling makes the text the whole new set. Items missing from it disappear
    // from the store and from GameParams.txt.
    params.Clear();
    persist::AddItemsFromText(params, text);
    params.SaveToFile(SaveFolder + "GameParams.txt");
    return 0;
}

int TMainForm::GetProfileFromCode(lua_State* L) {
    const tAssArray& profiles = Store(Profiles, "GetProfileFromCode");
    script::DropArgs(L);
    std::string text;
    for (const tAssArray::TItem& item : profiles.Items)
        text += item.Key + "!" + item.Value + "!";
    script::PushText(L, text);
    return 1;
}

int TMainForm::SetProfileToCode(lua_State* L) {
    std::string text = script::ArgText(L, 1);
    script::DropArgs(L);
    tAssArray& profiles = Store(Profiles, "SetProfileToCode");
    LogEngine->LogHint("TMainForm.A_SetProfileToCode " + text);
    profiles.Clear();
    persist::AddItemsFromText(profiles, text);
    // Every call saves, so the slot files follow each change of the profile.
    SaveProfileSlots(profiles);
    return 0;
}

int TMainForm::SetProfileParam(lua_State* L) {
    std::string item = script::ArgText(L, 1);
    script::DropArgs(L);
    tAssArray& profiles = Store(Profiles, "SetProfileParam");
    size_t equals = item.find('=');
    // An item without "=" changes nothing and saves nothing.
    if (equals == std::string::npos) return 0;
    std::string key = item.substr(0, equals);
    // Only the first "=" splits the item: "a=b=c" sets key "a" to "b=c".
    std::string value = item.substr(equals + 1);
    // An existing key keeps its position and takes the new value; a new key is added to the store.
    if (int index = profiles.IndexOfKey(key); index >= 0)
        profiles.SetItemAt(index, value);
    else
        profiles.AddItem(key, value);
    SaveProfileSlots(profiles);
    return 0;
}
