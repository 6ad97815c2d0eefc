#include "host/pixels/Renderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "host/DisplayModes.h"
#include "host/pixels/FontTables.h"

namespace numirax::pixels {

namespace {

bool IsLineDrawing(int character) { return character >= 0xC0 && character <= 0xDF; }

// Row `y` of a glyph as `width` bits, the leftmost pixel highest.
unsigned GlyphRow(ScreenMode mode, CellSize cell, std::uint8_t character, int y) {
    if (mode == ScreenMode::Graphics640) return glyphs8x16[character][y];
    if (mode == ScreenMode::Graphics320) return glyphs8x8[character][y];
    // The text mode's 9-pixel cells: the VGA's rule for the ninth column.
    const unsigned row = cell.height == 16 ? glyphs9x16[character][y] : glyphs8x8[character][y];
    return (row << 1) | (IsLineDrawing(character) ? row & 1 : 0);
}

}  // namespace

CellSize CellSizeOf(ScreenMode mode, int rows) {
    const DisplayMode& display = DisplayModeOf(mode);
    if (mode != ScreenMode::Text) return {display.cellWidth, display.cellHeight};
    // The VGA's text mode clocks nine pixels per glyph of eight; beyond 25 rows it uses the
    // 8-pixel-high font.
    return {display.cellWidth + 1, rows > 25 ? 8 : display.cellHeight};
}

std::uint32_t Pack(Rgb colour, PixelFormat format) {
    // The mask keeps EightBit's result within a byte: 63 gives 255 and 32 gives 130, but an
    // unmasked 64 would give 259 and wrap to 3.
    const std::uint32_t red = EightBit(colour.red & 63), green = EightBit(colour.green & 63),
                        blue = EightBit(colour.blue & 63);
    if (format == PixelFormat::Argb) return 0xFF000000u | red << 16 | green << 8 | blue;
    // Bytes R, G, B, A in memory, whatever the machine's byte order.
    std::uint32_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    bytes[0] = static_cast<unsigned char>(red);
    bytes[1] = static_cast<unsigned char>(green);
    bytes[2] = static_cast<unsigned char>(blue);
    bytes[3] = 0xFF;
    return value;
}

// Whatever allocation fails, the renderer stays as it was: the new buffers are made aside
// and only then take the old ones' place, with the sizes that go with them.
bool Renderer::Reshape(const Frame& frame) {
    const bool valid = frame.columns >= 1 && frame.columns <= 255 && frame.rows >= 1 && frame.rows <= 255 &&
                       frame.cells.size() == static_cast<std::size_t>(frame.columns) * frame.rows;
    if (!valid) {
        width = height = columns = rows = 0;
        indexed.clear();
        pixels.clear();
        drawn.clear();
        return false;
    }
    if (frame.mode != mode || frame.columns != columns || frame.rows != rows || indexed.empty()) {
        const CellSize newCell = CellSizeOf(frame.mode, frame.rows);
        const std::size_t area =
            static_cast<std::size_t>(frame.columns) * newCell.width * frame.rows * newCell.height;
        std::vector<std::uint8_t> newIndexed(area, 0);
        std::vector<std::uint32_t> newPixels(drawsColours ? area : 0, 0);
        drawn.clear();  // from here on nothing can fail
        indexed.swap(newIndexed);
        pixels.swap(newPixels);
        mode = frame.mode;
        columns = frame.columns;
        rows = frame.rows;
        cell = newCell;
        width = columns * cell.width;
        height = rows * cell.height;
    }
    static const Palette black{};
    const Palette& wanted = frame.palette ? *frame.palette : black;
    if (wanted != palette || drawn.empty()) {
        palette = wanted;
        for (int index = 0; index < 256; ++index) packed[index] = Pack(palette[index], format);
        drawn.clear();
    }
    return true;
}

Renderer::Look Renderer::LookOf(const Frame& frame, int row, int column, bool cursorOn, bool textOn) const {
    const Cell& source = frame.cells[static_cast<std::size_t>(row) * columns + column];
    Look look;
    look.character = source.character;
    switch (mode) {
    case ScreenMode::Text:
        // Bits 0-3 are the foreground, 4-6 the background and 7 the blink: 0x9E is foreground 14
        // on background 1, blinking. In the hidden phase only the glyph goes; the background
        // stays.
        look.foreground = source.colour & 15;
        look.background = (source.colour >> 4) & 7;
        if ((source.colour & 0x80) && !textOn) look.character = 0;  // byte 0 is blank in every font
        break;
    case ScreenMode::Graphics640: look.foreground = source.colour & 15; break;
    case ScreenMode::Graphics320: look.foreground = source.colour; break;
    }
    // The frame counts cursor rows and columns from 1, the loops from 0, so a cursor at 0 or
    // beyond the grid matches no cell.
    if (cursorOn && frame.cursorShape != CursorShape::Hidden && row + 1 == frame.cursorRow &&
        column + 1 == frame.cursorColumn) {
        look.cursor = static_cast<std::uint8_t>(frame.cursorShape);
        // Masking keeps the exclusive-or of two Graphics640 indexes within 0-15.
        look.cursorColour = mode == ScreenMode::Graphics640 ? frame.cursorColour & 15 : frame.cursorColour;
    }
    return look;
}

void Renderer::Draw(const Look& look, ScreenMode drawMode, int row, int column) {
    const auto shape = static_cast<CursorShape>(look.cursor);
    const int lineTop = cell.height == 16 ? 13 : 6, lineBottom = lineTop + 1;
    for (int y = 0; y < cell.height; ++y) {
        const unsigned bits = GlyphRow(drawMode, cell, look.character, y);
        const bool underCursor = (shape == CursorShape::Line && y >= lineTop && y <= lineBottom) ||
                                 (shape == CursorShape::LowerHalf && y >= cell.height / 2);
        const std::uint8_t exclusive = shape == CursorShape::Block ||
                                               (shape == CursorShape::LowerHalfBlock && y >= cell.height / 2)
                                           ? look.cursorColour
                                           : 0;
        const std::size_t start = static_cast<std::size_t>(row * cell.height + y) * width + column * cell.width;
        std::uint8_t* index = &indexed[start];
        if (bits == 0 && !underCursor) {  // the background alone: most rows of a text screen
            const auto colour = static_cast<std::uint8_t>(look.background ^ exclusive);
            std::fill_n(index, cell.width, colour);
            if (drawsColours) std::fill_n(&pixels[start], cell.width, packed[colour]);
            continue;
        }
        for (int x = 0; x < cell.width; ++x) {
            const bool on = underCursor || ((bits >> (cell.width - 1 - x)) & 1);
            index[x] = static_cast<std::uint8_t>((on ? look.foreground : look.background) ^ exclusive);
        }
        if (drawsColours)
            for (int x = 0; x < cell.width; ++x) pixels[start + x] = packed[index[x]];
    }
}

const std::vector<Rect>& Renderer::Render(const Frame& frame, std::int64_t nowNs) {
    damage.clear();
    cursorBlinks = textBlinks = false;
    if (!Reshape(frame)) return damage;
    const bool cursorOn = realtime::BlinkShown(nowNs, realtime::cursorPhaseNs),
               textOn = realtime::BlinkShown(nowNs, realtime::textBlinkPhaseNs);
    const bool fresh = drawn.empty();
    if (fresh) drawn.assign(static_cast<std::size_t>(columns) * rows, Look{});
    // Most frames change a few cells: a row is looked at cell by cell only when its cells, the
    // text's blink phase, or the cursor on it may have changed.
    const CursorSeen cursor{cursorOn, frame.cursorShape, frame.cursorRow, frame.cursorColumn, frame.cursorColour};
    const bool allRows = fresh || !seenComplete || textOn != seenTextOn || seenCells.size() != frame.cells.size();
    // Until this render is done: one that fails part way (out of memory) leaves cells drawn
    // that the record of the last frame does not show, and the next looks at every row.
    seenComplete = false;
    const bool cursorMoved = !(cursor == seenCursor);
    static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>, "cells are compared as bytes");
    const std::size_t rowBytes = static_cast<std::size_t>(columns) * sizeof(Cell);
    // Each row's changed cells in runs; runs a cell or two apart are one, as a rectangle
    // costs its consumer more than the few cells between them.
    constexpr int mergedGap = 2;
    for (int row = 0; row < rows; ++row) {
        const std::size_t rowStart = static_cast<std::size_t>(row) * columns;
        const bool cursorRow = cursorMoved && (row + 1 == cursor.row || row + 1 == seenCursor.row);
        if (!allRows && !cursorRow &&
            std::memcmp(&frame.cells[rowStart], &seenCells[rowStart], rowBytes) == 0)
            continue;
        int first = -1, last = -1;
        auto closeRun = [&] {
            if (first >= 0)
                damage.push_back({first * cell.width, row * cell.height, (last - first + 1) * cell.width, cell.height});
        };
        for (int column = 0; column < columns; ++column) {
            const Look look = LookOf(frame, row, column, cursorOn, textOn);
            Look& old = drawn[static_cast<std::size_t>(row) * columns + column];
            if (fresh || look != old) {
                Draw(look, mode, row, column);
                old = look;
                if (first >= 0 && column - last > mergedGap + 1) {
                    closeRun();
                    first = -1;
                }
                if (first < 0) first = column;
                last = column;
            }
        }
        closeRun();
    }
    seenCells = frame.cells;
    seenCursor = cursor;
    seenTextOn = textOn;
    seenComplete = true;
    // Whether anything visible depends on the blink phases.
    const bool cursorInGrid = frame.cursorShape != CursorShape::Hidden && frame.cursorRow >= 1 &&
                              frame.cursorRow <= rows && frame.cursorColumn >= 1 && frame.cursorColumn <= columns;
    cursorBlinks = cursorInGrid;
    textBlinks = false;
    if (mode == ScreenMode::Text)
        for (const Cell& source : frame.cells)
            if (source.colour & 0x80) {
                textBlinks = true;
                break;
            }
    return damage;
}

// Takes the earlier of the two flips: at time 0 the cursor's comes at 114,144,000 ns, before the
// text's at 228,288,000.
std::int64_t Renderer::NextChangeNs(std::int64_t nowNs) const {
    std::int64_t next = never;
    if (cursorBlinks) next = realtime::NextBlinkNs(nowNs, realtime::cursorPhaseNs);
    if (textBlinks) next = std::min(next, realtime::NextBlinkNs(nowNs, realtime::textBlinkPhaseNs));
    return next;
}

}  // namespace numirax::pixels
