// Figures for kept runs, on the headless host: the record's size for a won and a lost game
// (title, menu, name, the guesses, the outcome, the farewell) typed without pauses, what a
// minute of that play costs, and the real time a headless replay of the whole run takes, as
// --verify does it. (A game played by a person has longer gaps between keys: each gap of up to
// 0.63 s costs nothing more, a longer one a byte.)
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/Game.h"
#include "host/headless/HeadlessHost.h"
#include "host/record/RecordingHost.h"
#include "host/record/ReplayingHost.h"
#include "tests/support/GameScreens.h"
#include "tests/support/Screen.h"

namespace {

using namespace numirax;
using testing::keys::enter;
using testing::keys::up;

// Title, menu, name, the wrong guesses then the secret (or ten wrong ones), the outcome, N and
// the farewell; each guess typed as soon as its prompt shows.
void ScriptGame(HeadlessHost& host, int secret, int wrongGuesses) {
    host.TypeOnTake({Key('x'), enter});
    host.TypeTextOnTake("Zoé\r");
    for (int tries = 10; tries >= 1; --tries) {
        const int turn = 10 - tries;
        const int guess = turn < wrongGuesses ? (secret > 500 ? 1 + 37 * turn : 1000 - 37 * turn) : secret;
        std::vector<Keystroke> keys;
        for (char c : std::to_string(guess)) keys.push_back(Key(static_cast<unsigned char>(c)));
        keys.push_back(enter);
        host.When([tries](const Frame& frame) { return testing::AwaitsGuess(frame, tries); }, keys);
    }
    host.When([](const Frame& frame) { return testing::RowHolds(frame, 15, "Voulez vous rejouer"); },
              {Key('n'), up, enter, enter});
}

struct Kept {
    std::string line;
    std::int64_t virtualNs = 0;
    int secret = 0;
};

Kept Keep(int secret, int wrongGuesses) {
    HeadlessHost surface;
    ScriptGame(surface, secret, wrongGuesses);
    record::RecordingHost recorder(surface);
    Kept kept;
    surface.onPresent = [&kept](const Frame& frame) {
        const std::string row = testing::CellBytes(frame, 13, 1, frame.columns);
        if (const std::size_t at = row.find("tu as perdu"); at != std::string::npos)
            kept.secret = std::atoi(row.c_str() + row.find(':', at) + 1);
    };
    Console console(recorder);
    try {
        Game(console).Run();
    } catch (const ProgramEnd&) {
        recorder.GiveBack();
    } catch (const HeadlessHost::OutOfScript&) {
    }
    kept.line = recorder.Line();
    kept.virtualNs = console.NowNs();
    return kept;
}

}  // namespace

int main() {
    const Kept lost = Keep(500, 10);
    const Kept won = Keep(lost.secret, 9);
    std::printf("record of a lost game (10 guesses): %zu characters, %.1f s of play\n", lost.line.size(),
                lost.virtualNs / 1e9);
    std::printf("record of a won game (10 guesses): %zu characters, %.1f s of play\n", won.line.size(),
                won.virtualNs / 1e9);
    std::printf("cost of a minute of play (the won game): %.0f characters\n",
                won.line.size() / (won.virtualNs / 60e9));

    constexpr int runs = 20;
    const record::Decoded decoded = record::Decode(won.line);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        HeadlessHost nowhere;
        record::ReplayingHost replay(decoded.record, nowhere, record::ReplayPace::Free);
        Console console(replay);
        try {
            Game(console).Run();
        } catch (const ProgramEnd&) {
        }
        if (!replay.PlayedAsRecorded()) {
            std::fprintf(stderr, "the replay did not play as recorded\n");
            return 1;
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("headless replay of the whole won run (--verify): %.2f ms (mean of %d)\n", ms / runs, runs);
    return 0;
}
