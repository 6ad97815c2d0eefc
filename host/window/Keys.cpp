#include "host/window/Keys.h"

#include <array>
#include <optional>

#include "host/Cp437.h"

namespace numirax::window {
namespace {

struct Position {
    SDL_Scancode scancode;
    std::uint8_t scan;
};

// PC scan codes of the keys that type something, by position.
constexpr std::array<Position, 72> positions = {{
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_R, 19}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_RETURN, 28}, {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_NONUSHASH, 43}, {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_KP_DIVIDE, 53}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_ENTER, 28}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_KP_EQUALS, 13}, {SDL_SCANCODE_KP_COMMA, 83},
}};

// A form a key does not have.
constexpr Keystroke none{0, 255};

enum Form { plain, shifted, control, alternate };

// Keys given whole on their key event, in each of their four forms. Keypad rows stand for
// the cursor block only while Num Lock is off; with it on, the keypad types digits.
struct WholeKey {
    SDL_Scancode scancode;
    std::array<Keystroke, 4> forms;
    bool keypad = false;
};

constexpr Keystroke Ext(std::uint8_t scan) { return {0, scan}; }
constexpr std::array<Keystroke, 4> Cursor(std::uint8_t plainScan, std::uint8_t controlScan, std::uint8_t altScan) {
    return {Ext(plainScan), Ext(plainScan), Ext(controlScan), Ext(altScan)};
}
constexpr std::array<Keystroke, 4> Function(std::uint8_t plainScan, std::uint8_t shiftScan, std::uint8_t controlScan,
                                            std::uint8_t altScan) {
    return {Ext(plainScan), Ext(shiftScan), Ext(controlScan), Ext(altScan)};
}

constexpr std::array<WholeKey, 45> wholeKeys = {{
    {SDL_SCANCODE_RETURN, {{{13, 28}, {13, 28}, {10, 28}, Ext(28)}}},
    {SDL_SCANCODE_KP_ENTER, {{{13, 28}, {13, 28}, {10, 28}, Ext(28)}}},
    {SDL_SCANCODE_ESCAPE, {{{27, 1}, {27, 1}, {27, 1}, Ext(1)}}},
    {SDL_SCANCODE_BACKSPACE, {{{8, 14}, {8, 14}, {127, 14}, Ext(14)}}},
    {SDL_SCANCODE_TAB, {{{9, 15}, Ext(15), Ext(148), Ext(165)}}},
    {SDL_SCANCODE_UP, Cursor(72, 141, 152)},
    {SDL_SCANCODE_DOWN, Cursor(80, 145, 160)},
    {SDL_SCANCODE_LEFT, Cursor(75, 115, 155)},
    {SDL_SCANCODE_RIGHT, Cursor(77, 116, 157)},
    {SDL_SCANCODE_HOME, Cursor(71, 119, 151)},
    {SDL_SCANCODE_END, Cursor(79, 117, 159)},
    {SDL_SCANCODE_PAGEUP, Cursor(73, 132, 153)},
    {SDL_SCANCODE_PAGEDOWN, Cursor(81, 118, 161)},
    {SDL_SCANCODE_INSERT, Cursor(82, 146, 162)},
    {SDL_SCANCODE_DELETE, Cursor(83, 147, 163)},
    {SDL_SCANCODE_KP_8, Cursor(72, 141, 152), true},
    {SDL_SCANCODE_KP_2, Cursor(80, 145, 160), true},
    {SDL_SCANCODE_KP_4, Cursor(75, 115, 155), true},
    {SDL_SCANCODE_KP_6, Cursor(77, 116, 157), true},
    {SDL_SCANCODE_KP_7, Cursor(71, 119, 151), true},
    {SDL_SCANCODE_KP_1, Cursor(79, 117, 159), true},
    {SDL_SCANCODE_KP_9, Cursor(73, 132, 153), true},
    {SDL_SCANCODE_KP_3, Cursor(81, 118, 161), true},
    {SDL_SCANCODE_KP_0, Cursor(82, 146, 162), true},
    {SDL_SCANCODE_KP_PERIOD, Cursor(83, 147, 163), true},
    {SDL_SCANCODE_KP_5, {{none, none, none, none}}, true},
    {SDL_SCANCODE_F1, Function(59, 84, 94, 104)},
    {SDL_SCANCODE_F2, Function(60, 85, 95, 105)},
    {SDL_SCANCODE_F3, Function(61, 86, 96, 106)},
    {SDL_SCANCODE_F4, Function(62, 87, 97, 107)},
    {SDL_SCANCODE_F5, Function(63, 88, 98, 108)},
    {SDL_SCANCODE_F6, Function(64, 89, 99, 109)},
    {SDL_SCANCODE_F7, Function(65, 90, 100, 110)},
    {SDL_SCANCODE_F8, Function(66, 91, 101, 111)},
    {SDL_SCANCODE_F9, Function(67, 92, 102, 112)},
    {SDL_SCANCODE_F10, Function(68, 93, 103, 113)},
    {SDL_SCANCODE_F11, Function(133, 135, 137, 139)},
    {SDL_SCANCODE_F12, Function(134, 136, 138, 140)},
    {SDL_SCANCODE_PAUSE, {{ctrlBreak, ctrlBreak, ctrlBreak, ctrlBreak}}},
    {SDL_SCANCODE_SCROLLLOCK, {{none, none, ctrlBreak, none}}},
    {SDL_SCANCODE_PRINTSCREEN, {{none, none, Ext(114), none}}},
    {SDL_SCANCODE_CANCEL, {{ctrlBreak, ctrlBreak, ctrlBreak, ctrlBreak}}},  // Break alone, on some layouts
    {SDL_SCANCODE_APPLICATION, {{none, none, none, none}}},
    {SDL_SCANCODE_LGUI, {{none, none, none, none}}},
    {SDL_SCANCODE_RGUI, {{none, none, none, none}}},
}};

const WholeKey* WholeKeyOf(SDL_Scancode scancode, bool numLock) {
    for (const WholeKey& key : wholeKeys)
        if (key.scancode == scancode) return key.keypad && numLock ? nullptr : &key;
    return nullptr;
}

bool IsLetter(SDL_Keycode sym) { return sym >= SDLK_a && sym <= SDLK_z; }

// Alt with a letter (as the layout names the key), a digit of the top row, '-' or '='.
Keystroke AltForm(const SDL_Keysym& key, std::uint8_t scan) {
    if (IsLetter(key.sym)) return Ext(scan);
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0)
        return Ext(static_cast<std::uint8_t>(120 + (key.scancode - SDL_SCANCODE_1)));
    if (key.scancode == SDL_SCANCODE_MINUS) return Ext(130);
    if (key.scancode == SDL_SCANCODE_EQUALS) return Ext(131);
    return none;
}

// Ctrl with a letter gives its control character; a few other keys have a form of their own.
Keystroke ControlForm(const SDL_Keysym& key, std::uint8_t scan) {
    if (IsLetter(key.sym)) return {static_cast<std::uint8_t>(key.sym & 0x1F), scan};
    switch (key.scancode) {
    case SDL_SCANCODE_2: return Ext(3);
    case SDL_SCANCODE_6: return {30, 7};
    case SDL_SCANCODE_MINUS: return {31, 12};
    case SDL_SCANCODE_LEFTBRACKET: return {27, 26};
    case SDL_SCANCODE_RIGHTBRACKET: return {29, 27};
    case SDL_SCANCODE_BACKSLASH: return {28, 43};
    case SDL_SCANCODE_SPACE: return {32, 57};
    default: return none;
    }
}

// The next code point of `text`, advancing it; nothing at its end or at a malformed byte.
std::optional<char32_t> NextCodePoint(const unsigned char*& text) {
    const unsigned char lead = *text;
    if (lead == 0) return std::nullopt;
    int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0) return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return std::nullopt;
        code = code << 6 | (text[i] & 0x3F);
    }
    text += length;
    return code;
}

}  // namespace

std::uint8_t PcScanOf(SDL_Scancode scancode) {
    for (const Position& position : positions)
        if (position.scancode == scancode) return position.scan;
    return 0;
}

void KeyReader::KeyDown(const SDL_Keysym& key, std::vector<Keystroke>& out) {
    const bool alt = key.mod & KMOD_LALT, ctrl = key.mod & KMOD_CTRL, shift = key.mod & KMOD_SHIFT;
    textScan = 0;
    dropText = false;
    Keystroke given = none;
    if (const WholeKey* whole = WholeKeyOf(key.scancode, key.mod & KMOD_NUM)) {
        given = whole->forms[alt ? alternate : ctrl ? control : shift ? shifted : plain];
        dropText = true;
    } else if (alt) {
        given = AltForm(key, PcScanOf(key.scancode));
        dropText = true;
    } else if (ctrl) {
        given = ControlForm(key, PcScanOf(key.scancode));
        dropText = true;
    } else {
        textScan = PcScanOf(key.scancode);
    }
    if (!(given == none)) out.push_back(given);
}

void KeyReader::Text(const char* utf8, std::vector<Keystroke>& out) {
    if (dropText) {
        dropText = false;
        return;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (std::optional<char32_t> code = NextCodePoint(text)) {
        const int byte = Cp437FromUnicode(*code);
        // The pictures of the control codes would act as controls: they are not typed.
        if (byte >= 32 && byte != 127) out.push_back({static_cast<std::uint8_t>(byte), textScan});
        textScan = 0;
    }
}

}  // namespace numirax::window
