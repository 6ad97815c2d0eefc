/*
 * Turns the arguments and two environment values into an Options and an action, and builds the
 * usage and help texts. The surfaces come from the caller and the other options from a table here;
 * parsing, usage and help all draw on both. Refusals come back as a line of text for the caller,
 * and nothing is printed here.
 */
#include "program/Options.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace numirax {
namespace {

// The options that are the same whatever the surfaces, in the order --help lists them.
// An option that takes a value names it in `argument`, and `field` says where it goes.
struct OtherOption {
    std::string_view name;
    std::string_view help;
    std::string_view argument = {};
    // Null marks a plain switch; otherwise ParseOptions stores the following argument in this
    // member.
    std::string Options::*field = nullptr;
};
// A row with a field is parsed from the table alone. A switch also needs its own branch in
// ParseOptions, or it would be listed in the help and still refused as unknown.
constexpr std::array otherOptions{
    OtherOption{"mute", "play no tones (so does NUMIRAX_MUTE=1 in the environment)"},
    OtherOption{"speak", "speak what the screen shows (so does NUMIRAX_SPEAK=1)"},
    OtherOption{"record", "keep the run in FILE, to replay, verify or share", "FILE", &Options::recordPath},
    OtherOption{"replay", "show the run kept in FILE (or a page's link) at its own pace", "FILE",
                &Options::replayPath},
    OtherOption{"verify", "replay the run in FILE at once and print each game's outcome", "FILE",
                &Options::verifyPath},
    OtherOption{"cast", "with --replay: write the run to FILE as an asciicast, without a terminal", "FILE",
                &Options::castPath},
    OtherOption{"help", "show this help and stop"},
    OtherOption{"version", "show the version and stop"},
};

std::string Spelled(const OtherOption& option) {
    std::string spelled(option.name);
    if (!option.argument.empty()) spelled += " " + std::string(option.argument);
    return spelled;
}

// Why the options asked for cannot go together, or empty.
std::string Clash(const Options& options) {
    // Each test adds 0 or 1, so the sum counts the ways of running asked for.
    const int runs = !options.recordPath.empty() + !options.replayPath.empty() + !options.verifyPath.empty();
    if (runs > 1) return "numirax: --record, --replay and --verify cannot be used together";
    if (!options.castPath.empty() && options.replayPath.empty()) return "numirax: --cast needs --replay";
    return {};
}

constexpr std::string_view aboutTheGame =
    "A number-guessing game in French: find the secret number from 1 to 1000.\n";

constexpr std::string_view aboutTheKeys =
    "Keys: the arrows move the menu marker and Enter chooses; Esc leaves the rules\n"
    "or pauses a game. Names and guesses are typed on a line: Left, Right, Home,\n"
    "End, Ctrl+Left, Ctrl+Right, Ins, Del, Backspace, Esc (empties the line).\n"
    "Ctrl+C, or Ctrl+\\ in a terminal, stops the program while a line is typed.\n";

// NUMIRAX_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
constexpr std::string_view version = "numirax " NUMIRAX_VERSION "\n";

// An argument echoed in the error line must not reach the terminal as control bytes.
std::string Printable(std::string_view text) {
    constexpr std::size_t limit = 60;
    std::string shown;
    for (const unsigned char byte : text.substr(0, limit)) {
        if (byte < 0x20 || byte == 0x7f) {
            // Room for a backslash, x, two digits and the closing null: byte 27 becomes \x1b.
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

ParsedOptions ParseOptions(std::span<const SurfaceRow> surfaces, std::span<const char* const> arguments,
                           const char* muteVariable, const char* speakVariable) {
    ParsedOptions parsed;
    // The defaults and the environment come first, so the arguments override them: NUMIRAX_SPEAK=0
    // with --speak ends as Always. Values other than those compared here change nothing.
    parsed.options.surface = &surfaces.front();
    parsed.options.muted = muteVariable != nullptr && std::string_view(muteVariable) == "1";
    if (speakVariable != nullptr && std::string_view(speakVariable) == "1") parsed.options.speaking = Speaking::Always;
    if (speakVariable != nullptr && std::string_view(speakVariable) == "0") parsed.options.speaking = Speaking::Never;
    bool help = false;
    bool showVersion = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view option(arguments[at]);
        const auto named = [option](std::string_view name) { return option == "--" + std::string(name); };
        const auto surface = std::ranges::find_if(surfaces, named, &SurfaceRow::name);
        const auto valued = std::ranges::find_if(
            otherOptions, [&](const OtherOption& other) { return other.field && named(other.name); });
        if (valued != otherOptions.end()) {
            // An empty value is refused like a missing one, because an empty path means the option
            // was not given.
            if (at + 1 == arguments.size() || std::string_view(arguments[at + 1]).empty()) {
                parsed.action = OptionsAction::Refuse;
                parsed.error = "numirax: option '" + Printable(option) + "' needs a file name";
                return parsed;
            }
            // Steps over the value as well, so the loop does not read it as an option. The
            // argument is taken whatever it looks like, and a repeated option keeps its last
            // value.
            parsed.options.*(valued->field) = arguments[++at];
        } else if (surface != surfaces.end()) {
            // Points into the caller's table, which has to outlive the options. The last surface
            // named wins.
            parsed.options.surface = &*surface;
        } else if (named("mute")) {
            parsed.options.muted = true;
        } else if (named("speak")) {
            parsed.options.speaking = Speaking::Always;
        } else if (named("help") || option == "-h") {
            help = true;
        } else if (named("version")) {
            showVersion = true;
        } else {
            parsed.action = OptionsAction::Refuse;
            parsed.error = (option.starts_with('-') ? "numirax: unknown option '" : "numirax: unexpected argument '") +
                           Printable(option) + "'";
            return parsed;
        }
    }
    // Help and version are answered even when the other options clash; an unknown option or a
    // missing value has already been refused in the loop.
    if (!help && !showVersion) {
        if (std::string clash = Clash(parsed.options); !clash.empty()) {
            parsed.action = OptionsAction::Refuse;
            parsed.error = std::move(clash);
            return parsed;
        }
    }
    // Help wins when both are asked for.
    if (help) {
        parsed.action = OptionsAction::Help;
    } else if (showVersion) {
        parsed.action = OptionsAction::Version;
    }
    return parsed;
}

std::string UsageLine(std::span<const SurfaceRow> surfaces) {
    std::string usage = "Usage: numirax [";
    for (const SurfaceRow& surface : surfaces) {
        // The first row is told by its address and gets no separator, giving "[--terminal |
        // --window]" for two such rows.
        if (&surface != &surfaces.front()) usage += " | ";
        usage += "--" + std::string(surface.name);
    }
    usage += "]";
    for (const OtherOption& option : otherOptions) usage += " [--" + Spelled(option) + "]";
    return usage + "\n";
}

std::string HelpText(std::span<const SurfaceRow> surfaces) {
    std::size_t width = 0;
    for (const SurfaceRow& surface : surfaces) width = std::max(width, surface.name.size());
    // The widest name over both tables sets the column, measured with its argument: "record FILE"
    // counts 11.
    for (const OtherOption& option : otherOptions) width = std::max(width, Spelled(option).size());
    std::string help = UsageLine(surfaces) + std::string(aboutTheGame) + "\n";
    const auto line = [&help, width](std::string_view name, std::string_view text) {
        // With a width of 11, "mute" is followed by 11 - 4 + 2 = 9 spaces. The subtraction is
        // unsigned, so every name passed here must have been measured above.
        help += "  --" + std::string(name) + std::string(width - name.size() + 2, ' ') + std::string(text) + "\n";
    };
    for (const SurfaceRow& surface : surfaces)
        line(surface.name, std::string(surface.help) + (&surface == &surfaces.front() ? " (the default)" : ""));
    // The string Spelled returns lives until the call is over, long enough for the view `line`
    // takes.
    for (const OtherOption& option : otherOptions) line(Spelled(option), option.help);
    return help + "\n" + std::string(aboutTheKeys);
}

std::string_view VersionText() { return version; }

}  // namespace numirax
