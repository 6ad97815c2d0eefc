#pragma once
// The code page 437 glyphs of the display, one row of bits per pixel row, the leftmost pixel
// in the highest bit of the cell's width. The tables are generated from Debian's fonts-pc
// (CC BY-SA 4.0, (c) VileR) by tools/fonts/RasteriseFonts.cpp; FontTables.cpp is checked in
// so that builds without FreeType (the WebAssembly one) compile it as it is, and the native
// build regenerates it and fails when the two differ.
#include <cstdint>

namespace numirax::pixels {

extern const std::uint8_t glyphs8x16[256][16];  // the 640 x 480 mode
// The text mode, 25 rows: the eight left columns of its nine. The VGA draws the ninth as a copy
// of the eighth for the line-drawing characters 0xC0-0xDF, so that their lines join, and blank
// for every other character; the font follows that rule, and so it is not kept.
extern const std::uint8_t glyphs9x16[256][16];
extern const std::uint8_t glyphs8x8[256][8];    // the 320 x 200 mode; the text mode's 43 and 50 rows

}  // namespace numirax::pixels
