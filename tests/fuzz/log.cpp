// The log's template expansion: every message text is expanded like a template, placeholders and all.
#include "foundation/BrimLogEngine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// An engine with a fixed clock and system texts; nothing is written, as only templates are expanded.
TLogFile& File() {
    static std::unique_ptr<TBrimLogEngine> engine = [] {
        TLogEnvironment environment;
        environment.TickCount = [] { return uint32_t(90061001); };
        environment.LocalTime = [] { return platform::DateTime{2009, 12, 8, 2, 10, 16, 5, 0}; };
        environment.SysInfo = [](const std::string&) {
            return TSysInfoTexts{"Processor", "1023 Mb", "Linux", "20480 Mb"};
        };
        environment.TimeNames = platform::EnglishTimeNames();
        return std::make_unique<TBrimLogEngine>(std::filesystem::temp_directory_path().string() + "/",
                                                environment);
    }();
    return *engine->DefaultLogFile;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TLogFile& file = File();
    // The first byte sets the last message's type and repeat count, which the type and count marks show.
    file.LastMessage.MsgType = data[0] % 4;
    file.LastMessage.RepeatCount = data[0] / 4;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string expanded;
    try {
        expanded = file.ExpandTemplate(file.LineTemplate + text);
    } catch (const std::exception&) {
        return 0; // a width that is not a number: the line is lost
    }
    // No placeholder writes more than the message length limit besides its own prefix and suffix.
    size_t bound = (file.LineTemplate.size() + text.size()) * (size_t(file.MaxMessageLength) + 200);
    if (expanded.size() > bound) std::abort();
    return 0;
}
