// Line input fed any keystroke sequence, from any place on any screen mode.
// Input: a set-up byte (mode, text or number, "? ", function-key line, 40 columns,
// redirected input), the start row and column, the prompt's length, then the keystrokes
// (FuzzHost.h), or the bytes of redirected standard input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/Console.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/Require.h"

using namespace numirax;
using numirax::fuzz::FuzzHost;
using numirax::fuzz::Require;

constexpr std::size_t longestLine = 255;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint8_t setup = data[0];
    const ScreenMode mode = (setup & 3) == 1 ? ScreenMode::Graphics640
                            : (setup & 3) == 2 ? ScreenMode::Graphics320
                                               : ScreenMode::Text;
    const bool asNumber = setup & 4;
    const bool questionMark = setup & 8;
    const bool keyLine = setup & 16;
    const bool redirected = setup & 64;

    FuzzHost host;
    host.timeLimitNs = 3600LL * 1'000'000'000;
    if (setup & 32) host.start.columns = 40;
    std::span<const std::uint8_t> rest(data + 4, size - 4);
    if (redirected) {
        host.start.inputIsConsole = false;
        host.input.assign(rest.begin(), rest.end());
    } else {
        fuzz::TypeKeystrokes(host, rest);
    }
    Console console(host);
    host.console = &console;
    try {
        console.SetScreenMode(mode);
        if (keyLine) console.ToggleKeyLine();
        console.ClearScreen();
        int lastRow = console.KeyLineShown() ? console.Rows() - 1 : console.Rows();
        console.MoveCursor(1 + data[1] % lastRow, 1 + data[2] % console.Columns());
        const Text prompt(data[3] % 200, 'p');
        for (;;) {
            if (asNumber) {
                float value = console.InputSingle(prompt, questionMark);
                Require(value == value, "a number read is a number");
            } else {
                Text text = console.InputText(prompt, questionMark);
                Require(text.size() <= longestLine, "a line never exceeds 255 characters");
            }
        }
    } catch (const HeadlessHost::OutOfScript&) {
    } catch (const ProgramEnd&) {
    }
    return 0;
}
