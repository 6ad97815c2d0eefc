#pragma once
// What a terminal reports of its keys, on the PC keyboard model. A terminal names a key by the
// character it types, so the key is the one that types it on a US PC keyboard.
#include <cstdint>
#include <optional>

#include "host/Keystroke.h"
#include "host/keys/PcKeyboard.h"

namespace numirax::terminal {

// A key that types a Unicode character, with modifiers (xterm's parameter minus 1 and the
// kitty protocol's bits are both keys::Modifier), as the unambiguous key modes report it
// (kitty's CSI u and xterm's modifyOtherKeys) and as text arrives. Ctrl+\ stands for
// Ctrl+Break, which terminals cannot send. Nothing for a key the PC cannot give.
std::optional<Keystroke> FromCharacterKey(char32_t code, unsigned modifiers);

// A single byte as the terminal sends it in its legacy encoding (controls and ASCII).
// `eraseByte` is the terminal's erase character: that one of 8 and 127 is Backspace and the
// other is Ctrl+Backspace.
std::optional<Keystroke> FromLegacyByte(std::uint8_t byte, std::uint8_t eraseByte);

}  // namespace numirax::terminal
