/*
 * Turns a frame of character cells into the escape sequences that bring a terminal from what it
 * shows to that frame, appending them to a caller's string. Render compares the frame's cells with
 * those of the last one, has LookOf work out glyph and colours where they may differ, and hands
 * the changes to EmitChanges, which orders them for WriteCell; PlaceCursor comes last, because
 * writing cells moves the cursor. The methods share a model of the terminal: the looks in shown,
 * the pen's colours, and the cursor position in atRow and atColumn, where 0 means unknown. Bytes
 * sent without updating that model make later moves and colours wrong. Clearing known drops the
 * model, and the next Render draws afresh.
 */
#include "host/terminal/ScreenWriter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/terminal/Glyphs.h"

namespace numirax {
namespace {

// PC colour order (blue first) to ANSI order (red first), for the low three bits.
constexpr std::array<int, 8> ansiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Compares squared distances over red, green and blue. The strict comparison keeps the lower index
// on a tie, so the same colour gives the same entry whenever it is looked up.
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

// Digits come out lowest first and are then written backwards: 120 is stored as 0, 2, 1. The do
// loop runs once even for 0, which gives "0". The value must not be negative.
void AppendNumber(int value, std::string& out) {
    char digits[12];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (length > 0) out += digits[--length];
}

// Spreads 0..63 over 0..255. Adding 31, about half the divisor, rounds to the nearest: 21 gives
// 5386 / 63 = 85, and 63 gives 255.
int Scale(std::uint8_t sixBit) { return (sixBit * 255 + 31) / 63; }

// These glyphs put no ink in the cell, which lets LooksAlike, PenFits and the runs disregard their
// foreground.
bool IsBlank(std::uint8_t glyph) { return glyph == 0 || glyph == ' ' || glyph == 255; }

// Terminal columns taken by one cell. A row of 40 cells in Graphics320 needs 80 columns, so grid
// columns have to be multiplied by this before they are used as terminal positions.
int CellWidth(const Frame& frame) { return frame.mode == ScreenMode::Graphics320 ? 2 : 1; }

// A frame without a palette is drawn with the standard one. The result is a reference, good for as
// long as the frame's own palette lives.
const Palette& PaletteOf(const Frame& frame) { return frame.palette ? *frame.palette : palettes::standard; }

// Must agree with what AppendNumber writes, as Route weighs moves by these counts: 9 gives 1, 10
// gives 2.
int DigitCount(int value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// A CSI sequence with an optional count: the count is left out where it is 1.
int CountedCost(int count) { return 3 + (count > 1 ? DigitCount(count) : 0); }

// Leaves out a count of 1, which is the terminal's default, just as CountedCost assumes: 3 bytes
// for one step, 5 for twelve. Change the two together.
void AppendCounted(int count, char final, std::string& out) {
    out += "\x1b[";
    if (count > 1) AppendNumber(count, out);
    out += final;
}

}  // namespace

// An unchanged size returns early and so costs no redraw. A new one clears known, which makes the
// next Render erase, centre the frame again and send the whole grid.
void ScreenWriter::SetWindowSize(int rows, int columns) {
    if (rows == windowRows && columns == windowColumns) return;
    windowRows = rows;
    windowColumns = columns;
    known = false;
}

// Gathers the attributes of the whole frame and tests bit 7 once at the end. Graphics modes are
// ruled out first, since their colour byte holds no blink bit.
bool ScreenWriter::HasBlinking(const Frame& frame) {
    if (frame.mode != ScreenMode::Text) return false;
    std::uint8_t attributes = 0;
    for (const Cell& cell : frame.cells) attributes |= cell.colour;
    return attributes & 0x80;
}

ScreenWriter::Look ScreenWriter::LookOf(const Frame& frame, int row, int column, bool blinkVisible) const {
    const Cell& cell = frame.At(row, column);
    // The sixteen-colour terminal shows each entry as its nearest standard colour, so a look
    // holds that colour and two looks the terminal shows alike compare equal.
    const Palette& colours = PaletteOf(frame);
    // The index is cut to 8 bits before the lookup. The sixteen-colour branch reads
    // nearestStandard, which Render must have filled for this palette before it asks for any look.
    auto colourAt = [&](int index) {
        if (depth == ColourDepth::TrueColour) return colours[index & 0xFF];
        return palettes::standardColours[nearestStandard[index & 0xFF]];
    };
    Look look;
    look.valid = true;
    look.glyph = cell.character;
    // A text attribute holds the foreground in bits 0 to 3, the background in bits 4 to 6 and
    // blinking in bit 7: 0x9E is colour 14 on 1, blinking. In the hidden phase the glyph becomes a
    // space and the background stays.
    if (frame.mode == ScreenMode::Text) {
        look.foreground = colourAt(cell.colour & 15);
        look.background = colourAt((cell.colour >> 4) & 7);
        if ((cell.colour & 0x80) && !blinkVisible) look.glyph = ' ';
        return look;
    }
    // Graphics640 uses the low 4 bits of the colour, other graphics modes all 8. The background is
    // palette entry 0, as a graphics cell has a single colour of its own.
    int mask = frame.mode == ScreenMode::Graphics640 ? 15 : 255;
    look.foreground = colourAt(cell.colour & mask);
    look.background = colourAt(0);
    bool cursorHere = row == frame.cursorRow && column == frame.cursorColumn;
    if (!cursorHere) return look;
    // The graphics cursor is an exclusive-or block: glyph pixels take colour ^ cursorColour,
    // the others the cursor colour itself.
    int flipped = (cell.colour ^ frame.cursorColour) & mask;
    // With cell colour 10 and cursor colour 15, the glyph turns to 10 ^ 15 = 5 on a background of
    // 15.
    if (frame.cursorShape == CursorShape::Block) {
        look.foreground = colourAt(flipped);
        look.background = colourAt(frame.cursorColour & mask);
    } else if (frame.cursorShape == CursorShape::LowerHalfBlock) {
        if (IsBlank(cell.character)) {
            look.glyph = 0xDC;  // lower half block
            look.foreground = colourAt(frame.cursorColour & mask);
        } else {
            // A terminal cell holds one character, so the half block cannot be drawn together with
            // a glyph; an underline marks the cursor instead.
            look.foreground = colourAt(flipped);
            look.underline = true;
        }
    }
    return look;
}

// With anyInk set, two blanks on the same background match whatever their foregrounds. Both must
// be valid: after an erase the entries of shown are not, so blank cells are sent as well.
bool ScreenWriter::LooksAlike(const Look& look, const Look& old, bool anyInk) {
    if (look == old) return true;
    return anyInk && look.valid && old.valid && IsBlank(look.glyph) && IsBlank(old.glyph) && !look.underline &&
           !old.underline && look.background == old.background;
}

// Tells whether the look can be written without a colour change. An unknown pen fits nothing, and
// an underlined blank still needs the right foreground because its line is drawn in it.
bool ScreenWriter::PenFits(const Look& look, bool anyInk) const {
    if (!pen.known || pen.background != look.background || pen.underline != look.underline) return false;
    return pen.foreground == look.foreground || (anyInk && IsBlank(look.glyph) && !look.underline);
}

// Bytes needed to reach the column by writing again the cells in between, or -1 where that cannot
// be done: outside EmitChanges, in double-width cells, off the grid, over a cell without a valid
// look, or where the pen would have to change.
int ScreenWriter::RewriteCost(int column) const {
    if (!rendering || CellWidth(*rendering) != 1) return -1;
    const GlyphTable& glyphs = Glyphs(charset);
    int cost = 0;
    for (int at = atColumn; at < column; ++at) {
        int gridRow = atRow - originRow + 1, gridColumn = at - originColumn + 1;
        if (gridRow < 1 || gridRow > shownRows || gridColumn < 1 || gridColumn > shownColumns) return -1;
        const Look& look = shown[static_cast<std::size_t>(gridRow - 1) * shownColumns + (gridColumn - 1)];
        if (!look.valid || !PenFits(look, renderingAnyInk)) return -1;
        cost += glyphs.picture[look.glyph].length;
    }
    return cost;
}

// Candidates: the absolute position, or a step down or up followed by one along the row (a
// forward step, backspaces, a backward step, or the cells in between written again as they
// stand). A carriage return is not among them: the terminal's output settings could turn it
// into a new line.
int ScreenWriter::Route(int row, int column, std::string* out) {
    // Without an output string Route just returns the price and leaves the position alone, so
    // EmitChanges can compare many targets. With one it sends the cheaper move and records where
    // the cursor now is.
    if (row == atRow && column == atColumn) return 0;
    // Counts the two opening bytes, the row, the separator with the column unless that is 1, and
    // the final H: row 5, column 10 costs 2 + 1 + 3 + 1 = 7.
    const int absoluteCost = 2 + DigitCount(row) + (column > 1 ? 1 + DigitCount(column) : 0) + 1;
    enum class Vertical : std::uint8_t { None, Index, Down, Up };
    enum class Along : std::uint8_t { None, Forward, Rewrite, Backspaces, Backward };
    Vertical vertical = Vertical::None;
    Along along = Along::None;
    // Stays at this huge value while the position is unknown, which forces the absolute move.
    // Callers set atRow or atColumn to 0 to get just that.
    int relativeCost = 1 << 20;
    if (atRow > 0 && atColumn > 0) {
        int verticalCost = 0;
        if (row == atRow + 1 && row <= terminalRows - 1) {  // an index there cannot scroll
            vertical = Vertical::Index;
            verticalCost = 2;
        } else if (row > atRow) {
            vertical = Vertical::Down;
            verticalCost = CountedCost(row - atRow);
        } else if (row < atRow) {
            vertical = Vertical::Up;
            verticalCost = CountedCost(atRow - row);
        }
        int alongCost = 0;
        if (column > atColumn) {
            along = Along::Forward;
            alongCost = CountedCost(column - atColumn);
            // RewriteCost looks at the cells of the row the cursor is on, so it applies only when
            // no vertical step comes first.
            int rewrite = vertical == Vertical::None ? RewriteCost(column) : -1;
            if (rewrite >= 0 && rewrite < alongCost) {
                along = Along::Rewrite;
                alongCost = rewrite;
            }
        } else if (column < atColumn) {
            // Up to three columns back, a backspace for each is no dearer than the counted
            // sequence: three backspaces are 3 bytes against 4. From four on the sequence is at
            // least as short.
            along = atColumn - column <= 3 ? Along::Backspaces : Along::Backward;
            alongCost = along == Along::Backspaces ? atColumn - column : CountedCost(atColumn - column);
        }
        relativeCost = verticalCost + alongCost;
    }
    const bool absolute = absoluteCost <= relativeCost;
    if (!out) return absolute ? absoluteCost : relativeCost;
    std::string& bytes = *out;
    if (absolute) {
        bytes += "\x1b[";
        AppendNumber(row, bytes);
        if (column > 1) {
            bytes += ';';
            AppendNumber(column, bytes);
        }
        bytes += 'H';
    } else {
        switch (vertical) {
            case Vertical::None: break;
            case Vertical::Index: bytes += "\x1b" "D"; break;
            case Vertical::Down: AppendCounted(row - atRow, 'B', bytes); break;
            case Vertical::Up: AppendCounted(atRow - row, 'A', bytes); break;
        }
        switch (along) {
            case Along::None: break;
            case Along::Forward: AppendCounted(column - atColumn, 'C', bytes); break;
            case Along::Rewrite: {
                const GlyphTable& glyphs = Glyphs(charset);
                for (int at = atColumn; at < column; ++at) {
                    const Look& look = shown[static_cast<std::size_t>(row - originRow) * shownColumns +
                                             (at - originColumn)];
                    bytes += glyphs.picture[look.glyph].View();
                }
                break;
            }
            case Along::Backspaces: bytes.append(static_cast<std::size_t>(atColumn - column), '\b'); break;
            case Along::Backward: AppendCounted(atColumn - column, 'D', bytes); break;
        }
    }
    // The position is updated after the bytes are built, because the counts above are taken from
    // the old one.
    const int cost = absolute ? absoluteCost : relativeCost;
    atRow = row;
    atColumn = column;
    return cost;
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
    // Colour 1 (blue) is ANSI 4, so it becomes 34 as foreground and 44 as background. Indexes from
    // 8 up use the bright ranges from 90 and 100: index 9 gives 94 or 104.
    int index = NearestStandard(colour);
    int base = background ? (index >= 8 ? 100 : 40) : (index >= 8 ? 90 : 30);
    AppendNumber(base + ansiOfPc[index & 7], out);
}

// Sends one sequence with just the attributes that differ from the pen. An unknown pen counts as
// different in everything, so the terminal's state is then set in full, with underline switched
// off explicitly if not wanted.
void ScreenWriter::SetPen(const Look& look, std::string& out) {
    bool foregroundChanges = !pen.known || pen.foreground != look.foreground;
    bool backgroundChanges = !pen.known || pen.background != look.background;
    bool underlineChanges = !pen.known || pen.underline != look.underline;
    if (!foregroundChanges && !backgroundChanges && !underlineChanges) return;
    out += "\x1b[";
    bool first = true;
    // Puts a semicolon before each parameter but the first, whichever of the three that is.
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

// Replaces the picture by a message giving the size needed, in terminal columns and rows. It is
// laid out once; a new window size clears known and has it laid out again.
void ScreenWriter::RenderTooSmall(const Frame& frame, int width, std::string& out) {
    if (tooSmallShown && known) return;
    auto digits = [](int number) {
        std::u32string text;
        for (char c : std::to_string(number)) text += static_cast<char32_t>(c);
        return text;
    };
    const std::u32string size = digits(width) + U" \u00D7 " + digits(frame.rows);
    const std::u32string words[] = {U"Agrandissez", U"la", U"fen\u00EAtre", U":", size, U"caract\u00E8res", U"au", U"moins"};
    // Resets colours before erasing, since many terminals fill erased cells with the current
    // background. The pen is marked unknown below for the same reason: the reset has undone what
    // it recorded.
    out += "\x1b[0m\x1b[?25l";
    EraseWindow(frame.rows, out);
    pen.known = false;
    cursorVisible = false;
    // Greedy lines within the window; every character takes one column.
    int row = 1, used = 0;
    MoveTo(1, 1, out);
    for (const std::u32string& word : words) {
        int length = static_cast<int>(word.size());
        // A word moves down if it and its space do not fit: at 20 columns "Agrandissez la" uses
        // 14, and 14 + 1 + 7 for the third word is 22, so it starts row 2. On the last row words
        // run on, as there is no row left.
        if (used > 0 && used + 1 + length > windowColumns && row < windowRows) {
            ++row;
            used = 0;
            // The words are written without tracking the column, so the position is declared
            // unknown to get an absolute move.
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

// The terminal's own cursor serves text mode alone, and only inside the grid; in graphics modes
// LookOf draws the cursor into the cell. Render also uses this answer to decide whether the ink of
// blanks matters.
bool ScreenWriter::TerminalCursorWanted(const Frame& frame) {
    return frame.mode == ScreenMode::Text &&
           (frame.cursorShape == CursorShape::Line || frame.cursorShape == CursorShape::LowerHalf) &&
           frame.cursorRow >= 1 && frame.cursorRow <= frame.rows && frame.cursorColumn >= 1 &&
           frame.cursorColumn <= frame.columns;
}

// The changed cells go out in runs along a row that one pen can draw, the runs grouped by pen
// and each next one the cheapest to reach, so that a screen of a few colours sets each colour
// once a frame. A frame that changes much (a new screen) goes out in reading order: the search
// would cost more than it saves.
void ScreenWriter::EmitChanges(const Frame& frame, bool anyInk, std::string& out) {
    constexpr std::size_t orderedLimit = 256;
    // RewriteCost needs the frame and the ink rule while changes go out. Both ways out of this
    // method reset the pointer, which must not outlive the frame.
    rendering = &frame;
    renderingAnyInk = anyInk;
    if (changes.size() > orderedLimit) {
        for (const Change& change : changes) WriteCell(frame, change, anyInk, out);
        rendering = nullptr;
        return;
    }
    // A run: changes[first, first + length), with the ink its letters need (none for blanks).
    runs.clear();
    // Extends the last run when the cell follows directly in the same row with the same background
    // and underline. Blanks join a run of any ink when anyInk is set, and the first inked cell
    // fixes the run's ink: a red A, a blue blank and a red B make one run.
    for (std::size_t at = 0; at < changes.size(); ++at) {
        const Look& look = shown[changes[at].index];
        const bool inkless = anyInk && IsBlank(look.glyph) && !look.underline;
        if (!runs.empty()) {
            Run& run = runs.back();
            const Change& last = changes[run.first + run.length - 1];
            const Look& first = shown[changes[run.first].index];
            if (last.row == changes[at].row && last.column + 1 == changes[at].column &&
                first.background == look.background && first.underline == look.underline &&
                (inkless || !run.inked || run.ink == look.foreground)) {
                if (!inkless && !run.inked) run.ink = look.foreground;
                run.inked = run.inked || !inkless;
                ++run.length;
                continue;
            }
        }
        runs.push_back({at, 1, !inkless, look.foreground, false});
    }
    const int cellWidth = CellWidth(frame);
    std::size_t firstLeft = 0;
    for (std::size_t left = runs.size(); left > 0; --left) {
        while (runs[firstLeft].written) ++firstLeft;
        // The fallback when no remaining run suits the pen: the earliest one is taken and
        // WriteCell changes the colours. The search restarts after each run, which the limit above
        // keeps to 256 runs at most.
        std::size_t best = firstLeft;
        int bestCost = 1 << 30;
        for (std::size_t at = firstLeft; at < runs.size(); ++at) {
            const Run& run = runs[at];
            const Look& look = shown[changes[run.first].index];
            if (run.written || !pen.known || pen.background != look.background || pen.underline != look.underline ||
                (run.inked && pen.foreground != run.ink))
                continue;
            const Change& start = changes[run.first];
            int cost = Route(originRow + start.row - 1, originColumn + (start.column - 1) * cellWidth, nullptr);
            if (cost < bestCost) {
                best = at;
                bestCost = cost;
                // The cursor is already at this run, and no other can be cheaper.
                if (cost == 0) break;
            }
        }
        Run& run = runs[best];
        run.written = true;
        for (std::size_t at = run.first; at < run.first + run.length; ++at) WriteCell(frame, changes[at], anyInk, out);
    }
    rendering = nullptr;
}

void ScreenWriter::WriteCell(const Frame& frame, const Change& change, bool anyInk, std::string& out) {
    const GlyphTable& glyphs = Glyphs(charset);
    const int cellWidth = CellWidth(frame);
    const int columns = windowColumns > 0 ? windowColumns : frame.columns * cellWidth;
    // A reference into shown, which already holds the new look, so the ink set below is recorded
    // as the one really sent.
    Look& look = shown[change.index];
    // Grid columns count from 1: column 3 of a double-width frame starting at terminal column 1
    // lands on 1 + 2 * 2 = 5.
    const int terminalColumn = originColumn + (change.column - 1) * cellWidth;
    MoveTo(originRow + change.row - 1, terminalColumn, out);
    if (PenFits(look, anyInk))
        look.foreground = pen.foreground;  // the blank is shown in the pen's ink
    else
        SetPen(look, out);
    out += glyphs.picture[look.glyph].View();
    if (cellWidth == 2) out += glyphs.continuation[look.glyph].View();
    // Past the right edge the terminal holds the cursor on the last column.
    atColumn = terminalColumn + cellWidth <= columns ? terminalColumn + cellWidth : 0;
}

// Remembers the grid row for later frames and moves at once only if the picture is up and the
// cursor hidden; a visible cursor must stay where the text has it.
void ScreenWriter::Park(int row, std::string& out) {
    parkRow = row;
    if (known && !tooSmallShown && !cursorVisible) ParkCursor(out);
}

// A row outside the grid means no parking, and the hidden cursor stays where the last write left
// it.
void ScreenWriter::ParkCursor(std::string& out) {
    if (parkRow >= 1 && parkRow <= shownRows) MoveTo(originRow + parkRow - 1, originColumn, out);
}

void ScreenWriter::PlaceCursor(const Frame& frame, std::string& out) {
    if (!TerminalCursorWanted(frame)) {
        if (cursorVisible) out += "\x1b[?25l";
        cursorVisible = false;
        ParkCursor(out);
        return;
    }
    // Blinking underline for overwrite, blinking block for insert (the nearest a terminal
    // offers to the PC's lower half).
    int style = frame.cursorShape == CursorShape::Line ? 3 : 1;
    // The style is sent only when it differs from the last one sent, so a steady cursor adds no
    // bytes.
    if (style != cursorStyle) {
        out += "\x1b[";
        AppendNumber(style, out);
        out += " q";
        cursorStyle = style;
    }
    // Moves before showing, so that a hidden cursor does not appear at the place of the last
    // written cell.
    MoveTo(originRow + frame.cursorRow - 1, originColumn + (frame.cursorColumn - 1) * CellWidth(frame), out);
    if (!cursorVisible) out += "\x1b[?25h";
    cursorVisible = true;
}

// Only the very first frame clears the whole terminal; later full redraws erase it row by
// row, inside the frame's synchronized update, so nothing flashes blank between frames.
void ScreenWriter::EraseWindow(int gridRows, std::string& out) {
    // Both callers reset the colours first, so the erased rows take the default background. With
    // no window size set, the grid's own row count is used.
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
    // Erasing by rows leaves the cursor on the last one; calling the position unknown makes the
    // next move absolute.
    atRow = atColumn = 0;
}

void ScreenWriter::Render(const Frame& frame, bool blinkVisible, std::string& out) {
    // Marks where this frame's bytes begin, so that the opening of the synchronized update can be
    // taken back if nothing follows it. What the caller already had in the string is kept.
    const std::size_t start = out.size();
    out += "\x1b[?2026h";
    const std::size_t afterOpening = out.size();
    const int cellWidth = CellWidth(frame);
    const int width = frame.columns * cellWidth;
    const int rows = windowRows > 0 ? windowRows : frame.rows;
    const int columns = windowColumns > 0 ? windowColumns : width;

    if (rows < frame.rows || columns < width) {
        // The message is already on the screen, so the call adds nothing.
        if (tooSmallShown && known) {
            out.resize(start);
            return;
        }
        RenderTooSmall(frame, width, out);
        shown.clear();
        out += "\x1b[?2026l";
        return;
    }

    // Any of these makes the recorded looks useless: a dropped model, the message on the screen,
    // or a grid of another shape or mode.
    bool layoutChanges = !known || tooSmallShown || frame.mode != shownMode || frame.rows != shownRows ||
                         frame.columns != shownColumns;
    if (layoutChanges) {
        out += "\x1b[0m";
        if (cursorVisible || !known) out += "\x1b[?25l";
        EraseWindow(frame.rows, out);
        cursorVisible = false;
        pen.known = false;
        atRow = atColumn = 0;
        // Entries that are not valid match no look, so every cell of the new layout is sent.
        shown.assign(static_cast<std::size_t>(frame.rows) * frame.columns, Look{});
        shownMode = frame.mode;
        shownRows = frame.rows;
        shownColumns = frame.columns;
        // Centres the frame, with an odd spare row or column going after it: 25 rows in a window
        // of 30 start at 5 / 2 + 1 = 3.
        originRow = (rows - frame.rows) / 2 + 1;
        originColumn = (columns - width) / 2 + 1;
        tooSmallShown = false;
        known = true;
    }

    // A cell as it was last rendered looks the same again unless the palette, the blink phase
    // (for a blinking cell) or the graphics cursor (for the cells it leaves and covers) moved.
    const Palette& colours = PaletteOf(frame);
    // Before the first drawn frame renderedCells is empty, which forces nearestStandard to be
    // filled even if the palettes happen to compare equal.
    const bool samePalette = colours == renderedPalette && !renderedCells.empty();
    if (!samePalette)
        for (std::size_t index = 0; index < colours.size(); ++index)
            nearestStandard[index] = static_cast<std::uint8_t>(NearestStandard(colours[index]));
    // Equal cells prove an equal picture only if the last frame is still on the screen, has the
    // same size and used the same colours.
    const bool compareCells = !layoutChanges && renderedCells.size() == frame.cells.size() && samePalette;
    const bool blinkTurned = blinkVisible != renderedBlinkVisible;
    // In text mode this gives the largest index there is, which matches no cell, so the graphics
    // cursor tests below drop out.
    auto cursorIndex = [&](int cursorRow, int cursorColumn) {
        if (frame.mode == ScreenMode::Text) return std::size_t{0} - 1;
        return static_cast<std::size_t>(cursorRow - 1) * frame.columns + (cursorColumn - 1);
    };
    const std::size_t cursorNow = cursorIndex(frame.cursorRow, frame.cursorColumn);
    const std::size_t cursorBefore = cursorIndex(renderedCursorRow, renderedCursorColumn);

    // Without the terminal's own cursor on the screen, the ink of a blank is never seen (a
    // cursor may take its colour from the cell under it).
    const bool anyInk = !TerminalCursorWanted(frame);
    changes.clear();
    const auto columnCount = static_cast<std::size_t>(frame.columns);
    // One unsigned comparison checks both ends: with 80 columns and a row starting at 160, index
    // 200 gives 40 and is inside, while 100 wraps to a huge number and is not.
    auto inRow = [&](std::size_t index, std::size_t rowStart) { return index - rowStart < columnCount; };
    for (int row = 1; row <= frame.rows; ++row) {
        // Most rows of an animated screen are as they were: one comparison passes each.
        const std::size_t rowStart = static_cast<std::size_t>(row - 1) * columnCount;
        if (compareCells && !blinkTurned && !inRow(cursorNow, rowStart) && !inRow(cursorBefore, rowStart) &&
            std::equal(frame.cells.begin() + rowStart, frame.cells.begin() + rowStart + columnCount,
                       renderedCells.begin() + rowStart))
            continue;
        for (int column = 1; column <= frame.columns; ++column) {
            const std::size_t index = rowStart + static_cast<std::size_t>(column - 1);
            const Cell& cell = frame.cells[index];
            if (compareCells && cell == renderedCells[index] && !(blinkTurned && (cell.colour & 0x80)) &&
                index != cursorNow && index != cursorBefore)
                continue;
            Look look = LookOf(frame, row, column, blinkVisible);
            Look& old = shown[index];
            if (LooksAlike(look, old, anyInk)) continue;
            // Stored before anything is sent, because EmitChanges and WriteCell read the look from
            // here. A changed cell that Route writes in passing thus already goes out in its new
            // form.
            old = look;
            changes.push_back({row, column, index});
        }
    }
    // Route checks this before using an index, which would scroll the screen on the bottom row, so
    // it must be set before the changes go out.
    terminalRows = rows;
    EmitChanges(frame, anyInk, out);
    // Kept for the next call's comparison, cursor place and blink phase included; saving them
    // before the loop above would make every cell seem unchanged.
    renderedCells = frame.cells;
    renderedPalette = colours;
    renderedBlinkVisible = blinkVisible;
    renderedCursorRow = frame.cursorRow;
    renderedCursorColumn = frame.cursorColumn;
    PlaceCursor(frame, out);
    // No cell, colour or cursor byte was added, so the opening is removed and an unchanged frame
    // costs the terminal nothing.
    if (out.size() == afterOpening) {
        out.resize(start);
        return;
    }
    out += "\x1b[?2026l";
}

}  // namespace numirax
