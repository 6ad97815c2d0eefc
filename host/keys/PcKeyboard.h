#pragma once
// The PC keyboard: what it delivers for each key, as (character, scan code) pairs the way its
// BIOS hands them over. Every surface maps its own key events onto this one model: the window
// its scancodes and text, the page its `code` and `key`, the terminal the bytes it receives.
//
// Keys come in two kinds. A named key (Enter, the cursor block, F1...) means the same on every
// layout and has fixed plain, Shift, Ctrl and Alt forms. A typing key sits at a place of the
// keyboard, which gives its scan code whatever the layout; what it types comes from the
// layout, except with Ctrl and Alt, whose forms the place decides.
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/Keystroke.h"

namespace numirax::keys {

// The modifiers held with a key (Alt is the left Alt key: AltGr types characters).
enum Modifier : unsigned { shift = 1, alt = 2, ctrl = 4 };

enum class NamedKey : std::uint8_t {
    Enter, Escape, Backspace, Tab,
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Pause, Break, ScrollLock, PrintScreen,
    KeypadCentre,  // the keypad's 5 without Num Lock
};

// A named key with modifiers; Alt wins over Ctrl, Ctrl over Shift. Nothing where the PC gives
// no keystroke (Print Screen alone, Alt+Space...).
std::optional<Keystroke> FromNamedKey(NamedKey key, unsigned modifiers);

// A typing key's place. It is known by the two standard numberings of key places: the USB
// usage (SDL's scancodes are these numbers) and the name the web's `code` gives it.
struct Place {
    std::uint8_t usage;
    const char* code;  // a pointer, not a view: the page downloads this table
    std::uint8_t scan;
    char typed;               // what the key types on a US PC keyboard, 0 for none
    char shiftedTyped;
    bool keypad = false;                     // a key of the numeric keypad
    std::optional<NamedKey> numLockOff = {};  // the keypad's key without Num Lock
};

const Place* PlaceOfUsage(std::uint32_t usage);
const Place* PlaceOfCode(std::string_view code);
// The key of the main block that types `character` on a US PC keyboard, with or without Shift.
const Place* PlaceOfUsCharacter(char32_t character);

// The named key at a place known by its usage; the keypad is named only without Num Lock.
std::optional<NamedKey> NamedKeyOfUsage(std::uint32_t usage, bool numLock);
// The named key the web's `key` names ("ArrowUp", "F5", "Enter"...).
std::optional<NamedKey> NamedKeyOfName(std::string_view name);

// What a typing key gives with Ctrl or Alt (and Shift, which changes none of their forms).
// `typed` is what the layout types with the key: Ctrl with a key that types a Latin letter
// gives that letter's control character, so that Ctrl+A is Ctrl+A on any Latin layout.
std::optional<Keystroke> WithModifiers(const Place& place, char32_t typed, unsigned modifiers);

// A character typed by the key whose scan code is `scan` (0 for text that came without a key).
// Only ASCII and the letters and symbols of code page 437 are typed; the pictures of the
// control codes would act as controls and are not.
std::optional<Keystroke> Typed(char32_t character, std::uint8_t scan);

}  // namespace numirax::keys
