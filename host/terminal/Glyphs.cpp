#include "host/terminal/Glyphs.h"

#include <string>

#include "host/Cp437.h"

namespace numirax {
namespace {

Utf8Glyph Encode(char32_t code, Charset charset) {
    std::string text;
    AppendInCharset(text, code, charset);
    Utf8Glyph glyph;
    glyph.length = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) glyph.bytes[i] = text[i];
    return glyph;
}

// The byte that continues a glyph into the next column: itself for blocks and shades, the
// single or double horizontal stroke for box pieces open to the right, a blank otherwise.
std::uint8_t ContinuationOf(int byte) {
    switch (byte) {
        case 0xB0: case 0xB1: case 0xB2: case 0xDB: case 0xDC: case 0xDF:
            return static_cast<std::uint8_t>(byte);
        case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4: case 0xC5: case 0xC7:
        case 0xD0: case 0xD2: case 0xD3: case 0xD6: case 0xD7: case 0xDA:
            return 0xC4;
        case 0xC6: case 0xC8: case 0xC9: case 0xCA: case 0xCB: case 0xCC: case 0xCD:
        case 0xCE: case 0xCF: case 0xD1: case 0xD4: case 0xD5: case 0xD8:
            return 0xCD;
        default:
            return ' ';
    }
}

GlyphTable Build(Charset charset) {
    GlyphTable table;
    for (int byte = 0; byte < 256; ++byte) table.picture[byte] = Encode(cp437Unicode[byte], charset);
    for (int byte = 0; byte < 256; ++byte) table.continuation[byte] = table.picture[ContinuationOf(byte)];
    return table;
}

}  // namespace

const GlyphTable& Glyphs(Charset charset) {
    static const std::array<GlyphTable, 3> tables = {Build(Charset::Utf8), Build(Charset::Latin1), Build(Charset::Ascii)};
    return tables[static_cast<std::size_t>(charset)];
}

}  // namespace numirax
