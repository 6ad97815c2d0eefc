#pragma once
// The bytes a terminal is sent for each cell byte: its code page 437 picture in the terminal's
// character set (or a plain stand-in), so that no cell can ever reach it as a control byte.
#include <array>
#include <cstdint>
#include <string_view>

#include "host/terminal/Charset.h"

namespace numirax {

struct Utf8Glyph {
    char bytes[4] = {};
    std::uint8_t length = 0;
    std::string_view View() const { return {bytes, length}; }
};

struct GlyphTable {
    std::array<Utf8Glyph, 256> picture;
    // What fills the second terminal column of a cell drawn two columns wide (the 40-column
    // mode): a blank, except for glyphs that reach the right edge of their cell (blocks, shades
    // and the horizontal strokes of the box-drawing set), which continue into it.
    std::array<Utf8Glyph, 256> continuation;
};

const GlyphTable& Glyphs(Charset charset);

}  // namespace numirax
