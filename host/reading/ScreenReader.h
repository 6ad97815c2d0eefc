#pragma once
// What a screen reader should say of the screen, worked out from the frames a surface shows:
// a row is said once it has held still for a while, so moving and blinking things (a name
// redrawn in new colours, a flickering marker, counters that never stop) are not said over
// and over. Pure: frames and their real times in, announcements out; any surface can offer it.
//
// A row is news when something appeared on it: a row whose change only blanked cells (a hint
// wiped, a marker taken away) is not said. What the game wrote and blanked again before it
// held still is still said, once. The same words shown again on a row are news again once
// another row has shown something new meanwhile (a hint after the tries left changed), not
// while the row only blinks. A new screen (another mode, or most of what stood replaced)
// drops what was still to be said of the screen before, and its rows are said top down.
// While a line is typed, the row holding it says its prompt only; the player's own typing is
// not read back. The same words are never said twice in a row.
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
    // Rows shown this close together are one piece of the screen: said top down, together.
    static constexpr std::int64_t togetherNs = 100'000'000;

    // The frame on screen at real time `nowNs` (times never go back). Returns what became
    // worth saying, in the order shown, rows shown together top down; runs of blanks are one,
    // and the words are the listener's where the screen's are for the eye.
    std::vector<Announcement> See(const Frame& frame, std::int64_t nowNs);
    // The surface said `text` itself just before the program's first screen (the page's own
    // prompt to press a key): the same words on the screen that comes next are not said again.
    void SurfaceSaid(const std::string& text);
    // When a row falls due if nothing changes meanwhile; INT64_MAX when none waits. A surface
    // sees its latest frame again at that time.
    std::int64_t NextDueNs() const;

private:
    struct Row {
        std::string shown;      // in the latest frame
        std::string known;      // what the row was last settled on, said or not
        std::string candidate;  // the text being timed
        std::int64_t sinceNs = 0;
        std::int64_t awayNs = -1;  // when the row last left the candidate; -1: showing it
        std::string away;          // the latest text shown instead, and since when
        std::int64_t awaySinceNs = 0;
        bool settled = true;
        std::string said;      // what the row said last
        bool movedOn = false;  // another row showed something new since
    };
    // Worth saying and not said yet: it waits for what was shown together with it.
    struct Due {
        std::string text;
        int row;
        std::int64_t sinceNs;
    };
    std::string Heard(const Frame& frame, int row) const;
    bool News(const Row& row, const std::string& text) const;
    void Say(Row& row, int index, const std::string& text, std::int64_t sinceNs);
    void Settle(Row& row, int index);
    void Track(Row& row, int index, std::string text, std::int64_t nowNs);
    // Whether `frame` begins a new screen: another mode, or most of what stood replaced.
    bool NewScreen(const Frame& frame);
    // Drops what was still to be said of the screen before; everything on this one is new.
    void BeginScreen(const Frame& frame, std::int64_t nowNs, std::vector<Announcement>& out);
    // Says what row `row` showed, in the listener's words, unless those were just said.
    void Emit(const std::string& shown, int row, std::vector<Announcement>& out);
    void Release(std::vector<Announcement>& out);

    std::vector<Row> rows;
    int columns = 0;
    ScreenMode mode = ScreenMode::Text;
    std::vector<std::uint8_t> lastContent;  // the characters of the latest frame not all blank
    LineInput lineInput = LineInput::None;
    int lineRow = 0;
    int markedRow = 0;  // the row the marker came to last
    std::vector<Due> due;
    bool screenBegun = false;  // the next announcement begins a new screen
    std::string lastSaid;
    std::string surfaceSaid;
    int surfaceSaidScreens = 0;  // screens still to come that the surface's words stand for
};

}  // namespace numirax::reading
