#pragma once
// The line the page offers to share once a game is won or lost, before its link:
// "NUMIRAX : Zoé a gagné en 7 essais sur 10 (niveau moyen)".
#include <string>

#include "program/GameTally.h"

namespace numirax {

// `game` as --verify tallies it; its level follows from its tries (15, 10 or 5).
std::string ShareLine(const GameTally::Played& game);

}  // namespace numirax
