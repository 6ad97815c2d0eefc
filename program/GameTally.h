#pragma once
// What --verify says of a run: one line per game, read off the frames the replay shows (the
// greeting with the name, the tries left, the win or the loss) and the secret from the
// generator as the draw leaves it.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Host.h"

namespace numirax {

class Console;

class GameTally : public Host {
public:
    // Set once the console is made: the draw's secret is read from its generator.
    const Console* console = nullptr;

    // One line per game, in French; `cut`: the run was cut short, so a game without an
    // outcome was interrupted rather than left.
    std::vector<std::string> Lines(bool cut) const;

    void Present(const Frame& frame) override;
    TimeOfDay LocalTime(std::int64_t) override { return {}; }

    enum class Outcome : std::uint8_t { None, Won, Lost };
    struct Played {
        std::string name;  // UTF-8
        int secret = 0;
        int tries = 0;     // the game's tries, as first shown
        int left = 0;      // tries left as last shown
        Outcome outcome = Outcome::None;
        // The tries taken: the winning guess counts; a loss took them all.
        int Taken() const {
            return outcome == Outcome::Won ? tries - left + 1 : outcome == Outcome::Lost ? tries : tries - left;
        }
    };
    // The games so far, the one in progress last.
    const std::vector<Played>& Games() const { return games; }

private:
    std::vector<Played> games;
    bool drawing = false;
    bool secretRead = false;
};

}  // namespace numirax
