#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>

#include "console/Console.h"
#include "game/Game.h"
#include "host/record/RecordingHost.h"
#include "host/record/ReplayingHost.h"
#include "program/CastFile.h"
#include "program/GameTally.h"
#include "program/KeptFile.h"
#include "program/Options.h"
#include "program/Surfaces.h"

namespace {

using namespace numirax;

void Print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// Held from before the surface is taken until the console is made: if the console's own
// making runs out of memory, this goes back, and the console made again has room to report.
// From malloc, which fails without throwing (the nothrow new throws inside, and a throw with
// no memory left may end the program), in blocks small enough to come from the heap the
// console's own allocations come from.
class Reserve {
public:
    Reserve() {
        for (void*& block : blocks) block = std::malloc(64 * 1024);
    }
    ~Reserve() { Release(); }
    Reserve(const Reserve&) = delete;
    Reserve& operator=(const Reserve&) = delete;
    bool Held() const { return blocks.back() != nullptr; }
    void Release() {
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
            std::free(*block);
            *block = nullptr;
        }
    }

private:
    std::array<void*, 4> blocks{};
};

// How a run on a replaying host stopped: at its end, at the viewer's word, or past the end of
// the record (a run cut short).
enum class Stop : std::uint8_t { End, Viewer, RecordOver };

// Made after the console, which it reads: --verify's tally of the games.
void PlayOn(Host& host, Reserve* reserve, GameTally* tally) {
    std::optional<Console> console;
    try {
        console.emplace(host);
    } catch (const std::bad_alloc&) {
        if (!reserve) throw;
        reserve->Release();
        console.emplace(host);
        EndOutOfMemory(*console);
        return;
    }
    if (reserve) reserve->Release();
    if (tally) tally->console = &*console;
    RunToEnd(*console);
}

int RunGame(Host& host, Reserve* reserve, Stop* stop = nullptr, GameTally* tally = nullptr) {
    try {
        PlayOn(host, reserve, tally);
    } catch (const SurfaceClosed&) {  // the player closed the window
    } catch (const record::ReplayStopped&) {
        if (stop) *stop = Stop::Viewer;
    } catch (const record::ReplayOver&) {
        if (stop) *stop = Stop::RecordOver;
    } catch (const std::bad_alloc&) {  // not even a console: the terminal first, then one line
        host.GiveBack();
        Print(stderr, "numirax: Mémoire insuffisante\n");
        return 0;
    }
    host.GiveBack();
    return 0;
}

void PrintLine(std::FILE* stream, std::string_view line) {
    Print(stream, line);
    Print(stream, "\n");
}

// The record named on the command line, or the status to exit with.
std::optional<record::Record> LoadRecord(const std::string& argument, int& status) {
    std::string text, problem;
    if (!ReadRecordText(argument, text, problem)) {
        PrintLine(stderr, "numirax: " + problem);
        status = 1;
        return std::nullopt;
    }
    record::Decoded decoded = record::Decode(text);
    if (decoded.refusal != record::Refusal::None) {
        PrintLine(stderr, record::RefusalText(decoded.refusal));
        status = 2;
        return std::nullopt;
    }
    return std::move(decoded.record);
}

int Refused() {
    PrintLine(stderr, record::RefusalText(record::Refusal::PlaysDifferently));
    return 2;
}

// Replays headless, as fast as it can, and says how each game went.
int Verify(const std::string& argument) {
    int status = 0;
    const std::optional<record::Record> kept = LoadRecord(argument, status);
    if (!kept) return status;
    GameTally tally;
    record::ReplayingHost replay(*kept, tally, record::ReplayPace::Free);
    Stop stop = Stop::End;
    RunGame(replay, nullptr, &stop, &tally);
    if (!replay.PlayedAsRecorded()) return Refused();
    for (const std::string& line : tally.Lines(stop == Stop::RecordOver)) PrintLine(stdout, line);
    return 0;
}

// Replays into an asciicast file, at the record's times, with no terminal.
int Cast(const std::string& argument, const std::string& castPath) {
    int status = 0;
    const std::optional<record::Record> kept = LoadRecord(argument, status);
    if (!kept) return status;
    KeptFile file;
    std::string problem;
    if (!file.Prepare(castPath, problem)) {
        PrintLine(stderr, "numirax: " + problem);
        return 1;
    }
    CastFile cast;
    record::ReplayingHost replay(*kept, cast, record::ReplayPace::Free);
    RunGame(replay, nullptr);
    if (!replay.PlayedAsRecorded()) return Refused();
    if (!file.Write(cast.Text(), problem)) {
        PrintLine(stderr, "numirax: " + problem);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The options are read before any host is made, so a refusal leaves the terminal as it is.
    const ParsedOptions parsed = ParseOptions(
        Surfaces(), std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0), std::getenv("NUMIRAX_MUTE"),
        std::getenv("NUMIRAX_SPEAK"));
    switch (parsed.action) {
    case OptionsAction::Help:
        Print(stdout, HelpText(Surfaces()));
        return 0;
    case OptionsAction::Version:
        Print(stdout, VersionText());
        return 0;
    case OptionsAction::Refuse:
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        Print(stderr, UsageLine(Surfaces()));
        return 2;
    case OptionsAction::Run:
        break;
    }
    const Options& options = parsed.options;
    if (!options.verifyPath.empty()) return Verify(options.verifyPath);
    if (!options.castPath.empty()) return Cast(options.replayPath, options.castPath);
    // What the run needs besides its surface, checked before the surface takes the terminal.
    std::optional<record::Record> replayed;
    KeptFile kept;
    if (!options.replayPath.empty()) {
        int status = 0;
        replayed = LoadRecord(options.replayPath, status);
        if (!replayed) return status;
    } else if (!options.recordPath.empty()) {
        std::string problem;
        if (!kept.Prepare(options.recordPath, problem)) {
            PrintLine(stderr, "numirax: " + problem);
            return 1;
        }
        KeepOnEndSignals(kept);
    }
    Reserve reserve;
    if (!reserve.Held()) {  // too little even to begin: the terminal is left as it is
        Print(stderr, "numirax: Mémoire insuffisante\n");
        return 0;
    }
    std::string problem;
    std::unique_ptr<Host> host;
    try {
        host = options.surface->make(options, problem);
    } catch (const std::bad_alloc&) {  // the surface gave back what it had taken
        Print(stderr, "numirax: Mémoire insuffisante\n");
        return 0;
    }
    if (!host) {
        std::fprintf(stderr, "numirax: %s\n", problem.c_str());
        return 1;
    }
    if (replayed) {
        record::ReplayingHost replay(*replayed, *host, record::ReplayPace::Recorded);
        Stop stop = Stop::End;
        RunGame(replay, &reserve, &stop);
        if (stop != Stop::Viewer && !replay.PlayedAsRecorded()) return Refused();
        return 0;
    }
    if (options.recordPath.empty()) return RunGame(*host, &reserve);
    record::RecordingHost recorder(*host);
    KeepOnEndSignals(&recorder);
    RunGame(recorder, &reserve);
    KeepOnEndSignals(nullptr);
    if (!kept.Write(recorder.Line() + "\n", problem)) PrintLine(stderr, "numirax: " + problem);
    return 0;
}
