/*
 * Checks how a command line and the mute and speak variables become ParsedOptions, and the usage
 * and help texts that go with them. ParseOptions is handed the table of surfaces, the arguments
 * and the variables' values as parameters, so no test touches the real environment. Its result
 * carries an action, the options read and an error text. A parameterised table covers precedence
 * and refusals; the tests after it cover file names, error texts, speaking and the surfaces. Some
 * of these use a small table written out here, so that its texts can be compared exactly, and
 * others the program's own from Surfaces().
 */
#include "program/Options.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "program/Surfaces.h"

namespace numirax {
namespace {

// One command line with what it should give. A null muteVariable stands for a variable that is not
// set, which is a different case from one set to the empty string. The surface and muted fields
// are checked for refusals too: "--mute --colour" is refused, yet muted is true, because what was
// read before the bad argument is kept.
struct OptionsCase {
    const char* name;
    std::vector<const char*> arguments;
    const char* muteVariable;
    OptionsAction action;
    std::string_view surface;
    bool muted;
};

// Names the case in test listings instead of its raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.name; }

class OptionsTable : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTable, ChoosesWhatTheCommandLineAndEnvironmentSay) {
    const OptionsCase& c = GetParam();
    const ParsedOptions parsed = ParseOptions(Surfaces(), c.arguments, c.muteVariable);
    EXPECT_EQ(parsed.action, c.action);
    // An assertion, since the next line reads through the pointer; with an expectation a null
    // surface would crash the run instead of failing this case.
    ASSERT_NE(parsed.options.surface, nullptr);
    EXPECT_EQ(parsed.options.surface->name, c.surface);
    EXPECT_EQ(parsed.options.muted, c.muted);
    // Compares two truth values: the error is empty for Run, Help and Version and filled for
    // Refuse. A refusal without a message fails here just as a message without a refusal does.
    EXPECT_EQ(parsed.error.empty(), c.action != OptionsAction::Refuse) << parsed.error;
}

constexpr auto run = OptionsAction::Run;
constexpr std::string_view terminal = "terminal";
constexpr std::string_view window = "window";

// Rows with two options fix which one counts. Of two surfaces the later is taken, --help wins over
// an earlier --version, and an unknown option is refused even after --help. An option that takes a
// file needs a separate argument that is not empty, so "--record" at the end and "--record"
// followed by "" are both refused. Some options are well formed alone but refused together, such
// as --record with --replay; --cast is refused unless --replay is there too.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsTable,
    ::testing::Values(OptionsCase{"Nothing", {}, nullptr, run, terminal, false},
                      OptionsCase{"Window", {"--window"}, nullptr, run, window, false},
                      OptionsCase{"LastSurfaceWins", {"--window", "--terminal"}, nullptr, run, terminal, false},
                      OptionsCase{"MuteOption", {"--mute"}, nullptr, run, terminal, true},
                      OptionsCase{"MuteVariable", {}, "1", run, terminal, true},
                      OptionsCase{"MuteVariableOtherValue", {}, "0", run, terminal, false},
                      OptionsCase{"MuteVariableEmpty", {}, "", run, terminal, false},
                      OptionsCase{"HelpBeatsVersion", {"--version", "--help"}, nullptr, OptionsAction::Help, terminal, false},
                      OptionsCase{"Version", {"--version"}, nullptr, OptionsAction::Version, terminal, false},
                      OptionsCase{"Unknown", {"--mute", "--colour"}, nullptr, OptionsAction::Refuse, terminal, true},
                      OptionsCase{"UnknownAfterHelp", {"--help", "-x"}, nullptr, OptionsAction::Refuse, terminal, false},
                      OptionsCase{"Argument", {"500"}, nullptr, OptionsAction::Refuse, terminal, false},
                      OptionsCase{"NoEqualsForm", {"--window=yes"}, nullptr, OptionsAction::Refuse, terminal, false},
                      OptionsCase{"Record", {"--window", "--record", "run.txt"}, nullptr, run, window, false},
                      OptionsCase{"RecordWithoutFile", {"--record"}, nullptr, OptionsAction::Refuse, terminal, false},
                      OptionsCase{"RecordEmptyFile", {"--record", ""}, nullptr, OptionsAction::Refuse, terminal, false},
                      OptionsCase{"RecordAndReplay", {"--record", "a", "--replay", "b"}, nullptr, OptionsAction::Refuse,
                                  terminal, false},
                      OptionsCase{"ReplayAndVerify", {"--replay", "a", "--verify", "a"}, nullptr, OptionsAction::Refuse,
                                  terminal, false},
                      OptionsCase{"CastWithoutReplay", {"--cast", "a.cast"}, nullptr, OptionsAction::Refuse, terminal,
                                  false},
                      OptionsCase{"CastOfAReplay", {"--replay", "a", "--cast", "a.cast"}, nullptr, run, terminal, false}),
    [](const ::testing::TestParamInfo<OptionsCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The argument holds two control bytes, 0x1B and 0x07. In the message each has become four
// printable characters, a backslash, an x and two hex digits, so a terminal that shows the error
// does not act on them.
TEST(Options, RefusalNamesTheArgumentWithoutControlBytes) {
    const std::vector<const char*> arguments{"--\x1b]0;owned\x07"};
    const ParsedOptions parsed = ParseOptions(Surfaces(), arguments, nullptr);
    EXPECT_EQ(parsed.error, "numirax: unknown option '--\\x1b]0;owned\\x07'");
}

// The file names reach the options as they were given, a name like an option's included.
TEST(Options, FileNamesAreTakenAsGiven) {
    // "--mute" stands where --replay expects its file, so it is taken as the name and does not
    // mute, which the check on muted confirms.
    const std::vector<const char*> arguments{"--replay", "--mute", "--cast", "out file.cast"};
    const ParsedOptions parsed = ParseOptions(Surfaces(), arguments, nullptr);
    EXPECT_EQ(parsed.action, run);
    EXPECT_EQ(parsed.options.replayPath, "--mute");
    EXPECT_EQ(parsed.options.castPath, "out file.cast");
    EXPECT_FALSE(parsed.options.muted);
    // "--cast x" without --replay is refused in the table above. With --help added the action is
    // Help, so the rule about options that need one another gives way to a request for help.
    EXPECT_EQ(ParseOptions(Surfaces(), std::vector<const char*>{"--cast", "x", "--help"}, nullptr).action,
              OptionsAction::Help);
}

TEST(Options, RefusalOfALongArgumentStaysOneShortLine) {
    // 502 characters, far over the limit of 120 below, so the message cannot hold the argument
    // whole. The string is a named variable because the vector keeps just a pointer into it.
    const std::string longArgument = "--" + std::string(500, 'x');
    const std::vector<const char*> arguments{longArgument.c_str()};
    const ParsedOptions parsed = ParseOptions(Surfaces(), arguments, nullptr);
    EXPECT_LT(parsed.error.size(), 120u);
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

// The texts around the surfaces' rows, for a table of two written out here: the program's own
// table may grow without this changing.
constexpr std::array<SurfaceRow, 2> twoSurfaces{SurfaceRow{"terminal", "play in this terminal", nullptr},
                                                SurfaceRow{"window", "play in a window of its own", nullptr}};

TEST(Options, UsageAndHelpAreTheProgramsTexts) {
    // The surfaces share one pair of brackets with a bar between them, as choices that exclude one
    // another, and the first row is the one marked as the default in the help.
    EXPECT_EQ(UsageLine(twoSurfaces), "Usage: numirax [--terminal | --window] [--mute] [--speak] [--record FILE] [--replay FILE] [--verify FILE] [--cast FILE] [--help] [--version]\n");
    EXPECT_EQ(HelpText(twoSurfaces),
              "Usage: numirax [--terminal | --window] [--mute] [--speak] [--record FILE] [--replay FILE] [--verify FILE] [--cast FILE] [--help] [--version]\n"
              "A number-guessing game in French: find the secret number from 1 to 1000.\n"
              "\n"
              "  --terminal     play in this terminal (the default)\n"
              "  --window       play in a window of its own\n"
              "  --mute         play no tones (so does NUMIRAX_MUTE=1 in the environment)\n"
              "  --speak        speak what the screen shows (so does NUMIRAX_SPEAK=1)\n"
              "  --record FILE  keep the run in FILE, to replay, verify or share\n"
              "  --replay FILE  show the run kept in FILE (or a page's link) at its own pace\n"
              "  --verify FILE  replay the run in FILE at once and print each game's outcome\n"
              "  --cast FILE    with --replay: write the run to FILE as an asciicast, without a terminal\n"
              "  --help         show this help and stop\n"
              "  --version      show the version and stop\n"
              "\n"
              "Keys: the arrows move the menu marker and Enter chooses; Esc leaves the rules\n"
              "or pauses a game. Names and guesses are typed on a line: Left, Right, Home,\n"
              "End, Ctrl+Left, Ctrl+Right, Ins, Del, Backspace, Esc (empties the line).\n"
              "Ctrl+C, or Ctrl+\\ in a terminal, stops the program while a line is typed.\n");
}

// Speech: asked for by the option or NUMIRAX_SPEAK=1, refused by NUMIRAX_SPEAK=0 (the option
// still asks), and otherwise left to whether a screen reader runs.
TEST(Options, SpeakingFollowsTheOptionAndTheVariable) {
    // Used by three rows below: alone it asks for speech, and with the variable at "0" it still
    // does. A value other than "0" or "1", such as "yes", counts as if the variable were not set.
    const std::vector<const char*> speak{"--speak"};
    const struct {
        std::vector<const char*> arguments;
        const char* variable;
        Speaking speaking;
    } cases[] = {{{}, nullptr, Speaking::WhenReaderRuns}, {speak, nullptr, Speaking::Always},
                 {{}, "1", Speaking::Always},            {{}, "0", Speaking::Never},
                 {speak, "0", Speaking::Always},         {{}, "yes", Speaking::WhenReaderRuns}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseOptions(Surfaces(), c.arguments, nullptr, c.variable).options.speaking, c.speaking)
            << c.arguments.size() << " " << (c.variable ? c.variable : "unset");
}

// A surface added to the table is an option, in the usage and in --help, columns kept.
TEST(Options, ASurfaceIsOneRowOfTheTable) {
    // "--framebuffer" has 13 characters, as many as "--record FILE", so the help's second column
    // stays where it was with two surfaces.
    const std::array<SurfaceRow, 3> surfaces{twoSurfaces[0], twoSurfaces[1],
                                             SurfaceRow{"framebuffer", "play on the console's frame buffer", nullptr}};
    const std::vector<const char*> arguments{"--framebuffer"};
    const ParsedOptions parsed = ParseOptions(surfaces, arguments, nullptr);
    EXPECT_EQ(parsed.action, run);
    // Compares addresses, not names: the chosen surface points into the table the caller passed,
    // so that table has to outlive the parsed options.
    EXPECT_EQ(parsed.options.surface, &surfaces[2]);
    EXPECT_EQ(ParseOptions(surfaces, {}, nullptr).options.surface, &surfaces[0]);

    EXPECT_EQ(UsageLine(surfaces),
              "Usage: numirax [--terminal | --window | --framebuffer] [--mute] [--speak] [--record FILE] [--replay FILE] [--verify FILE] [--cast FILE] [--help] [--version]\n");
    const std::string help = HelpText(surfaces);
    // Each expected line starts with a line break, so it matches at the start of a line and not
    // inside another one.
    for (const char* line : {"\n  --terminal     play in this terminal (the default)\n",
                             "\n  --framebuffer  play on the console's frame buffer\n",
                             "\n  --version      show the version and stop\n",
                             "\n  --record FILE  keep the run in FILE, to replay, verify or share\n"})
        EXPECT_NE(help.find(line), std::string::npos) << line << "in:\n" << help;
}

// The program's own table: the terminal first (the default), then every surface it offers, each
// an option with its row's line in --help.
TEST(Options, TheProgramsSurfacesAreItsOptions) {
    const std::span<const SurfaceRow> surfaces = Surfaces();
    // Asserted first because front() on an empty span is undefined.
    ASSERT_FALSE(surfaces.empty());
    EXPECT_EQ(surfaces.front().name, "terminal");
    EXPECT_EQ(ParseOptions(surfaces, {}, nullptr).options.surface, &surfaces.front());
    const std::string help = HelpText(surfaces);
    for (const SurfaceRow& surface : surfaces) {
        const std::string option = "--" + std::string(surface.name);
        EXPECT_NE(surface.make, nullptr) << option;
        // The vector holds a pointer into option, which therefore has to live until the parse is
        // done.
        const std::vector<const char*> arguments{option.c_str()};
        EXPECT_EQ(ParseOptions(surfaces, arguments, nullptr).options.surface, &surface) << option;
        EXPECT_NE(UsageLine(surfaces).find(option), std::string::npos) << option;
        // The space after the name keeps one surface from passing on the line of another whose
        // name merely begins the same way.
        EXPECT_NE(help.find("\n  " + option + " "), std::string::npos) << option << " in:\n" << help;
        EXPECT_NE(help.find(std::string(surface.help)), std::string::npos) << option << " in:\n" << help;
    }
}

}  // namespace
}  // namespace numirax
