/*
 * Checks the renderer that turns a Frame of character cells into colour indexes and packed pixels.
 * Expected pictures are worked out here from the glyph tables, cell by cell, and compared with
 * what Render leaves in Indexed() and Pixels(). Render also returns the rectangles it drew again,
 * measured against the frame before, so several tests feed one renderer a series of frames and the
 * order of those calls matters. Its time argument drives the blinking of cursor and text, which
 * lets the tests step through the phases without waiting. The last test covers frames that do not
 * hold together.
 */
#include "host/pixels/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/pixels/FontTables.h"
#include "tests/pixels/Pictures.h"

namespace numirax::pixels {
namespace {

// Nanoseconds in a millisecond; the times given to Render and NextChangeNs are in nanoseconds.
constexpr std::int64_t ms = 1'000'000;

Palette TestPalette() {
    Palette palette{};
    // Intensities have six bits, 0 to 63. Index 70 gives red 70 % 64 = 6, green 70 / 4 = 17 and
    // blue 63 - 6 = 57. Red repeats after 64 entries but green has then moved on by 16, so no two
    // of the 256 entries are alike and a wrong index shows as a wrong colour.
    for (int index = 0; index < 256; ++index)
        palette[index] = {static_cast<std::uint8_t>(index % 64), static_cast<std::uint8_t>((index / 4) % 64),
                          static_cast<std::uint8_t>(63 - index % 64)};
    return palette;
}

// Whether pixel x of glyph row y is set, read from the tables directly.
bool GlyphPixel(ScreenMode mode, int rows, std::uint8_t character, int x, int y) {
    // The graphics modes have cells eight pixels wide, one bit a pixel with the leftmost in bit 7.
    // Text goes on below, where a ninth column and a second glyph height come in.
    switch (mode) {
    case ScreenMode::Graphics640: return (glyphs8x16[character][y] >> (7 - x)) & 1;
    case ScreenMode::Graphics320: return (glyphs8x8[character][y] >> (7 - x)) & 1;
    case ScreenMode::Text: break;
    }
    // Up to 25 rows the text cell is 16 pixels high and has its own glyphs; with more rows it is 8
    // high and shares the glyphs of the 320 mode.
    const unsigned row = rows <= 25 ? glyphs9x16[character][y] : glyphs8x8[character][y];
    const bool lineDrawing = character >= 0xC0 && character <= 0xDF;
    // The ninth column has no bit in the table: characters 0xC0 to 0xDF repeat the eighth, bit 0,
    // and the others leave it blank. This has to come before the last line, which would shift by 7
    // - 8 = -1.
    if (x == 8) return lineDrawing && (row & 1);
    return (row >> (7 - x)) & 1;
}

// A grid in cells and the picture it should give in pixels. The test divides one by the other for
// the cell size, so 720 x 400 over 80 x 50 means cells of 9 x 8.
struct ModeCase {
    ScreenMode mode;
    int columns, rows, width, height;
};

class EveryMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(EveryMode, EachCellIsItsGlyphInItsColours) {
    const ModeCase c = GetParam();
    const Palette palette = TestPalette();
    const Frame frame = testing::PatternFrame(c.mode, c.columns, c.rows, palette);
    Renderer renderer;
    renderer.Render(frame, 0);
    ASSERT_EQ(renderer.Width(), c.width);
    ASSERT_EQ(renderer.Height(), c.height);
    const int cellWidth = c.width / c.columns, cellHeight = c.height / c.rows;
    // Wrong pixels are counted and reported once; a picture of 720 x 400 has 288,000 of them, and
    // a failure for each would bury the result.
    int mismatches = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // At() counts rows and columns from 1. With cells of 9 x 16, pixel x 20, y 35 falls in
            // column 20 / 9 + 1 = 3 of row 35 / 16 + 1 = 3.
            const Cell& cell = frame.At(y / cellHeight + 1, x / cellWidth + 1);
            int foreground = cell.colour, background = 0;
            // A text colour holds the foreground in bits 0 to 3 and the background in bits 4 to 6:
            // 0x5E is 14 on 5. Bit 7 would make the cell blink, but the pattern's colours stay
            // below 128, so it plays no part here.
            if (c.mode == ScreenMode::Text) foreground = cell.colour & 15, background = (cell.colour >> 4) & 7;
            // The 640 mode uses the low four bits of the colour, while the 320 mode takes the
            // whole byte as an index. Both have 0 as background.
            if (c.mode == ScreenMode::Graphics640) foreground &= 15;
            const int expected =
                GlyphPixel(c.mode, c.rows, cell.character, x % cellWidth, y % cellHeight) ? foreground : background;
            const std::size_t at = static_cast<std::size_t>(y) * c.width + x;
            // Both outputs are compared: the index shows whether glyph and attribute were read
            // rightly, the packed value whether the palette was applied.
            if (renderer.Indexed()[at] != expected || renderer.Pixels()[at] != Pack(palette[expected], PixelFormat::Argb))
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
    // Made for the indexes alone (the page's), the same indexes and no colours drawn out.
    Renderer indexesOnly(PixelFormat::Argb, Renderer::Output::IndexesOnly);
    indexesOnly.Render(frame, 0);
    EXPECT_EQ(indexesOnly.Pixels(), nullptr);
    EXPECT_TRUE(std::equal(renderer.Indexed(), renderer.Indexed() + static_cast<std::size_t>(c.width) * c.height,
                           indexesOnly.Indexed()));
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode,
                         ::testing::Values(ModeCase{ScreenMode::Text, 80, 25, 720, 400},
                                           ModeCase{ScreenMode::Text, 40, 25, 360, 400},
                                           ModeCase{ScreenMode::Text, 80, 50, 720, 400},
                                           ModeCase{ScreenMode::Graphics640, 80, 30, 640, 480},
                                           ModeCase{ScreenMode::Graphics320, 40, 25, 320, 200}),
                         [](const ::testing::TestParamInfo<ModeCase>& param) {
                             const ModeCase& c = param.param;
                             // Three of the cases are text, so the grid goes into the name to keep
                             // the names distinct, as GoogleTest requires.
                             return std::string(DisplayModeOf(c.mode).name) + "_" + std::to_string(c.columns) + "x" + std::to_string(c.rows);
                         });

// An intensity is scaled by 255 / 63 and rounded to the nearest: 21 gives exactly 85, while 32
// gives 129.52 and so 130.
TEST(Colours, SixBitIntensitiesScaleRoundedAndPackInBothOrders) {
    EXPECT_EQ(EightBit(0), 0);
    EXPECT_EQ(EightBit(21), 85);
    EXPECT_EQ(EightBit(42), 170);
    EXPECT_EQ(EightBit(63), 255);
    EXPECT_EQ(EightBit(1), 4);    // 4.05
    EXPECT_EQ(EightBit(32), 130);  // 129.52
    EXPECT_EQ(Pack({42, 21, 0}, PixelFormat::Argb), 0xFFAA5500u);
    const std::uint32_t rgba = Pack({42, 21, 0}, PixelFormat::Rgba);
    // Read byte by byte because Rgba fixes the order in memory, red first and alpha last, whereas
    // Argb is checked as a number with alpha in the top byte.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&rgba);
    EXPECT_EQ(bytes[0], 0xAA);
    EXPECT_EQ(bytes[1], 0x55);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0xFF);
}

// The 320 x 200 mode's default palette, shown through full blocks of every colour.
TEST(Colours, TheDefault256ColourPaletteReachesThePixels) {
    Frame frame = testing::PatternFrame(ScreenMode::Graphics320, 40, 25, palettes::graphics320);
    // The frame has 1000 cells, so the first 256 show each index once, in order, with cell number
    // equal to index.
    for (std::size_t i = 0; i < frame.cells.size(); ++i) frame.cells[i] = {0xDB, static_cast<std::uint8_t>(i % 256)};
    Renderer renderer;
    renderer.Render(frame, 0);
    // Takes a pixel from the top row of the index's cell, 40 cells of 8 pixels to a row. Index 100
    // lies in cell row 2, column 20, so the pixel read is x 163, y 16.
    auto colourOf = [&](int index) { return renderer.Pixels()[static_cast<std::size_t>(index / 40) * 8 * 320 + (index % 40) * 8 + 3]; };
    for (int index = 0; index < 256; ++index)
        ASSERT_EQ(colourOf(index), Pack(palettes::graphics320[index], PixelFormat::Argb)) << index;
    // Written out as numbers, because the loop above compares the picture with the palette itself
    // and would pass whatever that palette held.
    const std::pair<int, std::uint32_t> known[] = {
        {6, 0xFFAA5500u},   {15, 0xFFFFFFFFu}, {16, 0xFF000000u}, {20, 0xFF393939u},  // grey 14: 56.67 rounds up
        {31, 0xFFFFFFFFu},  {32, 0xFF0000FFu}, {36, 0xFFFF00FFu}, {40, 0xFFFF0000u},
        {44, 0xFFFFFF00u},  {48, 0xFF00FF00u}, {52, 0xFF00FFFFu}, {56, 0xFF7D7DFFu},  // ring 2: 31 of 63
        {104, 0xFF000071u}, {176, 0xFF000041u}, {247, 0xFF2D3141u}, {248, 0xFF000000u},
    };
    for (const auto& [index, argb] : known) EXPECT_EQ(colourOf(index), argb) << index;
}

// The text mode's line-drawing characters join across the ninth column; letters do not.
TEST(NinthColumn, RepeatsTheEighthOnlyForLineDrawing) {
    const Palette palette = TestPalette();
    // 25 and 50 rows draw from different glyph tables, so the rule is tried on both.
    for (int rows : {25, 50}) {
        Frame frame = testing::PatternFrame(ScreenMode::Text, 80, rows, palette);
        frame.cells[0] = {0xC4, 0x0F};  // horizontal line
        frame.cells[1] = {0xDB, 0x0F};  // full block
        frame.cells[2] = {0xDB - 0x20, 0x0F};  // 0xBB, a double corner outside the range
        Renderer renderer;
        renderer.Render(frame, 0);
        const int height = rows > 25 ? 8 : 16;
        int lineRows = 0;
        for (int y = 0; y < height; ++y) {
            // Cells are nine pixels wide, so the ninth columns of the first three are x 8, 17 and
            // 26.
            auto at = [&](int x) { return renderer.Indexed()[static_cast<std::size_t>(y) * renderer.Width() + x]; };
            EXPECT_EQ(at(8), at(7)) << "0xC4 rows " << rows << " y " << y;
            EXPECT_EQ(at(17), 15) << "0xDB rows " << rows << " y " << y;
            EXPECT_EQ(at(26), 0) << "0xBB rows " << rows << " y " << y;
            lineRows += at(8) == 15;
        }
        // Columns 7 and 8 would agree on a blank cell too; this makes sure that the line itself
        // was seen there.
        EXPECT_GT(lineRows, 0);
    }
}

// Fills the grid with spaces, so that nothing but background shows and whatever a test adds
// afterwards stands out. In text mode the colour may carry a background as well.
Frame GreyOnBlack(ScreenMode mode, int columns, int rows, const Palette& palette, std::uint8_t colour) {
    Frame frame = testing::PatternFrame(mode, columns, rows, palette);
    for (Cell& cell : frame.cells) cell = {' ', colour};
    return frame;
}

TEST(Damage, OnlyChangedCellsAreDrawnAgain) {
    const Palette palette = TestPalette();
    Frame frame = GreyOnBlack(ScreenMode::Graphics640, 80, 30, palette, 7);
    Renderer renderer;
    EXPECT_EQ(renderer.Render(frame, 0).size(), 30u);  // the first frame is drawn whole
    EXPECT_TRUE(renderer.Render(frame, 0).empty());
    // Cells are numbered from 0 along the rows: 2 * 80 + 4 is row 2, column 4, so its rectangle
    // starts at x 4 * 8 = 32, y 2 * 16 = 32.
    frame.cells[2 * 80 + 4] = {'A', 14};
    frame.cells[2 * 80 + 9] = {'B', 14};
    frame.cells[29 * 80 + 79] = {'C', 14};
    // Columns 4 and 9 have four unchanged cells between them and give two rectangles. Below,
    // columns 4 and 7 have two between them and give one, 4 cells or 32 pixels wide.
    EXPECT_EQ(renderer.Render(frame, 0), (std::vector<Rect>{{32, 32, 8, 16}, {72, 32, 8, 16}, {632, 464, 8, 16}}));
    // Changes a cell or two apart are one run.
    frame.cells[5 * 80 + 4] = {'A', 14};
    frame.cells[5 * 80 + 7] = {'B', 14};
    EXPECT_EQ(renderer.Render(frame, 0), (std::vector<Rect>{{32, 80, 32, 16}}));
    // A cursor moved over cells that stay as they were draws the cell it left and the one it
    // reached.
    frame.cursorShape = CursorShape::Line;
    // The cursor's place counts from 1, so row 3, column 2 is the cell at x 8, y 32.
    frame.cursorRow = 3;
    frame.cursorColumn = 2;
    EXPECT_EQ(renderer.Render(frame, 0), (std::vector<Rect>{{8, 32, 8, 16}}));
    frame.cursorRow = 11;
    EXPECT_EQ(renderer.Render(frame, 0), (std::vector<Rect>{{8, 32, 8, 16}, {8, 160, 8, 16}}));
    // Hiding the cursor draws the cell it stood on again, or its image would stay behind.
    frame.cursorShape = CursorShape::Hidden;
    EXPECT_EQ(renderer.Render(frame, 0), (std::vector<Rect>{{8, 160, 8, 16}}));
    // The same glyph in another colour, and a new palette, are changes too.
    frame.cells[2 * 80 + 4].colour = 13;
    EXPECT_EQ(renderer.Render(frame, 0), (std::vector<Rect>{{32, 32, 8, 16}}));
    Palette other = palette;
    // No cell here uses entry 3, yet the whole picture is drawn again: a changed palette is not
    // traced to the cells it touches.
    other[3].red ^= 1;
    frame.palette = &other;
    EXPECT_EQ(renderer.Render(frame, 0).size(), 30u);
    // A new mode redraws everything at its own size.
    const Frame small = GreyOnBlack(ScreenMode::Graphics320, 40, 25, palette, 7);
    EXPECT_EQ(renderer.Render(small, 0).size(), 25u);
    EXPECT_EQ(renderer.Width(), 320);
}

// The rows are counted from 0 at the top of the cell, and lastRow is itself covered.
struct CursorCase {
    ScreenMode mode;
    CursorShape shape;
    int firstRow, lastRow;  // pixel rows of the cell the cursor covers
};

class Cursors : public ::testing::TestWithParam<CursorCase> {};

// A blank cell in colour 2 with the cursor in colour 9: block cursors combine 9 with the cell by
// exclusive-or, text cursors paint the cell's own foreground.
TEST_P(Cursors, CoverTheirRowsAndBlink) {
    const CursorCase c = GetParam();
    const Palette palette = TestPalette();
    const std::uint8_t colour = c.mode == ScreenMode::Text ? 0x12 : 2;  // text: 2 on 1
    Frame frame = GreyOnBlack(c.mode, c.mode == ScreenMode::Graphics320 ? 40 : 80, 25, palette, colour);
    frame.cursorShape = c.shape;
    frame.cursorRow = 3;
    frame.cursorColumn = 5;
    frame.cursorColour = 9;
    Renderer renderer;
    renderer.Render(frame, 0);
    const CellSize cell = CellSizeOf(c.mode, 25);
    const int background = c.mode == ScreenMode::Text ? 1 : 0;
    const bool block = c.shape == CursorShape::Block || c.shape == CursorShape::LowerHalfBlock;
    for (int y = 0; y < cell.height; ++y) {
        const int covered = y >= c.firstRow && y <= c.lastRow;
        // On a blank cell a block cursor gives 0 ^ 9 = 9. A text cursor gives the cell's
        // foreground, 2, and ignores cursorColour.
        const int expected = !covered ? background : block ? background ^ 9 : 2;
        for (int x = 0; x < cell.width; ++x)
            ASSERT_EQ(renderer.Indexed()[static_cast<std::size_t>(2 * cell.height + y) * renderer.Width() + 4 * cell.width + x],
                      expected)
                << "y " << y << " x " << x;
    }
    // The VGA shows the cursor for 8 of its 70.086 Hz refreshes and hides it for 8: 114.1 ms
    // each. Off for the second half: only its cell changes, back to blank.
    EXPECT_NEAR(static_cast<double>(renderer.NextChangeNs(1)), 114.1 * ms, 0.1 * ms);
    // The times lie either side of the turns at 114.1 and 228.3 ms: still shown at 114, gone at
    // 115, still gone at 228, back at 229.
    EXPECT_TRUE(renderer.Render(frame, 114 * ms).empty());
    EXPECT_EQ(renderer.Render(frame, 115 * ms),
              (std::vector<Rect>{{4 * cell.width, 2 * cell.height, cell.width, cell.height}}));
    EXPECT_EQ(renderer.Indexed()[static_cast<std::size_t>(2 * cell.height + c.lastRow) * renderer.Width() + 4 * cell.width],
              background);
    EXPECT_TRUE(renderer.Render(frame, 228 * ms).empty());
    EXPECT_EQ(renderer.Render(frame, 229 * ms).size(), 1u);
}

// The half cursors follow the cell's height, rows 8 to 15 of 16 but 4 to 7 of 8, and the line
// cursor leaves the bottom row of its cell free.
INSTANTIATE_TEST_SUITE_P(Shapes, Cursors,
                         ::testing::Values(CursorCase{ScreenMode::Text, CursorShape::Line, 13, 14},
                                           CursorCase{ScreenMode::Text, CursorShape::LowerHalf, 8, 15},
                                           CursorCase{ScreenMode::Graphics640, CursorShape::Block, 0, 15},
                                           CursorCase{ScreenMode::Graphics640, CursorShape::LowerHalfBlock, 8, 15},
                                           CursorCase{ScreenMode::Graphics320, CursorShape::Block, 0, 7},
                                           CursorCase{ScreenMode::Graphics320, CursorShape::LowerHalfBlock, 4, 7}),
                         [](const ::testing::TestParamInfo<CursorCase>& param) {
                             return std::string(DisplayModeOf(param.param.mode).name) + "_rows" + std::to_string(param.param.firstRow) + "to" +
                                    std::to_string(param.param.lastRow);
                         });

// With colour 15 the letter's pixels turn from 15 to 0 and the blank ones from 0 to 15, so the
// letter stays visible in reverse. The test sets no cursor position and counts on a Frame starting
// with the cursor on its first cell.
TEST(Cursors, ExclusiveOrKeepsTheGlyphReadable) {
    const Palette palette = TestPalette();
    Frame frame = GreyOnBlack(ScreenMode::Graphics640, 80, 30, palette, 15);
    frame.cells[0] = {'A', 15};
    Renderer plain, withCursor;
    plain.Render(frame, 0);
    frame.cursorShape = CursorShape::Block;
    frame.cursorColour = 15;
    withCursor.Render(frame, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * 640 + x;
            EXPECT_EQ(withCursor.Indexed()[at], plain.Indexed()[at] ^ 15);
        }
}

TEST(Blinking, TextAttributeBit7HidesTheGlyphInTheSecondPhase) {
    const Palette palette = TestPalette();
    Frame frame = GreyOnBlack(ScreenMode::Text, 80, 25, palette, 0x07);
    Renderer renderer;
    renderer.Render(frame, 0);
    EXPECT_EQ(renderer.NextChangeNs(0), never);  // nothing blinks: the host may sleep
    // 0x9E in full: foreground 14, background 1 and the blink bit. In the hidden phase the block
    // therefore shows 1, and 14 returns after the second turn at 456.6 ms.
    frame.cells[0] = {0xDB, 0x80 | 0x1E};       // blinking yellow block on blue
    renderer.Render(frame, 0);
    EXPECT_EQ(renderer.Indexed()[0], 14);
    // Blinking text turns every 16 refreshes of the VGA's 70.086 Hz: 228.3 ms.
    EXPECT_NEAR(static_cast<double>(renderer.NextChangeNs(5)), 228.3 * ms, 0.1 * ms);
    EXPECT_TRUE(renderer.Render(frame, 228 * ms).empty());
    EXPECT_EQ(renderer.Render(frame, 229 * ms).size(), 1u);
    EXPECT_EQ(renderer.Indexed()[0], 1);  // only the background shows
    EXPECT_TRUE(renderer.Render(frame, 456 * ms).empty());
    EXPECT_EQ(renderer.Render(frame, 457 * ms).size(), 1u);
    EXPECT_EQ(renderer.Indexed()[0], 14);
}

TEST(Frames, MalformedOnesGiveAnEmptyPicture) {
    const Palette palette = TestPalette();
    Frame frame = testing::PatternFrame(ScreenMode::Text, 80, 25, palette);
    frame.cells.pop_back();
    Frame wide = testing::PatternFrame(ScreenMode::Graphics640, 80, 30, palette);
    // The cells are resized to match, so the width alone is what makes this frame unfit; the first
    // frame is one cell short and the third has no rows.
    wide.columns = 256;
    wide.cells.resize(256 * 30);
    Frame none = testing::PatternFrame(ScreenMode::Graphics320, 40, 25, palette);
    none.rows = 0;
    none.cells.clear();
    for (const Frame* bad : {&frame, &wide, &none}) {
        Renderer renderer;
        // A good frame comes first, so that the bad one has to clear an existing picture and not
        // just leave a new renderer empty.
        renderer.Render(testing::PatternFrame(ScreenMode::Text, 80, 25, palette), 0);
        EXPECT_TRUE(renderer.Render(*bad, 0).empty());
        EXPECT_EQ(renderer.Width() * renderer.Height(), 0);
        EXPECT_EQ(renderer.NextChangeNs(0), never);
    }
    // Cursor outside the grid, no palette: drawn without fault.
    Frame odd = testing::PatternFrame(ScreenMode::Graphics640, 80, 30, palette);
    odd.palette = nullptr;
    odd.cursorShape = CursorShape::Block;
    // One past the last row and column, as both count from 1. Such a cursor is not drawn, so it
    // gives no next change either, and without a palette the pixel checked is opaque black.
    odd.cursorRow = 31;
    odd.cursorColumn = 81;
    Renderer renderer;
    renderer.Render(odd, 0);
    EXPECT_EQ(renderer.Pixels()[0], 0xFF000000u);
    EXPECT_EQ(renderer.NextChangeNs(0), never);
}

}  // namespace
}  // namespace numirax::pixels
