#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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
    EXPECT_NE(first.find("\x1b[1H\x1b[24;37;40mA"), std::string::npos) << first;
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
    EXPECT_EQ(Render(writer, frame), open + "\x1b[4H\x1b[37;40mW" + close);
}

// Each move is the shortest the position allows: blanks written again rather than a step over
// them, a step forward, backspaces, an index down (never on the terminal's last row, where it
// would scroll), a step up.
TEST(ScreenWriter, TheCursorTakesTheShortestWay) {
    Frame frame = TextFrame();
    ScreenWriter writer = DrawnWith(frame);
    Put(frame, 3, 5, 'A', 7);
    Put(frame, 3, 7, 'B', 7);
    Put(frame, 3, 20, 'C', 7);
    Put(frame, 4, 19, 'D', 7);
    EXPECT_EQ(Render(writer, frame), open + "\x1b[3;5HA B\x1b[12CC\x1b" "D\b\bD" + close);
    Put(frame, 1, 19, 'E', 7);
    EXPECT_EQ(Render(writer, frame), open + "\x1b[3A\bE" + close);
    Put(frame, 24, 3, 'F', 7);
    Put(frame, 25, 3, 'G', 7);
    EXPECT_EQ(Render(writer, frame), open + "\x1b[24;3HF\x1b[B\bG" + close);
}

// A screen of a few colours sets each colour once a frame, however its cells interleave.
TEST(ScreenWriter, ChangedCellsGoOutGroupedByColour) {
    Frame frame = TextFrame();
    ScreenWriter writer = DrawnWith(frame, ColourDepth::TrueColour);
    for (int row = 15; row <= 18; ++row) {
        Put(frame, row, 30, '1', 10);
        Put(frame, row, 40, '2', 13);
        Put(frame, row, 50, '3', 14);
    }
    std::string out = Render(writer, frame);
    for (const char* colour : {"38;2;85;255;85m", "38;2;255;85;255m", "38;2;255;255;85m"}) {
        std::size_t first = out.find(colour);
        EXPECT_NE(first, std::string::npos) << colour;
        EXPECT_EQ(out.find(colour, first + 1), std::string::npos) << colour << " set twice in " << out;
    }
    EXPECT_EQ(WithoutSequences(out), "1\x1b" "D\b1\x1b" "D\b1\x1b" "D\b1" "2\x1b" "D\b2\x1b" "D\b2\x1b" "D\b2"
                                     "3\x1b" "D\b3\x1b" "D\b3\x1b" "D\b3");
}

// Where the terminal's cursor is not shown, a blank's ink is never seen: erasing a coloured
// text needs no colour. With the cursor on the screen the ink is kept exact.
TEST(ScreenWriter, BlanksTakeWhateverInkThePenHas) {
    Frame frame = TextFrame();
    ScreenWriter writer = DrawnWith(frame, ColourDepth::TrueColour);
    Put(frame, 5, 1, 'x', 12);
    Put(frame, 5, 2, ' ', 15);  // a blank in another ink: nothing to send
    EXPECT_EQ(Render(writer, frame), open + "\x1b[5H\x1b[38;2;255;85;85mx" + close);
    Put(frame, 5, 1, ' ', 9);
    EXPECT_EQ(Render(writer, frame), open + "\b " + close);
    Put(frame, 5, 1, 'y', 15);
    frame.cursorShape = CursorShape::Line;
    frame.cursorRow = 5;
    frame.cursorColumn = 3;
    std::string out = Render(writer, frame);
    EXPECT_NE(out.find("38;2;255;255;255my"), std::string::npos) << out;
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
    EXPECT_EQ(Render(writer, graphics), open + "\x1b[2H\x1b[38;2;255;0;0mx " + close);

    graphics.cursorShape = CursorShape::Block;
    graphics.cursorRow = 2;
    graphics.cursorColumn = 1;
    graphics.cursorColour = 15;
    EXPECT_NE(Render(writer, graphics), "");
    graphics.cursorColumn = 2;
    std::string moved = Render(writer, graphics);
    EXPECT_NE(moved.find("\x1b[2H\x1b[38;2;255;0;0;48;2;0;0;0mx"), std::string::npos) << moved;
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
    EXPECT_EQ(Render(truecolour, frame), open + "\x1b[1H\x1b[38;2;255;85;85mR" + close);

    // A graphics palette entry beyond the sixteen: exact in 24 bits, nearest standard in 16.
    Palette palette{};
    palette[0] = {0, 0, 0};
    palette[200] = {40, 2, 1};
    Frame graphics = Blank(ScreenMode::Graphics320, 40, 25, 15);
    graphics.palette = &palette;
    ScreenWriter deep = DrawnWith(graphics, ColourDepth::TrueColour);
    ScreenWriter shallow = DrawnWith(graphics, ColourDepth::Ansi16);
    Put(graphics, 2, 1, 'x', 200);
    EXPECT_EQ(Render(deep, graphics), open + "\x1b[2H\x1b[38;2;162;8;4mx " + close);
    EXPECT_EQ(Render(shallow, graphics), open + "\x1b[2H\x1b[31mx " + close);
}

TEST(ScreenWriter, BlinkingCellsFollowThePhase) {
    Frame frame = TextFrame();
    Put(frame, 1, 1, 'B', 0x87);
    EXPECT_TRUE(ScreenWriter::HasBlinking(frame));
    EXPECT_FALSE(ScreenWriter::HasBlinking(TextFrame()));
    ScreenWriter writer = DrawnWith(frame);
    EXPECT_EQ(Render(writer, frame, true), "");
    EXPECT_EQ(Render(writer, frame, false), open + "\x1b[1H " + close);
    EXPECT_EQ(Render(writer, frame, true), open + "\bB" + close);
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

// Enough of a terminal to know what each cell shows after the writer's bytes: the moves, the
// index, backspace, erasing, colours and the wrap at the right edge. A scroll is a fault here:
// the writer never means one.
class TerminalModel {
public:
    TerminalModel(int height, int width) : rows(height), columns(width), cells(height * width) {}

    struct Shown {
        std::string glyph = " ", ink, paper;
        bool underline = false;
    };

    void Feed(const std::string& bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            const unsigned char byte = static_cast<unsigned char>(bytes[at]);
            if (byte == 0x1b && at + 1 < bytes.size() && bytes[at + 1] == '[') {
                std::size_t end = at + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
                Sequence(bytes.substr(at + 2, end - at - 2), bytes[end]);
                at = end + 1;
            } else if (byte == 0x1b) {
                if (bytes[at + 1] == 'D') Down();
                at += 2;
            } else if (byte == '\b') {
                if (column > 1) --column;
                wrapPending = false;
                ++at;
            } else if (byte < 0x20) {
                ++at;
            } else {
                std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
                Print(bytes.substr(at, length));
                at += length;
            }
        }
    }

    const Shown& At(int atRow, int atColumn) const { return cells[(atRow - 1) * columns + (atColumn - 1)]; }
    int CursorRow() const { return row; }
    int CursorColumn() const { return column; }
    int rows, columns;
    bool scrolled = false;

private:
    void Down() {
        if (row == rows) scrolled = true;
        else ++row;
        wrapPending = false;
    }
    void Print(const std::string& glyph) {
        if (wrapPending) {
            column = 1;
            Down();
        }
        cells[(row - 1) * columns + (column - 1)] = {glyph, ink, paper, underline};
        if (column == columns) wrapPending = true;
        else ++column;
    }
    void Sequence(const std::string& parameters, char final) {
        std::vector<std::string> numbers(1);
        for (char c : parameters) {
            if (c == ';') numbers.emplace_back();
            else numbers.back() += c;
        }
        auto number = [&](std::size_t index, int otherwise) {
            return index < numbers.size() && !numbers[index].empty() && numbers[index][0] != '?'
                       ? std::stoi(numbers[index]) : otherwise;
        };
        wrapPending = final == 'm' || final == 'h' || final == 'l' || final == 'q' ? wrapPending : false;
        switch (final) {
            case 'H': row = number(0, 1); column = number(1, 1); break;
            case 'A': row = std::max(1, row - number(0, 1)); break;
            case 'B': row = std::min(rows, row + number(0, 1)); break;
            case 'C': column = std::min(columns, column + number(0, 1)); break;
            case 'D': column = std::max(1, column - number(0, 1)); break;
            case 'J': std::fill(cells.begin(), cells.end(), Shown{}); break;
            case 'K': std::fill_n(cells.begin() + (row - 1) * columns, columns, Shown{}); break;
            case 'm':
                for (std::size_t index = 0; index < numbers.size(); ++index) {
                    const int code = number(index, 0);
                    if (code == 0) ink = paper = "", underline = false;
                    else if (code == 4 || code == 24) underline = code == 4;
                    else if (code == 38 || code == 48) {
                        std::string colour = numbers[index + 2] + "," + numbers[index + 3] + "," + numbers[index + 4];
                        (code == 38 ? ink : paper) = colour;
                        index += 4;
                    } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) ink = numbers[index];
                    else paper = numbers[index];
                }
                break;
            default: break;
        }
    }

    std::vector<Shown> cells;
    int row = 1, column = 1;
    bool wrapPending = false, underline = false;
    std::string ink, paper;
};

// The terminal shows the same after frames drawn one after another by damage as after the last
// frame drawn whole, wherever the changes fall, on a terminal just the grid's size or larger,
// in both colour depths and both cell widths.
TEST(ScreenWriter, DamageLeavesTheTerminalAsAWholeDrawingWould) {
    struct Case {
        ScreenMode mode;
        int columns, rows, windowRows;
        ColourDepth depth;
    };
    const Case cases[] = {{ScreenMode::Text, 80, 25, 25, ColourDepth::TrueColour},
                          {ScreenMode::Text, 80, 25, 30, ColourDepth::Ansi16},
                          {ScreenMode::Graphics640, 80, 30, 30, ColourDepth::Ansi16},
                          {ScreenMode::Graphics320, 40, 25, 25, ColourDepth::TrueColour}};
    const std::uint8_t glyphs[] = {' ', ' ', 'a', 'B', '7', 0x82, 0xDB, 0xC4, 0};
    const std::uint8_t colours[] = {7, 10, 13, 14, 15, 0x1E, 0x87, 200};
    for (const Case& test : cases) {
        std::mt19937 chance(static_cast<unsigned>(test.columns * 100 + test.windowRows));
        Frame frame = Blank(test.mode, test.columns, test.rows, 7);
        const Palette palette = palettes::graphics320;
        if (test.mode == ScreenMode::Graphics320) frame.palette = &palette;
        ScreenWriter writer(test.depth);
        writer.SetWindowSize(test.windowRows, 80);
        TerminalModel damaged(test.windowRows, 80);
        for (int step = 0; step < 300; ++step) {
            // Mostly a few cells near each other, now and then a whole row or a bottom corner.
            const int count = step % 50 == 0 ? test.columns : static_cast<int>(chance() % 12) + 1;
            const int row = step % 7 == 0 ? test.rows : static_cast<int>(chance() % test.rows) + 1;
            for (int cell = 0; cell < count; ++cell) {
                const int column = count == test.columns ? cell + 1 : static_cast<int>(chance() % test.columns) + 1;
                Put(frame, std::min(test.rows, row + static_cast<int>(chance() % 3)), column,
                    glyphs[chance() % std::size(glyphs)], colours[chance() % std::size(colours)]);
            }
            std::string out;
            writer.Render(frame, step % 3 != 0, out);
            damaged.Feed(out);
        }
        ScreenWriter fresh(test.depth);
        fresh.SetWindowSize(test.windowRows, 80);
        TerminalModel whole(test.windowRows, 80);
        std::string out;
        fresh.Render(frame, (299 % 3) != 0, out);
        whole.Feed(out);
        EXPECT_FALSE(damaged.scrolled);
        for (int row = 1; row <= test.windowRows; ++row)
            for (int column = 1; column <= 80; ++column) {
                const TerminalModel::Shown &got = damaged.At(row, column), &wanted = whole.At(row, column);
                const bool blank = wanted.glyph == " " && !wanted.underline;
                EXPECT_TRUE(got.glyph == wanted.glyph && got.paper == wanted.paper && got.underline == wanted.underline &&
                            (blank || got.ink == wanted.ink))
                    << "mode " << static_cast<int>(test.mode) << " row " << row << " column " << column << ": '"
                    << got.glyph << "' " << got.ink << "/" << got.paper << ", wanted '" << wanted.glyph << "' "
                    << wanted.ink << "/" << wanted.paper;
            }
    }
}

}  // namespace
}  // namespace numirax

namespace numirax {
namespace {

// Terminal screen readers follow the cursor even while it is hidden: once a row has been heard,
// the hidden cursor waits at its start, however the frames change elsewhere, on a window just
// the grid's size or larger, in both cell widths.
TEST(ScreenWriter, TheHiddenCursorWaitsAtTheStartOfTheRowLastHeard) {
    struct Case {
        ScreenMode mode;
        int columns, windowRows, windowColumns;
        int parkedRow, parkedColumn;  // where the terminal's cursor waits for grid row 5
    };
    const Case cases[] = {{ScreenMode::Text, 80, 25, 80, 5, 1},
                          {ScreenMode::Text, 80, 31, 100, 8, 11},
                          {ScreenMode::Graphics320, 40, 25, 80, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowColumns);
        Frame frame = Blank(c.mode, c.columns, 25, 7);
        ScreenWriter writer(ColourDepth::Ansi16);
        writer.SetWindowSize(c.windowRows, c.windowColumns);
        TerminalModel terminal(c.windowRows, c.windowColumns);
        terminal.Feed(Render(writer, frame));
        std::string parking;
        writer.Park(5, parking);
        terminal.Feed(parking);
        EXPECT_EQ(terminal.CursorRow(), c.parkedRow);
        EXPECT_EQ(terminal.CursorColumn(), c.parkedColumn);
        // An animation elsewhere: each frame's writing ends back there.
        for (int count = 0; count < 5; ++count) {
            Put(frame, 12 + count, 20, static_cast<std::uint8_t>('0' + count), 7);
            Put(frame, 5, 30, static_cast<std::uint8_t>('a' + count), 7);
            terminal.Feed(Render(writer, frame));
            EXPECT_EQ(terminal.CursorRow(), c.parkedRow);
            EXPECT_EQ(terminal.CursorColumn(), c.parkedColumn);
        }
    }
}

TEST(ScreenWriter, AVisibleCursorStaysWhereTheLineIsTyped) {
    Frame frame = TextFrame();
    frame.cursorShape = CursorShape::Line;
    frame.cursorRow = 20;
    frame.cursorColumn = 7;
    ScreenWriter writer = DrawnWith(frame);
    TerminalModel terminal(25, 80);
    std::string parking;
    writer.Park(5, parking);
    EXPECT_EQ(parking, "");
    Put(frame, 3, 3, 'X', 7);
    terminal.Feed(Render(writer, frame));
    EXPECT_EQ(terminal.CursorRow(), 20);
    EXPECT_EQ(terminal.CursorColumn(), 7);
}

}  // namespace
}  // namespace numirax
