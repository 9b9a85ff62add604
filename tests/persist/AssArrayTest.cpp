/*
 * Tests tAssArray, a key/value list that saves its items as key=value lines ended by CR LF, either
 * as plain text or run through ScrambleStream with one key, and loads them back. Each test works
 * on files in the PersistTestFolder fixture's folder through its Write, Read and Path helpers,
 * with one plain array and one scrambled array ready to use. The tests cover item editing and line
 * parsing, slot files chosen by a key's first digit, and the markers left by a scrambled file that
 * does not read back as text. They also check what a save leaves on disk when a full disk, a
 * read-only folder, a kill mid-write or a missing folder makes it fail.
 */
#include "persist/AssArray.h"

#include "PersistTestFolder.h"
#include "WriteFailures.h"
#include "persist/CUnit.h"
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

// Shows a failing comparison as readable pairs.
void PrintTo(const tAssArray::TItem& item, std::ostream* out) {
    *out << '"' << item.Key << "\"=\"" << item.Value << '"';
}

namespace {

using namespace std::string_literals;
using Items = std::vector<tAssArray::TItem>;

// Builds the expected bytes of a scrambled file by running the whole text through ScrambleStream
// in place, so the checks compare against the transform itself instead of fixed bytes.
std::string Scrambled(std::string text, std::string_view key) {
    ScrambleStream(text, text, key);
    return text;
}

// The first constructor argument picks the file form: plain writes readable text and has an empty
// key, while scrambled (false) writes through ScrambleStream with its key.
class AssArrayTest : public PersistTestFolder {
protected:
    tAssArray plain{true, ""};
    tAssArray scrambled{false, "TaLvIm"};
};

// AddItem ignores a key already present, so "a" keeps "1". SetItem with an absent key and
// SetItemAt with -1 or 1 (one past the single item) change nothing. On an existing key or index,
// both replace the value.
TEST_F(AssArrayTest, AddItemKeepsTheFirstValueAndSetItemNeverAdds) {
    plain.AddItem("a", "1");
    plain.AddItem("a", "2");
    plain.SetItem("missing", "3");
    plain.SetItemAt(-1, "4");
    plain.SetItemAt(1, "5");
    EXPECT_EQ(plain.Items, (Items{{"a", "1"}}));
    plain.SetItem("a", "6");
    plain.SetItemAt(0, "7");
    EXPECT_EQ(plain.Items, (Items{{"a", "7"}}));
}

// Only the first '=' splits, so "key=a=b" gives key "key" and value "a=b". A line without '=' is
// dropped, an empty key is kept, and IndexOfKey matches case exactly, so "Key" is not found.
TEST_F(AssArrayTest, AddLineSplitsAtTheFirstEqualsSign) {
    plain.AddLine("key=a=b");
    plain.AddLine("no equals sign");
    plain.AddLine("=empty key");
    EXPECT_EQ(plain.Items, (Items{{"key", "a=b"}, {"", "empty key"}}));
    EXPECT_EQ(plain.IndexOfKey(""), 1);
    EXPECT_EQ(plain.IndexOfKey("Key"), -1);
}

// Values are written as they are, with no escaping: "a=b" stays inside the value and the file
// stays splittable only because loading splits at the first '='.
TEST_F(AssArrayTest, PlainFileIsKeyEqualsValueLinesEndedByCrLf) {
    plain.AddItem("Fullscreen", "true");
    plain.AddItem("Music", "a=b");
    plain.SaveToFile(Path("GameParams.txt"));
    EXPECT_EQ(Read("GameParams.txt"), "Fullscreen=true\r\nMusic=a=b\r\n");
}

// LoadFromFile ends lines at LF, CR LF or a lone CR and appends every line, even a duplicate key.
// Unlike AddLine, a line without '=' becomes an empty pair. IndexOfKey returns the first match,
// index 0.
TEST_F(AssArrayTest, LoadingAppendsEveryLineWithoutLookingForKeys) {
    Write("p.txt", "a=1\nb=2\r\nline without equals\ra=3\r\n");
    plain.AddItem("a", "0");
    plain.LoadFromFile(Path("p.txt"), 0);
    EXPECT_EQ(plain.Items, (Items{{"a", "0"}, {"a", "1"}, {"b", "2"}, {"", ""}, {"a", "3"}}));
    EXPECT_EQ(plain.IndexOfKey("a"), 0);
}

// Because loading appends, the second load adds a second x, and saving writes both copies.
TEST_F(AssArrayTest, LoadingTheSameFileTwiceDoublesTheEntriesAndSavesBoth) {
    Write("p.txt", "x=1\r\n");
    plain.LoadFromFile(Path("p.txt"), 0);
    plain.LoadFromFile(Path("p.txt"), 0);
    plain.SaveToFile(Path("p.txt"));
    EXPECT_EQ(Read("p.txt"), "x=1\r\nx=1\r\n");
}

// A missing file is not an error here: nothing is added and nothing is thrown.
TEST_F(AssArrayTest, MissingFileAddsNothing) {
    scrambled.LoadFromFile(Path("ZorvData.cfg"), 0);
    EXPECT_TRUE(scrambled.Items.empty());
}

// The Exclusions list is ignored until UseExclusions is set, and IsExcludedKey compares case
// exactly.
TEST_F(AssArrayTest, ExclusionsApplyOnlyWhileTheFlagIsSet) {
    plain.AddItem("DebugMode", "true");
    plain.AddItem("Sound", "on");
    plain.Exclusions = {"DebugMode"};
    plain.SaveToFile(Path("all.txt"));
    plain.UseExclusions = true;
    plain.SaveToFile(Path("some.txt"));
    EXPECT_EQ(Read("all.txt"), "DebugMode=true\r\nSound=on\r\n");
    EXPECT_EQ(Read("some.txt"), "Sound=on\r\n");
    EXPECT_TRUE(plain.IsExcludedKey("DebugMode"));
    EXPECT_FALSE(plain.IsExcludedKey("debugmode"));
}

// The whole saved text goes through one ScrambleStream call with the array's key. A fresh array
// with the same key reads the items back unchanged.
TEST_F(AssArrayTest, ScrambledFileIsTheTextThroughTheSingleKeyScramblerAndLoadsBack) {
    scrambled.AddItem("Sound", "on");
    scrambled.AddItem("Name", "Ann");
    scrambled.SaveToFile(Path("ZorvData.cfg"));
    const std::string text = "Sound=on\r\nName=Ann\r\n";
    EXPECT_EQ(Read("ZorvData.cfg"), Scrambled(text, "TaLvIm"));
    EXPECT_NE(Read("ZorvData.cfg"), text);

    tAssArray loaded{false, "TaLvIm"};
    loaded.LoadFromFile(Path("ZorvData.cfg"), 0);
    EXPECT_EQ(loaded.Items, scrambled.Items);
}

// SaveSlotToFile picks items by the key's first character. Slot 0 takes keys with no leading digit
// or a leading 0, and slot n (1 to 3) takes keys starting with n or n+3, so "4Bonus" joins
// "1Level". Keys starting with 7 or 9 land in none of the four files, and each file keeps the
// order the items were added in.
TEST_F(AssArrayTest, SlotsGoByTheFirstDigitOfTheKey) {
    for (const char* key :
         {"Sound", "0Shared", "1Level", "4Bonus", "2Level", "5Bonus", "3Level", "6Bonus", "7Lost", "9Lost"})
        scrambled.AddItem(key, "v");
    // Pushed straight onto Items to get an empty key. Having no first character, it goes to slot 0
    // and is written as "=".
    scrambled.Items.push_back({"", ""});
    const char* files[] = {"ZorvData.cfg", "Profile.txt", "Profile2.txt", "Profile3.txt"};
    for (int slot = 0; slot < 4; ++slot)
        scrambled.SaveSlotToFile(Path(files[slot]), slot);
    EXPECT_EQ(Read("ZorvData.cfg"), Scrambled("Sound=v\r\n0Shared=v\r\n=\r\n", "TaLvIm"));
    EXPECT_EQ(Read("Profile.txt"), Scrambled("1Level=v\r\n4Bonus=v\r\n", "TaLvIm"));
    EXPECT_EQ(Read("Profile2.txt"), Scrambled("2Level=v\r\n5Bonus=v\r\n", "TaLvIm"));
    EXPECT_EQ(Read("Profile3.txt"), Scrambled("3Level=v\r\n6Bonus=v\r\n", "TaLvIm"));
}

// Each file fails the text check after unscrambling: one has a zero byte, one a bare LF, one a
// control byte, and one was scrambled with another key. For each, no lines are kept, and only
// {"corrupt","true"} plus {"corruptplayer", slot} are appended, where slot is LoadFromFile's
// second argument.
TEST_F(AssArrayTest, ScrambledFileThatIsNotTextLeavesOnlyTheCorruptMarkers) {
    Write("zero.txt", Scrambled("1Level=3\r\n\x00x=1\r\n"s, "TaLvIm"));
    Write("lf.txt", Scrambled("2Level=3\nx=1\r\n", "TaLvIm"));
    Write("control.txt", Scrambled("3Level=\x01\r\n", "TaLvIm"));
    Write("key.txt", Scrambled("1Level=3\r\n", "OtherKey"));
    scrambled.LoadFromFile(Path("zero.txt"), 1);
    scrambled.LoadFromFile(Path("lf.txt"), 2);
    scrambled.LoadFromFile(Path("control.txt"), 3);
    scrambled.LoadFromFile(Path("key.txt"), 0);
    EXPECT_EQ(scrambled.Items, (Items{{"corrupt", "true"},
                                      {"corruptplayer", "1"},
                                      {"corrupt", "true"},
                                      {"corruptplayer", "2"},
                                      {"corrupt", "true"},
                                      {"corruptplayer", "3"},
                                      {"corrupt", "true"},
                                      {"corruptplayer", "0"}}));
}

TEST_F(AssArrayTest, TruncatedScrambledFileIsReadUpToTheCutOrMarkedCorrupt) {
    std::string whole = Scrambled("1Level=3\r\n1Score=12345\r\n", "TaLvIm");
    // Cut at a block boundary the text before the cut survives; inside a block the rest turns to noise.
    Write("Profile.txt", whole.substr(0, 16));
    // 16 bytes are two whole blocks holding "1Level=3\r\n1Score". The cut line has no '=' and
    // loads as an empty pair. In the 13-byte file, the last 5 bytes were written as part of a
    // transposed block but are read back as a tail that is only XORed, so they fail the text
    // check.
    Write("Profile2.txt", whole.substr(0, 13));
    scrambled.LoadFromFile(Path("Profile.txt"), 1);
    scrambled.LoadFromFile(Path("Profile2.txt"), 2);
    EXPECT_EQ(scrambled.Items,
              (Items{{"1Level", "3"}, {"", ""}, {"corrupt", "true"}, {"corruptplayer", "2"}}));
}

// The plain array never runs the text check, so bytes 1 and 2 stay in the value. Reading stops at
// the zero byte, so "b=2" loads without a line end and "c=3" is lost.
TEST_F(AssArrayTest, PlainFileIsNeverTestedAndEndsAtAZeroByte) {
    // The s suffix keeps the bytes after the embedded zero in the string; a plain literal would
    // end there.
    Write("p.txt", "a=\x01\x02\r\nb=2\x00"
                   "c=3\r\n"s);
    plain.LoadFromFile(Path("p.txt"), 0);
    EXPECT_EQ(plain.Items, (Items{{"a", "\x01\x02"}, {"b", "2"}}));
}

// Inside WithFullDisk(1024, ...) the 4096-byte values cannot be written. SaveToFile throws
// std::system_error, while SaveSlotToFile does not throw, and both old files stay readable as
// before.
TEST_F(AssArrayTest, FailedSaveOnAFullDiskLeavesTheOldFileWhole) {
    const std::string old = "Sound=on\r\n";
    Write("GameParams.txt", old);
    Write("Profile.txt", Scrambled("1Level=1\r\n", "TaLvIm"));
    plain.AddItem("Sound", std::string(4096, 'x'));
    scrambled.AddItem("1Level", std::string(4096, 'y'));
    WithFullDisk(1024, [&] {
        EXPECT_THROW(plain.SaveToFile(Path("GameParams.txt")), std::system_error);
        EXPECT_NO_THROW(scrambled.SaveSlotToFile(Path("Profile.txt"), 1));
    });
    EXPECT_EQ(Read("GameParams.txt"), old);
    tAssArray loaded{false, "TaLvIm"};
    loaded.LoadFromFile(Path("Profile.txt"), 1);
    EXPECT_EQ(loaded.Items, (Items{{"1Level", "1"}}));
    // Only the two original files remain, so a failed save leaves no extra file in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), std::filesystem::directory_iterator()),
              2);
}

// The lambda returns 1 only if the plain save did not throw. Reaching 0 means the plain save threw
// and the slot save returned quietly, and both files keep their old contents.
TEST_F(AssArrayTest, ReadOnlySaveFolderFailsTheParameterSaveAndIgnoresTheSlotSave) {
    Write("GameParams.txt", "Sound=on\r\n");
    Write("Profile.txt", Scrambled("1Level=1\r\n", "TaLvIm"));
    plain.AddItem("Sound", "off");
    scrambled.AddItem("1Level", "2");
    int result = InReadOnlyFolder(root.c_str(), [&] {
        try {
            plain.SaveToFile(Path("GameParams.txt"));
            return 1;
        } catch (const std::system_error&) {
        }
        scrambled.SaveSlotToFile(Path("Profile.txt"), 1);
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read("GameParams.txt"), "Sound=on\r\n");
    EXPECT_EQ(Read("Profile.txt"), Scrambled("1Level=1\r\n", "TaLvIm"));
}

// Each kill delay is in microseconds. The toggle makes successive saves alternate, starting with
// second. After every kill, the profile must load as exactly one of the two whole versions, never
// a mix or the corrupt markers.
TEST_F(AssArrayTest, CrashWhileSavingLeavesAWholeProfile) {
    tAssArray first{false, "TaLvIm"}, second{false, "TaLvIm"};
    first.AddItem("1Level", std::string(20000, 'a'));
    second.AddItem("1Level", std::string(30000, 'b'));
    first.SaveSlotToFile(Path("Profile.txt"), 1);
    for (useconds_t delay : {0, 300, 1000, 3000, 7000}) {
        SCOPED_TRACE(delay);
        bool toggle = false;
        KillInTheMiddle(delay, [&] {
            (toggle ? first : second).SaveSlotToFile(Path("Profile.txt"), 1);
            toggle = !toggle;
        });
        tAssArray loaded{false, "TaLvIm"};
        loaded.LoadFromFile(Path("Profile.txt"), 1);
        EXPECT_TRUE(loaded.Items == first.Items || loaded.Items == second.Items);
    }
}

// AddLines gives the same result as AddLine per line. Later lines for "a", "b", "c" and the empty
// key are dropped because AddLine keeps an existing key's first value, so "c" keeps "0".
TEST_F(AssArrayTest, AddLinesIsAddLineOfEach) {
    std::vector<std::string_view> lines{"a=1", "no equals sign", "b=2=3", "a=4", "=5", "c=6", "=7", "b=8"};
    plain.AddItem("c", "0");
    tAssArray oneByOne{true, ""};
    oneByOne.AddItem("c", "0");
    for (std::string_view line : lines)
        oneByOne.AddLine(line);
    plain.AddLines(lines);
    EXPECT_EQ(plain.Items, oneByOne.Items);
    EXPECT_EQ(plain.Items, (Items{{"c", "0"}, {"a", "1"}, {"b", "2=3"}, {"", "5"}}));
}

// The slot files of one save are written before any of them replaces its file: a failure in writing one
// leaves every file of the set as it was.
TEST_F(AssArrayTest, SlotFilesAreSavedAsOneSet) {
    for (const char* name : {"ZorvData.cfg", "Profile.txt", "Profile3.txt"})
        Write(name, "old");
    scrambled.AddItem("Name", "Ann");
    scrambled.AddItem("1Level", "2");
    scrambled.AddItem("2Level", "3");
    // The third path lies in a folder that does not exist, so only that write can fail.
    const std::string failing[] = {Path("ZorvData.cfg"), Path("Profile.txt"), Path("missing/Profile2.txt"),
                                   Path("Profile3.txt")};
    std::vector<std::string> failures;
    auto report = [&](const platform::EFileError& error) { failures.push_back(error.what()); };
    // Paths are indexed by slot. A write error goes to the callback as an EFileError, and its
    // message names the file and the system reason.
    scrambled.SaveSlotsToFiles(failing, report);
    // Files are read only after this returns, so the checks see finished writes.
    platform::WaitUntilWritesAreOnDisk();
    EXPECT_EQ(failures, (std::vector<std::string>{"Cannot write the file \"" + Path("missing/Profile2.txt") +
                                                  "\": No such file or directory"}));
    for (const char* name : {"ZorvData.cfg", "Profile.txt", "Profile3.txt"})
        EXPECT_EQ(Read(name), "old") << name;

    const std::string paths[] = {Path("ZorvData.cfg"), Path("Profile.txt"), Path("Profile2.txt"),
                                 Path("Profile3.txt")};
    scrambled.SaveSlotsToFiles(paths, report);
    platform::WaitUntilWritesAreOnDisk();
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(Read("ZorvData.cfg"), Scrambled("Name=Ann\r\n", "TaLvIm"));
    EXPECT_EQ(Read("Profile.txt"), Scrambled("1Level=2\r\n", "TaLvIm"));
    EXPECT_EQ(Read("Profile2.txt"), Scrambled("2Level=3\r\n", "TaLvIm"));
    // No item has a key starting with 3 or 6, so slot 3 is written as an empty file;
    // ScrambleStream keeps the length, so scrambling empty text stays empty.
    EXPECT_EQ(Read("Profile3.txt"), "");
}

} // namespace
