/*
 * Turns fuzz bytes into scheduled keystrokes and checks every frame, wait and tone the console
 * hands over before or after passing it to the headless host. TypeKeystrokes fills the script and
 * counts the keys; PumpKeys counts those that arrive. Once they match, CheckIdle ends the run by
 * throwing OutOfScript when too much virtual time has gone by. That time is known just from
 * KeyWanted and WaitUntil, which store it in latestNs before they check.
 */
#include "tests/fuzz/FuzzHost.h"

#include <algorithm>
#include <array>

#include "console/Timing.h"
#include "tests/fuzz/Require.h"

namespace numirax::fuzz {

namespace {

// Indexed by byte - 0xF0, so the 15 entries must match the range 0xF0 to 0xFE. Reordering them
// changes what existing inputs type.
constexpr std::array<Keystroke, 15> namedKeys = {{
    {0, 72},   // Up
    {0, 80},   // Down
    {0, 75},   // Left
    {0, 77},   // Right
    {0, 71},   // Home
    {0, 79},   // End
    {0, 82},   // Ins
    {0, 83},   // Del
    {0, 115},  // Ctrl+Left
    {0, 116},  // Ctrl+Right
    {0, 117},  // Ctrl+End
    {0, 73},   // PgUp
    {0, 59},   // F1
    {0, 119},  // Ctrl+Home
    {0, 141},  // Ctrl+Up, which no poll returns
}};

bool GridOfMode(const Frame& frame) {
    switch (frame.mode) {
        case ScreenMode::Text:
            return (frame.columns == 40 || frame.columns == 80) &&
                   (frame.rows == 25 || frame.rows == 43 || frame.rows == 50);
        case ScreenMode::Graphics640: return frame.columns == 80 && frame.rows == 30;
        case ScreenMode::Graphics320: return frame.columns == 40 && frame.rows == 25;
    }
    return false;
}

// A hidden cursor suits any mode; the other shapes belong either to text or to graphics.
bool CursorOfMode(const Frame& frame) {
    bool graphics = frame.mode != ScreenMode::Text;
    switch (frame.cursorShape) {
        case CursorShape::Hidden: return true;
        case CursorShape::Line:
        case CursorShape::LowerHalf: return !graphics;
        case CursorShape::Block:
        case CursorShape::LowerHalfBlock: return graphics;
    }
    return false;
}

}  // namespace

// A marker needs a byte after it; as the last byte of the input, 0xEE, 0xEF or 0xFF is typed as a
// plain character. Pauses add up from the start: 0xEE 5 a 0xEE 3 b makes a due at 50 ms and b at
// 80 ms.
void TypeKeystrokes(FuzzHost& host, std::span<const std::uint8_t> bytes) {
    std::int64_t dueNs = 0;     // the pauses so far, added up
    bool paused = false;        // the next arrival waits for dueNs
    std::size_t together = 0;   // keystrokes still to join the current group
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::uint8_t byte = bytes[at];
        bool hasNext = at + 1 < bytes.size();
        Keystroke key{byte, 0};
        if (byte == 0xEE && hasNext) {
            // The long long factor matters: 255 * 10,000,000 is more than a 32-bit int holds.
            dueNs += bytes[++at] * 10'000'000LL;
            paused = true;
            continue;
        }
        if (byte == 0xEF && hasNext) {
            together = bytes[++at] % 32 + 1;
            continue;
        }
        if (byte == 0x00 && hasNext) key = {0, bytes[++at]};
        else if (byte == 0xFF && hasNext) key = {bytes[++at], 0};
        else if (byte >= 0xF0 && byte <= 0xFE) key = namedKeys[byte - 0xF0];
        // A group arrives all at one pump; a keystroke alone when the console takes one.
        if (paused) host.TypeAt(dueNs, {key});
        else if (together > 0) host.Type({key});
        else host.TypeOnTake({key});
        ++host.keysTyped;
        // A pause covers a whole group: it is dropped once no keystroke of the group is left, so
        // 0xEF 2 0xEE 5 abc makes all three due at 50 ms.
        if (together > 0) --together;
        if (together == 0) paused = false;
    }
}

void FuzzHost::Present(const Frame& frame) {
    Require(GridOfMode(frame), "a frame has the grid of its mode");
    Require(frame.cells.size() == static_cast<std::size_t>(frame.rows) * frame.columns, "a frame has every cell");
    Require(frame.cursorRow >= 1 && frame.cursorRow <= frame.rows && frame.cursorColumn >= 1 &&
                frame.cursorColumn <= frame.columns,
            "the cursor is inside the grid");
    Require(CursorOfMode(frame), "the cursor has a shape of the mode");
    // An equal version passes, so the same frame may be shown again.
    Require(frame.version >= lastVersion, "frame versions only grow");
    lastVersion = frame.version;
    HeadlessHost::Present(frame);
    shownMode = frame.mode;
    shownCursor = frame.cursorShape;
    if (frame.mode == ScreenMode::Graphics640)
        for (const Cell& cell : frame.cells) Require(cell.colour < 16, "the 640x480 mode has 16 colours");
    // The editor's cursor shapes: it never rests in the pending column.
    if (console && frame.cursorShape != CursorShape::Hidden && frame.cursorShape != CursorShape::Line)
        Require(console->CursorColumn() <= console->Columns(), "a line's cursor is never in the pending column");
}

// With an empty script the counts match from the start, and the idle time runs from zero.
void FuzzHost::CheckIdle() {
    if (keysArrived >= keysTyped && latestNs - lastKeyNs > idleAfterLastKeyNs) throw OutOfScript{};
}

// The vector may already hold keys, so just the growth is counted. The pump is given no time, so
// the latest one told stands in for the arrival.
void FuzzHost::PumpKeys(std::vector<Keystroke>& arrived) {
    std::size_t before = arrived.size();
    HeadlessHost::PumpKeys(arrived);
    if (arrived.size() > before) {
        keysArrived += arrived.size() - before;
        lastKeyNs = latestNs;
    }
}

void FuzzHost::KeyWanted(std::int64_t nowNs) {
    latestNs = nowNs;
    CheckIdle();
    HeadlessHost::KeyWanted(nowNs);
}

// The idle check comes before the wait, so a loop of short waits can't run on for ever. The time
// is stored again afterwards because a key may end the wait early.
std::int64_t FuzzHost::WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) {
    Require(deadlineNs >= nowNs, "a wait ends no earlier than it starts");
    latestNs = nowNs;
    CheckIdle();
    std::int64_t reached = HeadlessHost::WaitUntil(nowNs, deadlineNs, untilKey);
    Require(reached >= nowNs && reached <= deadlineNs, "a wait ends inside its time");
    latestNs = reached;
    return reached;
}

// Tones follow one another: none starts before the one before it has ended or was cut.
void FuzzHost::Sound(const Tone& tone) {
    Require(tone.durationTicks >= 1 && tone.durationTicks <= 65535, "a tone lasts 1 to 65535 ticks");
    Require(tone.frequencyHz == 0 || (tone.frequencyHz >= 30 && tone.frequencyHz <= 8000),
            "a tone is silent or a note's pitch");
    // One nanosecond of overlap is let through, as tick times are rounded to whole nanoseconds.
    Require(tone.startNs + 1 >= soundingUntilNs, "a tone starts after the one before it");
    lastToneStartNs = tone.startNs;
    soundingUntilNs = tone.startNs + timing::TicksToNs(tone.durationTicks);
    if (tone.frequencyHz > 0) ++notes;
    HeadlessHost::Sound(tone);
}

void FuzzHost::Silence(std::int64_t atNs) {
    Require(atNs >= lastToneStartNs, "a silence follows the tone it ends");
    // Taking the minimum lets a cut shorten the sounding time but never extend it, so a new tone
    // may start right at the cut.
    soundingUntilNs = std::min(soundingUntilNs, atNs);
    HeadlessHost::Silence(atNs);
}

}  // namespace numirax::fuzz
