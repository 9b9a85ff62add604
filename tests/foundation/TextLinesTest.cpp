/*
 * Tests SplitTextLines: CR LF, a lone LF and a lone CR each end a line, a final break adds no
 * empty line, and a zero byte ends the text.
 */
#include "foundation/TextLines.h"

#include <gtest/gtest.h>

TEST(TextLines, SplitAtEveryKindOfLineBreakAndEndAtAZeroByte) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text;
}
