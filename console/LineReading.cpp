#include "console/LineReading.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "console/ExactDecimal.h"

namespace numirax {

namespace {

constexpr char blank = ' ';
constexpr std::size_t keptDigits = 18;
// Far beyond any power of ten a double can hold, yet safe from int overflow.
constexpr int exponentCap = 100000;

class LineCursor {
public:
    explicit LineCursor(const Text& line) : text(line) {}

    bool AtEnd() const { return at >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[at]; }
    void Advance() { ++at; }
    void SkipBlanks() {
        while (!AtEnd() && text[at] == blank) ++at;
    }
    // Blanks are skipped, then the end of the line must follow.
    bool OnlyBlanksLeft() {
        SkipBlanks();
        return AtEnd();
    }
    std::size_t Position() const { return at; }
    void MoveTo(std::size_t pos) { at = pos; }

private:
    const Text& text;
    std::size_t at = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitInBase(char c, int base) {
    int digit = -1;
    if (IsDigit(c))
        digit = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
    return digit < base ? digit : -1;
}

SingleReading RefusedReading() { return {ReadFailure::Refused, 0}; }

// "&H1F4", "&O764" or "&764"; the cursor stands on the "&".
SingleReading ReadBased(LineCursor& cursor) {
    cursor.Advance();
    int base = 8;
    char letter = cursor.Peek();
    if (letter == 'H' || letter == 'h') {
        base = 16;
        cursor.Advance();
    } else if (letter == 'O' || letter == 'o') {
        cursor.Advance();
    }

    // A digit that would carry past 32 bits is left unread, so the line does not end there.
    std::uint64_t bits = 0;
    for (int digit; (digit = DigitInBase(cursor.Peek(), base)) >= 0; cursor.Advance()) {
        std::uint64_t next = bits * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (next > 0xFFFFFFFFu) break;
        bits = next;
    }
    std::int32_t value = bits <= 0xFFFFu ? static_cast<std::int16_t>(bits)
                                         : static_cast<std::int32_t>(bits);

    char mark = cursor.Peek();
    if (mark == '%') {
        if (value < std::numeric_limits<std::int16_t>::min() ||
            value > std::numeric_limits<std::int16_t>::max())
            return {ReadFailure::TypeMismatch, 0};
        cursor.Advance();
    } else if (mark == '!' || mark == '#' || mark == '&') {
        cursor.Advance();
    }
    if (!cursor.OnlyBlanksLeft()) return RefusedReading();
    return {ReadFailure::None, static_cast<float>(value)};
}

// The decimal form, with blanks ignored anywhere up to the type mark.
SingleReading ReadDecimal(LineCursor& cursor) {
    bool negative = false;
    char sign = cursor.Peek();
    if (sign == '+' || sign == '-') {
        negative = sign == '-';
        cursor.Advance();
    }

    // The magnitude is significant × 10^scale.
    std::string significant;
    int scale = 0;
    bool point = false;
    for (;; cursor.Advance()) {
        cursor.SkipBlanks();
        char c = cursor.Peek();
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c)) break;
        if (significant.empty() && c == '0') {
            if (point) --scale;
        } else if (significant.size() < keptDigits) {
            significant += c;
            if (point) --scale;
        } else if (!point) {
            ++scale;  // a digit past the kept ones still counts as a place before the point
        }
    }

    bool exponentWritten = false;
    cursor.SkipBlanks();
    char letter = cursor.Peek();
    if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
        exponentWritten = true;
        cursor.Advance();
        cursor.SkipBlanks();
        bool exponentNegative = false;
        char exponentSign = cursor.Peek();
        if (exponentSign == '+' || exponentSign == '-') {
            exponentNegative = exponentSign == '-';
            cursor.Advance();
        }
        int exponent = 0;  // no digits stand for 0
        for (;; cursor.Advance()) {
            cursor.SkipBlanks();
            char c = cursor.Peek();
            if (!IsDigit(c)) break;
            if (exponent < exponentCap) exponent = exponent * 10 + (c - '0');
        }
        scale += exponentNegative ? -exponent : exponent;
    }

    if (BeyondDouble(significant, scale)) return {ReadFailure::Overflow, 0};

    cursor.SkipBlanks();
    char mark = cursor.Peek();
    if (mark == '%' || mark == '&') {
        // Only a number written without point and exponent is whole here; beyond 18 digits
        // (scale > 0) it is outside both ranges anyway.
        if (point || exponentWritten || scale > 0) return {ReadFailure::TypeMismatch, 0};
        long long whole = 0;  // 18 digits at most
        for (char digit : significant) whole = whole * 10 + (digit - '0');
        if (negative) whole = -whole;
        long long low = mark == '%' ? std::numeric_limits<std::int16_t>::min()
                                    : std::numeric_limits<std::int32_t>::min();
        long long high = mark == '%' ? std::numeric_limits<std::int16_t>::max()
                                     : std::numeric_limits<std::int32_t>::max();
        if (whole < low || whole > high) return {ReadFailure::TypeMismatch, 0};
        cursor.Advance();
    } else if (mark == '!' || mark == '#') {
        cursor.Advance();
    }
    if (!cursor.OnlyBlanksLeft()) return RefusedReading();

    // The kept digits rounded correctly; below the smallest single 0.
    float value = NearestFloat(significant, scale);
    if (std::isinf(value)) return {ReadFailure::Overflow, 0};
    if (value == 0) return {ReadFailure::None, 0};  // no negative zero
    return {ReadFailure::None, negative ? -value : value};
}

}  // namespace

std::optional<Text> ReadText(const Text& line) {
    LineCursor cursor(line);
    cursor.SkipBlanks();
    std::size_t start = cursor.Position();
    Text text;
    if (cursor.Peek() == '"') {
        std::size_t close = line.find('"', start + 1);
        if (close == Text::npos) return line.substr(start + 1);
        text = line.substr(start + 1, close - start - 1);
        cursor.MoveTo(close + 1);
    } else {
        std::size_t comma = line.find(',', start);
        std::size_t end = comma == Text::npos ? line.size() : comma;
        text = line.substr(start, end - start);
        while (!text.empty() && text.back() == blank) text.pop_back();
        cursor.MoveTo(end);
    }
    if (!cursor.OnlyBlanksLeft()) return std::nullopt;
    return text;
}

SingleReading ReadSingle(const Text& line) {
    LineCursor cursor(line);
    cursor.SkipBlanks();
    if (cursor.Peek() == '&') return ReadBased(cursor);
    return ReadDecimal(cursor);
}

}  // namespace numirax
