#include "host/keys/Paste.h"

#include <optional>

#include "host/keys/PcKeyboard.h"
#include "host/keys/Utf8.h"

namespace numirax::keys {
namespace {

// LF, VT, FF, CR, NEL and Unicode's line and paragraph separators.
bool IsLineBreak(char32_t code) {
    return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
}

// False once the paste has ended.
bool Add(char32_t code, std::size_t limit, std::vector<Keystroke>& keys) {
    if (IsLineBreak(code) || keys.size() >= limit) return false;
    const Place* place = PlaceOfUsCharacter(code);
    // Typed() gives nothing for a control character or a picture of one.
    if (std::optional<Keystroke> key = Typed(code, place ? place->scan : 0)) keys.push_back(*key);
    return keys.size() < limit;
}

}  // namespace

std::vector<Keystroke> PastedKeys(std::u32string_view text, std::size_t limit) {
    std::vector<Keystroke> keys;
    for (char32_t code : text)
        if (!Add(code, limit, keys)) break;
    return keys;
}

std::vector<Keystroke> PastedKeysOfUtf8(std::string_view utf8, std::size_t limit) {
    std::vector<Keystroke> keys;
    while (!utf8.empty()) {
        Utf8Character character = ReadUtf8(utf8);
        if (character.length == 0) break;  // cut inside its last character
        if (character.code && !Add(*character.code, limit, keys)) break;
        utf8.remove_prefix(character.length);
    }
    return keys;
}

}  // namespace numirax::keys
