// The note player fed any texts, one call after another with pauses between them.
// Input: calls, each a byte of pause before it (in 10 ms), a byte of length, and the text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/Console.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/Require.h"

using namespace numirax;
using numirax::fuzz::FuzzHost;
using numirax::fuzz::Require;

namespace {

struct Call {
    int pauseSteps;
    Text notes;
};

// The notes a text holds when every character of it is a note letter, a blank or a tab.
std::optional<int> NotesIn(const Text& text) {
    int notes = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        if (upper < 'A' || upper > 'G') return std::nullopt;
        ++notes;
    }
    return notes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<Call> calls;
    for (std::size_t at = 0; at + 2 <= size;) {
        int pauseSteps = data[at] * 10'000;  // one counting step is 1 microsecond
        std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        calls.push_back({pauseSteps, Text(reinterpret_cast<const char*>(data + at + 2), length)});
        at += 2 + length;
    }

    FuzzHost host;
    host.start.outputIsConsole = false;  // a fatal error reports and ends at once
    host.timeLimitNs = 3600LL * 1'000'000'000;
    host.idleAfterLastKeyNs = host.timeLimitNs;  // nothing is typed here
    Console console(host);
    host.console = &console;
    int notesQueued = 0;
    bool failed = false;
    try {
        for (const Call& call : calls) {
            if (call.pauseSteps > 0) console.BusyCount(1, static_cast<float>(call.pauseSteps));
            std::optional<int> notes = NotesIn(call.notes);
            console.PlayNotes(call.notes);
            Require(notes.has_value(), "a text outside the note language ends the program");
            notesQueued += *notes;
        }
        console.BusyCount(1, 60'000'000);  // a minute: the end of the last tune plays out
    } catch (const HeadlessHost::OutOfScript&) {
        return 0;  // past the time limit: the rest is not known
    } catch (const ProgramEnd&) {
        failed = true;
        Require(!host.report.empty(), "an end in the note player is a reported error");
    }
    if (failed)
        Require(host.notes <= notesQueued, "a text that fails is never heard");
    else
        Require(host.notes == notesQueued, "every note queued is heard once");
    return 0;
}
