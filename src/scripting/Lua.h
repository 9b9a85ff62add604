#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "scripting/LuaLib.h"

class TPublisher;

// A script function as the host calls it: the object it runs on and the Lua state; it returns the number of
// results it left on top of the stack.
using TScriptFunction = int (*)(TPublisher& object, lua_State* L);

struct TPublishedMethod {
    const char* Name;
    // Null for a name whose method does not exist: calling it gives no results.
    TScriptFunction Code;
};

// The published methods of one class, in their order, and those of its ancestor class.
struct TPublishedMethodTable {
    const TPublishedMethodTable* Ancestor;
    const TPublishedMethod* Methods;
    size_t Count;
};

// An object whose class publishes methods to the scripts.
class TPublisher {
public:
    virtual ~TPublisher() = default;
    // The table of the object's own class; null for a class without one.
    virtual const TPublishedMethodTable* PublishedMethods() const { return nullptr; }
};

// The entry for a published method of a class: a script function (taking the state) is called as it is; a
// method without arguments runs for its effect and gives no results.
template <auto Method> int PublishedEntry(TPublisher& object, lua_State* L) {
    return [&]<class TClass, class TResult, class... TArgs>(TResult (TClass::*)(TArgs...)) {
        TClass& self = static_cast<TClass&>(object);
        if constexpr (sizeof...(TArgs) == 0) {
            (self.*Method)();
            return 0;
        } else {
            return static_cast<int>((self.*Method)(L));
        }
    }(Method);
}

class TLua;

// One published name: the method it calls and the object it runs on. The Lua closure of the name holds only
// its address.
struct TCallback {
    TScriptFunction Code;
    TPublisher* Object;
    TLua* Host;
};

// The script host: the one Lua state of the process and the native closures that make methods of engine
// objects global Lua functions.
class TLua : public TPublisher {
public:
    // Binds the Lua runtime when it is not bound yet and creates a state with every standard library. Throws
    // EScriptError when the runtime cannot be bound.
    explicit TLua(bool autoPublish);
    ~TLua() override;
    TLua(const TLua&) = delete;
    TLua& operator=(const TLua&) = delete;

    // Run a file or a text as one chunk: 0, or the Lua status of the failure with its message on the stack.
    virtual int RunFile(const std::string& fileName);
    virtual int RunText(const std::string& text);
    // Makes the global functionName call the method methodName (functionName when empty) of the object (this
    // host when null). A name that no method has gets a closure that gives no results.
    virtual void PublishMethod(const std::string& functionName, const std::string& methodName,
                               TPublisher* object);
    void PublishObjectMethods(TPublisher& object);
    // Takes the records of the object's names out of the list. Their globals stay and give no results from
    // then on, so the records are kept aside, unbound, until the host ends.
    void WithdrawObjectMethods(TPublisher& object);

    lua_State* State() const { return FState; }
    const std::vector<std::unique_ptr<TCallback>>& Callbacks() const { return FCallbacks; }

    // lua_pcall on the state (with the message handler at that stack index, 0 for none). An engine error that
    // left a script function meanwhile is raised again here, once the runtime has unwound its own frames.
    int ProtectedCall(int argumentCount, int resultCount, int messageHandler = 0);

    // The state of the published function that runs now (a coroutine's own state when it runs in one); null
    // outside published functions.
    lua_State* RunningState() const { return FRunningState; }

protected:
    // An engine error that leaves the published function running in L, while the script's stack is still as
    // it was at the call: the error to raise again once the protected call has returned. Must not throw.
    virtual std::exception_ptr EngineErrorAt(lua_State* L, std::exception_ptr error);

private:
    friend int ScriptEntry(lua_State* L);

    lua_State* FRunningState = nullptr;
    bool FAutoPublish;
    std::vector<std::unique_ptr<TCallback>> FCallbacks;
    std::vector<std::unique_ptr<TCallback>> FWithdrawn;
    lua_State* FState = nullptr;
    // An engine error caught in a script function, waiting for the protected call to return.
    std::exception_ptr FPendingError;
};

// The native function behind every published global; its one upvalue is the address of its TCallback.
int ScriptEntry(lua_State* L);
