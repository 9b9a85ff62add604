/*
 * Tests small helpers: an edge-inclusive point-in-rectangle check, appending integer lists, and
 * StrToIntOrZero's decimal and hexadecimal parsing, which gives 0 on any error. It also covers
 * StrToPoint's lenient reading of "x,y", StrToPoints over parenthesised pairs, and MassCenter's
 * rounded average.
 */
#include "foundation/SFunctions.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

// Lets gtest print a TPoint as "(x, y)" in failure messages instead of as raw bytes.
static void PrintTo(const TPoint& point, std::ostream* out) {
    *out << "(" << point.X << ", " << point.Y << ")";
}

namespace {

TPoints Points(std::string_view text) {
    // The sentinel point must be gone afterwards, which shows that StrToPoints replaces the list's
    // contents rather than appending to them.
    TPoints points{{99, 99}};
    StrToPoints(text, points);
    return points;
}

} // namespace

TEST(SFunctions, PointInRectIncludesAllFourEdges) {
    const TRect rect{10, 20, 30, 40};
    struct Case {
        TPoint point;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true}, {{30, 40}, true},  {{30, 25}, true},  {{15, 40}, true},  {{20, 30}, true},
        {{9, 30}, false}, {{31, 30}, false}, {{20, 19}, false}, {{20, 41}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointInRect(rect, c.point), c.inside) << testing::PrintToString(c.point);
}

TEST(SFunctions, IntegerListsAppendAndFind) {
    TIntegers list;
    EXPECT_FALSE(IntegerInList(0, list));
    AddInteger(list, 5);
    AddInteger(list, -3);
    AddInteger(list, 5);
    EXPECT_EQ(list, (TIntegers{5, -3, 5}));
    EXPECT_TRUE(IntegerInList(-3, list));
    EXPECT_TRUE(IntegerInList(5, list));
    EXPECT_FALSE(IntegerInList(3, list));
}

TEST(SFunctions, StrToIntOrZero) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // "$", "x", "X", "0x" and "0X" mark hexadecimal, and a sign may come before them. Leading
    // spaces are accepted, but tabs and trailing spaces are not. Hexadecimal takes up to 32 bits
    // and wraps into the signed range ($FFFFFFFF is -1), while decimal must fit int32.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+7", 7},
        {"   12", 12},
        {"$10", 16},
        {"x1f", 31},
        {"X1F", 31},
        {"0x10", 16},
        {"0XaB", 171},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},
        {"$80000000", std::numeric_limits<int32_t>::min()},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"007", 7},
        // errors give 0
        {"", 0},
        {" ", 0},
        {"-", 0},
        {"$", 0},
        {"0x", 0},
        {"12 ", 0},
        {"12a", 0},
        {"1.5", 0},
        {"$1G", 0},
        {"ff", 0},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"$100000000", 0},
        {"99999999999999999999", 0},
        {"--1", 0},
        {"\t1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToIntOrZero(c.text), c.value) << '"' << c.text << '"';
}

TEST(SFunctions, StrToPointUsesPartialNumbers) {
    struct Case {
        const char* text;
        TPoint point;
    };
    // Unlike StrToIntOrZero, each part is read as far as its digits go. Text without a comma is
    // read as Y alone. Eleven nines keep only nine, the longest prefix that fits in int32.
    const Case cases[] = {
        {"3,4", {3, 4}},
        {" -3, 4", {-3, 4}},
        {"7", {0, 7}},
        {"5px,6", {5, 6}},
        {"5,6px", {5, 6}},
        {"$10,x20", {16, 32}},
        {"1,2,3", {1, 2}}, // the second part is "2,3", read up to the second comma
        {"", {0, 0}},
        {",", {0, 0}},
        {"a,b", {0, 0}},
        {"-4px", {0, -4}},
        {"2147483647,99999999999", {2147483647, 999999999}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToPoint(c.text), c.point) << '"' << c.text << '"';
}

TEST(SFunctions, AddPointAppends) {
    TPoints points;
    AddPoint(points, {1, 2});
    AddPoint(points, {3, 4});
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], (TPoint{3, 4}));
}

TEST(SFunctions, StrToPointsReadsParenthesisedPairs) {
    struct Case {
        const char* text;
        TPoints points;
    };
    // Each pair's inner text goes through StrToPoint, so "(5)" gives Y 5 and "()" gives the
    // origin. Text outside the parentheses is skipped.
    const std::vector<Case> cases = {
        {"(1,2)(3,4)", {{1, 2}, {3, 4}}},
        {"(1,2);(3,4)", {{1, 2}, {3, 4}}},
        {"start (10, 20) - (30,40) end", {{10, 20}, {30, 40}}},
        {"(5)", {{0, 5}}},
        {"()", {{0, 0}}},
        {"(1,2", {}},
        {"1,2)", {}},
        {"", {}},
        {"no points", {}},
        // an opening "(" without a closing one after a complete pair ends the list
        {"(1,2)(3,4", {{1, 2}}},
        {"(1,2)(3,4)(", {{1, 2}, {3, 4}}},
        // a stray ")" closes an empty pair: the text between the first "(" and the first ")" is empty
        {")(1,2)", {{0, 0}, {1, 2}}},
        {"(1,2))(3,4)", {{1, 2}, {0, 0}, {3, 4}}},
        {"(1,2))", {{1, 2}}},
        {"((1,2)", {{0, 2}}}, // the pair's text is "(1,2": X fails at "(", Y is 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TPoints points = Points(c.text);
        ASSERT_EQ(points.size(), c.points.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i], c.points[i]) << i;
    }
}

TEST(SFunctions, StrToPointsStopsOnManyUnclosedParentheses) {
    // 100000 unclosed parentheses after one pair add nothing, so the list keeps that single pair.
    EXPECT_EQ(Points("(1,1)" + std::string(100000, '(')).size(), 1u);
}

TEST(SFunctions, MassCenterRoundsTiesToEven) {
    struct Case {
        TPoints points;
        TPoint center;
    };
    // Each coordinate's mean is rounded half to even: 1/2 gives 0, 3/2 gives 2, 5/2 gives 2, 7/2
    // gives 4, -3/2 gives -2 and -5/2 gives -2. Non-halves round to the nearest value, so 2/3
    // gives 1. An empty list gives the origin, and two copies of the int32 limits come back
    // unchanged.
    const std::vector<Case> cases = {
        {{}, {0, 0}},
        {{{7, -3}}, {7, -3}},
        {{{0, 0}, {1, 1}}, {0, 0}},
        {{{0, 0}, {3, 3}}, {2, 2}},
        {{{0, 0}, {5, 7}}, {2, 4}},
        {{{0, 0}, {-1, -3}}, {0, -2}},
        {{{0, 0}, {-5, -7}}, {-2, -4}},
        {{{0, 0}, {1, 0}, {1, 0}}, {1, 0}},
        {{{0, 0}, {0, 0}, {1, 1}}, {0, 0}},
        {{{2147483647, -2147483647 - 1}, {2147483647, -2147483647 - 1}}, {2147483647, -2147483647 - 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MassCenter(c.points), c.center) << c.points.size() << " points";
}

TEST(SFunctions, BoolToText) {
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
}
