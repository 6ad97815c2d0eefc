// Rasterises the three code page 437 fonts onto their cell grids and writes them as C++ tables.
// Fails (non-zero exit, one line per fault) when a character is missing from a font, when a
// glyph leaves its cell or does not advance by exactly one cell, or when a pixel is not fully
// on or off, checked in both FreeType's monochrome and grey rendering, or when a nine-pixel
// glyph breaks the ninth-column rule of the text mode.
//
//   RasteriseFonts CP437_TSV FONT_DIR OUTPUT_CPP
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct FontJob {
    const char* file;
    const char* table;  // name of the generated array
    int width, height;  // the cell
    const char* comment;
};

constexpr FontJob jobs[] = {
    {"Px_IBM_VGA8.ttf", "glyphs8x16", 8, 16, "8 x 16, the 640 x 480 mode"},
    {"Px_IBM_VGA9.ttf", "glyphs9x16", 9, 16,
     "9 x 16, the text mode: its eight left columns, the ninth being the VGA's rule (FontTables.h)"},
    {"Px_IBM_CGA.ttf", "glyphs8x8", 8, 8, "8 x 8, the 320 x 200 mode and the text mode's 43 and 50 rows"},
};

int faults = 0;

void Fault(const FontJob& job, int byte, const std::string& what) {
    std::fprintf(stderr, "%s: byte 0x%02X: %s\n", job.file, byte, what.c_str());
    ++faults;
}

std::vector<char32_t> ReadCodePage(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<char32_t> unicode(256, 0);
    std::vector<bool> seen(256, false);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("byte", 0) == 0) continue;
        std::istringstream fields(line);
        std::string byteText, codeText;
        fields >> byteText >> codeText;
        unsigned long byte = std::stoul(byteText, nullptr, 16);
        if (byte > 255 || codeText.rfind("U+", 0) != 0) {
            std::fprintf(stderr, "%s: bad line: %s\n", path.c_str(), line.c_str());
            std::exit(1);
        }
        unicode[byte] = static_cast<char32_t>(std::stoul(codeText.substr(2), nullptr, 16));
        seen[byte] = true;
    }
    for (int byte = 0; byte < 256; ++byte)
        if (!seen[byte]) {
            std::fprintf(stderr, "%s: byte 0x%02X has no character\n", path.c_str(), byte);
            std::exit(1);
        }
    return unicode;
}

// One glyph as cell rows, bit (width - 1 - x) set for pixel x. `grey` selects the renderer.
bool Rasterise(FT_Face face, const FontJob& job, int byte, char32_t code, bool grey, std::vector<std::uint32_t>& rows) {
    rows.assign(job.height, 0);
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) {
        Fault(job, byte, "no glyph for U+" + std::to_string(code));
        return false;
    }
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_HINTING | (grey ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    if (FT_Load_Glyph(face, index, flags) != 0) {
        Fault(job, byte, "cannot render");
        return false;
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->advance.x != job.width * 64) Fault(job, byte, "advance is not one cell");
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    bool ok = true;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        for (unsigned x = 0; x < bitmap.width; ++x) {
            const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            bool on;
            if (grey) {
                unsigned char level = line[x];
                if (level != 0 && level != 255) {
                    Fault(job, byte, "pixel neither on nor off");
                    ok = false;
                }
                on = level == 255;
            } else {
                on = (line[x / 8] >> (7 - x % 8)) & 1;
            }
            if (!on) continue;
            int cellX = slot->bitmap_left + static_cast<int>(x);
            int cellY = ascender - slot->bitmap_top + static_cast<int>(y);
            if (cellX < 0 || cellX >= job.width || cellY < 0 || cellY >= job.height) {
                Fault(job, byte, "pixel outside the cell");
                ok = false;
                continue;
            }
            rows[cellY] |= 1u << (job.width - 1 - cellX);
        }
    }
    return ok;
}

// The VGA's nine-pixel text cells: the ninth column repeats the eighth for the line-drawing
// characters 0xC0-0xDF, so that their lines join, and is blank for every other character.
void CheckNinthColumn(const FontJob& job, int byte, const std::vector<std::uint32_t>& rows) {
    const bool lineDrawing = byte >= 0xC0 && byte <= 0xDF;
    for (std::uint32_t row : rows) {
        const std::uint32_t ninth = row & 1, eighth = (row >> 1) & 1;
        if (ninth != (lineDrawing ? eighth : 0)) {
            Fault(job, byte, lineDrawing ? "ninth column does not repeat the eighth" : "ninth column not blank");
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CP437_TSV FONT_DIR OUTPUT_CPP\n", argv[0]);
        return 2;
    }
    const std::vector<char32_t> unicode = ReadCodePage(argv[1]);
    const std::string fontDir = argv[2];

    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "FreeType does not start\n");
        return 1;
    }
    std::ostringstream out;
    out << "// Generated at build time from Debian's fonts-pc by tools/fonts/RasteriseFonts.cpp; do not edit.\n"
           "// The fonts: \"Ultimate Oldschool PC Font Pack\" (c) VileR, https://int10h.org/oldschool-pc-fonts/,\n"
           "// licensed under CC BY-SA 4.0 (https://creativecommons.org/licenses/by-sa/4.0/).\n"
           "// These tables are rasterisations of those fonts and carry the same licence.\n"
           "#include \"host/pixels/FontTables.h\"\n\nnamespace numirax::pixels {\n";
    for (const FontJob& job : jobs) {
        const std::string path = fontDir + "/" + job.file;
        FT_Face face;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "cannot open the font %s\n", path.c_str());
            return 1;
        }
        if (FT_Set_Pixel_Sizes(face, 0, job.height) != 0) {
            std::fprintf(stderr, "%s: no %d-pixel size\n", job.file, job.height);
            return 1;
        }
        out << "\n// " << job.comment << ".\nconst std::uint8_t " << job.table << "[256][" << job.height << "] = {\n";
        for (int byte = 0; byte < 256; ++byte) {
            std::vector<std::uint32_t> mono, grey;
            bool ok = Rasterise(face, job, byte, unicode[byte], false, mono);
            ok = Rasterise(face, job, byte, unicode[byte], true, grey) && ok;
            if (ok && mono != grey) Fault(job, byte, "monochrome and grey renderings differ");
            if (job.width == 9) CheckNinthColumn(job, byte, mono);
            out << "    {";
            for (int y = 0; y < job.height; ++y) {
                // A nine-pixel row is kept without its ninth column, which the rule gives.
                char text[8];
                std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(mono[y] >> (job.width - 8)));
                out << text << (y + 1 < job.height ? "," : "");
            }
            out << "},\n";
        }
        out << "};\n";
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    out << "\n}  // namespace numirax::pixels\n";
    if (faults != 0) {
        std::fprintf(stderr, "%d font fault(s): the fonts do not fit the cells\n", faults);
        return 1;
    }
    std::ofstream file(argv[3], std::ios::binary);
    file << out.str();
    if (!file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
