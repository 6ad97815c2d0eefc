#include "console/NumberText.h"

#include <cmath>
#include <string>

#include "console/ExactDecimal.h"

namespace numirax {

namespace {

// Rounds a string of decimal digits to its first `keep` digits, a half going up. Returns true
// when the carry ran out of the first digit, leaving "1" one place higher.
bool RoundDigits(std::string& digits, std::size_t keep) {
    if (digits.size() <= keep) return false;
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (!up) return false;
    for (std::size_t i = keep; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.assign(1, '1');
    return true;
}

}  // namespace

Text IntegerText(std::int16_t value) {
    int wide = value;  // -32768 has no 16-bit magnitude
    Text text = wide < 0 ? "-" : " ";
    text += std::to_string(wide < 0 ? -wide : wide);
    return text;
}

Text SingleText(float value) {
    if (value == 0) return " 0";
    Text text = std::signbit(value) ? "-" : " ";

    // The magnitude's every digit (not rounded); the digits past the 17th are not needed.
    auto [digits, exponent] = ExactDigits(std::fabs(value));  // exponent: place of the first digit

    // The value passes through 16 digits before it is cut to 7: a 4 in the eighth digit
    // followed by 9s would become a 5 and round the seventh up. No float has such digits
    // (every one was tried), so the pass changes no text; it keeps the procedure whole.
    if (RoundDigits(digits, 16)) ++exponent;
    if (RoundDigits(digits, 7)) ++exponent;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    int n = static_cast<int>(digits.size());
    int p = exponent - (n - 1);  // place of the last digit

    if (p >= -7 && n + p <= 7) {
        int k = n + p;  // digits before the point
        if (p >= 0) {
            text += digits;
            text.append(static_cast<std::size_t>(p), '0');
        } else if (k > 0) {
            text += digits.substr(0, static_cast<std::size_t>(k));
            text += '.';
            text += digits.substr(static_cast<std::size_t>(k));
        } else {
            text += '.';
            text.append(static_cast<std::size_t>(-k), '0');
            text += digits;
        }
        return text;
    }

    int x = p + n - 1;
    text += digits[0];
    if (n > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += 'E';
    text += x >= 0 ? '+' : '-';
    std::string magnitude = std::to_string(x >= 0 ? x : -x);
    if (magnitude.size() < 2) magnitude.insert(0, 1, '0');
    text += magnitude;
    return text;
}

}  // namespace numirax
