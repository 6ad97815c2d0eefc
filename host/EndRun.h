#pragma once
// How a run ends before its program returns: the program's end, and a replay that is over or
// stopped. Natively EndRun throws the matching exception below, which whoever started the run
// catches once the stack is unwound. The page's program defines EndRun itself: there a run is
// the whole life of one instance of the module, which ends where it stands, with no unwinding
// (and so no exception support in the page's build).
#include <cstdint>

namespace numirax {

enum class RunEnding : std::uint8_t { Program, ReplayOver, ReplayStopped };

[[noreturn]] void EndRun(RunEnding why);

// The program ended once the console had given back what it must.
struct ProgramEnd {};

namespace record {
// The viewer asked to stop the replay.
struct ReplayStopped {};
// The run went on past the record's end (a run cut short), or left the record's road;
// ReplayingHost::PlayedAsRecorded then says which.
struct ReplayOver {};
}  // namespace record

}  // namespace numirax
