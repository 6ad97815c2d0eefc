// Figures for the game on the headless host: the real time of a complete ten-guess game,
// and the resident memory after 1,000 and after 100,000 trips to the menu.
#include <chrono>
#include <cstdio>

#include "game/Game.h"
#include "host/headless/HeadlessHost.h"
#include "tests/support/GameScreens.h"
#include "tests/support/MenuTrips.h"
#include "tests/support/Screen.h"

namespace {

using namespace numirax;
using testing::keys::enter;
using testing::keys::up;

// Runs the program to its end; returns whether it ended by itself.
bool Run(HeadlessHost& host, std::int64_t* virtualNs = nullptr) {
    Console console(host);
    Game game(console);
    bool ended = false;
    try {
        // An ordinary return and OutOfScript both leave `ended` false; ProgramEnd alone counts as
        // the program's own end.
        game.Run();
    } catch (const ProgramEnd&) {
        ended = true;
    } catch (const HeadlessHost::OutOfScript&) {
    }
    // The console stands outside the try block, so its virtual clock can still be read after an
    // exception has unwound the game.
    if (virtualNs) *virtualNs = console.NowNs();
    return ended;
}

// Title, menu, name, ten wrong guesses, the loss, N, and the farewell.
void ScriptTenGuessGame(HeadlessHost& host) {
    host.TypeOnTake({Key('x'), enter});
    host.TypeTextOnTake("Bench\r");
    // One reaction for each count of remaining tries, 10 down to 1, so each guess of 2000 waits
    // for its own prompt and is not typed ahead.
    for (int tries = 10; tries >= 1; --tries)
        host.When([tries](const Frame& frame) { return testing::AwaitsGuess(frame, tries); },
                  {Key('2'), Key('0'), Key('0'), Key('0'), enter});
    host.TypeOnTake({Key('n'), up, enter, enter});
}

}  // namespace

int main() {
    constexpr int games = 20;
    std::int64_t virtualNs = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < games; ++i) {
        // Each game needs a fresh host with its own script; building both falls inside the timed
        // stretch.
        HeadlessHost host;
        ScriptTenGuessGame(host);
        if (!Run(host, &virtualNs)) {
            std::fprintf(stderr, "the ten-guess game did not reach the end\n");
            return 1;
        }
    }
    double realMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("ten-guess game, real time: %.3f ms per game (mean of %d)\n", realMs / games, games);
    // Each game overwrites `virtualNs`, so this is the length of the last game, while the real
    // time above is a mean over all 20.
    std::printf("ten-guess game, virtual time played: %.2f s\n", virtualNs / 1e9);

    constexpr int trips = 100'000;
    HeadlessHost host;
    // The LL suffix makes the whole product 64-bit: a day is 86,400,000,000,000 ns, far beyond a
    // 32-bit int.
    host.timeLimitNs = 24LL * 3600 * 1'000'000'000;
    std::size_t at1000 = 0, atEnd = 0;
    int menus = 0;
    // The callback holds references to `menus`, `at1000` and `atEnd` and samples memory during the
    // run, so these locals must outlive Run below.
    testing::ScriptMenuTrips(host, trips, [&](int arrivals) {
        menus = arrivals;
        if (menus == 1'000) at1000 = testing::ResidentBytes() / 1024;
        if (menus == trips) atEnd = testing::ResidentBytes() / 1024;
    });
    host.TypeOnTake({Key('x')});
    auto tripsStart = std::chrono::steady_clock::now();
    // The result is not looked at: the number of arrivals, checked below, decides whether the
    // measurement counts.
    Run(host);
    double tripsMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tripsStart).count();
    if (menus != trips) {
        std::fprintf(stderr, "only %d trips to the menu\n", menus);
        return 1;
    }
    std::printf("resident memory after %d trips to the menu: %zu KiB\n", 1'000, at1000);
    std::printf("resident memory after %d trips to the menu: %zu KiB\n", trips, atEnd);
    std::printf("real time of %d trips: %.0f ms\n", trips, tripsMs);

    // The rules page redraws without pause: what its drawing costs, apart from any surface.
    constexpr std::int64_t rulesSeconds = 60;
    HeadlessHost rulesHost;
    rulesHost.TypeOnTake({Key('x')});
    rulesHost.TypeOnTake({testing::keys::down, enter});
    rulesHost.timeLimitNs = rulesSeconds * 1'000'000'000;
    std::int64_t rulesEndNs = 0;
    auto rulesStart = std::chrono::steady_clock::now();
    // The end time is filled in even when the run stops without ProgramEnd, so the figures below
    // divide by the time really played.
    Run(rulesHost, &rulesEndNs);
    double rulesMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - rulesStart).count();
    // Milliseconds per second divided by 10 give a percentage: 5 ms in each 1,000 ms is 0.5 %.
    std::printf("rules page: %.3f ms of CPU per second played (%.0f s played), %.3f %% of a core\n",
                rulesMs / (rulesEndNs / 1e9), rulesEndNs / 1e9, rulesMs / (rulesEndNs / 1e9) / 10);
    return 0;
}
