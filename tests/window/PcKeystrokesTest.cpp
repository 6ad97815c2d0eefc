// The PC keyboard's keystrokes, as SDL reports their keys on a US layout.
#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "host/window/Keys.h"
#include "tests/keys/PcKeystrokes.h"

namespace numirax::testing {
namespace {

// The SDL key at each place the table presses, and what a US layout names it.
struct SdlKey {
    // Matched exactly against the code of a PcKeystroke row, so the spelling has to agree with
    // that table.
    std::string_view code;
    SDL_Scancode scancode;
    SDL_Keycode sym;
};
// The size has to follow the rows: a 46th row would not compile, while a removed one would leave a
// zeroed entry at the end without any error.
constexpr std::array<SdlKey, 45> sdlKeys = {{
    {"KeyA", SDL_SCANCODE_A, SDLK_a},           {"KeyC", SDL_SCANCODE_C, SDLK_c},
    {"KeyL", SDL_SCANCODE_L, SDLK_l},           {"KeyM", SDL_SCANCODE_M, SDLK_m},
    {"KeyP", SDL_SCANCODE_P, SDLK_p},           {"KeyQ", SDL_SCANCODE_Q, SDLK_q},
    {"KeyT", SDL_SCANCODE_T, SDLK_t},           {"KeyU", SDL_SCANCODE_U, SDLK_u},
    {"KeyX", SDL_SCANCODE_X, SDLK_x},           {"KeyZ", SDL_SCANCODE_Z, SDLK_z},
    {"Digit0", SDL_SCANCODE_0, SDLK_0},         {"Digit1", SDL_SCANCODE_1, SDLK_1},
    {"Digit2", SDL_SCANCODE_2, SDLK_2},         {"Digit5", SDL_SCANCODE_5, SDLK_5},
    {"Digit6", SDL_SCANCODE_6, SDLK_6},         {"Digit9", SDL_SCANCODE_9, SDLK_9},
    {"Minus", SDL_SCANCODE_MINUS, SDLK_MINUS},
    {"Equal", SDL_SCANCODE_EQUALS, SDLK_EQUALS}, {"BracketLeft", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET},
    {"BracketRight", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET}, {"Comma", SDL_SCANCODE_COMMA, SDLK_COMMA},
    {"Slash", SDL_SCANCODE_SLASH, SDLK_SLASH},  {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN}, {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE}, {"Tab", SDL_SCANCODE_TAB, SDLK_TAB},
    {"ArrowUp", SDL_SCANCODE_UP, SDLK_UP},      {"ArrowDown", SDL_SCANCODE_DOWN, SDLK_DOWN},
    {"ArrowLeft", SDL_SCANCODE_LEFT, SDLK_LEFT}, {"ArrowRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME},     {"End", SDL_SCANCODE_END, SDLK_END},
    {"PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP}, {"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT}, {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE},
    {"F1", SDL_SCANCODE_F1, SDLK_F1},           {"F10", SDL_SCANCODE_F10, SDLK_F10},
    {"F11", SDL_SCANCODE_F11, SDLK_F11},        {"F12", SDL_SCANCODE_F12, SDLK_F12},
    {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE},  {"PrintScreen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER}, {"NumpadSubtract", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS},
}};
// Keys that give either a movement or a character depending on Num Lock. No code here repeats one
// in sdlKeys, so the order of the two searches does not matter.
constexpr std::array<SdlKey, 4> sdlKeypad = {{
    {"Numpad1", SDL_SCANCODE_KP_1, SDLK_KP_1},  {"Numpad5", SDL_SCANCODE_KP_5, SDLK_KP_5},
    {"Numpad7", SDL_SCANCODE_KP_7, SDLK_KP_7},  {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD},
}};

// Searches both tables in turn and returns a pointer into them, which stays valid for the whole
// run, or null when neither has the code.
const SdlKey* SdlKeyOf(std::string_view code) {
    for (const SdlKey& key : sdlKeys)
        if (key.code == code) return &key;
    for (const SdlKey& key : sdlKeypad)
        if (key.code == code) return &key;
    return nullptr;
}

// Counts bytes, which is enough for the ASCII characters of a US layout: "a" passes, a name such
// as "Enter" does not, and neither would "é", two bytes in UTF-8.
bool IsOneCharacter(std::string_view key) { return key.size() == 1; }

class WindowKeys : public ::testing::TestWithParam<PcKeystroke> {};

// Rebuilds each row as SDL would deliver it, a key press and then perhaps its text, and gathers in
// one list what the reader makes of both.
TEST_P(WindowKeys, GiveThePcKeystroke) {
    const PcKeystroke& c = GetParam();
    const SdlKey* sdl = SdlKeyOf(c.code);
    // Stops here when the code is in neither table, because the pointer is dereferenced next. The
    // message names the code to add.
    ASSERT_NE(sdl, nullptr) << "no SDL key for " << c.code;
    SDL_Keysym key{};
    key.scancode = sdl->scancode;
    key.sym = sdl->sym;
    // Translates the table's modifier bits into SDL's, using the left-hand key for each: Ctrl with
    // Shift becomes KMOD_LCTRL | KMOD_LSHIFT. The left Alt matters, since the right one is AltGr
    // on many layouts.
    key.mod = static_cast<Uint16>(((c.modifiers & pc::shift) ? KMOD_LSHIFT : 0) | ((c.modifiers & pc::alt) ? KMOD_LALT : 0) |
                                  ((c.modifiers & pc::ctrl) ? KMOD_LCTRL : 0));
    // The web's `key` tells whether Num Lock was on: the keypad then types its character.
    if (c.code.starts_with("Numpad") && IsOneCharacter(c.key)) key.mod |= KMOD_NUM;
    // A new reader for each row, so that no key pressed in one case can lend its scan code to the
    // text of another.
    window::KeyReader reader;
    std::vector<Keystroke> got;
    // The press has to come before the text: the reader gives typed text the scan code of the key
    // pressed before it, and text without a key gets scan code 0.
    reader.KeyDown(key, got);
    // SDL sends the text a key types, also with Alt held, but not with Ctrl.
    if (IsOneCharacter(c.key) && !(c.modifiers & pc::ctrl)) reader.Text(std::string(c.key).c_str(), got);
    EXPECT_EQ(ShowKeystrokes(got), ShowKeystrokes(c.expected));
}

// Makes one test of each row. A row added to PcKeystrokes() with a new code fails here until
// sdlKeys or sdlKeypad has that code too.
INSTANTIATE_TEST_SUITE_P(PcKeyboard, WindowKeys, ::testing::ValuesIn(PcKeystrokes()), PcKeystrokeName);

}  // namespace
}  // namespace numirax::testing
