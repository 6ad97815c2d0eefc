#include "host/window/Keys.h"

#include <gtest/gtest.h>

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

class Keys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Keys, BecomeThePcKeystrokes) {
    KeyReader reader;
    EXPECT_EQ(Read(reader, GetParam()), GetParam().expected) << GetParam().what;
}

// On a French layout the key at the US "Q" types "a", and "2" types "é".
INSTANTIATE_TEST_SUITE_P(
    Table, Keys,
    ::testing::Values(
        KeyCase{"a", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a", {{'a', 30}}},
        KeyCase{"A, shifted", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A", {{'A', 30}}},
        KeyCase{"a on a French layout: the position's scan code", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, "a", {{'a', 16}}},
        KeyCase{"é on a French layout", SDL_SCANCODE_2, 0xE9, KMOD_NONE, "\xC3\xA9", {{0x82, 3}}},
        KeyCase{"è", SDL_SCANCODE_7, 0xE8, KMOD_NONE, "\xC3\xA8", {{0x8A, 8}}},
        KeyCase{"à", SDL_SCANCODE_0, 0xE0, KMOD_NONE, "\xC3\xA0", {{0x85, 11}}},
        KeyCase{"ç", SDL_SCANCODE_9, 0xE7, KMOD_NONE, "\xC3\xA7", {{0x87, 10}}},
        KeyCase{"ù", SDL_SCANCODE_APOSTROPHE, 0xF9, KMOD_NONE, "\xC3\xB9", {{0x97, 40}}},
        KeyCase{"a character code page 437 lacks", SDL_SCANCODE_E, SDLK_e, KMOD_NONE, "\xE2\x82\xAC", {}},
        KeyCase{"the picture of a control code is not typed", SDL_SCANCODE_E, SDLK_e, KMOD_NONE, "\xE2\x98\xBA", {}},
        KeyCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, {{13, 28}}},
        KeyCase{"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, nullptr, {{13, 28}}},
        KeyCase{"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, {{27, 1}}},
        KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr, {{8, 14}}},
        KeyCase{"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LCTRL, nullptr, {{127, 14}}},
        KeyCase{"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_RSHIFT, nullptr, {{0, 15}}},
        KeyCase{"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, nullptr, {{0, 72}}},
        KeyCase{"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, nullptr, {{0, 115}}},
        KeyCase{"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, nullptr, {{0, 72}}},
        KeyCase{"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8", {{'8', 72}}},
        KeyCase{"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr, {{0, 59}}},
        KeyCase{"Shift+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT, nullptr, {{0, 93}}},
        KeyCase{"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT, nullptr, {{0, 140}}},
        KeyCase{"Ctrl+C from the key's letter", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, nullptr, {{3, 46}}},
        KeyCase{"Ctrl+A on a French layout", SDL_SCANCODE_Q, SDLK_a, KMOD_RCTRL, nullptr, {{1, 16}}},
        KeyCase{"Ctrl+2", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, nullptr, {{0, 3}}},
        KeyCase{"Alt+X, SDL's text for it dropped", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, "x", {{0, 45}}},
        KeyCase{"Alt+A on a French layout", SDL_SCANCODE_Q, SDLK_a, KMOD_LALT, "a", {{0, 16}}},
        KeyCase{"Alt+1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, "1", {{0, 120}}},
        KeyCase{"Alt+=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT, "=", {{0, 131}}},
        KeyCase{"AltGr types what the layout gives", SDL_SCANCODE_0, SDLK_0, KMOD_RALT, "@", {{'@', 11}}},
        KeyCase{"Alt with a key that has no Alt form", SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_LALT, ",", {}},
        KeyCase{"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, nullptr, {ctrlBreak}},
        KeyCase{"Ctrl+Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, nullptr, {ctrlBreak}},
        KeyCase{"Ctrl+Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_LCTRL, nullptr, {ctrlBreak}},
        KeyCase{"a modifier alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, nullptr, {}}));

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

// Text that comes without a key of its own (an input method) has no scan code; malformed
// UTF-8 ends what is read of it.
TEST(Text, WithoutItsKeyAndMalformed) {
    KeyReader reader;
    std::vector<Keystroke> out;
    reader.Text("ab", out);
    reader.Text("c\xC3", out);
    EXPECT_EQ(out, (std::vector<Keystroke>{{'a', 0}, {'b', 0}, {'c', 0}}));
}

}  // namespace
}  // namespace numirax::window
