/*
 * Reads a frame's cells as raw bytes and searches or compares them, with rows and columns counted
 * from 1.
 */
#include "tests/support/GameScreens.h"

#include <cstdlib>
#include <string>


namespace numirax::testing {

std::string CellBytes(const Frame& frame, int row, int first, int last) {
    std::string bytes;
    for (int column = first; column <= last; ++column) bytes += static_cast<char>(frame.At(row, column).character);
    return bytes;
}

bool RowHolds(const Frame& frame, int row, std::string_view text) {
    // The row test comes first, so a frame with too few rows gives false before any cell is read.
    return row <= frame.rows && CellBytes(frame, row, 1, frame.columns).find(text) != std::string::npos;
}

int TriesShown(const Frame& frame) {
    std::string row = CellBytes(frame, 3, 1, frame.columns);
    std::size_t at = row.find("Essais restants");
    if (at == std::string::npos) return -1;
    // Skips the label's 15 bytes; atoi passes over blanks and gives 0 if no digits follow.
    return std::atoi(row.c_str() + at + 15);
}

bool AwaitsGuess(const Frame& frame, int tries) {
    return frame.mode == ScreenMode::Graphics640 && TriesShown(frame) == tries && CellBytes(frame, 14, 20, 23) == "?   ";
}

}  // namespace numirax::testing
