#pragma once
// Exact conversions between decimal digits and binary floating point, done with whole numbers
// of any length. They give what the C library's printf and strtod give, without their long
// double arithmetic, the largest part of the page's WebAssembly once.
#include <string>
#include <string_view>

namespace numirax {

// A positive number as decimal digits: no leading or trailing zeros, the first digit in the
// place of 10^exponent.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// Every digit of a positive finite float, exactly.
DecimalDigits ExactDigits(float value);

// `significant` × 10^`scale`, with `significant` made of digits (empty: 0), rounded to the
// nearest float, a tie to the even one; infinity where it rounds past the largest.
float NearestFloat(std::string_view significant, int scale);
// Whether the same number rounds past the largest double.
bool BeyondDouble(std::string_view significant, int scale);

}  // namespace numirax
