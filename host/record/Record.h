#pragma once
// A run kept: everything the console took from outside (the display found at start, the keys
// with the virtual time each arrived, the clock's readings, redirected standard input) and how
// the run ended, so that the same run plays again exactly, on any surface.
//
// Its text is one line of URL-safe characters, the same in a file and after "#partie=" in the
// page's link: the version, a dot, then the base64url of a compact binary form guarded by a
// checksum (see docs/record-format.md).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/Host.h"

namespace numirax::record {

// The line's version, the text before its first dot.
inline constexpr std::string_view version = "1";
// What comes before the line in the page's link.
inline constexpr std::string_view linkMark = "#partie=";
// Keys are kept to this grain of virtual time: a wait a key ended is told as ending on the
// next multiple, so that one byte holds most gaps between keys.
inline constexpr std::int64_t keyGrainNs = 10'000'000;
// A clock reading within this of what the record implies (the last reading kept, advanced by
// virtual time) is taken as implied and not kept.
inline constexpr std::int64_t clockToleranceHundredths = 100;

// Keys that reached the console at one pump: the first pump whose virtual time rounds up to
// `grain` multiples of keyGrainNs, after `rank` pumps of that same grain that brought nothing.
struct KeyGroup {
    std::int64_t grain = 0;
    std::uint32_t rank = 0;
    std::vector<Keystroke> keys;
    bool operator==(const KeyGroup&) const = default;
};

// The time of day at the console's `call`-th reading of it (counted from 0), in hundredths
// since midnight; the readings between two kept ones follow from virtual time.
struct ClockReading {
    std::uint64_t call = 0;
    std::int32_t hundredths = 0;
    bool operator==(const ClockReading&) const = default;
};

// Where the run stopped: the last virtual time the console told, how many frames it showed
// and a hash of the last one. `ended`: the program ended (rather than being cut short).
struct RunEnd {
    std::int64_t lastNs = 0;
    std::uint32_t frames = 0;
    std::uint32_t frameHash = 0;
    bool ended = false;
    bool operator==(const RunEnd&) const = default;
};

struct Record {
    StartDisplay start;
    std::string input;          // redirected standard input, as far as it was read
    bool inputEnded = false;    // and the read that found its end
    std::vector<ClockReading> clock;
    std::vector<KeyGroup> keys;
    RunEnd end;
};

// Why a line is refused; each has one line for the player (RefusalText).
enum class Refusal : std::uint8_t {
    None,
    NotARecord,        // empty, or not the text of a record at all
    UnknownVersion,    // a version this program does not read
    CutShort,          // the line stops before its end
    Damaged,           // a character changed, added or lost
    PlaysDifferently,  // well formed, but the run does not play to the same end
};

// One line in French, without its newline: "Enregistrement refusé : …".
std::string_view RefusalText(Refusal refusal);

struct Decoded {
    Refusal refusal = Refusal::None;
    Record record;  // when refusal is None
};

// Reads a line, a file's text (blanks and line ends around it are ignored) or a whole link
// (everything up to and including "#partie=" is skipped). Never throws on bad input.
Decoded Decode(std::string_view text);

// The line of `record`.
std::string Encode(const Record& record);

// The hash the end keeps of a frame: its mode, grid, colours and cursor.
std::uint32_t FrameHash(const Frame& frame);

// The clock as both hosts read it: a reading in hundredths since midnight, and the reading
// implied `elapsedNs` of virtual time after one.
std::int32_t HundredthsOf(const TimeOfDay& time);
TimeOfDay TimeOfDayOf(std::int32_t hundredths);
std::int32_t HundredthsAfter(std::int32_t hundredths, std::int64_t elapsedNs);

}  // namespace numirax::record
