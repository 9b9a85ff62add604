#include "foundation/QuotedValue.h"

#include <gtest/gtest.h>

#include <string>

TEST(QuotedValue, ShortValuesWhole) {
    EXPECT_EQ(QuotedValue(""), "\"\"");
    EXPECT_EQ(QuotedValue(std::string(80, 'x')), "\"" + std::string(80, 'x') + "\"");
}

TEST(QuotedValue, LongValuesCutWithTheirLength) {
    EXPECT_EQ(QuotedValue(std::string(81, 'x')), "\"" + std::string(80, 'x') + "...\" (81 bytes)");
    const std::string huge = "colour " + std::string(32 << 20, 'x');
    EXPECT_EQ(QuotedValue(huge), "\"colour " + std::string(73, 'x') + "...\" (33554439 bytes)");
    // Values that differ only after the cut are quoted alike, so one warning stands for them all.
    EXPECT_EQ(QuotedValue(std::string(100, 'x') + "1").substr(0, 84),
              QuotedValue(std::string(100, 'x') + "2").substr(0, 84));
}

TEST(QuotedValue, ACharacterOfSeveralBytesIsNotCut) {
    // "é" is two bytes: the 80th byte would be its first.
    const std::string value = std::string(79, 'a') + "\xC3\xA9" + "zz";
    EXPECT_EQ(QuotedValue(value), "\"" + std::string(79, 'a') + "...\" (83 bytes)");
}
