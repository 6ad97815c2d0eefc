#include "console/ExactDecimal.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <cmath>
#include <cstdint>
#include <vector>

namespace numirax {

namespace {

// A whole number of any size, in 32-bit limbs, the lowest first, without leading zero limbs.
class Natural {
public:
    explicit Natural(std::uint32_t value = 0) {
        if (value) limbs.push_back(value);
    }

    bool IsZero() const { return limbs.empty(); }
    int Bits() const { return limbs.empty() ? 0 : static_cast<int>(limbs.size() * 32) - std::countl_zero(limbs.back()); }

    Natural& MultiplyAdd(std::uint32_t factor, std::uint32_t addend = 0) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs) {
            carry += static_cast<std::uint64_t>(limb) * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
        Trim();
        return *this;
    }
    // × base^power, in steps that fit a limb.
    Natural& MultiplyPower(std::uint32_t base, int power, std::uint32_t step, int stepPower) {
        for (; power >= stepPower; power -= stepPower) MultiplyAdd(step);
        while (power-- > 0) MultiplyAdd(base);
        return *this;
    }
    Natural& ShiftLeft(int bits) {
        if (IsZero() || bits <= 0) return *this;
        const int whole = bits / 32, part = bits % 32;
        if (part) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs) {
                const std::uint32_t next = limb >> (32 - part);
                limb = limb << part | carry;
                carry = next;
            }
            if (carry) limbs.push_back(carry);
        }
        limbs.insert(limbs.begin(), static_cast<std::size_t>(whole), 0);
        return *this;
    }
    // Only where `other` is not larger.
    Natural& Subtract(const Natural& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            std::int64_t difference = static_cast<std::int64_t>(limbs[i]) - borrow - (i < other.limbs.size() ? other.limbs[i] : 0);
            borrow = difference < 0;
            limbs[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        Trim();
        return *this;
    }
    // Divides by `divisor` and returns the remainder.
    std::uint32_t Divide(std::uint32_t divisor) {
        std::uint64_t rest = 0;
        for (std::size_t i = limbs.size(); i-- > 0;) {
            rest = rest << 32 | limbs[i];
            limbs[i] = static_cast<std::uint32_t>(rest / divisor);
            rest %= divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(rest);
    }

    friend std::strong_ordering operator<=>(const Natural& a, const Natural& b) {
        if (a.limbs.size() != b.limbs.size()) return a.limbs.size() <=> b.limbs.size();
        for (std::size_t i = a.limbs.size(); i-- > 0;) {
            if (a.limbs[i] != b.limbs[i]) return a.limbs[i] <=> b.limbs[i];
        }
        return std::strong_ordering::equal;
    }

private:
    void Trim() {
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    }

    std::vector<std::uint32_t> limbs;
};

constexpr std::uint32_t billion = 1'000'000'000;

Natural Shifted(Natural value, int bits) { return value.ShiftLeft(bits); }

// The number as a fraction, numerator over denominator, both whole.
struct Fraction {
    Natural numerator, denominator{1};
};

// Past these a number of at most 18 digits is beyond any double, or below half the smallest float.
constexpr int largestScale = 400;
constexpr int smallestScale = -70;

Fraction FractionOf(std::string_view significant, int scale) {
    Fraction fraction;
    for (char digit : significant) fraction.numerator.MultiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
    Natural& scaled = scale >= 0 ? fraction.numerator : fraction.denominator;
    scaled.MultiplyPower(10, std::abs(scale), billion, 9);
    return fraction;
}

}  // namespace

DecimalDigits ExactDigits(float value) {
    // value = mantissa × 2^power, and 2^-n = 5^n / 10^n.
    const std::uint32_t bits = __builtin_bit_cast(std::uint32_t, value);  // the page's library has no std::bit_cast
    const int field = static_cast<int>(bits >> 23 & 0xFF);
    const std::uint32_t mantissa = (bits & 0x7FFFFF) | (field ? 0x800000u : 0u);
    const int power = (field ? field : 1) - 150;
    if (mantissa == 0) return {};
    Natural whole(mantissa);
    int scale = 0;
    if (power >= 0) {
        whole.ShiftLeft(power);
    } else {
        whole.MultiplyPower(5, -power, 1'220'703'125, 13);
        scale = power;
    }

    std::string digits;  // the lowest first, then turned round
    while (!whole.IsZero()) {
        std::uint32_t group = whole.Divide(billion);
        for (int i = 0; i < 9; ++i, group /= 10) digits += static_cast<char>('0' + group % 10);
    }
    while (digits.back() == '0') digits.pop_back();  // the last group's leading zeros
    std::reverse(digits.begin(), digits.end());
    const int length = static_cast<int>(digits.size());
    while (digits.back() == '0') digits.pop_back();
    return {digits, length - 1 + scale};
}

bool BeyondDouble(std::string_view significant, int scale) {
    if (significant.empty() || scale < smallestScale) return false;
    if (scale > largestScale) return true;
    Fraction fraction = FractionOf(significant, scale);
    // The halfway point between the largest double and 2^1024, which rounds up: 2^970 × (2^54 - 1).
    Natural limit = Shifted(fraction.denominator, 54).Subtract(fraction.denominator).ShiftLeft(970);
    return fraction.numerator >= limit;
}

float NearestFloat(std::string_view significant, int scale) {
    if (significant.empty() || scale < smallestScale) return 0;
    if (scale > largestScale) return INFINITY;
    Fraction fraction = FractionOf(significant, scale);
    const Natural& a = fraction.numerator;
    const Natural& b = fraction.denominator;

    // 2^top <= a / b < 2^(top + 1).
    int top = a.Bits() - b.Bits();
    if (top >= 0 ? a < Shifted(b, top) : Shifted(a, -top) < b) --top;
    if (top >= 128) return INFINITY;
    // The place of the last bit kept: 24 bits, fewer below the smallest normal float.
    const int last = std::max(top - 23, -149);
    Natural rest = Shifted(a, -last);
    const Natural divisor = Shifted(b, last);
    std::uint32_t kept = 0;
    for (int bit = 24; bit >= 0; --bit) {
        Natural part = Shifted(divisor, bit);
        if (rest >= part) {
            rest.Subtract(part);
            kept |= 1u << bit;
        }
    }
    const auto half = Shifted(rest, 1) <=> divisor;
    if (half > 0 || (half == 0 && (kept & 1))) ++kept;
    return std::ldexp(static_cast<float>(kept), last);
}

}  // namespace numirax
