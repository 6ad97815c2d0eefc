#include "host/terminal/ScreenWriter.h"

#include <array>
#include <string_view>

#include "host/terminal/Glyphs.h"

namespace numirax {
namespace {

// PC colour order (blue first) to ANSI order (red first), for the low three bits.
constexpr std::array<int, 8> ansiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

int NearestStandard(const Rgb& colour) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int index = 0; index < 16; ++index) {
        const Rgb& candidate = palettes::standardColours[index];
        int dr = colour.red - candidate.red, dg = colour.green - candidate.green, db = colour.blue - candidate.blue;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

void AppendNumber(int value, std::string& out) {
    char digits[12];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (length > 0) out += digits[--length];
}

int Scale(std::uint8_t sixBit) { return (sixBit * 255 + 31) / 63; }

bool IsBlank(std::uint8_t glyph) { return glyph == 0 || glyph == ' ' || glyph == 255; }

int CellWidth(const Frame& frame) { return frame.mode == ScreenMode::Graphics320 ? 2 : 1; }

const Palette& PaletteOf(const Frame& frame) { return frame.palette ? *frame.palette : palettes::standard; }

}  // namespace

void ScreenWriter::SetWindowSize(int rows, int columns) {
    if (rows == windowRows && columns == windowColumns) return;
    windowRows = rows;
    windowColumns = columns;
    known = false;
}

bool ScreenWriter::HasBlinking(const Frame& frame) {
    if (frame.mode != ScreenMode::Text) return false;
    for (const Cell& cell : frame.cells)
        if (cell.colour & 0x80) return true;
    return false;
}

ScreenWriter::Look ScreenWriter::LookOf(const Frame& frame, int row, int column, bool blinkVisible) const {
    const Cell& cell = frame.At(row, column);
    // The sixteen-colour terminal shows each entry as its nearest standard colour, so a look
    // holds that colour and two looks the terminal shows alike compare equal.
    const Palette& colours = PaletteOf(frame);
    auto colourAt = [&](int index) {
        if (depth == ColourDepth::TrueColour) return colours[index & 0xFF];
        return palettes::standardColours[nearestStandard[index & 0xFF]];
    };
    Look look;
    look.valid = true;
    look.glyph = cell.character;
    if (frame.mode == ScreenMode::Text) {
        look.foreground = colourAt(cell.colour & 15);
        look.background = colourAt((cell.colour >> 4) & 7);
        if ((cell.colour & 0x80) && !blinkVisible) look.glyph = ' ';
        return look;
    }
    int mask = frame.mode == ScreenMode::Graphics640 ? 15 : 255;
    look.foreground = colourAt(cell.colour & mask);
    look.background = colourAt(0);
    bool cursorHere = row == frame.cursorRow && column == frame.cursorColumn;
    if (!cursorHere) return look;
    // The graphics cursor is an exclusive-or block: glyph pixels take colour ^ cursorColour,
    // the others the cursor colour itself.
    int flipped = (cell.colour ^ frame.cursorColour) & mask;
    if (frame.cursorShape == CursorShape::Block) {
        look.foreground = colourAt(flipped);
        look.background = colourAt(frame.cursorColour & mask);
    } else if (frame.cursorShape == CursorShape::LowerHalfBlock) {
        if (IsBlank(cell.character)) {
            look.glyph = 0xDC;  // lower half block
            look.foreground = colourAt(frame.cursorColour & mask);
        } else {
            look.foreground = colourAt(flipped);
            look.underline = true;
        }
    }
    return look;
}

void ScreenWriter::MoveTo(int row, int column, std::string& out) {
    if (row == atRow && column == atColumn) return;
    if (row == atRow && atColumn > 0 && column > atColumn) {  // further along the row: shorter
        out += "\x1b[";
        if (column - atColumn > 1) AppendNumber(column - atColumn, out);
        out += 'C';
        atColumn = column;
        return;
    }
    out += "\x1b[";
    AppendNumber(row, out);
    out += ';';
    AppendNumber(column, out);
    out += 'H';
    atRow = row;
    atColumn = column;
}

void ScreenWriter::AppendColour(const Rgb& colour, bool background, std::string& out) const {
    if (depth == ColourDepth::TrueColour) {
        out += background ? "48;2;" : "38;2;";
        AppendNumber(Scale(colour.red), out);
        out += ';';
        AppendNumber(Scale(colour.green), out);
        out += ';';
        AppendNumber(Scale(colour.blue), out);
        return;
    }
    int index = NearestStandard(colour);
    int base = background ? (index >= 8 ? 100 : 40) : (index >= 8 ? 90 : 30);
    AppendNumber(base + ansiOfPc[index & 7], out);
}

void ScreenWriter::SetPen(const Look& look, std::string& out) {
    bool foregroundChanges = !pen.known || pen.foreground != look.foreground;
    bool backgroundChanges = !pen.known || pen.background != look.background;
    bool underlineChanges = !pen.known || pen.underline != look.underline;
    if (!foregroundChanges && !backgroundChanges && !underlineChanges) return;
    out += "\x1b[";
    bool first = true;
    auto separate = [&] {
        if (!first) out += ';';
        first = false;
    };
    if (underlineChanges) {
        separate();
        out += look.underline ? "4" : "24";
    }
    if (foregroundChanges) {
        separate();
        AppendColour(look.foreground, false, out);
    }
    if (backgroundChanges) {
        separate();
        AppendColour(look.background, true, out);
    }
    out += 'm';
    pen = {look.foreground, look.background, look.underline, true};
}

void ScreenWriter::RenderTooSmall(const Frame& frame, int width, std::string& out) {
    if (tooSmallShown && known) return;
    auto digits = [](int number) {
        std::u32string text;
        for (char c : std::to_string(number)) text += static_cast<char32_t>(c);
        return text;
    };
    const std::u32string size = digits(width) + U" \u00D7 " + digits(frame.rows);
    const std::u32string words[] = {U"Agrandissez", U"la", U"fen\u00EAtre", U":", size, U"caract\u00E8res", U"au", U"moins"};
    out += "\x1b[0m\x1b[?25l";
    EraseWindow(frame.rows, out);
    pen.known = false;
    cursorVisible = false;
    // Greedy lines within the window; every character takes one column.
    int row = 1, used = 0;
    MoveTo(1, 1, out);
    for (const std::u32string& word : words) {
        int length = static_cast<int>(word.size());
        if (used > 0 && used + 1 + length > windowColumns && row < windowRows) {
            ++row;
            used = 0;
            atRow = 0;
            MoveTo(row, 1, out);
        }
        if (used > 0) {
            out += ' ';
            ++used;
        }
        for (char32_t code : word) AppendInCharset(out, code, charset);
        used += length;
    }
    atRow = atColumn = 0;
    tooSmallShown = true;
    known = true;
}

void ScreenWriter::PlaceCursor(const Frame& frame, std::string& out) {
    bool wanted = frame.mode == ScreenMode::Text &&
                  (frame.cursorShape == CursorShape::Line || frame.cursorShape == CursorShape::LowerHalf) &&
                  frame.cursorRow >= 1 && frame.cursorRow <= frame.rows && frame.cursorColumn >= 1 &&
                  frame.cursorColumn <= frame.columns;
    if (!wanted) {
        if (cursorVisible) out += "\x1b[?25l";
        cursorVisible = false;
        return;
    }
    // Blinking underline for overwrite, blinking block for insert (the nearest a terminal
    // offers to the PC's lower half).
    int style = frame.cursorShape == CursorShape::Line ? 3 : 1;
    if (style != cursorStyle) {
        out += "\x1b[";
        AppendNumber(style, out);
        out += " q";
        cursorStyle = style;
    }
    MoveTo(originRow + frame.cursorRow - 1, originColumn + (frame.cursorColumn - 1) * CellWidth(frame), out);
    if (!cursorVisible) out += "\x1b[?25h";
    cursorVisible = true;
}

// Only the very first frame clears the whole terminal; later full redraws erase it row by
// row, inside the frame's synchronized update, so nothing flashes blank between frames.
void ScreenWriter::EraseWindow(int gridRows, std::string& out) {
    if (!erasedOnce) {
        out += "\x1b[2J";
        erasedOnce = true;
    } else {
        const int rows = windowRows > 0 ? windowRows : gridRows;
        for (int row = 1; row <= rows; ++row) {
            out += "\x1b[";
            AppendNumber(row, out);
            out += "H\x1b[2K";
        }
    }
    atRow = atColumn = 0;
}

void ScreenWriter::Render(const Frame& frame, bool blinkVisible, std::string& out) {
    const std::size_t start = out.size();
    out += "\x1b[?2026h";
    const std::size_t afterOpening = out.size();
    const int cellWidth = CellWidth(frame);
    const int width = frame.columns * cellWidth;
    const int rows = windowRows > 0 ? windowRows : frame.rows;
    const int columns = windowColumns > 0 ? windowColumns : width;

    if (rows < frame.rows || columns < width) {
        if (tooSmallShown && known) {
            out.resize(start);
            return;
        }
        RenderTooSmall(frame, width, out);
        shown.clear();
        out += "\x1b[?2026l";
        return;
    }

    bool layoutChanges = !known || tooSmallShown || frame.mode != shownMode || frame.rows != shownRows ||
                         frame.columns != shownColumns;
    if (layoutChanges) {
        out += "\x1b[0m";
        if (cursorVisible || !known) out += "\x1b[?25l";
        EraseWindow(frame.rows, out);
        cursorVisible = false;
        pen.known = false;
        atRow = atColumn = 0;
        shown.assign(static_cast<std::size_t>(frame.rows) * frame.columns, Look{});
        shownMode = frame.mode;
        shownRows = frame.rows;
        shownColumns = frame.columns;
        originRow = (rows - frame.rows) / 2 + 1;
        originColumn = (columns - width) / 2 + 1;
        tooSmallShown = false;
        known = true;
    }

    // A cell as it was last rendered looks the same again unless the palette, the blink phase
    // (for a blinking cell) or the graphics cursor (for the cells it leaves and covers) moved.
    const Palette& colours = PaletteOf(frame);
    const bool samePalette = colours == renderedPalette && !renderedCells.empty();
    if (!samePalette)
        for (std::size_t index = 0; index < colours.size(); ++index)
            nearestStandard[index] = static_cast<std::uint8_t>(NearestStandard(colours[index]));
    const bool compareCells = !layoutChanges && renderedCells.size() == frame.cells.size() && samePalette;
    const bool blinkTurned = blinkVisible != renderedBlinkVisible;
    auto cursorIndex = [&](int cursorRow, int cursorColumn) {
        if (frame.mode == ScreenMode::Text) return std::size_t{0} - 1;
        return static_cast<std::size_t>(cursorRow - 1) * frame.columns + (cursorColumn - 1);
    };
    const std::size_t cursorNow = cursorIndex(frame.cursorRow, frame.cursorColumn);
    const std::size_t cursorBefore = cursorIndex(renderedCursorRow, renderedCursorColumn);

    const GlyphTable& glyphs = Glyphs(charset);
    for (int row = 1; row <= frame.rows; ++row) {
        for (int column = 1; column <= frame.columns; ++column) {
            const std::size_t index = static_cast<std::size_t>(row - 1) * frame.columns + (column - 1);
            const Cell& cell = frame.cells[index];
            if (compareCells && cell == renderedCells[index] && !(blinkTurned && (cell.colour & 0x80)) &&
                index != cursorNow && index != cursorBefore)
                continue;
            Look look = LookOf(frame, row, column, blinkVisible);
            Look& old = shown[index];
            if (look == old) continue;
            int terminalColumn = originColumn + (column - 1) * cellWidth;
            MoveTo(originRow + row - 1, terminalColumn, out);
            SetPen(look, out);
            out += glyphs.picture[look.glyph].View();
            if (cellWidth == 2) out += glyphs.continuation[look.glyph].View();
            // Past the right edge the terminal holds the cursor on the last column.
            atColumn = terminalColumn + cellWidth <= columns ? terminalColumn + cellWidth : 0;
            old = look;
        }
    }
    renderedCells = frame.cells;
    renderedPalette = colours;
    renderedBlinkVisible = blinkVisible;
    renderedCursorRow = frame.cursorRow;
    renderedCursorColumn = frame.cursorColumn;
    PlaceCursor(frame, out);
    if (out.size() == afterOpening) {
        out.resize(start);
        return;
    }
    out += "\x1b[?2026l";
}

}  // namespace numirax
