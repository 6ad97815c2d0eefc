// Display modes, colours, cursor and clearing.
#include <algorithm>

#include "console/Console.h"
#include "console/Palette.h"

namespace numirax {

namespace {

struct ModeGrid {
    int columns;
    int rows;
};

ModeGrid GraphicsGrid(ScreenMode mode) {
    return mode == ScreenMode::Graphics640 ? ModeGrid{80, 30} : ModeGrid{40, 25};
}

int HighestColour(ScreenMode mode) {
    switch (mode) {
        case ScreenMode::Text: return 31;  // 16-31 blink
        case ScreenMode::Graphics640: return 15;
        case ScreenMode::Graphics320: return 255;
    }
    return 15;
}

}  // namespace

void Console::LoadModeSettings(ScreenMode mode, int columns, int rows) {
    frame.mode = mode;
    frame.columns = columns;
    frame.rows = rows;
    background = 0;
    if (mode == ScreenMode::Text) {
        foreground = 7;
        textAttribute = 7;
    } else {
        foreground = 15;
    }
    palette = mode == ScreenMode::Graphics320 ? Graphics320Palette() : StandardPalette();
    frame.palette = &palette;
    frame.cells.assign(static_cast<std::size_t>(columns) * rows, Cell{' ', BlankColour()});
    cursorRow = 1;
    cursorColumn = 1;
    Changed();
}

std::uint8_t Console::BlankColour() const { return IsGraphics() ? 0 : textAttribute; }

void Console::IllegalCall(FailSite site) { FatalError("Appel de fonction interdit"_cp437, site); }

// The first display operation of the run completes the start-up.
void Console::BeginDisplayOperation() {
    if (displayUsed) return;
    displayUsed = true;
    frame.cursorShape = CursorShape::Hidden;
    if (owedSwitch) {
        owedSwitch = false;
        owedScroll = false;
        LoadModeSettings(frame.mode, frame.columns, frame.rows);
    }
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
    if (mode == frame.mode) return;
    Spend(timing::cursorOperationNs);
    ModeGrid grid = mode == ScreenMode::Text ? ModeGrid{start.columns, start.rows} : GraphicsGrid(mode);
    LoadModeSettings(mode, grid.columns, grid.rows);
    if (mode == ScreenMode::Text) foreground = 15, textAttribute = 15;
}

void Console::BlankRow(int row) {
    std::fill_n(frame.cells.begin() + (row - 1) * frame.columns, frame.columns, Cell{' ', BlankColour()});
}

void Console::ClearScreen() {
    BeginDisplayOperation();
    Spend(timing::cursorOperationNs);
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
        for (int key = 1; key <= frame.columns / 8; ++key) {
            std::string number = std::to_string(key);
            for (std::size_t i = 0; i < number.size(); ++i) {
                Cell& cell = frame.cells[(frame.rows - 1) * frame.columns + (key - 1) * 8 + i];
                cell = {static_cast<std::uint8_t>(number[i]), colour};
            }
            for (std::size_t i = number.size(); i < 8; ++i)
                frame.cells[(frame.rows - 1) * frame.columns + (key - 1) * 8 + i].colour = colour;
        }
    }
    Changed();
}

void Console::SetForeground(int colour) {
    if (colour < 0 || colour > HighestColour(frame.mode)) IllegalCall(FailSite::SetForeground);
    BeginDisplayOperation();
    foreground = colour;
    if (frame.mode == ScreenMode::Text)
        textAttribute = static_cast<std::uint8_t>(background * 16 + colour % 16 + (colour >= 16 ? 128 : 0));
}

void Console::MoveCursor(int row, int column) {
    int lastRow = keyLineShown ? frame.rows - 1 : frame.rows;
    if (row < 1 || row > lastRow || column < 1 || column > frame.columns) IllegalCall(FailSite::MoveCursor);
    BeginDisplayOperation();
    Spend(timing::cursorOperationNs);
    cursorRow = row;
    cursorColumn = column;
}

void Console::ToggleKeyLine() {
    BeginDisplayOperation();
    keyLineShown = !keyLineShown;
}

void Console::RestoreStartDisplay() {
    bool differs = frame.mode != start.mode || frame.columns != start.columns || frame.rows != start.rows;
    if (differs) {
        LoadModeSettings(start.mode, start.columns, start.rows);
    } else {
        // The same mode: the screen stays, the colours go back to the start's.
        foreground = start.mode == ScreenMode::Text ? 7 : 15;
        textAttribute = 7;
        palette = start.mode == ScreenMode::Graphics320 ? Graphics320Palette() : StandardPalette();
    }
    keyLineShown = false;
    frame.cursorShape = start.mode == ScreenMode::Text ? CursorShape::Line : CursorShape::Hidden;
    PlaceFrameCursor();
    Changed();
}

}  // namespace numirax
