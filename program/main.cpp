#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <span>

#include "console/Console.h"
#include "game/Game.h"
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

void PlayOn(Host& host, Reserve& reserve) {
    std::optional<Console> console;
    try {
        console.emplace(host);
    } catch (const std::bad_alloc&) {
        reserve.Release();
        console.emplace(host);
        EndOutOfMemory(*console);
        return;
    }
    reserve.Release();
    RunToEnd(*console);
}

int RunGame(Host& host, Reserve& reserve) {
    try {
        PlayOn(host, reserve);
    } catch (const SurfaceClosed&) {  // the player closed the window
    } catch (const std::bad_alloc&) {  // not even a console: the terminal first, then one line
        host.GiveBack();
        Print(stderr, "numirax: Mémoire insuffisante\n");
        return 0;
    }
    host.GiveBack();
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
    Reserve reserve;
    if (!reserve.Held()) {  // too little even to begin: the terminal is left as it is
        Print(stderr, "numirax: Mémoire insuffisante\n");
        return 0;
    }
    std::string problem;
    std::unique_ptr<Host> host;
    try {
        host = parsed.options.surface->make(parsed.options, problem);
    } catch (const std::bad_alloc&) {  // the surface gave back what it had taken
        Print(stderr, "numirax: Mémoire insuffisante\n");
        return 0;
    }
    if (!host) {
        std::fprintf(stderr, "numirax: %s\n", problem.c_str());
        return 1;
    }
    return RunGame(*host, reserve);
}
