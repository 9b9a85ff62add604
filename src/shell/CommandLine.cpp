#include "shell/CommandLine.h"

#include "foundation/TextConversions.h"

namespace {

// The text before the first occurrence of the mark; all of it is cut away when the mark is missing, so the
// number read from it is empty and fails.
std::string TextBefore(const std::string& text, char mark) {
    size_t at = text.find(mark);
    return at == std::string::npos ? std::string() : text.substr(0, at);
}

void ReadSize(const std::string& argument, TCommandLine& line) {
    std::string rest = argument.substr(1);
    int32_t width = StrToInt(TextBefore(rest, ','));
    size_t comma = rest.find(',');
    rest = comma == std::string::npos ? rest : rest.substr(comma + 1);
    int32_t height = StrToInt(TextBefore(rest, ']'));
    line.RequestedWindowWidth = width;
    line.RequestedWindowHeight = height;
}

} // namespace

TCommandLine ReadCommandLine(const std::vector<std::string>& arguments) {
    TCommandLine line;
    for (const std::string& argument : arguments) {
        if (argument == "-w") line.Windowed = true;
        if (!argument.empty() && argument[0] == '[') ReadSize(argument, line);
    }
    if (arguments.empty()) return line;
    if (arguments[0] == "-e") {
        for (const std::string& argument : arguments)
            if (argument != "-e" && argument != "-w" && argument.find('[') == std::string::npos)
                line.CmdParamText += argument + ";";
    } else if (arguments[0] == "-s") {
        line.CmdParamText.clear();
        if (arguments.size() < 2) {
            line.StopAtOnce = true;
            return line;
        }
        line.CmdShortName = arguments[1].substr(0, arguments[1].find('.'));
    }
    return line;
}
