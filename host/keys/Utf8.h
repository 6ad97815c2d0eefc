#pragma once
// The one UTF-8 reader of the keyboard: strict, so that what a surface hands over as text
// types the same character everywhere, and ill-formed bytes type nothing.
#include <cstddef>
#include <optional>
#include <string_view>

namespace numirax::keys {

struct Utf8Character {
    // The bytes read: a whole character, or an ill-formed sequence up to the first byte that
    // cannot continue it; 0 when the bytes end inside a sequence that more bytes could finish.
    std::size_t length;
    std::optional<char32_t> code;  // nothing for an ill-formed sequence
};

// The character at the front of `bytes`, which must not be empty. Overlong forms, surrogates
// and code points past U+10FFFF are ill-formed.
Utf8Character ReadUtf8(std::string_view bytes);

// The one character that makes up `text`, or nothing when it holds none or more than one.
std::optional<char32_t> SingleCharacter(std::string_view text);

}  // namespace numirax::keys
