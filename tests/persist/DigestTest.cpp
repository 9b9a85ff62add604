/*
 * Checks the MD5 helper against known hex digests, one with an embedded zero byte, and that a
 * device id is the digest of the volume number as eight upper-case hex digits followed by the
 * computer name.
 */
#include "persist/Digest.h"

#include <gtest/gtest.h>

namespace {

TEST(DigestTest, Md5OfKnownTexts) {
    EXPECT_EQ(persist::GetMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(persist::GetMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(persist::GetMD5(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

TEST(DigestTest, DeviceIdIsTheDigestOfVolumeDigitsAndShortName) {
    EXPECT_EQ(persist::DeviceID(0x1A2B, "host"), persist::GetMD5("00001A2Bhost"));
    // The 17-character name is cut to its first 15 characters before hashing.
    EXPECT_EQ(persist::DeviceID(0xDEADBEEF, "abcdefghijklmnopq"), persist::GetMD5("DEADBEEFabcdefghijklmno"));
    EXPECT_NE(persist::DeviceID(1, "host"), persist::DeviceID(2, "host"));
}

} // namespace
