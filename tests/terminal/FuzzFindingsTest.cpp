// Inputs that fuzzing found to go wrong, kept so that they stay right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/KeyDecoder.h"

namespace numirax {
namespace {

std::vector<Keystroke> Decoded(const std::string& bytes) {
    KeyDecoder decoder;
    std::vector<Keystroke> keys;
    decoder.Feed(bytes, 0, keys);
    decoder.Expire(1'000'000'000, keys);
    return keys;
}

// Ill-formed UTF-8 types nothing, and the byte after it starts afresh.
TEST(KeyDecoderFindings, IllFormedUtf8TypesNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Keystroke> keys;
    };
    const std::vector<Case> cases = {
        {"overlong slash", "\xE0\x80\xAF", {}},
        {"overlong escape", "\xE0\x80\x9B", {}},
        {"overlong two bytes", "\xC0\xAF\xC1\xBF", {}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", {}},
        {"surrogate", "\xED\xA0\x80", {}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {}},
        {"found: overlong digit among broken leads", "\xC2\xE0\x80\xB8\xE3\xF8", {}},
        {"letter after an overlong form", "\xE0\x80\xAF" "a", {{'a', 30}}},
        {"accented letter after a cut lead", "\xE0\xC3\xA9", {{130, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decoded(c.bytes), c.keys) << c.name;
}

// A sequence too long to be a key is cut at the same place whether its bytes come in one
// read or in several.
TEST(KeyDecoderFindings, OverlongSequenceDecodesTheSameInPieces) {
    const std::vector<std::string> sequences = {
        "\x1b[" + std::string(70, '1') + "A",
        "\x1bO11" + std::string(90, '?') + std::string(1, '\0'),  // as found
        "\x1b[" + std::string(62, ';') + "B",                      // 64 bytes before its final
    };
    for (const std::string& bytes : sequences) {
        for (std::size_t cut : {std::size_t{10}, std::size_t{63}, std::size_t{64}, std::size_t{66}}) {
            if (cut >= bytes.size()) continue;
            KeyDecoder decoder;
            std::vector<Keystroke> keys;
            decoder.Feed(bytes.substr(0, cut), 0, keys);
            decoder.Feed(bytes.substr(cut), 0, keys);
            decoder.Expire(1'000'000'000, keys);
            EXPECT_EQ(keys, Decoded(bytes)) << bytes.size() << " bytes cut at " << cut;
        }
    }
}

}  // namespace
}  // namespace numirax
