#include "scripting/Lua.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "foundation/AuthorWarnings.h"
#include "scripting/ScriptError.h"
#include "scripting/ScriptFilePaths.h"

namespace {

bool SameNameIgnoringCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return a[i] == '\0' && i == b.size();
}

// The method of that name in the class of the object or in an ancestor class; null when there is none.
TScriptFunction FindPublishedMethod(const TPublisher& object, const std::string& name) {
    for (const TPublishedMethodTable* table = object.PublishedMethods(); table; table = table->Ancestor)
        for (size_t i = 0; i < table->Count; ++i)
            if (SameNameIgnoringCase(table->Methods[i].Name, name)) return table->Methods[i].Code;
    return nullptr;
}

} // namespace

TLua::TLua(bool autoPublish) : FAutoPublish(autoPublish) {
    if (!ScriptRuntimeBound()) BindScriptRuntime("");
    if (!ScriptRuntimeComplete())
        throw EScriptError("Cannot load the Lua runtime library '" + ScriptRuntimeFileName +
                           "': " + ScriptRuntimeLoadError());
    FState = lua_open();
    if (!FState) throw EScriptError("The Lua runtime cannot create a state: out of memory");
    LuaApi.luaopen_base(FState);
    LuaApi.luaL_openlibs(FState);
    MapScriptFilePaths(FState);
    LuaApi.lua_settop(FState, 0);
    if (FAutoPublish) PublishObjectMethods(*this);
}

TLua::~TLua() {
    if (FAutoPublish) WithdrawObjectMethods(*this);
    // The state goes first: its closures hold the addresses of the records.
    LuaApi.lua_close(FState);
}

int TLua::RunFile(const std::string& fileName) {
    int status = LuaApi.luaL_loadfile(FState, fileName.c_str());
    return status != 0 ? status : ProtectedCall(0, LUA_MULTRET);
}

int TLua::RunText(const std::string& text) {
    int status = LuaApi.luaL_loadstring(FState, text.c_str());
    return status != 0 ? status : ProtectedCall(0, LUA_MULTRET);
}

void TLua::PublishMethod(const std::string& functionName, const std::string& methodName, TPublisher* object) {
    TPublisher& target = object ? *object : *this;
    const std::string& name = methodName.empty() ? functionName : methodName;
    FCallbacks.push_back(
        std::make_unique<TCallback>(TCallback{FindPublishedMethod(target, name), &target, this}));
    LuaApi.lua_pushstring(FState, functionName.c_str());
    LuaApi.lua_pushlightuserdata(FState, FCallbacks.back().get());
    LuaApi.lua_pushcclosure(FState, ScriptEntry, 1);
    LuaApi.lua_settable(FState, LUA_GLOBALSINDEX);
}

void TLua::PublishObjectMethods(TPublisher& object) {
    const TPublishedMethodTable* table = object.PublishedMethods();
    if (!table) return;
    for (size_t i = 0; i < table->Count; ++i)
        PublishMethod(table->Methods[i].Name, table->Methods[i].Name, &object);
}

void TLua::WithdrawObjectMethods(TPublisher& object) {
    auto withdrawn = std::stable_partition(FCallbacks.begin(), FCallbacks.end(),
                                           [&](const auto& record) { return record->Object != &object; });
    for (auto it = withdrawn; it != FCallbacks.end(); ++it) {
        (*it)->Code = nullptr;
        (*it)->Object = nullptr;
        FWithdrawn.push_back(std::move(*it));
    }
    FCallbacks.erase(withdrawn, FCallbacks.end());
}

int TLua::ProtectedCall(int argumentCount, int resultCount, int messageHandler) {
    int status = LuaApi.lua_pcall(FState, argumentCount, resultCount, messageHandler);
    if (FPendingError) std::rethrow_exception(std::exchange(FPendingError, nullptr));
    return status;
}

std::exception_ptr TLua::EngineErrorAt(lua_State*, std::exception_ptr error) {
    return error;
}

int ScriptEntry(lua_State* L) {
    auto* record = static_cast<const TCallback*>(LuaApi.lua_touserdata(L, lua_upvalueindex(1)));
    if (!record || !record->Code) return 0;
    TLua& host = *record->Host;
    // After an engine error the script gets no further engine work done, even when it caught the Lua error.
    if (!host.FPendingError) {
        lua_State* outer = std::exchange(host.FRunningState, L);
        bool strictWarning = false;
        try {
            int results = record->Code(*record->Object, L);
            host.FRunningState = outer;
            return results;
        } catch (const EStrictWarning& warning) {
            // A warning of strict mode is a Lua error at the script line of the call.
            LuaApi.luaL_where(L, 1);
            LuaApi.lua_pushstring(L, warning.what());
            strictWarning = true;
        } catch (...) {
            host.FPendingError = host.EngineErrorAt(L, std::current_exception());
        }
        host.FRunningState = outer;
        if (strictWarning) {
            LuaApi.lua_concat(L, 2);
            return LuaApi.lua_error(L);
        }
    }
    // No C++ object of this frame is alive here: the runtime's error unwinds to the protected call, which
    // raises the kept engine error again.
    LuaApi.lua_pushstring(L, "engine error");
    return LuaApi.lua_error(L);
}
