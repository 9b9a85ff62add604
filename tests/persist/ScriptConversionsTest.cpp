/*
 * Runs the conversion calls a main form publishes to scripts, once per Lua runtime: two-key text
 * protection, MD5 and device id, seconds to dates and back, and UTF-8 to and from tables of UTF-16
 * code units.
 */
#include "ScriptFormTest.h"
#include "foundation/TextConversions.h"
#include "persist/Digest.h"
#include "platform/system/MachineIdentity.h"

#include <gtest/gtest.h>

namespace {

class ScriptConversionsTest : public ScriptFormTest {};

TEST_P(ScriptConversionsTest, ProtectedTextComesBackOnlyWithBothKeys) {
    // A line of its own first, so the failure is not folded into the same line of an earlier test.
    LogEngine->LogHint("protected text test on " + GetParam());
    // The log's size before the run, so that LogSince searches only what this test wrote.
    size_t logStart = LogSize();
    // Decrypting with the wrong second key gives empty text and logs an error; text protected with
    // two empty keys comes back unchanged under any keys.
    Run("p = CryptStr('level=3;score=100;', 'key one', 'key two') "
        "same = DecryptStr(p, 'key one', 'key two') other = DecryptStr(p, 'key one', 'key three') "
        "empty = DecryptStr(CryptStr('abc', '', ''), '1', '2')");
    EXPECT_EQ(Global("same"), "level=3;score=100;");
    EXPECT_EQ(Global("other"), "");
    EXPECT_NE(LogSince(logStart).find("ERROR !!! mydezip"), std::string::npos) << "the wrong key is logged";
    EXPECT_EQ(Global("empty"), "abc");
    // Every character of the protected text lies between '?' and '~'.
    EXPECT_EQ(
        Global("p").find_first_not_of("?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"),
        std::string::npos);
}

TEST_P(ScriptConversionsTest, DigestAndDeviceId) {
    Run("empty = GetMD5('') abc = GetMD5('abc') id = GetDeviceID()");
    EXPECT_EQ(Global("empty"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Global("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // value() throws when the platform cannot report the root volume number or the computer name.
    EXPECT_EQ(Global("id"),
              persist::DeviceID(platform::RootVolumeNumber().value(), platform::ComputerName().value()));
}

TEST_P(ScriptConversionsTest, SecondsAndDates) {
    Run("epoch = NumberToDate(0) text = NumberToDate('1245067200') "
        "seconds = string.format('%d', DateToNumber(2009, 6, 15, 12, 0, 0, 0)) "
        "zero = DateToNumber(1969, 12, 31, 0, 0, 0, 0)");
    EXPECT_EQ(Global("epoch"), "31,12,1969,00,00,00,000");
    EXPECT_EQ(Global("text"), "15,06,2009,12,00,00,000");
    // DateToNumber passes through single precision, so noon of that day comes back as 1245067264,
    // not the exact 1245067200.
    EXPECT_EQ(Global("seconds"), "1245067264");
    EXPECT_EQ(Global("zero"), "0");
}

TEST_P(ScriptConversionsTest, DatesThatAreNoDatesAreEngineErrors) {
    // Conversion errors leave RunText as C++ exceptions, not as a failed status.
    EXPECT_THROW(host->RunText("NumberToDate('soon')"), EConvertError);
    EXPECT_THROW(host->RunText("DateToNumber(2009, 13, 1, 0, 0, 0, 0)"), EConvertError);
}

TEST_P(ScriptConversionsTest, TextAndCodeTables) {
    // Two UTF-8 bytes become the one code 233, a four-byte character becomes its surrogate pair,
    // and an argument that is no table gives empty text.
    Run("t = UTF8ToCodes('\\195\\169') n = #t first = t[1] "
        "back = CodesToUTF8(t) e = #UTF8ToCodes('') "
        "pair = table.concat(UTF8ToCodes('\\240\\159\\152\\128'), ',') "
        "notable = CodesToUTF8(5)");
    EXPECT_EQ(Global("n"), "1");
    EXPECT_EQ(Global("first"), "233");
    EXPECT_EQ(Global("back"), "\xC3\xA9");
    EXPECT_EQ(Global("e"), "0");
    EXPECT_EQ(Global("pair"), "55357,56832");
    EXPECT_EQ(Global("notable"), "");
}

TEST_P(ScriptConversionsTest, SurrogatePairsSurviveTheRoundTrip) {
    // Surrogates out of order are kept as codes and read back unchanged beside the plain 65.
    Run("emoji = CodesToUTF8({0xD83D, 0xDE00}) "
        "back = table.concat(UTF8ToCodes(emoji), ',') "
        "lone = table.concat(UTF8ToCodes(CodesToUTF8({0xDE00, 0xD83D, 65})), ',')");
    EXPECT_EQ(Global("emoji"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Global("back"), "55357,56832");
    EXPECT_EQ(Global("lone"), "56832,55357,65");
}

INSTANTIATE_TEST_SUITE_P(Runtimes, ScriptConversionsTest, ::testing::ValuesIn(ScriptRuntimes),
                         RuntimeTestName);

} // namespace
