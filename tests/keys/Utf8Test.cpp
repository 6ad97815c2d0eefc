/*
 * Checks the strict UTF-8 reader on raw bytes, through two entry points. A table drives ReadUtf8
 * and compares the bytes it consumes with the code point it yields. SingleCharacter is then held
 * to a narrower rule: it accepts a text only when one well-formed character fills it.
 */
#include "host/keys/Utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace numirax::keys {
namespace {

struct Utf8Case {
    const char* what;
    std::string_view bytes;
    // Bytes consumed. A positive length without a code means that many bytes are dropped; 0 means
    // the bytes so far may still begin a character, so the caller must wait. E2 82 before 'z'
    // gives 2, but at the end of the text it gives 0.
    std::size_t length;
    std::optional<char32_t> code;
};

// The strictness every surface now shares: well-formed characters of each length, then the
// ill-formed sequences, each dropped up to the first byte that cannot continue it.
TEST(Utf8, ReadsOneCharacterStrictly) {
    using namespace std::string_view_literals;
    const Utf8Case cases[] = {
        {"ASCII", "a", 1, U'a'},
        {"two bytes", "\xC3\xA9z", 2, U'é'},
        {"three bytes", "\xE2\x82\xAC", 3, U'€'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"the last code point", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
        {"a lone continuation byte", "\x80z", 1, std::nullopt},
        {"an overlong lead", "\xC0\xAF", 1, std::nullopt},
        {"an overlong three-byte form", "\xE0\x80\xAF", 1, std::nullopt},
        {"a surrogate", "\xED\xA0\x80", 1, std::nullopt},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 1, std::nullopt},
        {"a lead past F4", "\xF5\x80\x80\x80", 1, std::nullopt},
        {"cut by another character", "\xE2\x82z", 2, std::nullopt},
        {"cut by the end: more may come", "\xE2\x82", 0, std::nullopt},
        {"a lead alone at the end", "\xC3", 0, std::nullopt},
        {"NUL is a character", "\0"sv, 1, U'\0'},
    };
    for (const Utf8Case& c : cases) {
        Utf8Character read = ReadUtf8(c.bytes);
        EXPECT_EQ(read.length, c.length) << c.what;
        EXPECT_EQ(read.code, c.code) << c.what;
    }
}

TEST(Utf8, SingleCharacterIsTheWholeText) {
    EXPECT_EQ(SingleCharacter("\xC3\xA9"), U'é');
    EXPECT_EQ(SingleCharacter("a"), U'a');
    EXPECT_EQ(SingleCharacter(""), std::nullopt);
    EXPECT_EQ(SingleCharacter("ab"), std::nullopt);        // a key's name, such as "Dead"
    // Here an unfinished character is simply no character; there is no "more may come" answer.
    EXPECT_EQ(SingleCharacter("\xC3"), std::nullopt);
    EXPECT_EQ(SingleCharacter("\xC0\xAF"), std::nullopt);
}

}  // namespace
}  // namespace numirax::keys
