#pragma once
// What a paste types: a clipboard's text, a word or a sentence the phone's keyboard or a voice
// inserts at once, a terminal's bracketed paste. Only its first line: a text of several lines
// must not answer several prompts without the player seeing them, so the first line break ends
// it and is not typed either (the player presses Enter). Its control characters, tabs among
// them, type nothing, nor does a character the PC cannot type; each other character is typed as
// text that came without a key (scan code 0).
#include <cstddef>
#include <span>
#include <string_view>

#include "host/Keystroke.h"

namespace numirax::keys {

// Writes the keys of a paste's text to `keys`, as many as it holds; returns how many. Nothing is
// allocated: the page's waits then stay small (see RealTimeHost).
std::size_t PastedKeys(std::u32string_view text, std::span<Keystroke> keys);
// The same of UTF-8 text; an ill-formed sequence types nothing.
std::size_t PastedKeysOfUtf8(std::string_view utf8, std::span<Keystroke> keys);

}  // namespace numirax::keys
