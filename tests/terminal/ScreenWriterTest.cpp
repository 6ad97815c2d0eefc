#include <gtest/gtest.h>

#include <string>

#include "host/terminal/ScreenWriter.h"

namespace numirax {
namespace {

Frame Blank(ScreenMode mode, int columns, int rows, std::uint8_t colour) {
    Frame frame;
    frame.mode = mode;
    frame.columns = columns;
    frame.rows = rows;
    frame.cells.assign(static_cast<std::size_t>(columns) * rows, Cell{' ', colour});
    return frame;
}

Frame TextFrame() { return Blank(ScreenMode::Text, 80, 25, 7); }

void Put(Frame& frame, int row, int column, std::uint8_t character, std::uint8_t colour) {
    frame.cells[static_cast<std::size_t>(row - 1) * frame.columns + (column - 1)] = {character, colour};
}

// A writer that has already drawn `frame` once on a window of the given size.
ScreenWriter DrawnWith(const Frame& frame, ColourDepth depth = ColourDepth::Ansi16, int rows = 25,
                       int columns = 80) {
    ScreenWriter writer(depth);
    writer.SetWindowSize(rows, columns);
    std::string first;
    writer.Render(frame, true, first);
    return writer;
}

std::string Render(ScreenWriter& writer, const Frame& frame, bool blinkVisible = true) {
    std::string out;
    writer.Render(frame, blinkVisible, out);
    return out;
}

// The text of a terminal stream with the writer's CSI sequences taken out.
std::string WithoutSequences(const std::string& bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
            at += 2;
            while (at < bytes.size() && !(bytes[at] >= 0x40 && bytes[at] <= 0x7E)) ++at;
            continue;
        }
        text += bytes[at];
    }
    return text;
}

const std::string open = "\x1b[?2026h";
const std::string close = "\x1b[?2026l";

TEST(ScreenWriter, FirstFrameDrawsEverythingThenNothingUntilAChange) {
    Frame frame = TextFrame();
    Put(frame, 1, 1, 'A', 7);
    ScreenWriter writer(ColourDepth::Ansi16);
    writer.SetWindowSize(25, 80);
    std::string first = Render(writer, frame);
    EXPECT_EQ(first.rfind(open, 0), 0u);
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(first.find("\x1b[1;1H\x1b[24;37;40mA"), std::string::npos) << first;
    EXPECT_EQ(first.substr(first.size() - close.size()), close);
    EXPECT_EQ(Render(writer, frame), "");  // idle: not a byte
}

TEST(ScreenWriter, LaterFramesSendOnlyChangedCellsAndColours) {
    Frame frame = TextFrame();
    ScreenWriter writer = DrawnWith(frame);
    Put(frame, 3, 5, 'Z', 7);
    EXPECT_EQ(Render(writer, frame), open + "\x1b[3;5HZ" + close);
    // Two neighbours in a new colour: one move, one colour change, no clearing.
    Put(frame, 2, 2, 'X', 0x1E);
    Put(frame, 2, 3, 'Y', 0x1E);
    EXPECT_EQ(Render(writer, frame), open + "\x1b[2;2H\x1b[93;44mXY" + close);
    // Back to the old colour on another row.
    Put(frame, 4, 1, 'W', 7);
    EXPECT_EQ(Render(writer, frame), open + "\x1b[4;1H\x1b[37;40mW" + close);
}

TEST(ScreenWriter, FurtherAlongTheSameRowTheCursorStepsForward) {
    Frame frame = TextFrame();
    ScreenWriter writer = DrawnWith(frame);
    Put(frame, 3, 5, 'A', 7);
    Put(frame, 3, 7, 'B', 7);
    Put(frame, 3, 20, 'C', 7);
    Put(frame, 4, 2, 'D', 7);
    EXPECT_EQ(Render(writer, frame), open + "\x1b[3;5HA\x1b[CB\x1b[12CC\x1b[4;2HD" + close);
}

// Cells that did not change are passed over, but what they look like may still have: a new
// palette entry, or the graphics cursor leaving them.
TEST(ScreenWriter, UnchangedCellsAreRedrawnWhenTheirLookChanges) {
    Palette palette = palettes::graphics320;
    Frame graphics = Blank(ScreenMode::Graphics320, 40, 25, 15);
    graphics.palette = &palette;
    Put(graphics, 2, 1, 'x', 200);
    ScreenWriter writer = DrawnWith(graphics, ColourDepth::TrueColour);
    palette[200] = {63, 0, 0};
    EXPECT_EQ(Render(writer, graphics), open + "\x1b[2;1H\x1b[38;2;255;0;0mx " + close);

    graphics.cursorShape = CursorShape::Block;
    graphics.cursorRow = 2;
    graphics.cursorColumn = 1;
    graphics.cursorColour = 15;
    EXPECT_NE(Render(writer, graphics), "");
    graphics.cursorColumn = 2;
    std::string moved = Render(writer, graphics);
    EXPECT_NE(moved.find("\x1b[2;1H\x1b[38;2;255;0;0;48;2;0;0;0mx"), std::string::npos) << moved;
}

TEST(ScreenWriter, NoCellByteReachesTheTerminalAsAControl) {
    Frame frame = TextFrame();
    for (int byte = 0; byte < 32; ++byte) Put(frame, 1, byte + 1, static_cast<std::uint8_t>(byte), 7);
    Put(frame, 1, 33, 127, 7);
    Put(frame, 1, 34, 255, 7);
    std::string out = Render(*std::make_unique<ScreenWriter>(DrawnWith(TextFrame())), frame);
    // Take away the writer's own control sequences: no control byte may remain.
    std::string text = WithoutSequences(out);
    for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << static_cast<int>(c);
    EXPECT_NE(text.find("\u263A"), std::string::npos);  // 1: smiling face
    EXPECT_NE(text.find("\u2190"), std::string::npos);  // 27: left arrow, never ESC
    EXPECT_NE(text.find("\u2302"), std::string::npos);  // 127: house
}

TEST(ScreenWriter, FortyColumnModeDrawsEachCellTwoColumnsWide) {
    Frame frame = Blank(ScreenMode::Graphics320, 40, 25, 15);
    ScreenWriter writer = DrawnWith(frame);
    Put(frame, 1, 2, 'B', 15);
    EXPECT_EQ(Render(writer, frame), open + "\x1b[1;3HB " + close);
    // Blocks and horizontal strokes continue into the second column; nothing else does. The
    // terminal cursor already stands after the B: no move is sent.
    Put(frame, 1, 3, 0xDB, 15);
    Put(frame, 1, 4, 0xC4, 15);
    Put(frame, 1, 5, 0xB3, 15);
    EXPECT_EQ(Render(writer, frame), open + "\u2588\u2588\u2500\u2500\u2502 " + close);
}

TEST(ScreenWriter, TrueColourSendsTheExactPaletteAndSixteenColoursTheNearest) {
    Frame frame = TextFrame();
    Put(frame, 1, 1, 'R', 0x0C);  // light red on black
    std::string ansi = Render(*std::make_unique<ScreenWriter>(DrawnWith(TextFrame())), frame);
    EXPECT_NE(ansi.find("\x1b[91mR"), std::string::npos) << ansi;

    ScreenWriter truecolour = DrawnWith(TextFrame(), ColourDepth::TrueColour);
    EXPECT_EQ(Render(truecolour, frame), open + "\x1b[1;1H\x1b[38;2;255;85;85mR" + close);

    // A graphics palette entry beyond the sixteen: exact in 24 bits, nearest standard in 16.
    Palette palette{};
    palette[0] = {0, 0, 0};
    palette[200] = {40, 2, 1};
    Frame graphics = Blank(ScreenMode::Graphics320, 40, 25, 15);
    graphics.palette = &palette;
    ScreenWriter deep = DrawnWith(graphics, ColourDepth::TrueColour);
    ScreenWriter shallow = DrawnWith(graphics, ColourDepth::Ansi16);
    Put(graphics, 2, 1, 'x', 200);
    EXPECT_EQ(Render(deep, graphics), open + "\x1b[2;1H\x1b[38;2;162;8;4mx " + close);
    EXPECT_EQ(Render(shallow, graphics), open + "\x1b[2;1H\x1b[31mx " + close);
}

TEST(ScreenWriter, BlinkingCellsFollowThePhase) {
    Frame frame = TextFrame();
    Put(frame, 1, 1, 'B', 0x87);
    EXPECT_TRUE(ScreenWriter::HasBlinking(frame));
    EXPECT_FALSE(ScreenWriter::HasBlinking(TextFrame()));
    ScreenWriter writer = DrawnWith(frame);
    EXPECT_EQ(Render(writer, frame, true), "");
    EXPECT_EQ(Render(writer, frame, false), open + "\x1b[1;1H " + close);
    EXPECT_EQ(Render(writer, frame, true), open + "\x1b[1;1HB" + close);
}

TEST(ScreenWriter, CursorShapes) {
    Frame frame = TextFrame();
    ScreenWriter writer = DrawnWith(frame);
    frame.cursorShape = CursorShape::Line;
    frame.cursorRow = 5;
    frame.cursorColumn = 10;
    EXPECT_EQ(Render(writer, frame), open + "\x1b[3 q\x1b[5;10H\x1b[?25h" + close);
    frame.cursorShape = CursorShape::LowerHalf;
    EXPECT_EQ(Render(writer, frame), open + "\x1b[1 q" + close);
    frame.cursorShape = CursorShape::Hidden;
    EXPECT_EQ(Render(writer, frame), open + "\x1b[?25l" + close);

    // The graphics block is drawn into the cell: colours exclusive-or the cursor colour.
    Frame graphics = Blank(ScreenMode::Graphics640, 80, 30, 15);
    ScreenWriter drawn = DrawnWith(graphics, ColourDepth::Ansi16, 30, 80);
    Put(graphics, 2, 2, 'a', 14);
    graphics.cursorShape = CursorShape::Block;
    graphics.cursorRow = 2;
    graphics.cursorColumn = 2;
    graphics.cursorColour = 7;
    EXPECT_EQ(Render(drawn, graphics), open + "\x1b[2;2H\x1b[94;47ma" + close);  // 14^7 = 9
}

TEST(ScreenWriter, SmallWindowAsksForMoreAndResizeRedrawsInFull) {
    Frame frame = Blank(ScreenMode::Graphics640, 80, 30, 15);
    ScreenWriter writer(ColourDepth::Ansi16);
    writer.SetWindowSize(24, 80);
    std::string message = Render(writer, frame);
    EXPECT_NE(message.find("Agrandissez la fen\u00EAtre : 80 \u00D7 30 caract\u00E8res au moins"), std::string::npos)
        << message;
    EXPECT_EQ(Render(writer, frame), "");
    writer.SetWindowSize(40, 100);
    std::string full = Render(writer, frame);
    EXPECT_EQ(full.find("\x1b[2J"), std::string::npos) << "only the first frame clears the terminal";
    EXPECT_NE(full.find("\x1b[40H\x1b[2K"), std::string::npos) << "every row is erased";
    EXPECT_NE(full.find("\x1b[6;11H"), std::string::npos) << "the grid is centred";
    EXPECT_EQ(std::count(full.begin(), full.end(), ' '), 80 * 30);
}

TEST(ScreenWriter, ForgottenScreenIsDrawnAgainInFull) {
    Frame frame = TextFrame();
    ScreenWriter writer = DrawnWith(frame);
    writer.ForgetScreen();
    std::string full = Render(writer, frame);
    EXPECT_EQ(full.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(full.find("\x1b[25H\x1b[2K"), std::string::npos);
    EXPECT_EQ(std::count(full.begin(), full.end(), ' '), 80 * 25);
}

}  // namespace
}  // namespace numirax
