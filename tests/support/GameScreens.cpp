#include "tests/support/GameScreens.h"

#include <cstdlib>
#include <string>


namespace numirax::testing {

namespace {

// The code page 437 bytes of a row's columns: the checks below run on every pump of a
// benchmarked game, so they read bytes rather than UTF-8.
std::string CellBytes(const Frame& frame, int row, int first, int last) {
    std::string bytes;
    for (int column = first; column <= last; ++column) bytes += static_cast<char>(frame.At(row, column).character);
    return bytes;
}

}  // namespace

int TriesShown(const Frame& frame) {
    std::string row = CellBytes(frame, 3, 1, frame.columns);
    std::size_t at = row.find("Essais restants");
    if (at == std::string::npos) return -1;
    return std::atoi(row.c_str() + at + 15);
}

bool AwaitsGuess(const Frame& frame, int tries) {
    return frame.mode == ScreenMode::Graphics640 && TriesShown(frame) == tries && CellBytes(frame, 14, 20, 23) == "?   ";
}

}  // namespace numirax::testing
