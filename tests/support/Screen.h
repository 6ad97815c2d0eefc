#pragma once
// Reading the console's grid back in tests and benchmarks, and the keystrokes they type.
#include <memory>
#include <string>

#include "console/Console.h"
#include "host/headless/HeadlessHost.h"

namespace numirax::testing {

// One row of the grid as UTF-8, trailing blanks kept.
std::string RowText(const Frame& frame, int row);
// The columns first..last of a row as UTF-8.
std::string CellsText(const Frame& frame, int row, int first, int last);
// The whole grid, one line per row with its number, for assertion messages.
std::string ScreenDump(const Frame& frame);

// A text without the blanks at its end, and without those at both ends.
std::string TrimmedEnd(std::string text);
std::string Trimmed(std::string text);

// A headless host and a console on it; set `host.start` and scripts before Make().
struct Rig {
    HeadlessHost host;
    std::unique_ptr<Console> console;
    Console& Make() {
        console = std::make_unique<Console>(host);
        return *console;
    }
};

namespace keys {
inline constexpr Keystroke enter{13, 28};
inline constexpr Keystroke ctrlEnter{10, 28};
inline constexpr Keystroke escape{27, 1};
inline constexpr Keystroke backspace{8, 14};
inline constexpr Keystroke tab{9, 15};
inline constexpr Keystroke ctrlC{3, 46};
inline constexpr Keystroke ctrlT{20, 20};
inline constexpr Keystroke ctrlU{21, 22};
inline constexpr Keystroke up{0, 72};
inline constexpr Keystroke down{0, 80};
inline constexpr Keystroke left{0, 75};
inline constexpr Keystroke right{0, 77};
inline constexpr Keystroke home{0, 71};
inline constexpr Keystroke end{0, 79};
inline constexpr Keystroke pageUp{0, 73};
inline constexpr Keystroke insert{0, 82};
inline constexpr Keystroke del{0, 83};
inline constexpr Keystroke f1{0, 59};
inline constexpr Keystroke ctrlLeft{0, 115};
inline constexpr Keystroke ctrlRight{0, 116};
inline constexpr Keystroke ctrlEnd{0, 117};
inline constexpr Keystroke ctrlHome{0, 119};
inline constexpr Keystroke ctrlUp{0, 141};  // not a key the console knows
}  // namespace keys

}  // namespace numirax::testing
