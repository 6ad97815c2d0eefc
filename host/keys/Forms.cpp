#include "host/Cp437.h"
#include "host/keys/PcKeyboard.h"

namespace numirax::keys {
namespace {

bool IsLatinLetter(char32_t code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

// Alt with a letter, a digit of the top row, '-' or '=' gives 0 and a scan code; with the
// keypad the PC composes a character code instead, which no key here stands for.
std::optional<Keystroke> AltForm(const Place& place) {
    if (place.keypad) return std::nullopt;
    if (IsLatinLetter(static_cast<unsigned char>(place.typed))) return Keystroke{0, place.scan};
    if (place.scan >= 2 && place.scan <= 13) return Keystroke{0, static_cast<std::uint8_t>(place.scan + 118)};  // 120 to 131
    return std::nullopt;
}

// Ctrl gives a letter's control character, a few keys a form of their own, and the keypad its
// cursor keys' Ctrl forms whether Num Lock is on or not.
std::optional<Keystroke> ControlForm(const Place& place, char32_t typed) {
    if (place.keypad) return place.numLockOff ? FromNamedKey(*place.numLockOff, ctrl) : std::nullopt;
    char32_t letter = IsLatinLetter(typed) ? typed : static_cast<unsigned char>(place.typed);
    if (IsLatinLetter(letter)) return Keystroke{static_cast<std::uint8_t>(letter & 0x1F), place.scan};
    switch (place.scan) {
        case 3: return Keystroke{0, 3};      // Ctrl+2: the keystroke whose character is 0
        case 7: return Keystroke{30, 7};     // Ctrl+6
        case 12: return Keystroke{31, 12};   // Ctrl+-
        case 26: return Keystroke{27, 26};   // Ctrl+[
        case 27: return Keystroke{29, 27};   // Ctrl+]
        case 43: return Keystroke{28, 43};   // Ctrl+backslash
        case 57: return Keystroke{32, 57};   // Ctrl+Space: a blank
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<Keystroke> WithModifiers(const Place& place, char32_t typed, unsigned modifiers) {
    if (modifiers & alt) return AltForm(place);
    if (modifiers & ctrl) return ControlForm(place, typed);
    return Typed(typed, place.scan);
}

std::optional<Keystroke> Typed(char32_t character, std::uint8_t scan) {
    if (character >= 32 && character < 127) return Keystroke{static_cast<std::uint8_t>(character), scan};
    int byte = Cp437FromUnicode(character);
    if (byte < 128) return std::nullopt;
    return Keystroke{static_cast<std::uint8_t>(byte), scan};
}

}  // namespace numirax::keys
