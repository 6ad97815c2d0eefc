#pragma once
// What the PC keyboard delivers for each key a terminal can report: the character and scan
// code pairs of a US layout, as the BIOS hands them over.
#include <cstdint>
#include <optional>

#include "host/Keystroke.h"

namespace numirax::keys {

// The modifier bits of an xterm-style parameter (its value minus 1) and of the kitty protocol.
enum Modifier : unsigned { shift = 1, alt = 2, ctrl = 4 };

// Keys without a character of their own.
enum class FunctionKey : std::uint8_t {
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Pause,
};

// The scan code of the key that types an ASCII character (32..126); 0 for none.
std::uint8_t ScanOfAscii(std::uint8_t character);

// A function key with modifiers as the PC gives it; Alt wins over Ctrl, Ctrl over Shift.
Keystroke FromFunctionKey(FunctionKey key, unsigned modifiers);

// A key that types a Unicode character, with modifiers, as reported by the unambiguous key
// modes (kitty's CSI u and xterm's modifyOtherKeys). Nothing for a key the PC cannot give.
std::optional<Keystroke> FromCharacterKey(char32_t code, unsigned modifiers);

// A single byte as the terminal sends it in its legacy encoding (controls and ASCII).
// `eraseByte` is the terminal's erase character: that one of 8 and 127 is Backspace and the
// other is Ctrl+Backspace.
std::optional<Keystroke> FromLegacyByte(std::uint8_t byte, std::uint8_t eraseByte);

}  // namespace numirax::keys
