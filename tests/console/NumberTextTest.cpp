/*
 * Checks how integers and singles turn into printed text. A number that is not negative gets a
 * blank in the sign position, and the trailing blank seen on screen is not part of this text.
 */
#include "console/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace numirax {
namespace {

TEST(IntegerTextTest, SignPositionThenDigits) {
    EXPECT_EQ(IntegerText(0), " 0");
    EXPECT_EQ(IntegerText(15), " 15");
    EXPECT_EQ(IntegerText(1000), " 1000");
    EXPECT_EQ(IntegerText(-3), "-3");
    EXPECT_EQ(IntegerText(32767), " 32767");
    EXPECT_EQ(IntegerText(-32768), "-32768");
}

struct SingleCase {
    float value;
    const char* text;
};

TEST(SingleTextTest, FixedAndExponentNotation) {
    // Values are rounded to seven significant digits. Fixed notation holds while seven digits
    // before the point or seven decimals suffice: 1.2e-6 gives .0000012, but 1.25e-6 would need
    // eight decimals and becomes 1.25E-06.
    const SingleCase cases[] = {
        {0.0f, " 0"},
        {7.0f, " 7"},
        {537.0f, " 537"},
        {1000.0f, " 1000"},
        {0.5f, " .5"},
        {-0.1f, "-.1"},
        {1.5f, " 1.5"},
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
        {123.45678f, " 123.4568"},
        {0.05f, " .05"},
        {0.0001f, " .0001"},  // stored as 0.000099999997...
        {0.0000001f, " .0000001"},
        {0.00000015f, " 1.5E-07"},
        {0.01234567f, " 1.234567E-02"},
        {1234567.0f, " 1234567"},
        {10000000.0f, " 1E+07"},
        {12345678.0f, " 1.234568E+07"},
        {-1E-20f, "-1E-20"},
        // Carries and the limits of the type.
        {9999999.0f, " 9999999"},
        {1e11f, " 1E+11"},  // stored as 99999997952
        {-32768.0f, "-32768"},
        {3.4028235e38f, " 3.402823E+38"},
        {1.4e-45f, " 1.401298E-45"},
        {1e-10f, " 1E-10"},
        {1.2e-6f, " .0000012"},
        {1.25e-6f, " 1.25E-06"},
    };
    for (const auto& c : cases) EXPECT_EQ(SingleText(c.value), c.text) << c.text;
}

// Negative zero compares equal to zero, so its sign bit must not put a minus in the sign position.
TEST(SingleTextTest, NegativeZeroHasNoSign) {
    EXPECT_EQ(SingleText(-0.0f), " 0");
}

}  // namespace
}  // namespace numirax
