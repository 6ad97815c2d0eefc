#include "program/Options.h"

#include <array>
#include <cstdio>

namespace numirax {
namespace {

constexpr std::string_view usage = "Usage: numirax [--terminal | --window] [--mute] [--help] [--version]\n";

constexpr std::string_view help =
    "Usage: numirax [--terminal | --window] [--mute] [--help] [--version]\n"
    "A number-guessing game in French: find the secret number from 1 to 1000.\n"
    "\n"
    "  --terminal  play in this terminal (the default)\n"
    "  --window    play in a window of its own\n"
    "  --mute      play no tones (so does NUMIRAX_MUTE=1 in the environment)\n"
    "  --help      show this help and stop\n"
    "  --version   show the version and stop\n"
    "\n"
    "Keys: the arrows move the menu marker and Enter chooses; Esc leaves the rules\n"
    "or pauses a game. Names and guesses are typed on a line: Left, Right, Home,\n"
    "End, Ctrl+Left, Ctrl+Right, Ins, Del, Backspace, Esc (empties the line).\n"
    "Ctrl+C, or Ctrl+\\ in a terminal, stops the program while a line is typed.\n";

constexpr std::string_view version = "numirax " NUMIRAX_VERSION "\n";

// An argument echoed in the error line must not reach the terminal as control bytes.
std::string Printable(std::string_view text) {
    constexpr std::size_t limit = 60;
    std::string shown;
    for (const unsigned char byte : text.substr(0, limit)) {
        if (byte < 0x20 || byte == 0x7f) {
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02x", byte);
            shown += escaped.data();
        } else {
            shown += static_cast<char>(byte);
        }
    }
    if (text.size() > limit) shown += "...";
    return shown;
}

}  // namespace

ParsedOptions ParseOptions(std::span<const char* const> arguments, const char* muteVariable) {
    ParsedOptions parsed;
    parsed.options.muted = muteVariable != nullptr && std::string_view(muteVariable) == "1";
    bool help = false;
    bool showVersion = false;
    for (const char* argument : arguments) {
        const std::string_view option(argument);
        if (option == "--terminal") {
            parsed.options.surface = Surface::Terminal;
        } else if (option == "--window") {
            parsed.options.surface = Surface::Window;
        } else if (option == "--mute") {
            parsed.options.muted = true;
        } else if (option == "--help" || option == "-h") {
            help = true;
        } else if (option == "--version") {
            showVersion = true;
        } else {
            parsed.action = OptionsAction::Refuse;
            parsed.error = (option.starts_with('-') ? "numirax: unknown option '" : "numirax: unexpected argument '") +
                           Printable(option) + "'";
            return parsed;
        }
    }
    if (help) {
        parsed.action = OptionsAction::Help;
    } else if (showVersion) {
        parsed.action = OptionsAction::Version;
    }
    return parsed;
}

std::string_view UsageLine() { return usage; }
std::string_view HelpText() { return help; }
std::string_view VersionText() { return version; }

}  // namespace numirax
