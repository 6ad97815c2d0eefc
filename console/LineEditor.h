#pragma once
// The line editor: one line typed and edited in place on the screen, up to Enter.
#include <cstddef>
#include <optional>

#include "console/Console.h"

namespace numirax {

class Console::LineEditor {
public:
    static constexpr std::size_t maxLength = 255;
    static constexpr std::size_t maxRun = 16;  // waiting characters applied with one redraw

    LineEditor(Console& owner, FailSite failSite) : console(owner), site(failSite) {}

    // Edits from an empty line in overwrite mode, starting at the cursor, until Enter. The
    // cursor is left on the cell where Enter was pressed.
    Text Edit();

private:
    Keystroke NextKeystroke();
    void ShowCursor(bool visible);

    void TypeRun(Keystroke first);
    void Type(const Text& characters);
    void Erase(std::size_t from, std::size_t count, std::size_t newPosition);
    void MoveTo(std::size_t target);
    void Finish();
    [[noreturn]] void Break();

    void Redraw(std::size_t from, std::size_t oldLength);
    void DrawTail();
    // Moves the screen cursor cell by cell to the cell of line position `target`.
    void StepCursorTo(std::size_t target);
    void StepLeft();
    void StepRight();
    void LeavePendingColumn();

    Console& console;
    FailSite site;  // where the end of redirected input is reported
    Text line;
    std::size_t position = 0;  // the edit position, 0 to the line's length
    std::size_t cursorAt = 0;  // the position in the line whose cell the screen cursor stands on
    bool insert = false;
    std::optional<Keystroke> keyAfterRun;  // the keystroke that ended a run, still to act
};

}  // namespace numirax
