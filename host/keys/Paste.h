#pragma once
// What a paste types: a clipboard's text, a word or a sentence the phone's keyboard or a voice
// inserts at once, a terminal's bracketed paste. Only its first line: a text of several lines
// must not answer several prompts without the player seeing them, so the first line break ends
// it and is not typed either (the player presses Enter). Its control characters, tabs among
// them, type nothing, nor does a character the PC cannot type; each other character is the key
// that types it on a US PC keyboard, as a terminal's typed text is.
#include <cstddef>
#include <string_view>
#include <vector>

#include "host/Keystroke.h"

namespace numirax::keys {

// The keys of a paste's text, at most `limit` of them.
std::vector<Keystroke> PastedKeys(std::u32string_view text, std::size_t limit);
// The same of UTF-8 text; an ill-formed sequence types nothing.
std::vector<Keystroke> PastedKeysOfUtf8(std::string_view utf8, std::size_t limit);

}  // namespace numirax::keys
