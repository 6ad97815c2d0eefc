#include "tests/support/GameScreens.h"

#include <cstdlib>
#include <string>

#include "tests/support/Screen.h"

namespace numirax::testing {

int TriesShown(const Frame& frame) {
    std::string row = RowText(frame, 3);
    std::size_t at = row.find("Essais restants");
    if (at == std::string::npos) return -1;
    return std::atoi(row.c_str() + at + 15);
}

bool AwaitsGuess(const Frame& frame, int tries) {
    return frame.mode == ScreenMode::Graphics640 && TriesShown(frame) == tries && CellsText(frame, 14, 20, 23) == "?   ";
}

}  // namespace numirax::testing
