#include <cstdio>
#include <cstdlib>
#include <span>

#include "console/Console.h"
#include "game/Game.h"
#include "host/terminal/TerminalHost.h"
#include "host/window/WindowHost.h"
#include "program/Options.h"

namespace {

using namespace numirax;

int RunGame(Host& host) {
    {
        Console console(host);
        RunToEnd(console);
    }
    host.GiveBack();
    return 0;
}

void Print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace

int main(int argc, char** argv) {
    // The options are read before any host is made, so a refusal leaves the terminal as it is.
    const ParsedOptions parsed =
        ParseOptions(std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0), std::getenv("NUMIRAX_MUTE"));
    switch (parsed.action) {
    case OptionsAction::Help:
        Print(stdout, HelpText());
        return 0;
    case OptionsAction::Version:
        Print(stdout, VersionText());
        return 0;
    case OptionsAction::Refuse:
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        Print(stderr, UsageLine());
        return 2;
    case OptionsAction::Run:
        break;
    }
    if (parsed.options.surface == Surface::Window) {
        std::string problem;
        std::unique_ptr<window::WindowHost> shown = window::WindowHost::Open({0, 0, parsed.options.muted}, problem);
        if (!shown) {
            std::fprintf(stderr, "numirax: %s; numirax without --window plays in the terminal.\n", problem.c_str());
            return 1;
        }
        try {
            return RunGame(*shown);
        } catch (const window::WindowClosed&) {  // the player closed the window
            shown->GiveBack();
            return 0;
        }
    }
    TerminalHost host(parsed.options.muted);
    return RunGame(host);
}
