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

    LineEditor(Console& console, FailSite site) : console(console), site(site) {}

    // Edits from an empty line in overwrite mode, starting at the cursor, until Enter. The
    // cursor is left on the cell where Enter was pressed.
    Text Edit();

private:
    Keystroke NextKeystroke();
    void ShowCursor(bool shown);

    void TypeRun(Keystroke first);
    void Type(const Text& characters);
    void Erase(std::size_t from, std::size_t count, std::size_t newPosition);
    void MoveTo(std::size_t target);
    void Finish();
    [[noreturn]] void Break();

    void Redraw(std::size_t from, std::size_t oldLength);
    void DrawTail();
    void Reach(std::size_t target);
    void StepLeft();
    void StepRight();
    void Settle();

    Console& console;
    FailSite site;  // where the end of redirected input is reported
    Text line;
    std::size_t position = 0;  // the edit position, 0 to the line's length
    std::size_t shown = 0;     // the position whose cell the screen cursor stands on
    bool insert = false;
    std::optional<Keystroke> held;  // the keystroke that ended a run, still to act
};

}  // namespace numirax
