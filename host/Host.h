#pragma once
// The surface the console runs on: a terminal, a window, or memory (tests).
// A host decides nothing about the game; it renders, delivers keys, sleeps and sounds.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/DisplayModes.h"
#include "host/Keystroke.h"

namespace numirax {

// One character cell. In the text mode `colour` is the attribute byte (bits 0-3 foreground,
// 4-6 background, 7 blink); in the graphics modes it is the foreground index on colour 0.
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t colour = 7;
    bool operator==(const Cell&) const = default;
};

// Line and LowerHalf are the text mode's hardware cursor; Block and LowerHalfBlock are the
// exclusive-or block of the graphics modes, drawn in `cursorColour`.
enum class CursorShape : std::uint8_t { Hidden, Line, LowerHalf, Block, LowerHalfBlock };

// What the line being typed will be read as: a surface with a keyboard of its own (a phone's)
// offers the right one.
enum class LineInput : std::uint8_t { None, Words, Number };

// The screen as the console hands it over: the grid, its colours and the cursor.
struct Frame {
    ScreenMode mode = ScreenMode::Text;
    int columns = 80;
    int rows = 25;
    std::vector<Cell> cells;  // row-major, rows * columns
    const Palette* palette = nullptr;
    CursorShape cursorShape = CursorShape::Hidden;
    int cursorRow = 1;     // 1-based
    int cursorColumn = 1;  // 1-based
    std::uint8_t cursorColour = 7;
    // The line input in progress, and the cell where its typed line starts (1-based).
    LineInput lineInput = LineInput::None;
    int lineRow = 0, lineColumn = 0;
    std::uint64_t version = 0;  // grows with every change

    const Cell& At(int row, int column) const { return cells[(row - 1) * columns + (column - 1)]; }
};

// A host that draws later keeps its own copy of the frame, palette included: the console's
// palette may change before the drawing, and a field added to Frame is never lost.
inline void HoldFrame(const Frame& frame, Frame& held, Palette& palette) {
    held = frame;
    if (frame.palette) {
        palette = *frame.palette;
        held.palette = &palette;
    }
}

// What the display and the standard streams look like when the program starts.
struct StartDisplay {
    ScreenMode mode = ScreenMode::Text;
    int columns = 80;
    int rows = 25;
    int cursorRow = 1;
    int cursorColumn = 1;
    std::vector<Cell> contents;  // empty: a blank screen
    bool offersGraphics640 = true;
    bool offersGraphics320 = true;
    bool inputIsConsole = true;
    bool outputIsConsole = true;
};

struct TimeOfDay {
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

// One stretch of the speaker: a square wave of `frequencyHz`, or silence when it is 0.
struct Tone {
    std::int64_t startNs = 0;
    int frequencyHz = 0;
    int durationTicks = 0;  // player ticks of 2048/1193180 s
    bool operator==(const Tone&) const = default;
};

namespace timing {
// Player ticks: the PC timer's 1193180 Hz clock divided by 2048.
inline constexpr std::int64_t timerHz = 1'193'180;
inline constexpr std::int64_t tickDivisor = 2048;
inline constexpr std::int64_t tickNumerator = tickDivisor * 1'000'000'000LL;
inline constexpr std::int64_t tickDenominator = timerHz;
// In two parts, so that a tune played for hours on end does not overflow.
constexpr std::int64_t TicksToNs(std::int64_t ticks) {
    return ticks / tickDenominator * tickNumerator + ticks % tickDenominator * tickNumerator / tickDenominator;
}
}  // namespace timing

// Thrown by a host the player can close (a window) from its next call once closed; the
// program then ends as when the game ends.
struct SurfaceClosed {};

// Times are virtual nanoseconds since the console was made.
class Host {
public:
    virtual ~Host() = default;

    // What the display and the standard streams look like as the console starts, for the
    // console to take over.
    virtual StartDisplay DisplayAtStart() { return {}; }
    // The latest screen; the host draws what changed, when it sees fit.
    virtual void Present(const Frame&) {}
    // Appends the keystrokes that arrived since the last pump, oldest first. What the
    // keyboard buffer keeps of them is the console's business.
    virtual void PumpKeys(std::vector<Keystroke>& /*arrived*/) {}
    // The console is about to take a keystroke at virtual `nowNs`; the next pump belongs to
    // the take. Only a host that types on demand (a test script) needs it.
    virtual void KeyWanted(std::int64_t /*nowNs*/) {}
    // Lets real time catch up with virtual `deadlineNs`. With `untilKey` it returns early when
    // a keystroke arrives. Returns the virtual time reached (at least `nowNs`).
    virtual std::int64_t WaitUntil(std::int64_t /*nowNs*/, std::int64_t deadlineNs, bool /*untilKey*/) {
        return deadlineNs;
    }
    virtual TimeOfDay LocalTime(std::int64_t nowNs) = 0;
    virtual void Sound(const Tone&) {}
    virtual void Silence(std::int64_t /*atNs*/) {}
    virtual void Bell(std::int64_t /*atNs*/) {}
    // Redirected standard input, one byte at a time; nothing at its end.
    virtual std::optional<std::uint8_t> ReadInputByte() { return std::nullopt; }
    // The fatal-error report for a redirected standard output, in code page 437 bytes.
    virtual void WriteReport(std::string_view /*cp437*/) {}
    virtual void GiveBack() {}
};

}  // namespace numirax
