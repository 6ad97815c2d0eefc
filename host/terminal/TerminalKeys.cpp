#include "host/terminal/TerminalKeys.h"

namespace numirax::terminal {
namespace {

using keys::NamedKey;

// The control characters that are keys of their own rather than Ctrl with a letter.
std::optional<NamedKey> NamedKeyOfCharacter(char32_t code) {
    switch (code) {
        case 13: return NamedKey::Enter;
        case 27: return NamedKey::Escape;
        case 8: case 127: return NamedKey::Backspace;
        case 9: return NamedKey::Tab;
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<Keystroke> FromCharacterKey(char32_t code, unsigned modifiers) {
    if (std::optional<NamedKey> named = NamedKeyOfCharacter(code)) return keys::FromNamedKey(*named, modifiers);
    if (code == '\\' && (modifiers & keys::ctrl) && !(modifiers & keys::alt)) return ctrlBreak;
    // A shifted letter may be reported by its unshifted key.
    if ((modifiers & keys::shift) && code >= 'a' && code <= 'z') code -= 32;
    const keys::Place* place = keys::PlaceOfUsCharacter(code);
    if (place) return keys::WithModifiers(*place, code, modifiers);
    // Beyond ASCII no key is known: only the character, without Ctrl or Alt forms.
    if (modifiers & (keys::ctrl | keys::alt)) return std::nullopt;
    return keys::Typed(code, 0);
}

std::optional<Keystroke> FromLegacyByte(std::uint8_t byte, std::uint8_t eraseByte) {
    switch (byte) {
        case 8: case 127: return FromCharacterKey(8, byte == eraseByte ? 0u : unsigned{keys::ctrl});
        case 9: case 13: case 27: return FromCharacterKey(byte, 0);
        case 10: return FromCharacterKey(13, keys::ctrl);  // Ctrl+Enter on terminals that send LF
        default: break;
    }
    // Ctrl with a letter gives 1 to 26; Ctrl+2 0 and Ctrl+\ ] 6 - the codes 28 to 31.
    if (byte >= 1 && byte <= 26) return FromCharacterKey(byte + 96, keys::ctrl);
    if (byte < 32) return FromCharacterKey(byte + 64, keys::ctrl);
    if (byte < 127) return FromCharacterKey(byte, 0);
    return std::nullopt;
}

}  // namespace numirax::terminal
