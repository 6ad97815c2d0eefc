#include "console/LineReading.h"

#include <gtest/gtest.h>

#include <cmath>

namespace numirax {
namespace {

TEST(ReadTextTest, AcceptedLines) {
    const struct {
        Text line;
        Text text;
    } cases[] = {
        {"Jean", "Jean"},
        {"  Jean  ", "Jean"},
        {"\"Jean, Paul\"", "Jean, Paul"},
        {"  \"  Jean \"  ", "  Jean "},  // nothing trimmed inside quotes
        {"\"Jean  ", "Jean  "},          // no closing quote: up to the end of the line
        {"\"\"", ""},
        {"", ""},
        {"    ", ""},
        {"jean DUPONT", "jean DUPONT"},
        {"Jé\x01r\"ôme"_cp437, "Jé\x01r\"ôme"_cp437},  // a quote inside the text is kept
    };
    for (const auto& c : cases) {
        auto text = ReadText(c.line);
        ASSERT_TRUE(text.has_value()) << c.line;
        EXPECT_EQ(*text, c.text) << c.line;
    }
}

TEST(ReadTextTest, RefusedLines) {
    for (const Text line : {"Jean, Paul", "Jean,", ",", "\"Jean\" Paul", "\"Jean\",Paul"})
        EXPECT_FALSE(ReadText(line).has_value()) << line;
}

struct NumberCase {
    Text line;
    ReadFailure failure;
    float value;
};

TEST(ReadSingleTest, Readings) {
    constexpr auto none = ReadFailure::None;
    constexpr auto refused = ReadFailure::Refused;
    constexpr auto overflow = ReadFailure::Overflow;
    constexpr auto mismatch = ReadFailure::TypeMismatch;
    const NumberCase cases[] = {
        // The accepted forms of one number.
        {"500", none, 500},
        {" 500 ", none, 500},
        {"5 0 0", none, 500},
        {"+500", none, 500},
        {"500!", none, 500},
        {"500#", none, 500},
        {"500%", none, 500},
        {"500&", none, 500},
        {"5E2", none, 500},
        {"5d+2", none, 500},
        {"50000e-2", none, 500},
        {"&H1F4", none, 500},
        {"&h1f4", none, 500},
        {"&O764", none, 500},
        {"&764", none, 500},
        {"0000500.000", none, 500},
        // No digits.
        {"", none, 0},
        {"   ", none, 0},
        {"-", none, 0},
        {".", none, 0},
        {"&H", none, 0},
        // Signs, points, blanks and exponents.
        {"-0.25", none, -0.25f},
        {"- 7", none, -7},
        {".5", none, 0.5f},
        {"12E", none, 12},
        {"12E+", none, 12},
        {"1.5e-3", none, 0.0015f},
        {"1 2 . 5 E 1", none, 125},
        {"1.", none, 1},
        // Only 18 significant digits count.
        {"1234567890123456789", none, 1.23456789012345678e18f},
        {"0.0000123456789012345678999", none, 1.23456789012345678e-5f},
        {"123456789012345678999", none, 1.23456789012345678e20f},
        // Based forms: 16-bit two's complement up to 65535, 32-bit beyond.
        {"&HFFFF", none, -1},
        {"&H8000", none, -32768},
        {"&H7FFF", none, 32767},
        {"&H10000", none, 65536},
        {"&HFFFFFFFF", none, -1},
        {"&H80000000", none, -2147483648.0f},
        {"&O37777777777", none, -1},
        {"&HFFFF%", none, -1},
        {"&H10000&", none, 65536},
        {"&H100000000", refused, 0},   // the ninth digit would carry past 32 bits
        {"&O40000000000", refused, 0},
        {"&H 1F4", refused, 0},
        {"& 764", refused, 0},
        {"&8", refused, 0},
        {"&HG", refused, 0},
        // Not a number.
        {"1,5", refused, 0},
        {"abc", refused, 0},
        {"12abc", refused, 0},
        {"1.2.3", refused, 0},
        {"12 , 13", refused, 0},
        {"--5", refused, 0},
        {"12%%", refused, 0},
        {"1e5.5", refused, 0},
        {"1e39 x", refused, 0},  // too large for a single, but refused first
        // Too large, too small.
        {"1e39", overflow, 0},
        {"-1e39", overflow, 0},
        {"3.5e38", overflow, 0},
        {"1e400", overflow, 0},
        {"1e400 x", overflow, 0},  // beyond a double while it is read
        {"1e99999999999", overflow, 0},
        {"3.4e38", none, 3.4e38f},
        {"1e-50", none, 0},
        {"-1e-400", none, 0},
        {"0e99999", none, 0},
        // Type marks.
        {"12.5%", mismatch, 0},
        {"12.%", mismatch, 0},
        {"1E2%", mismatch, 0},
        {"32768%", mismatch, 0},
        {"-32768%", none, -32768},
        {"-32769%", mismatch, 0},
        {"2147483647&", none, 2147483647.0f},
        {"2147483648&", mismatch, 0},
        {"-2147483648&", none, -2147483648.0f},
        {"12345678901234567890&", mismatch, 0},
        {"&H10000%", mismatch, 0},
        {"12.5!", none, 12.5f},
        {"12.5 #", none, 12.5f},
    };
    for (const auto& c : cases) {
        SingleReading reading = ReadSingle(c.line);
        EXPECT_EQ(reading.failure, c.failure) << '"' << c.line << '"';
        if (c.failure == ReadFailure::None) {
            EXPECT_EQ(reading.value, c.value) << '"' << c.line << '"';
        }
    }
}

TEST(ReadSingleTest, RoundsToTheNearestSingleAndGivesNoNegativeZero) {
    // 16777217 lies halfway between two singles; one more digit far down decides.
    EXPECT_EQ(ReadSingle("16777217").value, 16777216.0f);
    EXPECT_EQ(ReadSingle("16777217.000001").value, 16777218.0f);
    // The 18th significant digit still counts, the 19th no longer does.
    EXPECT_EQ(ReadSingle("16777217.0000000001").value, 16777218.0f);
    EXPECT_EQ(ReadSingle("16777217.00000000001").value, 16777216.0f);
    EXPECT_EQ(ReadSingle("0.1").value, 0.1f);
    EXPECT_FALSE(std::signbit(ReadSingle("-0").value));
    EXPECT_FALSE(std::signbit(ReadSingle("-1e-60").value));
}

}  // namespace
}  // namespace numirax
