/*
 * Tests ParseInputReplay, which turns a text of one event per line (frame number, event word,
 * arguments) into a vector of events. On bad input it throws EReplayError naming the 1-based line.
 * Lines or tails starting with '#', blank lines and CRLF endings are ignored.
 */
#include "platform/window/InputReplay.h"

#include <gtest/gtest.h>

namespace {

using platform::ReplayButton;
using platform::ReplayKind;

TEST(InputReplay, ReadsEveryEventKind) {
    // Sixteen lines give 14 events. The comment line and the blank line yield nothing, the
    // trailing '# left button' is dropped, and events 1 and 2 share frame 12, so equal frames are
    // allowed.
    const auto events = platform::ParseInputReplay("# a comment\n"
                                                   "10 move 100 200\n"
                                                   "\n"
                                                   "12 down 100 200   # left button\n"
                                                   "12 rdown 1 2\r\n"
                                                   "13 mup 3 4\n"
                                                   "20 key 13\n"
                                                   "21 keydown 16\n"
                                                   "21 keyup 16\n"
                                                   "22 text \"h\xC3\xA9llo \\\"q\\\" \\\\\"\n"
                                                   "30 wheel -1\n"
                                                   "40 focus lost\n"
                                                   "41 focus gained\n"
                                                   "50 minimize\n"
                                                   "51 restore\n"
                                                   "90 close\n");
    ASSERT_EQ(events.size(), 14u);
    EXPECT_EQ(events[0].Frame, 10u);
    EXPECT_EQ(events[0].Kind, ReplayKind::Move);
    EXPECT_EQ(events[0].X, 100);
    EXPECT_EQ(events[0].Y, 200);
    EXPECT_EQ(events[1].Kind, ReplayKind::ButtonDown);
    // Plain down is the left button; the r and m prefixes pick right and middle, and the same
    // holds for up.
    EXPECT_EQ(events[1].Button, ReplayButton::Left);
    EXPECT_EQ(events[2].Button, ReplayButton::Right);
    EXPECT_EQ(events[3].Kind, ReplayKind::ButtonUp);
    EXPECT_EQ(events[3].Button, ReplayButton::Middle);
    EXPECT_EQ(events[3].Y, 4);
    EXPECT_EQ(events[4].Kind, ReplayKind::Key);
    EXPECT_EQ(events[4].Key, 13);
    EXPECT_EQ(events[5].Kind, ReplayKind::KeyDown);
    EXPECT_EQ(events[6].Kind, ReplayKind::KeyUp);
    EXPECT_EQ(events[7].Kind, ReplayKind::Text);
    EXPECT_EQ(events[7].Text, "h\xC3\xA9llo \"q\" \\");
    EXPECT_EQ(events[8].Kind, ReplayKind::Wheel);
    EXPECT_EQ(events[8].Notches, -1);
    EXPECT_EQ(events[9].Kind, ReplayKind::FocusLost);
    EXPECT_EQ(events[10].Kind, ReplayKind::FocusGained);
    EXPECT_EQ(events[11].Kind, ReplayKind::Minimize);
    EXPECT_EQ(events[12].Kind, ReplayKind::Restore);
    EXPECT_EQ(events[13].Kind, ReplayKind::Close);
    EXPECT_EQ(events[13].Frame, 90u);
}

TEST(InputReplay, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"x move 1 2", "input line 1: 'x' is not a valid frame number"},
        {"1 move 1", "input line 1: '' is not a valid position"},
        {"\n1 jump", "input line 2: unknown event 'jump'"},
        {"1 text hello", "input line 1: text must be in double quotes"},
        {"1 text \"open", "input line 1: text without its closing quote"},
        {"1 focus away", "input line 1: focus is 'lost' or 'gained'"},
        {"1 close now", "input line 1: unexpected 'now'"},
        {"5 close\n4 close", "input line 2: frame 4 comes after frame 5"},
        {"-1 close", "input line 1: '-1' is not a valid frame number"},
    };
    for (const Case& c : cases) {
        try {
            platform::ParseInputReplay(c.text);
            // Reached only when nothing was thrown; the catch then checks the full message text,
            // not just the exception type.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const platform::EReplayError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// An empty text, and one of only whitespace and comments, both parse to no events instead of
// throwing.
TEST(InputReplay, EmptyAndCommentOnlyTextsHoldNoEvents) {
    EXPECT_TRUE(platform::ParseInputReplay("").empty());
    EXPECT_TRUE(platform::ParseInputReplay("  # nothing\n\n\t\n").empty());
}

} // namespace
