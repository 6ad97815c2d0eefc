// The exact conversions against the C library's, which round correctly here (glibc).
#include "console/ExactDecimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace numirax {
namespace {

// What printf gives: every digit of the magnitude, trailing zeros dropped.
DecimalDigits PrintedDigits(float value) {
    char exact[200];
    std::snprintf(exact, sizeof exact, "%.150e", static_cast<double>(value));
    std::string text(exact);
    const std::size_t mark = text.find('e');
    DecimalDigits printed{text.substr(0, 1) + text.substr(2, mark - 2), std::atoi(text.c_str() + mark + 1)};
    while (printed.digits.size() > 1 && printed.digits.back() == '0') printed.digits.pop_back();
    return printed;
}

void ExpectDigitsAsPrinted(float value) {
    const DecimalDigits exact = ExactDigits(value), printed = PrintedDigits(value);
    EXPECT_EQ(exact.digits, printed.digits) << value;
    EXPECT_EQ(exact.exponent, printed.exponent) << value;
}

TEST(ExactDecimalTest, EveryDigitOfAFloatAsPrintfGivesThem) {
    for (float value : {1.0f, 0.1f, 0.0001f, 1000.0f, 1.0f / 3.0f, 16777216.0f, 16777217.0f, FLT_MAX, FLT_MIN,
                        std::nextafter(FLT_MIN, 0.0f), std::nextafter(0.0f, 1.0f), 1e10f, 1e-10f, 123.45678f})
        ExpectDigitsAsPrinted(value);
    // Every power of two a float holds, and random floats over the whole range.
    for (int power = -149; power <= 127; ++power) ExpectDigitsAsPrinted(std::ldexp(1.0f, power));
    std::mt19937 random(1);
    for (int i = 0; i < 20000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random() % 0x7F800000u));
        if (value > 0) ExpectDigitsAsPrinted(value);
    }
}

struct Decimal {
    std::string significant;
    int scale;
};

void ExpectRoundedAsStrtod(const Decimal& number) {
    const std::string text = (number.significant.empty() ? "0" : number.significant) + "e" + std::to_string(number.scale);
    const float expected = std::strtof(text.c_str(), nullptr);
    const float got = NearestFloat(number.significant, number.scale);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected)) << text;
    EXPECT_EQ(BeyondDouble(number.significant, number.scale), std::isinf(std::strtod(text.c_str(), nullptr))) << text;
}

TEST(ExactDecimalTest, DecimalsRoundToTheNearestFloatAsStrtofRoundsThem) {
    const Decimal cases[] = {
        {"", 0}, {"", 5000}, {"1", 0}, {"5", -1}, {"15", -2}, {"123456789012345678", -18},
        // Halfway between two floats, each way: 2^24 + 1 and 2^24 + 3 (to even), and just past.
        {"16777217", 0}, {"16777219", 0}, {"167772170000000001", -10},
        // The largest float, the halfway point past it (infinity), and just below that point.
        {"340282346638528859811704183484516925440", 0}, {"340282356779733661637539395458142568448", 0},
        {"340282356779733661637539395458142568447", 0}, {"34028236", 31}, {"1", 39},
        // The smallest subnormal float, half of it (0, to even), and just past half.
        {"1401298464324817", -60}, {"7006492321624085", -61}, {"7006492321624086", -61}, {"1", -46}, {"1", -45},
        // Around the largest double: DBL_MAX, its halfway point to 2^1024 (infinity), beyond.
        {"179769313486231570", 291}, {"179769313486231580", 291}, {"17976931348623158", 292}, {"1", 309},
        {"1", 400}, {"1", 401}, {"1", 100000}, {"999999999999999999", -70}, {"1", -71}, {"1", -100000},
    };
    for (const Decimal& number : cases) ExpectRoundedAsStrtod(number);
    std::mt19937 random(2);
    for (int i = 0; i < 20000; ++i) {
        std::string significant(1 + random() % 18, '0');
        for (char& digit : significant) digit = static_cast<char>('0' + random() % 10);
        significant[0] = static_cast<char>('1' + random() % 9);
        ExpectRoundedAsStrtod({significant, static_cast<int>(random() % 120) - 75});
    }
}

}  // namespace
}  // namespace numirax
