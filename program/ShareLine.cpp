/*
 * Builds the French sentence for one finished game from its tally: name, outcome, tries taken and,
 * for 15, 10 or 5 tries, the level.
 */
#include "program/ShareLine.h"

namespace numirax {
namespace {

// The difficulty screen's labels, by the tries each gives.
std::string LevelOf(int tries) {
    switch (tries) {
    case 15: return " (niveau novice)";
    case 10: return " (niveau moyen)";
    case 5: return " (niveau chanceux)";
    default: return "";
    }
}

}  // namespace

std::string ShareLine(const GameTally::Played& game) {
    const int taken = game.Taken();
    std::string line = "NUMIRAX : " + (game.name.empty() ? std::string("(sans nom)") : game.name);
    // Anything but a win reads as a loss, so callers pass only games that have an outcome.
    line += game.outcome == GameTally::Outcome::Won ? " a gagné en " : " a perdu en ";
    line += std::to_string(taken) + (taken == 1 ? " essai" : " essais") + " sur " + std::to_string(game.tries);
    return line + LevelOf(game.tries);
}

}  // namespace numirax
