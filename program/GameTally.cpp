/*
 * Follows a replay through the frames it presents and keeps one entry per game, matching fixed
 * texts on fixed rows. In the 640-wide mode a draw opens an entry and later frames fill in its
 * secret, name and tries; in the 320-wide mode the end texts settle the outcome. Frames only touch
 * the last entry, and Lines turns them all into French text.
 */
#include "program/GameTally.h"

#include <cstdlib>
#include <string_view>

#include "console/Console.h"
#include "host/Cp437.h"

namespace numirax {
namespace {

std::string RowBytes(const Frame& frame, int row) {
    std::string bytes;
    // Rows and columns count from 1. A row past the frame, or a frame with too few cells, gives no
    // bytes, so no label is found on it.
    if (row > frame.rows || frame.cells.size() < static_cast<std::size_t>(frame.rows * frame.columns)) return bytes;
    for (int column = 1; column <= frame.columns; ++column) bytes += static_cast<char>(frame.At(row, column).character);
    return bytes;
}

// The text after `label` on the row, or nothing when the row does not hold it.
bool After(const Frame& frame, int row, std::string_view label, std::string& rest) {
    const std::string bytes = RowBytes(frame, row);
    const std::size_t at = bytes.find(label);
    if (at == std::string::npos) return false;
    rest = bytes.substr(at + label.size());
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    return true;
}

std::string Tries(int count) { return std::to_string(count) + (count == 1 ? " essai" : " essais"); }

}  // namespace

void GameTally::Present(const Frame& frame) {
    std::string rest;
    if (frame.mode == ScreenMode::Graphics640) {
        if (After(frame, 12, "Computing process...", rest)) {
            // The draw can stay up for several frames; only the first one opens a game.
            if (!drawing) {
                Played next;
                // After a finished game the name carries over until a greeting replaces it; after
                // one without an outcome it starts empty.
                if (!games.empty() && games.back().outcome != Outcome::None) next.name = games.back().name;
                games.push_back(next);
                drawing = true;
                secretRead = false;
            }
            return;
        }
        if (games.empty()) return;
        Played& game = games.back();
        if (drawing && !secretRead && After(frame, 12, "j'ai fais mon choix", rest) && console) {
            // The draw's last value: floor(unit x 1000) + 1, the unit being the state over 2^24.
            game.secret = static_cast<int>((std::uint64_t{1000} * console->RandomState()) >> 24) + 1;
            secretRead = true;
        }
        if (After(frame, 12, "A toi de jouer, ", rest)) {
            game.name = Cp437ToUtf8(rest);
            drawing = false;
        }
        if (After(frame, 3, "Essais restants", rest)) {
            const int left = std::atoi(rest.c_str());
            // Zero means not yet seen, so the first count shown becomes the total and later ones
            // only change `left`.
            if (game.tries == 0) game.tries = left;
            game.left = left;
        }
    } else if (frame.mode == ScreenMode::Graphics320 && !games.empty() && games.back().outcome == Outcome::None) {
        drawing = false;
        // The label stops before the é: rows hold code page 437 bytes, this source UTF-8.
        if (After(frame, 13, "Bravo tu as gagn", rest)) games.back().outcome = Outcome::Won;
        if (After(frame, 13, "tu as perdu", rest)) games.back().outcome = Outcome::Lost;
    }
}

std::vector<std::string> GameTally::Lines(bool cut) const {
    std::vector<std::string> lines;
    for (const Played& game : games) {
        std::string line = (game.name.empty() ? std::string("(sans nom)") : game.name) + " : ";
        const std::string of = " sur " + std::to_string(game.tries) + ", nombre secret " + std::to_string(game.secret);
        switch (game.outcome) {
        case Outcome::Won: line += "gagné en " + Tries(game.Taken()) + of; break;
        case Outcome::Lost: line += "perdu en " + Tries(game.Taken()) + of; break;
        case Outcome::None:
            // Compared by address, so that only the last game can be the interrupted one.
            line += std::string(cut && &game == &games.back() ? "partie interrompue" : "partie abandonnée") +
                    " après " + Tries(game.Taken()) + of;
            break;
        }
        lines.push_back(line);
    }
    if (lines.empty()) lines.emplace_back("Aucune partie jouée.");
    return lines;
}

}  // namespace numirax
