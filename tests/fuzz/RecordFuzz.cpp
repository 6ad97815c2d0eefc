// The record's reader fed any text: it refuses or reads, never crashes, and what it reads
// comes out of the writer as the same line. A record read is then replayed headless, which
// must end (at the program's end or the record's) without anything thrown but its own.
// Input: the text of a line, as a file holds it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/Game.h"
#include "host/headless/HeadlessHost.h"
#include "host/record/ReplayingHost.h"
#include "tests/fuzz/Require.h"

using namespace numirax;
using numirax::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const record::Decoded decoded = record::Decode(text);
    Require(record::RefusalText(decoded.refusal).empty() == (decoded.refusal == record::Refusal::None),
            "a refusal without its line");
    if (decoded.refusal != record::Refusal::None) return 0;
    Require(record::Decode(record::Encode(decoded.record)).refusal == record::Refusal::None,
            "a record read is not written back readable");
    Require(record::Encode(record::Decode(record::Encode(decoded.record)).record) == record::Encode(decoded.record),
            "a record read and written changes");
    HeadlessHost surface;
    // An idle menu waits a second at a time: a long run of nothing is cut at ten minutes.
    surface.timeLimitNs = std::min<std::int64_t>(decoded.record.end.lastNs, 600'000'000'000) + 1'000'000'000;
    record::ReplayingHost replay(decoded.record, surface, record::ReplayPace::Free);
    try {
        Console console(replay);
        Game(console).Run();
    } catch (const ProgramEnd&) {
    } catch (const record::ReplayOver&) {
    } catch (const HeadlessHost::OutOfScript&) {
    }
    return 0;
}
