#include "program/Options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace numirax {
namespace {

struct OptionsCase {
    const char* name;
    std::vector<const char*> arguments;
    const char* muteVariable;
    OptionsAction action;
    Surface surface;
    bool muted;
};

// Names the case in test listings instead of its raw bytes.
void PrintTo(const OptionsCase& c, std::ostream* out) { *out << c.name; }

class OptionsTable : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTable, ChoosesWhatTheCommandLineAndEnvironmentSay) {
    const OptionsCase& c = GetParam();
    const ParsedOptions parsed = ParseOptions(c.arguments, c.muteVariable);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.options.surface, c.surface);
    EXPECT_EQ(parsed.options.muted, c.muted);
    EXPECT_EQ(parsed.error.empty(), c.action != OptionsAction::Refuse) << parsed.error;
}

constexpr auto run = OptionsAction::Run;
constexpr auto terminal = Surface::Terminal;
constexpr auto window = Surface::Window;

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
                      OptionsCase{"NoEqualsForm", {"--window=yes"}, nullptr, OptionsAction::Refuse, terminal, false}),
    [](const ::testing::TestParamInfo<OptionsCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(Options, RefusalNamesTheArgumentWithoutControlBytes) {
    const std::vector<const char*> arguments{"--\x1b]0;owned\x07"};
    const ParsedOptions parsed = ParseOptions(arguments, nullptr);
    EXPECT_EQ(parsed.error, "numirax: unknown option '--\\x1b]0;owned\\x07'");
}

TEST(Options, RefusalOfALongArgumentStaysOneShortLine) {
    const std::string longArgument = "--" + std::string(500, 'x');
    const std::vector<const char*> arguments{longArgument.c_str()};
    const ParsedOptions parsed = ParseOptions(arguments, nullptr);
    EXPECT_LT(parsed.error.size(), 120u);
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

TEST(Options, HelpNamesEveryOptionAndTheKeys) {
    const std::string help(HelpText());
    for (const char* word : {"--terminal", "--window", "--mute", "NUMIRAX_MUTE=1", "--help", "--version", "Esc", "Enter"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_TRUE(help.starts_with(UsageLine()));
}

}  // namespace
}  // namespace numirax
