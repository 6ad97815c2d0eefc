#pragma once
// What a screen reader should say of the screen, worked out from the frames a surface shows:
// a row is said once it has held still for a while, so moving and blinking things (a name
// redrawn in new colours, a flickering marker, counters that never stop) are not said over
// and over. Pure: frames and their real times in, texts out; any surface can offer it.
//
// A row is news when something appeared on it: a row whose change only blanked cells (a hint
// wiped, a marker taken away) is not said. While a line is typed, the row holding it says its
// prompt only; the player's own typing is not read back. The same text is never said twice in
// a row.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Host.h"

namespace numirax::reading {

// A row as text: each byte through its code page 437 picture, trailing blanks dropped.
std::string RowText(const Frame& frame, int row);
// The screen as text, one line per row, joined by "\n".
std::string ScreenText(const Frame& frame);

// One thing worth saying: its words, the screen row it stands on (1-based), and whether it
// begins a new screen (what is still being said of the screen before is then not worth hearing).
struct Announcement {
    std::string text;
    int row = 0;
    bool newScreen = false;
};

class ScreenReader {
public:
    // A row must show the same text this long to be said; shorter departures from it (a
    // flicker) do not restart the count.
    static constexpr std::int64_t stableNs = 400'000'000;
    static constexpr std::int64_t flickerNs = 150'000'000;

    // The frame on screen at real time `nowNs` (times never go back). Returns what became
    // worth saying, top row first, each with its runs of blanks made one.
    std::vector<Announcement> See(const Frame& frame, std::int64_t nowNs);
    // When a row falls due if nothing changes meanwhile; INT64_MAX when none waits. A surface
    // sees its latest frame again at that time.
    std::int64_t NextDueNs() const;

private:
    struct Row {
        std::string known;      // what the row was last settled on, said or not
        std::string candidate;  // the text being timed
        std::int64_t sinceNs = 0;
        std::int64_t awayNs = -1;  // when the row last left the candidate; -1: showing it
        std::string away;          // the latest text shown instead, and since when
        std::int64_t awaySinceNs = 0;
        bool settled = true;
    };
    std::string Heard(const Frame& frame, int row) const;
    void Settle(Row& row, int index, std::vector<Announcement>& said);

    std::vector<Row> rows;
    int columns = 0;
    LineInput lineInput = LineInput::None;
    int lineRow = 0;
    std::string lastSaid;
    // A new grid, a new display mode or a cleared screen: the next thing said begins a screen.
    ScreenMode mode = ScreenMode::Text;
    bool freshScreen = true;
};

}  // namespace numirax::reading
