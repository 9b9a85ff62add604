/*
 * Tests UrlOfShortcut: it returns the value of the line that starts with URL=, without its line
 * ending, skips BASEURL=, and gives an empty string when there is no such line or the value is
 * empty.
 */
#include "platform/network/OpenUrl.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenUrl, ShortcutFilesNameTheirAddressOnTheUrlLine) {
    EXPECT_EQ(
        platform::UrlOfShortcut("[InternetShortcut]\r\nURL=http://example.com/a?b=1\r\nIconIndex=0\r\n"),
        "http://example.com/a?b=1");
    EXPECT_EQ(platform::UrlOfShortcut("URL=https://x.test"), "https://x.test");
    EXPECT_EQ(platform::UrlOfShortcut("[InternetShortcut]\nBASEURL=http://no\nURL=http://yes\n"),
              "http://yes");
    EXPECT_EQ(platform::UrlOfShortcut("[InternetShortcut]\r\n"), "");
    EXPECT_EQ(platform::UrlOfShortcut("URL=\r\n"), "");
}

} // namespace
