/*
 * Lists the surfaces a run can be played on, each with the function that opens its host from the
 * options. The makers pass on the mute and speech choices.
 */
#include "program/Surfaces.h"

#include <array>

#include "host/terminal/TerminalHost.h"
#include "host/window/WindowHost.h"

namespace numirax {
namespace {

speech::Wanted Speech(const Options& options) {
    switch (options.speaking) {
    case Speaking::Always: return speech::Wanted::Always;
    case Speaking::Never: return speech::Wanted::Never;
    case Speaking::WhenReaderRuns: break;
    }
    return speech::Wanted::ReaderRuns;
}

std::unique_ptr<Host> MakeTerminal(const Options& options, std::string& problem) {
    return TerminalHost::Open(options.muted, Speech(options), problem);
}

std::unique_ptr<Host> MakeWindow(const Options& options, std::string& problem) {
    std::unique_ptr<Host> shown = window::WindowHost::Open({0, 0, options.muted, Speech(options)}, problem);
    // Adds to the reason already in `problem`, so the player sees both the cause and another way
    // to play.
    if (!shown) problem += "; numirax without --window plays in the terminal.";
    return shown;
}

// The order matters: the first row is the default.
constexpr std::array surfaces{
    SurfaceRow{"terminal", "play in this terminal", MakeTerminal},
    SurfaceRow{"window", "play in a window of its own", MakeWindow},
};

}  // namespace

std::span<const SurfaceRow> Surfaces() { return surfaces; }

}  // namespace numirax
