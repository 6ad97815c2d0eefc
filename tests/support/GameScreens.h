#pragma once
// What the game's screens show, read off a frame: shared by the game tests and the benchmark.
#include <string>
#include <string_view>

#include "host/Host.h"

namespace numirax::testing {

// The code page 437 bytes of a row's columns. The checks that run on every pump of a
// benchmarked run read bytes rather than UTF-8.
std::string CellBytes(const Frame& frame, int row, int first, int last);
// Whether a row's bytes hold `text`.
bool RowHolds(const Frame& frame, int row, std::string_view text);

// The count of tries a game shows on row 3, or -1.
int TriesShown(const Frame& frame);
// Whether a turn with `tries` left waits for its guess: the count is shown and the guess line
// is empty.
bool AwaitsGuess(const Frame& frame, int tries);

}  // namespace numirax::testing
