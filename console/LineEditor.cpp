// The line editor: keystrokes, the line they build, and its picture on the screen.
#include "console/LineEditor.h"

#include <algorithm>
#include <span>

namespace numirax {

namespace {

enum class Action : std::uint8_t {
    Type,
    Enter,
    Left,
    Right,
    WordLeft,
    WordRight,
    Home,
    End,
    DeleteToEnd,
    DeleteLine,
    Backspace,
    Delete,
    Tab,
    ToggleInsert,
    ToggleKeyLine,
    Break,
    Bell,
    Nothing,
};

enum class InsertMode : std::uint8_t { Kept, Off, Toggled };

struct KeyRow {
    std::uint8_t first;
    std::uint8_t last;
    Action action;
    InsertMode insert;
};

using enum Action;
using enum InsertMode;

// Keystrokes with a character code, by that code.
constexpr KeyRow characterKeys[] = {
    {1, 1, Type, Kept},               // Ctrl+A
    {2, 2, WordLeft, Off},            // as Ctrl+Left
    {3, 3, Break, Kept},              // Ctrl+C
    {4, 4, Type, Kept},               // Ctrl+D
    {5, 5, DeleteToEnd, Off},         // as Ctrl+End
    {6, 6, WordRight, Off},           // as Ctrl+Right
    {7, 7, Bell, Kept},               // Ctrl+G
    {8, 8, Backspace, Kept},          // Backspace
    {9, 9, Tab, Kept},                // Tab
    {10, 10, Nothing, Off},           // Ctrl+Enter
    {11, 11, Home, Off},              // as Home
    {12, 12, Bell, Kept},             // Ctrl+L
    {13, 13, Enter, Off},             // Enter
    {14, 14, End, Off},               // as End
    {15, 17, Type, Kept},             // Ctrl+O, Ctrl+P, Ctrl+Q
    {18, 18, ToggleInsert, Toggled},  // as Ins
    {19, 19, Type, Kept},             // Ctrl+S
    {20, 20, ToggleKeyLine, Kept},    // Ctrl+T
    {21, 21, DeleteLine, Off},        // Ctrl+U
    {22, 26, Type, Kept},             // Ctrl+V to Ctrl+Z
    {27, 27, DeleteLine, Off},        // Esc
    {28, 28, Right, Off},             // as Right
    {29, 29, Left, Off},              // as Left
    {30, 31, Bell, Kept},
    {32, 255, Type, Kept},
};

// Extended keystrokes, by scan code. Every other key a poll returns rings the bell; keys a
// poll drops do nothing here either.
constexpr KeyRow extendedKeys[] = {
    {0, 0, Break, Kept},              // Ctrl+Break
    {59, 68, Nothing, Kept},          // F1 to F10
    {71, 71, Home, Off},              // Home
    {75, 75, Left, Off},              // Left
    {77, 77, Right, Off},             // Right
    {79, 79, End, Off},               // End
    {82, 82, ToggleInsert, Toggled},  // Ins
    {83, 83, Delete, Kept},           // Del
    {115, 115, WordLeft, Off},        // Ctrl+Left
    {116, 116, WordRight, Off},       // Ctrl+Right
    {117, 117, DeleteToEnd, Off},     // Ctrl+End
    {133, 134, Nothing, Kept},        // F11, F12
};

constexpr KeyRow bellRow{0, 255, Bell, Kept};
constexpr KeyRow nothingRow{0, 255, Nothing, Kept};

KeyRow Find(std::span<const KeyRow> table, std::uint8_t code, KeyRow otherwise) {
    auto row = std::find_if(table.begin(), table.end(),
                            [code](const KeyRow& r) { return code >= r.first && code <= r.last; });
    return row == table.end() ? otherwise : *row;
}

// A byte of redirected input is always the character keystroke of its code, never a prefix.
KeyRow RowFor(Keystroke key, bool fromKeyboard) {
    if (key.character != 0 || !fromKeyboard) return Find(characterKeys, key.character, nothingRow);
    return Find(extendedKeys, key.scan, IsReturnedExtendedKey(key.scan) ? bellRow : nothingRow);
}

bool IsWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::size_t WordStartBefore(const Text& line, std::size_t position) {
    while (position > 0 && !IsWordCharacter(line[position - 1])) --position;
    while (position > 0 && IsWordCharacter(line[position - 1])) --position;
    return position;
}

std::size_t NextWordStart(const Text& line, std::size_t position) {
    while (position < line.size() && IsWordCharacter(line[position])) ++position;
    while (position < line.size() && !IsWordCharacter(line[position])) ++position;
    return position;
}

}  // namespace

Text Console::LineEditor::Edit() {
    LeavePendingColumn();  // the prompt may have ended in the last column
    for (;;) {
        Keystroke key = NextKeystroke();
        KeyRow row = RowFor(key, console.start.inputIsConsole);
        if (row.insert == InsertMode::Off) insert = false;
        if (row.insert == InsertMode::Toggled) insert = !insert;
        switch (row.action) {
            case Action::Type: TypeRun(key); break;
            case Action::Enter: Finish(); return line;
            case Action::Left:
                if (position > 0) MoveTo(position - 1);
                break;
            case Action::Right:
                if (position < line.size())
                    MoveTo(position + 1);
                else
                    Type(" ");
                break;
            case Action::WordLeft: MoveTo(WordStartBefore(line, position)); break;
            case Action::WordRight: MoveTo(NextWordStart(line, position)); break;
            case Action::Home: MoveTo(0); break;
            case Action::End: MoveTo(line.size()); break;
            case Action::DeleteToEnd: Erase(position, line.size() - position, position); break;
            case Action::DeleteLine: Erase(0, line.size(), 0); break;
            case Action::Backspace:
                // At the start of the line it takes the character under the cursor instead.
                if (position > 0)
                    Erase(position - 1, 1, position - 1);
                else
                    Erase(0, line.empty() ? 0 : 1, 0);
                break;
            case Action::Delete: Erase(position, position < line.size() ? 1 : 0, position); break;
            case Action::Tab: Type(Text(8 - position % 8, ' ')); break;
            case Action::ToggleInsert: break;  // the insert column did it
            case Action::ToggleKeyLine: console.ToggleKeyLine(); break;
            case Action::Break: Break();
            case Action::Bell: console.WriteChar(7); break;
            case Action::Nothing: break;
        }
    }
}

// The keystroke that ended a run comes first. The cursor shows only while nothing is waiting.
Keystroke Console::LineEditor::NextKeystroke() {
    if (keyAfterRun) {
        Keystroke key = *keyAfterRun;
        keyAfterRun.reset();
        return key;
    }
    if (std::optional<Keystroke> key = console.TakeKeystroke(false)) return *key;
    const bool fromKeyboard = console.start.inputIsConsole;
    if (fromKeyboard) ShowCursor(true);
    std::optional<Keystroke> key = console.TakeKeystroke(true);
    if (fromKeyboard) ShowCursor(false);
    if (!key) console.FatalError("Entrée hors des limites du fichier"_cp437, site);
    return *key;
}

void Console::LineEditor::ShowCursor(bool visible) {
    Frame& screen = console.frame;
    if (!visible)
        screen.cursorShape = CursorShape::Hidden;
    else if (console.IsGraphics())
        screen.cursorShape = insert ? CursorShape::LowerHalfBlock : CursorShape::Block;
    else
        screen.cursorShape = insert ? CursorShape::LowerHalf : CursorShape::Line;
    screen.cursorColour = static_cast<std::uint8_t>(console.foreground);
    console.Changed();
}

// Characters already waiting join the first one, up to a full run; a keystroke of another
// kind ends the run and acts after it.
void Console::LineEditor::TypeRun(Keystroke first) {
    Text run(1, static_cast<char>(first.character));
    while (run.size() < maxRun) {
        std::optional<Keystroke> next = console.TakeKeystroke(false);
        if (!next) break;
        if (RowFor(*next, console.start.inputIsConsole).action != Action::Type) {
            keyAfterRun = next;
            break;
        }
        run += static_cast<char>(next->character);
    }
    Type(run);
}

// Typed characters go in whole or not at all.
void Console::LineEditor::Type(const Text& characters) {
    const std::size_t oldLength = line.size();
    const std::size_t count = characters.size();
    const std::size_t newLength = insert ? oldLength + count : std::max(oldLength, position + count);
    if (newLength > maxLength) {
        console.WriteChar(7);
        return;
    }
    if (insert)
        line.insert(position, characters);
    else
        line.replace(position, std::min(count, oldLength - position), characters);
    const std::size_t from = position;
    position += count;
    Redraw(from, oldLength);
}

void Console::LineEditor::Erase(std::size_t from, std::size_t count, std::size_t newPosition) {
    if (count == 0) {
        MoveTo(newPosition);
        return;
    }
    const std::size_t oldLength = line.size();
    line.erase(from, count);
    position = newPosition;
    Redraw(from, oldLength);
}

void Console::LineEditor::MoveTo(std::size_t target) {
    position = target;
    StepCursorTo(position);
    LeavePendingColumn();
}

// The rest of the line is drawn, then the cursor goes back where Enter found it.
void Console::LineEditor::Finish() {
    const int row = console.cursorRow;
    const int column = console.cursorColumn;
    DrawTail();
    console.cursorRow = row;
    console.cursorColumn = column;
}

// "*Rupture*" follows the line's last character.
void Console::LineEditor::Break() {
    DrawTail();
    console.BreakEnd();
}

// Draws the line from `from` to its end, blanks over what a shorter line no longer covers,
// and brings the cursor back to the edit position.
void Console::LineEditor::Redraw(std::size_t from, std::size_t oldLength) {
    StepCursorTo(from);
    for (std::size_t i = from; i < line.size(); ++i) console.WriteGlyph(static_cast<std::uint8_t>(line[i]));
    for (std::size_t i = line.size(); i < oldLength; ++i) console.WriteGlyph(' ');
    cursorAt = std::max(line.size(), oldLength);
    StepCursorTo(position);
    LeavePendingColumn();
}

void Console::LineEditor::DrawTail() {
    for (std::size_t i = position; i < line.size(); ++i) console.WriteGlyph(static_cast<std::uint8_t>(line[i]));
    cursorAt = line.size();
}

void Console::LineEditor::StepCursorTo(std::size_t target) {
    for (; cursorAt > target; --cursorAt) StepLeft();
    for (; cursorAt < target; ++cursorAt) StepRight();
}

// From column 1 to the last column of the row above; from a pending cursor to column W.
void Console::LineEditor::StepLeft() {
    if (console.cursorColumn > 1) {
        --console.cursorColumn;
    } else if (console.cursorRow > 1) {
        --console.cursorRow;
        console.cursorColumn = console.frame.columns;
    }
    console.Spend(timing::cursorOperationNs);
}

// From the last column the cursor becomes pending, which stands for column 1 of the next row;
// stepping on from there wraps, and scrolls, as a drawn character would.
void Console::LineEditor::StepRight() {
    if (console.cursorColumn > console.frame.columns) console.NextLine();
    ++console.cursorColumn;
    console.Spend(timing::cursorOperationNs);
}

// The cursor never rests in the pending column: drawing the character at the edit position
// again (a blank at the end) carries it to column 1 of the next row, scrolling if needed.
void Console::LineEditor::LeavePendingColumn() {
    if (console.cursorColumn <= console.frame.columns) return;
    console.WriteGlyph(position < line.size() ? static_cast<std::uint8_t>(line[position]) : ' ');
    console.cursorColumn = 1;
}

}  // namespace numirax
