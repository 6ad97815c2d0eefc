#include "host/keys/Paste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numirax::keys {
namespace {

// Keystrokes written out from the PC: the character's code page 437 code, and the scan code of
// the US key that types it (0 for a character no key of it types).
constexpr Keystroke a{97, 30}, b{98, 48}, c{99, 46}, bigZ{90, 44}, o{111, 24}, eAcute{130, 0}, space{32, 57},
    one{49, 2}, open{91, 26}, three{51, 4}, m{109, 50};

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
    EXPECT_EQ(PastedKeys(U"ab\u0001c", 2), (std::vector<Keystroke>{a, b}));
    EXPECT_EQ(PastedKeys(U"a\u0001bc", 2), (std::vector<Keystroke>{a, b}));  // a control is no key of the limit
}

TEST(Paste, ReadsUtf8Strictly) {
    EXPECT_EQ(PastedKeysOfUtf8("Zo\xC3\xA9 1", 255), (std::vector<Keystroke>{bigZ, o, eAcute, space, one}));
    EXPECT_EQ(PastedKeysOfUtf8("a\xFF" "b\xC3", 255), (std::vector<Keystroke>{a, b}));  // ill-formed, and cut
    EXPECT_EQ(PastedKeysOfUtf8("ab\r\nc", 255), (std::vector<Keystroke>{a, b}));
    EXPECT_EQ(PastedKeysOfUtf8(std::string(300, 'c'), 255), std::vector<Keystroke>(255, c));
}

}  // namespace
}  // namespace numirax::keys
