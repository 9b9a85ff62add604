/*
 * Checks FindSetting's lookup of one key and AddItemsFromText's splitting of text into store
 * items.
 */
#include "persist/ParamTexts.h"

#include "persist/AssArray.h"

#include <gtest/gtest.h>

namespace {

using Items = std::vector<tAssArray::TItem>;

TEST(ParamTextsTest, FindSettingIsAPlainSearchUpToTheNextSemicolon) {
    struct Case {
        const char* text;
        const char* value;
    };
    // The key matches as a plain substring, so windowfullscreen counts; the one character after it
    // is skipped whatever it is, the value runs to the next ';' or the end, and the first match
    // wins.
    for (Case c :
         {Case{"sound=on;fullscreen=true;", "true"}, Case{"fullscreen=true", "true"},
          Case{"windowfullscreen=1;", "1"}, Case{"fullscreen:yes;", "yes"}, Case{"sound=on;", ""},
          Case{"fullscreen", ""}, Case{"fullscreen=", ""}, Case{"fullscreen=a=b;fullscreen=c;", "a=b"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(persist::FindSetting(c.text, "fullscreen"), c.value);
    }
}

TEST(ParamTextsTest, ItemsAreTheNonEmptyPartsBeforeEachSemicolon) {
    tAssArray store{true, ""};
    // Only the text's leading whitespace goes, so the space before C stays; the empty part and the
    // part without '=' are skipped, the value splits at the first '=', and D=4 after the last ';'
    // is dropped.
    persist::AddItemsFromText(store, "\r\n\tA=1;;B=x=y;\n C=3;no equals;D=4");
    EXPECT_EQ(store.Items, (Items{{"A", "1"}, {"B", "x=y"}, {" C", "3"}}));
}

TEST(ParamTextsTest, TextWithoutSemicolonAddsNothing) {
    tAssArray store{true, ""};
    persist::AddItemsFromText(store, "A=1");
    EXPECT_TRUE(store.Items.empty());
}

} // namespace
