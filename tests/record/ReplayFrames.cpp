// Replays a record headless and prints what the screen showed just before each key reached
// the console, and at the end: a block per moment, "@ key N VIRTUAL_NS", "@ hint VIRTUAL_NS" when a hint is
// first shown, "@ end", then the
// grid's rows as UTF-8. Usage: record_frames FILE
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/Game.h"
#include "host/PassingHost.h"
#include "host/headless/HeadlessHost.h"
#include "host/record/ReplayingHost.h"
#include "tests/support/Screen.h"

namespace {

using namespace numirax;

// Prints the latest frame whenever keys arrive.
class Printer : public HeadlessHost {
public:
    void Print(const std::string& heading) {
        std::printf("@ %s\n", heading.c_str());
        if (Latest().cells.empty()) return;
        for (int row = 1; row <= Latest().rows; ++row) std::printf("%s\n", testing::RowText(Latest(), row).c_str());
    }
    // A hint newly shown on its row during a game's turns is a moment too.
    void Present(const Frame& frame) override {
        HeadlessHost::Present(frame);
        const bool turn = frame.mode == ScreenMode::Graphics640 &&
                          testing::RowText(frame, 3).find("Essais restants") != std::string::npos;
        const std::string hint = turn ? testing::Trimmed(testing::RowText(frame, 17)) : "";
        if (!hint.empty() && hint != lastHint) Print("hint " + std::to_string(toldNs));
        lastHint = hint;
    }
    int keys = 0;
    std::int64_t toldNs = 0;

private:
    std::string lastHint;
};

class KeyWatch : public PassingHost {
public:
    KeyWatch(Host& replaying, Printer& printer) : PassingHost(replaying), out(printer) {}
    void PumpKeys(std::vector<Keystroke>& arrived) override {
        const std::size_t before = arrived.size();
        inner.PumpKeys(arrived);
        for (std::size_t i = before; i < arrived.size(); ++i)
            out.Print("key " + std::to_string(++out.keys) + " " + std::to_string(toldNs));
    }
    void KeyWanted(std::int64_t nowNs) override {
        out.toldNs = nowNs;
        PassingHost::KeyWanted(nowNs);
    }
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override {
        out.toldNs = nowNs;
        return PassingHost::WaitUntil(nowNs, deadlineNs, untilKey);
    }

private:
    Printer& out;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_frames FILE\n");
        return 2;
    }
    std::ifstream file(argv[1]);
    std::stringstream text;
    text << file.rdbuf();
    const record::Decoded decoded = record::Decode(text.str());
    if (decoded.refusal != record::Refusal::None) {
        std::fprintf(stderr, "%s\n", std::string(record::RefusalText(decoded.refusal)).c_str());
        return 2;
    }
    Printer printer;
    record::ReplayingHost replay(decoded.record, printer, record::ReplayPace::Free);
    KeyWatch watch(replay, printer);
    try {
        Console console(watch);
        Game(console).Run();
    } catch (const ProgramEnd&) {
    } catch (const record::ReplayOver&) {
    }
    printer.Print("end");
    return replay.PlayedAsRecorded() ? 0 : 1;
}
