/*
 * Checks which keystrokes pasted text turns into, from UTF-32 and from UTF-8 bytes. Two helpers
 * wrap the tested functions, which fill a caller's buffer and return a count, so that a test can
 * compare whole vectors. Expected keys carry scan code 0, so a key with the right character but a
 * real scan code fails the comparison.
 */
#include "host/keys/Paste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numirax::keys {
namespace {

// What a paste types, with room for `limit` keys.
std::vector<Keystroke> PastedKeys(std::u32string_view text, std::size_t limit) {
    // The vector's size is the room offered; the returned count then trims the unused tail.
    std::vector<Keystroke> keys(limit);
    // The qualifier reaches the tested function instead of this helper of the same name; name
    // lookup before `::` skips the variable `keys`.
    keys.resize(keys::PastedKeys(text, keys));
    return keys;
}
std::vector<Keystroke> PastedKeysOfUtf8(std::string_view utf8, std::size_t limit) {
    std::vector<Keystroke> keys(limit);
    keys.resize(keys::PastedKeysOfUtf8(utf8, keys));
    return keys;
}

// Keystrokes written out from the PC: the character's code page 437 code, and scan code 0, as
// text that came without a key.
constexpr Keystroke a{97, 0}, b{98, 0}, c{99, 0}, bigZ{90, 0}, o{111, 0}, eAcute{130, 0}, space{32, 0}, one{49, 0},
    open{91, 0}, three{51, 0}, m{109, 0};

struct PasteCase {
    const char* what;
    std::u32string text;
    std::vector<Keystroke> expected;
};

TEST(Paste, TypesTheFirstLineWithoutControls) {
    const PasteCase cases[] = {
        {"letters, an accent, a blank, a digit", U"Zoé 1", {bigZ, o, eAcute, space, one}},
        {"a line break ends it, typing no Enter", U"ab\ncd", {a, b}},
        {"CR LF", U"ab\r\ncd", {a, b}},
        {"a lone CR", U"ab\rcd", {a, b}},
        {"Unicode's line separator", U"ab\u2028cd", {a, b}},
        {"NEL", U"ab\u0085cd", {a, b}},
        {"a break first: nothing", U"\nab", {}},
        {"tabs, Esc and DEL type nothing; the rest of a sequence is text", U"a\tb\x1b[3mc\x7f", {a, b, open, three, m, c}},
        {"C1 controls type nothing", U"a\u009bb", {a, b}},
        {"a character the PC lacks", U"a€b", {a, b}},
        {"a picture of a control code is not typed", U"a☺b", {a, b}},
    };
    for (const PasteCase& paste : cases) EXPECT_EQ(PastedKeys(paste.text, 255), paste.expected) << paste.what;
}

TEST(Paste, KeepsAtMostTheLimit) {
    const std::u32string text(300, U'a');
    EXPECT_EQ(PastedKeys(text, 255).size(), 255u);
    // Here the room is used up before the control is reached; in the next check the control comes
    // between the two keys, and b must still fit.
    EXPECT_EQ(PastedKeys(U"ab\u0001c", 2), (std::vector<Keystroke>{a, b}));
    EXPECT_EQ(PastedKeys(U"a\u0001bc", 2), (std::vector<Keystroke>{a, b}));  // a control is no key of the limit
}

TEST(Paste, ReadsUtf8Strictly) {
    EXPECT_EQ(PastedKeysOfUtf8("Zo\xC3\xA9 1", 255), (std::vector<Keystroke>{bigZ, o, eAcute, space, one}));
    // The literal is split because b is a hex digit and would otherwise extend the \xFF escape.
    // The final \xC3 opens a two-byte sequence that never gets its second byte.
    EXPECT_EQ(PastedKeysOfUtf8("a\xFF" "b\xC3", 255), (std::vector<Keystroke>{a, b}));  // ill-formed, and cut
    EXPECT_EQ(PastedKeysOfUtf8("ab\r\nc", 255), (std::vector<Keystroke>{a, b}));
    EXPECT_EQ(PastedKeysOfUtf8(std::string(300, 'c'), 255), std::vector<Keystroke>(255, c));
}

}  // namespace
}  // namespace numirax::keys
