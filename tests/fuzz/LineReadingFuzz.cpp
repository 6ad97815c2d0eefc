// The readings of a typed line as a text and as a number, fed any line.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "console/LineReading.h"
#include "tests/fuzz/Require.h"
#include "tests/support/Screen.h"

using namespace numirax;
using numirax::fuzz::Require;
using numirax::testing::Trimmed;

namespace {

// A plain decimal with few digits and a small exponent, written without blanks inside: its
// value is then the C library's reading of it as a single.
bool IsPlainDecimal(const std::string& text) {
    std::size_t at = 0, digits = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    bool point = false;
    for (; at < text.size(); ++at) {
        if (text[at] == '.' && !point) point = true;
        else if (std::isdigit(static_cast<unsigned char>(text[at]))) ++digits;
        else break;
    }
    if (digits == 0 || digits > 15) return false;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        std::size_t exponentDigits = 0;
        for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) ++exponentDigits;
        if (exponentDigits == 0 || exponentDigits > 2) return false;
    }
    return at == text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 255) return 0;  // a line holds at most 255 characters
    const Text line(reinterpret_cast<const char*>(data), size);

    std::optional<Text> text = ReadText(line);
    Require(!text || text->size() <= line.size(), "a text read is part of its line");
    if (line.find('"') == Text::npos) {
        // Without quotes: the line, trimmed of blanks, unless a comma splits it.
        bool comma = line.find(',') != Text::npos;
        Require(text.has_value() != comma, "a line without quotes reads unless it has a comma");
        if (text) Require(*text == Trimmed(line), "a line without quotes reads trimmed of its blanks");
    }

    SingleReading number = ReadSingle(line);
    Require(std::isfinite(number.value), "a number read is finite");
    if (number.failure != ReadFailure::None) Require(number.value == 0, "a refused reading has no value");
    std::string plain = Trimmed(line);
    if (IsPlainDecimal(plain)) {
        float expected = std::strtof(plain.c_str(), nullptr);
        if (std::isinf(expected)) {
            Require(number.failure == ReadFailure::Overflow, "a number beyond a single overflows");
        } else {
            Require(number.failure == ReadFailure::None, "a plain decimal reads");
            Require(number.value == expected || (expected == 0 && number.value == 0),
                    "a plain decimal reads as its nearest single");
        }
    }
    return 0;
}
