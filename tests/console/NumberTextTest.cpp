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

// The seventh digit goes up when the eighth is 5 or more, a 5 followed by nothing but zeros
// included. The digits in the comments are each value's exact decimal expansion.
TEST(SingleTextTest, HalfInTheEighthDigitGoesUp) {
    const SingleCase cases[] = {
        {16777215.0f, " 1.677722E+07"},    // 1677721 5
        {10000005.0f, " 1.000001E+07"},    // 1000000 5
        {1234567.5f, " 1234568"},          // 1234567 5, fixed notation
        {8388607.5f, " 8388608"},          // 8388607 5
        {0.00048828125f, " 4.882813E-04"},  // 4882812 5: two to the power -11
        {-16777215.0f, "-1.677722E+07"},
        // The carry runs out of the first digit: "1" one place higher.
        {9.9999995e-33f, " 1E-32"},       // 9999999 5027...
        {9.99999951e-17f, " 1E-16"},      // 9999999 5068...
        {9.99999956e+24f, " 1E+25"},      // 9999999 5620...
    };
    for (const auto& c : cases) EXPECT_EQ(SingleText(c.value), c.text) << c.text;
}

// The magnitude is first rounded to 16 digits, then to 7. No single has an eighth digit 4
// followed by eight 9s and a 17th digit of 5 or more, the one way the first pass could make
// the eighth digit a 5; these two come closest (a 4, seven 9s, an 8), and rounding at 15
// digits instead of 16 would carry into their eighth digit and round them up.
TEST(SingleTextTest, SixteenDigitsBeforeSeven) {
    const SingleCase cases[] = {
        {5.2379105e-06f, " 5.23791E-06"},   // 5237910 4 99999998 137...
        {2.3739545e+20f, " 2.373954E+20"},  // 2373954 4 99999998 935...
    };
    for (const auto& c : cases) EXPECT_EQ(SingleText(c.value), c.text) << c.text;
}

// Negative zero compares equal to zero, so its sign bit must not put a minus in the sign position.
TEST(SingleTextTest, NegativeZeroHasNoSign) {
    EXPECT_EQ(SingleText(-0.0f), " 0");
}

}  // namespace
}  // namespace numirax
