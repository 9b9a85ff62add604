/*
 * Tests the markup parser, which works in two passes: a scan turns the input into typified lines,
 * held in Lines, each starting with a kind digit (4 head, 3 opening tag, 2 self-closing tag, 1
 * closing tag, 0 text), and BuildTree turns those lines into a tree of TBrimXMLTag nodes under the
 * parser itself, which is the root. Most tests load a string through a stream and compare Lines
 * and a text dump of the tree. Further tests cover error messages, partial tags, reloading, file
 * loading, deep copies, very deep nesting and random or truncated input.
 */
#include "foundation/BrimParser.h"

#include "foundation/Random.h"
#include "platform/files/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

// One line per tag, indented by depth: name, then [attribute=value ...] and {text} when present.
void DumpInto(const TBrimXMLTag& tag, int depth, std::string& out) {
    // Two spaces per level, so a grandchild line starts with four spaces.
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += tag.Name();
    if (!tag.Attributes().empty()) {
        out += " [";
        for (size_t i = 0; i < tag.Attributes().size(); ++i) {
            if (i) out += ' ';
            out += tag.Attributes()[i]->Name + "=" + tag.Attributes()[i]->Value;
        }
        out += ']';
    }
    // Text is shown only when non-empty, so a tag without text and a tag with empty text dump the
    // same.
    if (!tag.Text().empty()) out += " {" + tag.Text() + "}";
    out += '\n';
    for (const auto& child : tag.Children())
        DumpInto(*child, depth + 1, out);
}

// Starts at depth 0, so the tag passed in, usually the parser root, is the first line. It recurses
// once per level, which is why the deep-nesting test does not call it.
std::string Dump(const TBrimXMLTag& tag) {
    std::string out;
    DumpInto(tag, 0, out);
    return out;
}

// Tests go through LoadFromStream, the same path file loading reaches after reading the file.
void Load(TBrimParser& parser, const std::string& text) {
    std::istringstream stream(text);
    parser.LoadFromStream(stream);
}

// Every child's parent is the tag that holds it, all the way down.
void ExpectParentsLinked(const TBrimXMLTag& tag) {
    for (const auto& child : tag.Children()) {
        EXPECT_EQ(child->Parent(), &tag);
        ExpectParentsLinked(*child);
    }
}

// Covers a head that renames the root, spaces around "=", text on both sides of a child, and a
// double-escaped quote. The expected lines show that &amp;quot; already ends as a plain quote
// after the scan.
const char* const kExample =
    R"(<?xml version="1.0"?><cfg><a x="1" y = "2"/>one<b>&lt;c&gt; &amp;quot;</b>two</cfg>)";

} // namespace

// A fresh parser is a root named "root" with no parent and no lines.
TEST(BrimParser, NewParserIsAnEmptyRoot) {
    TBrimParser parser;
    EXPECT_EQ(Dump(parser), "root\n");
    EXPECT_EQ(parser.Parent(), nullptr);
    EXPECT_TRUE(parser.Lines.empty());
}

TEST(BrimParser, ExampleGivesItsTypifiedLinesAndTree) {
    TBrimParser parser;
    Load(parser, kExample);
    // Text entities are decoded in the scan, but attribute values stay raw in the lines.
    EXPECT_EQ(parser.Lines, (std::vector<std::string>{"4xml version=\"1.0\"", "3cfg", "2a x=\"1\" y = \"2\"",
                                                      "0one", "3b", "0<c> \"", "1b", "0two", "1cfg"}));
    // The head's name and attribute move onto the root itself. cfg keeps only "two", the text that
    // follows its last child.
    EXPECT_EQ(Dump(parser), "xml [version=1.0]\n"
                            "  cfg {two}\n"
                            "    a [x=1 y=2]\n"
                            "    b {<c> \"}\n");
    ExpectParentsLinked(parser);

    const TBrimXMLTag* cfg = parser.FindChild("cfg");
    ASSERT_NE(cfg, nullptr);
    ASSERT_NE(cfg->FindChild("a"), nullptr);
    EXPECT_EQ(cfg->FindChild("a")->FindAttribute("y")->Value, "2");
    // Child and attribute lookups match names case-sensitively.
    EXPECT_EQ(cfg->FindChild("A"), nullptr);
    EXPECT_EQ(cfg->FindChild("a")->FindAttribute("Y"), nullptr);
    EXPECT_EQ(cfg->LastChild()->Name(), "b");
}

// name becomes the generated test name and must be a valid identifier. lines and tree are the
// expected Lines and Dump output.
struct ParseCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
    std::string tree;
};

class BrimParserCases : public testing::TestWithParam<ParseCase> {};

TEST_P(BrimParserCases, GiveTheirLinesAndTree) {
    const ParseCase& c = GetParam();
    TBrimParser parser;
    Load(parser, c.input);
    EXPECT_EQ(parser.Lines, c.lines);
    EXPECT_EQ(Dump(parser), c.tree);
    ExpectParentsLinked(parser);
}

// Any scan failure (an unterminated comment or head, or an empty "<>") leaves Lines empty and a
// bare root. A closing tag closes the current tag whatever its name. A closing tag with no open
// tag stops building, so later lines stay in Lines but not in the tree. A head in the middle
// replaces the root and drops earlier children. Attribute entities are decoded only in the tree.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, BrimParserCases,
    testing::Values(
        ParseCase{"InterleavedTextKeepsTheLastPiece",
                  "<a>one<b/>two</a>",
                  {"3a", "0one", "2b", "0two", "1a"},
                  "root\n  a {two}\n    b\n"},
        ParseCase{"MismatchedClosingTagClosesTheCurrentTag",
                  "<a><b></a>after",
                  {"3a", "3b", "1a", "0after"},
                  "root\n  a {after}\n    b\n"},
        ParseCase{"UnterminatedCommentGivesAnEmptyTree", "<a>x</a><!-- open", {}, "root\n"},
        ParseCase{"UnterminatedHeadGivesAnEmptyTree", "<a>x</a><?xml version", {}, "root\n"},
        ParseCase{"EmptyTagPairGivesAnEmptyTree", "<a>x<></a>", {}, "root\n"},
        ParseCase{"CommentSplitsTextAndTheSecondPieceWins",
                  "<a>one<!-- note -->two</a>",
                  {"3a", "0one", "0two", "1a"},
                  "root\n  a {two}\n"},
        ParseCase{"TrailingTextGoesWholeToTheCurrentTag",
                  "<a></a> tail \r\n more ",
                  {"3a", "1a", "0tail   more"},
                  "root {tail   more}\n  a\n"},
        ParseCase{"MissingClosingQuoteKeepsTheEarlierAttributes",
                  "<a x=\"1\" y=\"2/>",
                  {"2a x=\"1\" y=\"2"},
                  "root\n  a [x=1]\n"},
        ParseCase{"TagWithoutSpaceHasNoAttributes", "<a=\"1\"/>", {"2a=\"1\""}, "root\n  a=\"1\"\n"},
        ParseCase{"ExtraClosingTagEndsTheBuilding", "<a/></x><b/>", {"2a", "1x", "2b"}, "root\n  a\n"},
        ParseCase{"HeadInTheMiddleReplacesRootAndDropsWhatCameBefore",
                  "<a/>text<?pi k=\"&apos;v&apos;\"?><b/>",
                  {"2a", "0text", "4pi k=\"&apos;v&apos;\"", "2b"},
                  "pi [k='v']\n  b\n"},
        ParseCase{"LessThanWithoutGreaterIsDropped", "x < y", {"0x", "0y"}, "root {y}\n"},
        ParseCase{"QuotesDoNotProtectAGreaterThan",
                  "<a t=\"1>2\"/>",
                  {"3a t=\"1", "02\"/>"},
                  "root\n  a {2\"/>}\n"},
        ParseCase{"ClosingTagsAndInstructionsAreNotTrimmed",
                  "<? pi ?><a></ a >",
                  {"4 pi ", "3a", "1 a "},
                  "\n  a\n"},
        ParseCase{"LineBreaksAndTabsInsideTagsBecomeSpaces",
                  "<a\tx=\"1\"\ny=\"2\"\r\n/>",
                  {"2a x=\"1\" y=\"2\""},
                  "root\n  a [x=1 y=2]\n"},
        ParseCase{"LinesSplitAtCrLfLfAndCr",
                  "<a>1\r2\n3\r\n\r\n4</a>",
                  {"3a", "01 2 3  4", "1a"},
                  "root\n  a {1 2 3  4}\n"},
        ParseCase{"EmptyInput", "", {}, "root\n"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(BrimParser, ScanFailuresCarryTheirMessages) {
    // Returns the exception message, or "no failure" when the scan does not throw.
    auto typifyMessage = [](std::string_view text) {
        try {
            TypifyMarkup(text);
        } catch (const EBrimParserError& error) {
            return std::string(error.what());
        }
        return std::string("no failure");
    };
    EXPECT_EQ(typifyMessage("<a><!-- x"),
              "[TBrimXMLTag.MakeTypifiedLines] Comments started, but never ended!");
    EXPECT_EQ(typifyMessage("<?xml a=\"1\">"),
              "[TBrimXMLTag.MakeTypifiedLines] XML Head started, but never ended!");
    // Only the failure is checked here; its message is not fixed.
    EXPECT_NE(typifyMessage("<>"), "no failure");

    // ReadTagString throws on a malformed attribute, unlike AddTagByString, which keeps what it
    // parsed (see the next test).
    auto tagMessage = [](std::string_view content) {
        TBrimXMLTag tag("", "", nullptr);
        try {
            ReadTagString(tag, content);
        } catch (const EBrimParserError& error) {
            return std::string(error.what());
        }
        return std::string("no failure");
    };
    // A trailing space after an attribute makes the parser expect another attribute name.
    EXPECT_EQ(tagMessage("a x=\"1\" "),
              "[TBrimXMLTag.AddTagByString] Expected Attribute name but found nothing! Tag name: \"a\".");
    // An attribute value must start with a double quote.
    EXPECT_EQ(tagMessage("a x=\"1\" y= 2"),
              "[TBrimXMLTag.AddTagByString] Expected open \" in Attribute value but "
              "found nothing! Tag name: \"a\", Attribute name: \"y\".");
    // The double spaces around "=" are accepted, but the value must end with a closing quote.
    EXPECT_EQ(tagMessage("a  z = \"2"),
              "[TBrimXMLTag.AddTagByString] Expected closed \" in Attribute value but "
              "found nothing! Tag name: \"a\", Attribute name: \"z\".");
    EXPECT_EQ(tagMessage("a x=\"1\" y=\"2\""), "no failure");
}

// Each call adds one child. Attribute parsing stops at the first bad attribute and keeps only
// those before it. Without a space after the name, the whole string becomes the name.
TEST(BrimParser, AddTagByStringKeepsThePartialTag) {
    TBrimXMLTag tag("t", "", nullptr);
    tag.AddTagByString("a x=\"&lt;1&gt;\" junk");
    tag.AddTagByString("b y=\"2");
    tag.AddTagByString("c=1");
    EXPECT_EQ(Dump(tag), "t\n  a [x=<1>]\n  b\n  c=1\n");
    ExpectParentsLinked(tag);
}

// BuildTree rebuilds from the stored Lines, replacing the old children. The result must match for
// a head-renamed root and for a plain one.
TEST(BrimParser, BuildTreeTwiceGivesTheSameTree) {
    TBrimParser parser;
    Load(parser, kExample);
    std::string first = Dump(parser);
    parser.BuildTree();
    EXPECT_EQ(Dump(parser), first);
    ExpectParentsLinked(parser);

    TBrimParser plain;
    Load(plain, "<a><b x=\"1\"/>t</a><c/>");
    std::string plainFirst = Dump(plain);
    plain.BuildTree();
    EXPECT_EQ(Dump(plain), plainFirst);
}

TEST(BrimParser, FailingLoadReplacesTheEarlierTree) {
    TBrimParser parser;
    Load(parser, kExample);
    Load(parser, "<a><!--");
    EXPECT_TRUE(parser.Lines.empty());
    // The root keeps the name the earlier head gave it; only children and attributes go.
    EXPECT_EQ(Dump(parser), "xml\n");
}

// The file is written as "Viewer.Config" with mixed CRLF and LF breaks but opened as
// "viewer.config", so the expected tree relies on the file layer matching names without regard to
// case.
TEST(BrimParser, LoadsFilesThroughTheFileLayer) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "BrimParserTest";
    std::filesystem::create_directories(folder);
    platform::ReplaceFileAtomically((folder / "Viewer.Config").string(),
                                    "<cfg>\r\n  <w v=\"800\"/>\n</cfg>\r\n");

    TBrimParser parser;
    parser.LoadFromFile((folder / "viewer.config").string());
    EXPECT_EQ(Dump(parser), "root\n  cfg\n    w [v=800]\n");

    try {
        // A missing file throws std::system_error with no_such_file_or_directory.
        parser.LoadFromFile((folder / "missing.config").string());
        ADD_FAILURE() << "a missing file loaded";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
    // The failed load leaves the earlier tree untouched.
    EXPECT_EQ(Dump(parser), "root\n  cfg\n    w [v=800]\n");
    std::filesystem::remove_all(folder);
}

TEST(BrimXMLTag, AssignMakesAnIndependentDeepCopy) {
    TBrimParser source;
    Load(source, "<a k=\"v\">x<b><c/></b></a><d/>");
    TBrimXMLTag copy("old", "old text", nullptr);
    copy.AddChild("stale", "");
    copy.AddAttribute("stale", "1");
    // Assign drops the stale child and attribute, copies names, text, attributes and children, and
    // leaves the copy's own parent null.
    copy.Assign(&source);
    EXPECT_EQ(Dump(copy), Dump(source));
    EXPECT_EQ(copy.Parent(), nullptr);
    ExpectParentsLinked(copy);

    // Changing the source after the copy must not show in the copy.
    source.FindChild("a")->SetText("changed");
    source.FindChild("a")->AddChild("e", "");
    EXPECT_EQ(copy.FindChild("a")->Text(), "x");
    EXPECT_EQ(copy.FindChild("a")->Children().size(), 1u);

    // Assigning from null leaves the tag as it was.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.FindChild("d")->Name(), "d");
}

TEST(BrimXMLTag, AssignFromOwnDescendantOrItself) {
    TBrimParser parser;
    Load(parser, "<a k=\"v\">x<b><c/></b></a>");
    // Self-assignment must not clear the tree before it is read.
    parser.Assign(&parser);
    EXPECT_EQ(Dump(parser), "root\n  a [k=v] {x}\n    b\n      c\n");

    // Assigning from a descendant replaces the root with that subtree, including the name "a", its
    // attribute and its text.
    parser.Assign(parser.FindChild("a"));
    EXPECT_EQ(Dump(parser), "a [k=v] {x}\n  b\n    c\n");
    ExpectParentsLinked(parser);
}

TEST(BrimXMLTag, LastChildOfATagWithoutChildrenThrows) {
    TBrimXMLTag tag("t", "", nullptr);
    EXPECT_THROW(tag.LastChild(), std::out_of_range);
}

// 200000 unclosed opening tags nest one inside the next. The test walks down with a loop, copies
// the tree, and frees both trees when they go out of scope.
TEST(BrimParser, DeepNestingParsesCopiesAndFrees) {
    constexpr int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    TBrimParser parser;
    Load(parser, text);
    const TBrimXMLTag* tag = &parser;
    int levels = 0;
    while (!tag->Children().empty()) {
        tag = tag->LastChild();
        ++levels;
    }
    EXPECT_EQ(levels, depth);

    TBrimXMLTag copy("", "", nullptr);
    copy.Assign(&parser);
    EXPECT_EQ(copy.Children().size(), 1u);
}

TEST(BrimParser, ManyLessThanSignsWithoutGreaterThanAreText) {
    // Each "<" without a later ">" is dropped, so only "tail" survives as text.
    std::string text(200000, '<');
    text += "tail";
    TBrimParser parser;
    Load(parser, text);
    EXPECT_EQ(parser.Lines, std::vector<std::string>{"0tail"});
    EXPECT_EQ(parser.Text(), "tail");
}

TEST(BrimParser, ArbitraryBytesNeverCrash) {
    // Random bytes biased towards the markup's own characters, so every path of both passes is reached.
    const std::string alphabet = "<>/?!-=\" \r\n\tab&;";
    // A fixed seed makes every round repeatable.
    Random::SetState(20240607);
    for (int round = 0; round < 2000; ++round) {
        std::string text(Random::Below(200), '\0');
        for (char& c : text) {
            // One pick in four takes any byte value; the others draw from the markup alphabet.
            uint32_t pick = Random::Below(4);
            c = pick == 0 ? static_cast<char>(Random::Below(256))
                          : alphabet[Random::Below(static_cast<uint32_t>(alphabet.size()))];
        }
        TBrimParser parser;
        Load(parser, text);
        ExpectParentsLinked(parser);
        // No typified line may be empty, whatever the input.
        for (const std::string& line : parser.Lines)
            ASSERT_FALSE(line.empty());
        std::string first = Dump(parser);
        parser.BuildTree();
        // Rebuilding from the stored lines must give the same tree. The failing input is printed
        // when it does not.
        ASSERT_EQ(Dump(parser), first) << "input: " << testing::PrintToString(text);
    }
}

TEST(BrimParser, TruncatedInputNeverCrashes) {
    const std::string example = kExample;
    // Lengths run from 0 to the full string, so both the empty input and the whole example are
    // included.
    for (size_t length = 0; length <= example.size(); ++length) {
        TBrimParser parser;
        Load(parser, example.substr(0, length));
        ExpectParentsLinked(parser);
    }
    // Cut inside the closing tag of cfg: its "<" has no ">" and is dropped, so the rest becomes cfg's text.
    TBrimParser parser;
    Load(parser, example.substr(0, example.size() - 3));
    EXPECT_EQ(Dump(parser), "xml [version=1.0]\n  cfg {/c}\n    a [x=1 y=2]\n    b {<c> \"}\n");
}
