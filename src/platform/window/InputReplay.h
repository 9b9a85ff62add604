#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Recorded input for a run: one event per line, "FRAME EVENT ARGS", "#" starts a comment. The events of a
// frame number are injected as SDL events once that many frame turns have run, so they pass through the same
// translation as real input.
namespace platform {

enum class ReplayKind {
    Move,        // move X Y
    ButtonDown,  // down X Y, rdown X Y, mdown X Y
    ButtonUp,    // up X Y, rup X Y, mup X Y
    Key,         // key N: press and release of Windows key number N
    KeyDown,     // keydown N
    KeyUp,       // keyup N
    Text,        // text "..."
    Wheel,       // wheel NOTCHES (positive away from the player)
    FocusLost,   // focus lost
    FocusGained, // focus gained
    Minimize,    // minimize
    Restore,     // restore
    Close,       // close
};

enum class ReplayButton { Left, Right, Middle };

struct ReplayEvent {
    uint32_t Frame = 0;
    ReplayKind Kind = ReplayKind::Move;
    int32_t X = 0, Y = 0;
    ReplayButton Button = ReplayButton::Left;
    int32_t Key = 0;
    int32_t Notches = 0;
    std::string Text;
};

class EReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The events in file order, which must not go back in frame numbers. Throws EReplayError naming the line.
std::vector<ReplayEvent> ParseInputReplay(std::string_view text);

} // namespace platform
