/*
 * Scrambles a script's body, sends it in the background or on the spot, and routes the answer or
 * error text to the script's callbacks; the other functions recode or unpack a text, or open an
 * address, returning results on the Lua stack.
 */
#include <string>
#include <vector>

#include "foundation/BrimLogEngine.h"
#include "net/BrimUrlConnect.h"
#include "net/OpenAddress.h"
#include "net/PostAnswer.h"
#include "net/PostScrambler.h"
#include "persist/CUnit.h"
#include "persist/Compression.h"
#include "scripting/ScriptArgs.h"
#include "shell/MainForm.h"

int TMainForm::PostUrl(lua_State* L) {
    int count = script::ArgCount(L);
    std::string successFunction = script::ArgText(L, 1);
    std::string errorFunction = script::ArgText(L, 2);
    std::string host = script::ArgText(L, 3);
    std::string path = script::ArgText(L, 4);
    std::string body = script::ArgText(L, 5);
    // With fewer arguments, the sixth defaults to false (a POST) and the seventh to true (in the
    // background).
    bool get = count >= 6 && script::ArgBoolean(L, 6);
    bool background = count >= 7 ? script::ArgBoolean(L, 7) : true;
    script::DropArgs(L);
    // The cipher is read from the settings on each call, so a bad table setting throws here,
    // before anything is sent.
    TPostCipher cipher = PostCipherFromSettings();
    std::vector<std::string> bodyLines{ScramblePost(body, cipher)};
    if (background) {
        TMyLua* scripts = ScriptHost.get();
        TBrimConnect::Start(
            [scripts, cipher](const std::string& functionName, const std::string& text) {
                HandlePostAnswer(*scripts, cipher, functionName, text);
            },
            successFunction, errorFunction, host, path, bodyLines, get);
        return 0;
    }
    TBlockingAnswer answer = BlockingPost(host, path, bodyLines);
    if (!answer.ErrorText.empty()) {
        LogEngine->LogError(answer.ErrorText);
        if (ScriptHost->HasFunction(errorFunction.c_str())) {
            ScriptHost->RaiseCallback(errorFunction.c_str(), TCallbackFailure::Fatal, answer.ErrorText);
            return 0;
        }
        // Games written before the blocking form had an error function take a failure as an empty answer.
        LogEngine->LogWarning("TMainForm.PostUrl: no error function \"" + errorFunction +
                              "\"; the success function gets an empty answer");
        ScriptHost->RaiseCallback(successFunction.c_str(), TCallbackFailure::Fatal, std::string());
        return 0;
    }
    // A blocking answer is trimmed and unscrambled the same way HandlePostAnswer treats a
    // background answer.
    ScriptHost->RaiseCallback(successFunction.c_str(), TCallbackFailure::Fatal,
                              UnscramblePost(TrimAnswer(answer.Answer), cipher));
    return 0;
}

int TMainForm::CryptPOST(lua_State* L) {
    std::string text = script::ArgText(L, 1);
    script::DropArgs(L);
    // The text is recoded in place and pushed as the single return value.
    EncodeRadix64(text);
    script::PushText(L, text);
    return 1;
}

int TMainForm::DecryptPOST(lua_State* L) {
    std::string text = script::ArgText(L, 1);
    script::DropArgs(L);
    DecodeRadix64(text);
    script::PushText(L, text);
    return 1;
}

int TMainForm::DepostNZip(lua_State* L) {
    std::string text = script::ArgText(L, 1);
    script::DropArgs(L);
    DecodeRadix64(text);
    // A failure logs "mydezip" and leaves the empty text.
    persist::Decompress(text);
    script::PushText(L, text);
    return 1;
}

int TMainForm::JumpUrl(lua_State* L) {
    std::string address = script::ArgText(L, 1);
    script::DropArgs(L);
    OpenAddress(address);
    return 0;
}
