#pragma once
// The texts of printed numbers: a sign position ("-" or a blank) and the digits.
#include <cstdint>

#include "console/Text.h"

namespace numirax {

Text IntegerText(std::int16_t value);
// Seven significant digits at most, in fixed or exponent notation.
Text SingleText(float value);

}  // namespace numirax
