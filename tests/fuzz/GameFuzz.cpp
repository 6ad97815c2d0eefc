// The whole game on the headless host typing any keystroke stream, or reads it as redirected input.
// Input: a byte choosing the standard streams and the start screen, two bytes of start time,
// then the keystrokes (FuzzHost.h) or the bytes of standard input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "console/Console.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/Require.h"
#include "game/Game.h"

using namespace numirax;
using numirax::fuzz::FuzzHost;
using numirax::fuzz::Require;

namespace {

struct StartScreen {
    int columns;
    int rows;
};
constexpr std::array<StartScreen, 4> startScreens = {{{80, 25}, {40, 25}, {80, 50}, {132, 43}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t setup = data[0];
    FuzzHost host;
    host.timeLimitNs = 3600LL * 1'000'000'000;
    host.start.inputIsConsole = !(setup & 1);
    host.start.outputIsConsole = !(setup & 2);
    host.start.columns = startScreens[(setup >> 2) & 3].columns;
    host.start.rows = startScreens[(setup >> 2) & 3].rows;
    host.startTime = {data[1] % 24, data[2] % 60, data[2] / 60, 0};
    std::span<const std::uint8_t> rest(data + 3, size - 3);
    if (host.start.inputIsConsole)
        fuzz::TypeKeystrokes(host, rest);
    else
        host.input.assign(rest.begin(), rest.end());

    Console console(host);
    host.console = &console;
    try {
        Game(console).Run();
    } catch (const HeadlessHost::OutOfScript&) {
        return 0;
    } catch (const ProgramEnd&) {
        Require(host.shownMode == ScreenMode::Text && host.shownCursor == CursorShape::Line,
                "the end gives back the text mode and its cursor");
    }
    // From the keyboard and on 80 columns the game meets no run-time error (its screens need
    // 80 columns); the report would be on standard output.
    if (host.start.inputIsConsole && host.start.columns != 40 && !host.report.empty()) {
        std::fprintf(stderr, "report: %s\n", host.report.c_str());
        Require(false, "the game played from the keyboard ends without error");
    }
    return 0;
}
