#pragma once
// What the game's screens show, read off a frame: shared by the game tests and the benchmark.
#include "host/Host.h"

namespace numirax::testing {

// The count of tries a game shows on row 3, or -1.
int TriesShown(const Frame& frame);
// Whether a turn with `tries` left waits for its guess: the count is shown and the guess line
// is empty.
bool AwaitsGuess(const Frame& frame, int tries);

}  // namespace numirax::testing
