// Display modes, colours, cursor and clearing.
#include <algorithm>

#include "console/Console.h"

namespace numirax {

namespace {
// Every switch of mode sets this foreground, the text mode's included.
constexpr int switchForeground = 15;
}  // namespace

// Starts a mode from scratch: grid, palette, colours, blank cells, cursor at the top left. The
// mode and the text attribute must be set before the cells are filled, because BlankColour reads
// both.
void Console::LoadModeSettings(ScreenMode mode, int columns, int rows) {
    frame.mode = mode;
    frame.columns = columns;
    frame.rows = rows;
    background = 0;
    foreground = DisplayModeOf(mode).startForeground;
    if (mode == ScreenMode::Text) textAttribute = static_cast<std::uint8_t>(foreground);
    frame.palette = &DisplayModeOf(mode).palette;
    frame.cells.assign(static_cast<std::size_t>(columns) * rows, Cell{' ', BlankColour()});
    cursorRow = 1;
    cursorColumn = 1;
    Changed();
}

// In text mode a blank keeps the whole attribute, since its background part shows even without a
// character.
std::uint8_t Console::BlankColour() const { return IsGraphics() ? 0 : textAttribute; }

void Console::IllegalCall(FailSite site) { FatalError("Appel de fonction interdit"_cp437, site); }

// The first display operation of the run completes the start-up.
void Console::CompleteStartUp() {
    // Set before the owed work, so that a display operation begun from within it does not enter
    // the start-up again.
    displayUsed = true;
    frame.cursorShape = CursorShape::Hidden;
    if (owedSwitch) {
        owedSwitch = false;
        // The reload blanks the grid and puts the cursor in row 1, so there is nothing left to
        // scroll.
        owedScroll = false;
        LoadModeSettings(frame.mode, frame.columns, frame.rows);
    }
    // The constructor has already moved the cursor up from the bottom row; this scroll moves the
    // picture to match.
    if (owedScroll) {
        owedScroll = false;
        ScrollWindow();
    }
    Changed();
}

void Console::SetScreenMode(ScreenMode mode) {
    bool offered = mode == ScreenMode::Text || (mode == ScreenMode::Graphics640 && start.offersGraphics640) ||
                   (mode == ScreenMode::Graphics320 && start.offersGraphics320);
    if (!offered) IllegalCall(FailSite::SetScreenMode);
    BeginDisplayOperation();
    // Asking for the current mode clears nothing, keeps the colours and costs no time, though owed
    // start-up work has been done by now.
    if (mode == frame.mode) return;
    Spend(timing::cursorOperationNs);
    if (mode == ScreenMode::Text) {
        LoadModeSettings(mode, start.columns, start.rows);
        // Set after the reload, so the blanks just laid down keep the start attribute and only
        // what is drawn later takes colour 15.
        textAttribute = switchForeground;
    } else {
        LoadModeSettings(mode, DisplayModeOf(mode).columns, DisplayModeOf(mode).rows);
    }
    foreground = switchForeground;
}

void Console::BlankRow(int row) {
    // Rows count from 1 and cells from 0: at 80 columns, row 3 fills cells 160 to 239.
    std::fill_n(frame.cells.begin() + (row - 1) * frame.columns, frame.columns, Cell{' ', BlankColour()});
}

void Console::ClearScreen() {
    BeginDisplayOperation();
    Spend(timing::cursorOperationNs);
    // Stops one row short: DrawKeyLineRow blanks the bottom row itself and puts the key line back
    // when it is shown.
    for (int row = 1; row < frame.rows; ++row) BlankRow(row);
    DrawKeyLineRow();
    cursorRow = 1;
    cursorColumn = 1;
    Changed();
}

// The bottom row: blank, or the function-key line, one 8-character slot per key.
void Console::DrawKeyLineRow() {
    BlankRow(frame.rows);
    if (keyLineShown) {
        std::uint8_t colour = IsGraphics() ? static_cast<std::uint8_t>(foreground) : textAttribute;
        // 80 columns give ten slots, 40 give five. Key 10 on an 80 x 25 grid starts at cell 24 *
        // 80 + 72 = 1992.
        for (int key = 1; key <= frame.columns / 8; ++key) {
            std::string number = std::to_string(key);
            for (std::size_t i = 0; i < number.size(); ++i) {
                Cell& cell = frame.cells[(frame.rows - 1) * frame.columns + (key - 1) * 8 + i];
                cell = {static_cast<std::uint8_t>(number[i]), colour};
            }
            // The rest of the slot changes only its colour; its characters are the blanks BlankRow
            // left.
            for (std::size_t i = number.size(); i < 8; ++i)
                frame.cells[(frame.rows - 1) * frame.columns + (key - 1) * 8 + i].colour = colour;
        }
    }
    Changed();
}

void Console::SetForeground(int colour) {
    if (colour < 0 || colour > DisplayModeOf(frame.mode).highestColour) IllegalCall(FailSite::SetForeground);
    BeginDisplayOperation();
    foreground = colour;
    // Bits 0 to 3 hold the colour, the background starts at bit 4, and colours from 16 up set bit
    // 7: 20 over background 0 would give 4 + 128 = 132.
    if (frame.mode == ScreenMode::Text)
        textAttribute = static_cast<std::uint8_t>(background * 16 + colour % 16 + (colour >= 16 ? 128 : 0));
}

void Console::MoveCursor(int row, int column) {
    // The key line's row is out of reach while it is shown: with 25 rows, row 24 is then the last.
    int lastRow = keyLineShown ? frame.rows - 1 : frame.rows;
    if (row < 1 || row > lastRow || column < 1 || column > frame.columns) IllegalCall(FailSite::MoveCursor);
    BeginDisplayOperation();
    Spend(timing::cursorOperationNs);
    // The frame's version stays as it is, so a move alone does not make Sync present; the new
    // place goes out with the next Present.
    cursorRow = row;
    cursorColumn = column;
}

void Console::ToggleKeyLine() {
    BeginDisplayOperation();
    // Only the flag flips: this call draws nothing, but MoveCursor's lowest row follows at once.
    keyLineShown = !keyLineShown;
}

void Console::RestoreStartDisplay() {
    bool differs = frame.mode != start.mode || frame.columns != start.columns || frame.rows != start.rows;
    if (differs) {
        LoadModeSettings(start.mode, start.columns, start.rows);
    } else {
        // The same mode: the screen stays, the colours go back to the start's.
        foreground = DisplayModeOf(start.mode).startForeground;
        textAttribute = static_cast<std::uint8_t>(DisplayModeOf(ScreenMode::Text).startForeground);
        frame.palette = &DisplayModeOf(start.mode).palette;
    }
    keyLineShown = false;
    frame.cursorShape = start.mode == ScreenMode::Text ? CursorShape::Line : CursorShape::Hidden;
    // Comes after a possible reload, which homes the cursor, so the frame shows the cursor's final
    // place.
    PlaceFrameCursor();
    Changed();
}

}  // namespace numirax
