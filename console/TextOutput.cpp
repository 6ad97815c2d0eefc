// Text output: printing items with the fitting rule, characters, wrapping and scrolling.
#include <algorithm>
#include <array>

#include "console/Console.h"
#include "console/NumberText.h"

namespace numirax {

void Console::PrintText(std::string_view text, LineEnd lineEnd) { PrintItem(text, lineEnd); }

void Console::PrintInteger(std::int16_t value, LineEnd lineEnd) { PrintItem(IntegerText(value) + ' ', lineEnd); }

void Console::PrintSingle(float value, LineEnd lineEnd) { PrintItem(SingleText(value) + ' ', lineEnd); }

// An item that does not fit on the rest of the line starts on the next one, unless the
// cursor is already at column 1.
void Console::PrintItem(std::string_view item, LineEnd lineEnd) {
    BeginDisplayOperation();
    int length = static_cast<int>(std::min(item.size(), maxTextLength));
    if (cursorColumn > 1 && length > frame.columns - (cursorColumn - 1)) NextLine();
    WriteText(item);
    if (lineEnd == LineEnd::NewLine) NextLine();
}

namespace {
// The bytes WriteChar acts on rather than draws.
constexpr std::array<bool, 256> controls = [] {
    std::array<bool, 256> table{};
    for (unsigned char character : {7, 9, 10, 11, 12, 13, 28, 29, 30, 31}) table[character] = true;
    return table;
}();
}  // namespace

// Drawn characters go in runs along the line, each run ending where the next sync falls due:
// the screen, the clock and every sync are as if each character had been written alone, for
// a fraction of the work. While notes play, each character goes alone, so that every note
// starts at its own character.
void Console::WriteText(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t run = 0;
        if (displayUsed && !playerBusy && cursorColumn <= frame.columns) {
            const std::int64_t untilSync = (nextSyncNs - nowNs + timing::drawnCharacterNs - 1) / timing::drawnCharacterNs;
            const std::size_t limit = std::min({text.size() - at, static_cast<std::size_t>(frame.columns - cursorColumn + 1),
                                                static_cast<std::size_t>(std::max<std::int64_t>(untilSync, 1))});
            while (run < limit && !controls[static_cast<unsigned char>(text[at + run])]) ++run;
        }
        if (run == 0) {
            WriteChar(static_cast<unsigned char>(text[at++]));
            continue;
        }
        const std::uint8_t colour = DrawnColour();
        Cell* cell = &frame.cells[static_cast<std::size_t>(cursorRow - 1) * frame.columns + (cursorColumn - 1)];
        for (std::size_t i = 0; i < run; ++i) cell[i] = {static_cast<std::uint8_t>(text[at + i]), colour};
        Changed();
        cursorColumn += static_cast<int>(run);
        at += run;
        Spend(static_cast<std::int64_t>(run) * timing::drawnCharacterNs);
    }
}

std::uint8_t Console::DrawnColour() const {
    return IsGraphics() ? static_cast<std::uint8_t>(foreground) : textAttribute;
}

void Console::DrawCell(int row, int column, std::uint8_t character) {
    frame.cells[(row - 1) * frame.columns + (column - 1)] = {character, DrawnColour()};
    Changed();
}

// Draws one character at the cursor, wrapping first from the pending column.
void Console::WriteGlyph(std::uint8_t character) {
    if (cursorColumn > frame.columns) NextLine();
    DrawCell(cursorRow, cursorColumn, character);
    ++cursorColumn;
    Spend(timing::drawnCharacterNs);
}

void Console::WriteChar(std::uint8_t character) {
    BeginDisplayOperation();
    const int lastWindowRow = frame.rows - 1;
    const bool inWindow = cursorRow <= lastWindowRow;
    switch (character) {
        case 7:  // rings once the speaker is free of any tune
            host.Bell(playerBusy ? std::max(nowNs, TickNs(nextEntryTick)) : nowNs);
            break;
        case 9:
            do WriteGlyph(' ');
            while ((cursorColumn - 1) % 8 != 0);
            return;
        case 10:
        case 13: NextLine(); return;
        case 11:
            cursorRow = 1;
            cursorColumn = 1;
            break;
        case 12:
            ClearScreen();
            return;
        case 28:
            if (cursorColumn < frame.columns) {
                ++cursorColumn;
            } else if (inWindow && cursorRow < lastWindowRow) {
                ++cursorRow;
                cursorColumn = 1;
            }
            break;
        case 29:  // from the pending column, one left is column W
            if (cursorColumn > 1) {
                --cursorColumn;
            } else if (inWindow && cursorRow > 1) {
                --cursorRow;
                cursorColumn = frame.columns;
            }
            break;
        case 30:
            if (inWindow && cursorRow > 1) --cursorRow;
            break;
        case 31:
            if (inWindow && cursorRow < lastWindowRow) ++cursorRow;
            break;
        default: WriteGlyph(character); return;
    }
    Spend(timing::cursorOperationNs);
}

void Console::NextLine() {
    BeginDisplayOperation();
    cursorColumn = 1;
    if (cursorRow >= frame.rows) {
        cursorRow = frame.rows - 1;
        ScrollWindow();
    } else if (cursorRow == frame.rows - 1) {
        ScrollWindow();
    } else {
        ++cursorRow;
    }
    Spend(timing::cursorOperationNs);
}

// Rows 2 to R-1 move up one; row R-1 is blanked; the bottom row never moves.
void Console::ScrollWindow() {
    auto windowEnd = frame.cells.begin() + (frame.rows - 1) * frame.columns;
    std::copy(frame.cells.begin() + frame.columns, windowEnd, frame.cells.begin());
    BlankRow(frame.rows - 1);
    Changed();
}

}  // namespace numirax
