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
bool Add(char32_t code, std::span<Keystroke> keys, std::size_t& count) {
    if (IsLineBreak(code) || count == keys.size()) return false;
    // Typed() gives nothing for a control character or a picture of one.
    if (std::optional<Keystroke> key = Typed(code, 0)) keys[count++] = *key;
    return count < keys.size();
}

}  // namespace

std::size_t PastedKeys(std::u32string_view text, std::span<Keystroke> keys) {
    std::size_t count = 0;
    for (char32_t code : text)
        if (!Add(code, keys, count)) break;
    return count;
}

std::size_t PastedKeysOfUtf8(std::string_view utf8, std::span<Keystroke> keys) {
    std::size_t count = 0;
    while (!utf8.empty()) {
        Utf8Character character = ReadUtf8(utf8);
        if (character.length == 0) break;  // cut inside its last character
        if (character.code && !Add(*character.code, keys, count)) break;
        utf8.remove_prefix(character.length);
    }
    return count;
}

}  // namespace numirax::keys
