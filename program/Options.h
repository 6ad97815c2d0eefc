#pragma once
// What the command line and the environment choose: the surface and whether tones sound.
// Only the programs read these; the game itself reads nothing.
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

struct Options {
    const SurfaceRow* surface = nullptr;
    bool muted = false;
};

// What main does with the command line: run the game, print a text and stop, or refuse.
enum class OptionsAction { Run, Help, Version, Refuse };

struct ParsedOptions {
    OptionsAction action = OptionsAction::Run;
    Options options;
    std::string error;  // one line for Refuse, without its newline
};

// `surfaces` is never empty; `arguments` excludes the program name; `muteVariable` is
// NUMIRAX_MUTE's value, or null.
ParsedOptions ParseOptions(std::span<const SurfaceRow> surfaces, std::span<const char* const> arguments,
                           const char* muteVariable);

std::string UsageLine(std::span<const SurfaceRow> surfaces);
std::string HelpText(std::span<const SurfaceRow> surfaces);
std::string_view VersionText();

}  // namespace numirax
