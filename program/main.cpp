#include <cstdio>
#include <cstdlib>
#include <span>

#include "console/Console.h"
#include "game/Game.h"
#include "program/Options.h"
#include "program/Surfaces.h"

namespace {

using namespace numirax;

int RunGame(Host& host) {
    try {
        {
            Console console(host);
            RunToEnd(console);
        }
    } catch (const SurfaceClosed&) {  // the player closed the window
    }
    host.GiveBack();
    return 0;
}

void Print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace

int main(int argc, char** argv) {
    // The options are read before any host is made, so a refusal leaves the terminal as it is.
    const ParsedOptions parsed = ParseOptions(
        Surfaces(), std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0), std::getenv("NUMIRAX_MUTE"));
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
    std::string problem;
    const std::unique_ptr<Host> host = parsed.options.surface->make(parsed.options, problem);
    if (!host) {
        std::fprintf(stderr, "numirax: %s\n", problem.c_str());
        return 1;
    }
    return RunGame(*host);
}
