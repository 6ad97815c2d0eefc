#pragma once
// What the command line and the environment choose: the surface and whether tones sound.
// Only main and the hosts read these; the game itself reads nothing.
#include <span>
#include <string>
#include <string_view>

namespace numirax {

enum class Surface { Terminal, Window };

struct Options {
    Surface surface = Surface::Terminal;
    bool muted = false;
};

// What main does with the command line: run the game, print a text and stop, or refuse.
enum class OptionsAction { Run, Help, Version, Refuse };

struct ParsedOptions {
    OptionsAction action = OptionsAction::Run;
    Options options;
    std::string error;  // one line for Refuse, without its newline
};

// `arguments` excludes the program name; `muteVariable` is NUMIRAX_MUTE's value, or null.
ParsedOptions ParseOptions(std::span<const char* const> arguments, const char* muteVariable);

std::string_view UsageLine();
std::string_view HelpText();
std::string_view VersionText();

}  // namespace numirax
