#include "host/window/Keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace numirax::window {
namespace {

// One key as SDL reports it: its position, what the layout names it, the modifiers, and the
// text the layout typed with it (SDL sends none for keys that type nothing).
struct KeyCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    const char* text;  // null: no text event
    std::vector<Keystroke> expected;
};

std::vector<Keystroke> Read(KeyReader& reader, const KeyCase& c) {
    std::vector<Keystroke> out;
    SDL_Keysym key{};
    key.scancode = c.scancode;
    key.sym = c.sym;
    key.mod = c.mod;
    reader.KeyDown(key, out);
    if (c.text) reader.Text(c.text, out);
    return out;
}

// Names the case in test listings instead of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.what; }

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, BecomeThePcKeystrokes) {
    KeyReader reader;
    EXPECT_EQ(Read(reader, GetParam()), GetParam().expected);
}

// What only the window meets: layouts other than US, AltGr, text SDL sends or leaves out, and
// keys the PC lacks (the keys every surface shares are in tests/keys/PcKeystrokes.h). On a
// French layout the key at the US "Q" types "a", "2" types "é" and ";" types "m".
INSTANTIATE_TEST_SUITE_P(
    Layouts, Keys,
    ::testing::Values(
        KeyCase{"FrenchA", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, "a", {{'a', 16}}},
        KeyCase{"FrenchEAcute", SDL_SCANCODE_2, 0xE9, KMOD_NONE, "\xC3\xA9", {{0x82, 3}}},
        KeyCase{"FrenchEGrave", SDL_SCANCODE_7, 0xE8, KMOD_NONE, "\xC3\xA8", {{0x8A, 8}}},
        KeyCase{"FrenchAGrave", SDL_SCANCODE_0, 0xE0, KMOD_NONE, "\xC3\xA0", {{0x85, 11}}},
        KeyCase{"FrenchCCedilla", SDL_SCANCODE_9, 0xE7, KMOD_NONE, "\xC3\xA7", {{0x87, 10}}},
        KeyCase{"FrenchUGrave", SDL_SCANCODE_APOSTROPHE, 0xF9, KMOD_NONE, "\xC3\xB9", {{0x97, 40}}},
        KeyCase{"CharacterCodePage437Lacks", SDL_SCANCODE_E, SDLK_e, KMOD_NONE, "\xE2\x82\xAC", {}},
        KeyCase{"PictureOfAControlCodeIsNotTyped", SDL_SCANCODE_E, SDLK_e, KMOD_NONE, "\xE2\x98\xBA", {}},
        KeyCase{"Keypad8WithoutNumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, nullptr, {{0, 72}}},
        KeyCase{"Keypad8WithNumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8", {{'8', 72}}},
        KeyCase{"FrenchCtrlA", SDL_SCANCODE_Q, SDLK_a, KMOD_RCTRL, nullptr, {{1, 16}}},
        KeyCase{"FrenchCtrlMFromTheLayoutsLetter", SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_LCTRL, nullptr, {{13, 39}}},
        KeyCase{"CtrlWithACyrillicLetterByItsPlace", SDL_SCANCODE_C, 0x441, KMOD_LCTRL, nullptr, {{3, 46}}},
        KeyCase{"FrenchAltAByItsPlace", SDL_SCANCODE_Q, SDLK_a, KMOD_LALT, "a", {{0, 16}}},
        KeyCase{"AltShift1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT | KMOD_LSHIFT, "!", {{0, 120}}},
        KeyCase{"AltGrTypesWhatTheLayoutGives", SDL_SCANCODE_0, SDLK_0, KMOD_RALT, "@", {{'@', 11}}},
        KeyCase{"CtrlScrollLockIsBreak", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_LCTRL, nullptr, {ctrlBreak}},
        KeyCase{"BreakAlone", SDL_SCANCODE_CANCEL, SDLK_CANCEL, KMOD_NONE, nullptr, {ctrlBreak}},
        KeyCase{"SystemKeyAndItsText", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI, "e", {}},
        KeyCase{"ModifierAlone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, nullptr, {}}),
    [](const ::testing::TestParamInfo<KeyCase>& caseInfo) { return std::string(caseInfo.param.what); });

// A dead key types nothing; the next key brings the composed character with its own scan code.
TEST(DeadKeys, ComposeWithTheNextKey) {
    KeyReader reader;
    std::vector<Keystroke> out;
    SDL_Keysym circumflex{SDL_SCANCODE_LEFTBRACKET, SDLK_UNKNOWN, KMOD_NONE, 0};
    SDL_Keysym e{SDL_SCANCODE_E, SDLK_e, KMOD_NONE, 0};
    SDL_Keysym i{SDL_SCANCODE_I, SDLK_i, KMOD_LSHIFT, 0};
    reader.KeyDown(circumflex, out);
    reader.KeyDown(e, out);
    reader.Text("\xC3\xAA", out);  // ê
    reader.KeyDown(circumflex, out);
    reader.KeyDown(i, out);
    reader.Text("\xC3\xAF", out);  // ï (the diaeresis is Shift and the same dead key)
    EXPECT_EQ(out, (std::vector<Keystroke>{{0x88, 18}, {0x8B, 23}}));
}

// Text that comes without a key of its own (an input method) has no scan code; ill-formed
// UTF-8 types nothing and the text goes on after it; a character cut by the end is dropped.
TEST(Text, WithoutItsKeyAndIllFormed) {
    KeyReader reader;
    std::vector<Keystroke> out;
    reader.Text("ab", out);
    reader.Text("\xC0\xAF" "c\xC3", out);
    EXPECT_EQ(out, (std::vector<Keystroke>{{'a', 0}, {'b', 0}, {'c', 0}}));
}

}  // namespace
}  // namespace numirax::window
