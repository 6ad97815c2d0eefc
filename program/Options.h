#pragma once
// What the command line and the environment choose: the surface, whether tones sound and
// whether what the screen shows is spoken.
// Only the programs read these; the game itself reads nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace numirax {

class Host;
struct Options;

// One surface the program plays on. Its option is --name; the first row is the default.
struct SurfaceRow {
    std::string_view name;
    std::string_view help;  // its line in --help, after the option
    // Makes the surface's host, or returns null and puts the reason in `problem`.
    std::unique_ptr<Host> (*make)(const Options& options, std::string& problem);
};

// When the surfaces speak what a screen reader would say of the screen.
enum class Speaking : std::uint8_t {
    WhenReaderRuns,  // when the desktop says a screen reader runs
    Always,          // --speak or NUMIRAX_SPEAK=1
    Never,           // NUMIRAX_SPEAK=0
};

struct Options {
    const SurfaceRow* surface = nullptr;
    bool muted = false;
    Speaking speaking = Speaking::WhenReaderRuns;
    // Keeping a run, and playing one kept: each a file name (or, for a replay, a page's link),
    // empty when not asked for. At most one of the three; the cast only with a replay.
    std::string recordPath;
    std::string replayPath;
    std::string verifyPath;
    std::string castPath;
};

// What main does with the command line: run the game, print a text and stop, or refuse.
enum class OptionsAction { Run, Help, Version, Refuse };

struct ParsedOptions {
    OptionsAction action = OptionsAction::Run;
    Options options;
    std::string error;  // one line for Refuse, without its newline
};

// `surfaces` is never empty; `arguments` excludes the program name; `muteVariable` and
// `speakVariable` are NUMIRAX_MUTE's and NUMIRAX_SPEAK's values, or null.
ParsedOptions ParseOptions(std::span<const SurfaceRow> surfaces, std::span<const char* const> arguments,
                           const char* muteVariable, const char* speakVariable = nullptr);

std::string UsageLine(std::span<const SurfaceRow> surfaces);
std::string HelpText(std::span<const SurfaceRow> surfaces);
std::string_view VersionText();

}  // namespace numirax
