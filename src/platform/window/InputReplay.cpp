/*
 * Parses replay text line by line into ReplayEvent values. ParseInputReplay splits the lines and
 * skips blank and comment lines. ReadEvent reads the frame number and event word through
 * TLineReader, whose cursor only moves forward over one line, and dispatches on that word. End
 * then checks that only a comment follows. Every problem throws EReplayError with the 1-based line
 * number.
 */
#include "platform/window/InputReplay.h"

#include <charconv>

namespace platform {

namespace {

// A cursor over one line: every read first skips spaces, tabs and carriage returns, then consumes
// its token, so calls must follow the order of the line's fields.
class TLineReader {
public:
    TLineReader(std::string_view line, size_t number) : Line(line), Number(number) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw EReplayError("input line " + std::to_string(Number) + ": " + what);
    }

    std::string_view Word() {
        SkipSpaces();
        size_t start = At;
        // '#' does not end a word, so a comment needs a space before it: "close#x" is read as an
        // unknown event.
        while (At < Line.size() && Line[At] != ' ' && Line[At] != '\t' && Line[At] != '\r')
            ++At;
        return Line.substr(start, At - start);
    }

    template <class T> T ReadNumber(std::string_view name) {
        std::string_view word = Word();
        T value{};
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word must be the number: "12x" fails because end stops before 'x', and an
        // empty word at the line's end fails too. from_chars also rejects a leading '+' and values
        // outside the type, such as a frame of 5000000000.
        if (word.empty() || error != std::errc() || end != word.data() + word.size())
            Fail("'" + std::string(word) + "' is not a valid " + std::string(name));
        return value;
    }

    // A double-quoted text in which \" and \\ stand for " and \.
    std::string Quoted() {
        SkipSpaces();
        if (At >= Line.size() || Line[At] != '"') Fail("text must be in double quotes");
        std::string text;
        for (++At; At < Line.size(); ++At) {
            char c = Line[At];
            if (c == '"') {
                ++At;
                return text;
            }
            // A backslash takes the next character as it is, so "\n" gives 'n'. A backslash as the
            // line's last character is kept, and the text then lacks its closing quote.
            if (c == '\\' && At + 1 < Line.size()) c = Line[++At];
            text += c;
        }
        Fail("text without its closing quote");
    }

    void End() {
        SkipSpaces();
        // Only spaces or a '#' comment may follow the arguments.
        if (At < Line.size() && Line[At] != '#') Fail("unexpected '" + std::string(Line.substr(At)) + "'");
    }

private:
    void SkipSpaces() {
        while (At < Line.size() && (Line[At] == ' ' || Line[At] == '\t' || Line[At] == '\r'))
            ++At;
    }

    std::string_view Line;
    size_t Number;
    size_t At = 0;
};

struct TPointerWord {
    std::string_view Name;
    ReplayKind Kind;
    ReplayButton Button;
};

// Looked up by exact name; each word sets both Kind and Button, and all seven take an X and then a
// Y.
constexpr TPointerWord PointerWords[] = {
    {"move", ReplayKind::Move, ReplayButton::Left},
    {"down", ReplayKind::ButtonDown, ReplayButton::Left},
    {"rdown", ReplayKind::ButtonDown, ReplayButton::Right},
    {"mdown", ReplayKind::ButtonDown, ReplayButton::Middle},
    {"up", ReplayKind::ButtonUp, ReplayButton::Left},
    {"rup", ReplayKind::ButtonUp, ReplayButton::Right},
    {"mup", ReplayKind::ButtonUp, ReplayButton::Middle},
};

ReplayEvent ReadEvent(TLineReader& reader) {
    ReplayEvent event;
    // The frame comes first on every line; a missing or non-numeric frame fails before the event
    // word is read.
    event.Frame = reader.ReadNumber<uint32_t>("frame number");
    std::string_view name = reader.Word();
    for (const TPointerWord& word : PointerWords) {
        if (name != word.Name) continue;
        event.Kind = word.Kind;
        event.Button = word.Button;
        event.X = reader.ReadNumber<int32_t>("position");
        event.Y = reader.ReadNumber<int32_t>("position");
        return event;
    }
    if (name == "key" || name == "keydown" || name == "keyup") {
        event.Kind = name == "key"       ? ReplayKind::Key
                     : name == "keydown" ? ReplayKind::KeyDown
                                         : ReplayKind::KeyUp;
        event.Key = reader.ReadNumber<int32_t>("key number");
    } else if (name == "text") {
        event.Kind = ReplayKind::Text;
        event.Text = reader.Quoted();
    } else if (name == "wheel") {
        event.Kind = ReplayKind::Wheel;
        event.Notches = reader.ReadNumber<int32_t>("notch count");
    } else if (name == "focus") {
        std::string_view state = reader.Word();
        // Any other word, or none, fails.
        if (state != "lost" && state != "gained") reader.Fail("focus is 'lost' or 'gained'");
        event.Kind = state == "lost" ? ReplayKind::FocusLost : ReplayKind::FocusGained;
    } else if (name == "minimize") {
        event.Kind = ReplayKind::Minimize;
    } else if (name == "restore") {
        event.Kind = ReplayKind::Restore;
    } else if (name == "close") {
        event.Kind = ReplayKind::Close;
    } else {
        reader.Fail("unknown event '" + std::string(name) + "'");
    }
    return event;
}

} // namespace

std::vector<ReplayEvent> ParseInputReplay(std::string_view text) {
    std::vector<ReplayEvent> events;
    size_t number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read, and text ending in a newline gives no extra
        // empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before skipping, so blank and comment lines keep the reported numbers equal to
        // the text's line numbers.
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        // Lines with only whitespace, or whose first other character is '#', produce no event.
        if (first == std::string_view::npos || line[first] == '#') continue;
        TLineReader reader(line, number);
        ReplayEvent event = ReadEvent(reader);
        reader.End();
        // Equal frames are allowed, so several events may share a frame. A smaller frame than the
        // previous event's, e.g. 5 after 7, throws naming this line.
        if (!events.empty() && event.Frame < events.back().Frame)
            reader.Fail("frame " + std::to_string(event.Frame) + " comes after frame " +
                        std::to_string(events.back().Frame));
        events.push_back(std::move(event));
    }
    return events;
}

} // namespace platform
