// The PC keyboard's keystrokes, as a terminal sends their keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/KeyDecoder.h"
#include "tests/keys/PcKeystrokes.h"

namespace numirax::testing {
namespace {

// No terminal reports Print Screen, alone or with Ctrl: the desktop takes it.
constexpr std::array<std::string_view, 2> keysNoTerminalSends = {"PrintScreen", "CtrlPrintScreen"};

std::vector<Keystroke> Decode(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<Keystroke> got;
    decoder.Feed(bytes, 0, got);
    decoder.Expire(KeyDecoder::escapeWaitNs, got);
    return got;
}

class TerminalKeys : public ::testing::TestWithParam<PcKeystroke> {};

TEST_P(TerminalKeys, GiveThePcKeystroke) {
    const PcKeystroke& c = GetParam();
    if (c.terminal.empty()) {
        ASSERT_NE(std::ranges::find(keysNoTerminalSends, c.name), keysNoTerminalSends.end())
            << c.name << " has no terminal bytes but is not among the keys no terminal sends";
        GTEST_SKIP() << "no terminal sends " << c.name;
    }
    EXPECT_EQ(ShowKeystrokes(Decode(c.terminal)), ShowKeystrokes(c.expected));
}

INSTANTIATE_TEST_SUITE_P(PcKeyboard, TerminalKeys, ::testing::ValuesIn(PcKeystrokes()), PcKeystrokeName);

// Some terminals send Alt as an Esc before the key's own bytes, the function keys included:
// each Alt+F row of the table, sent as Esc and the bytes of the same key without Alt.
struct EscAlt {
    std::string name;
    std::string bytes;
    std::vector<Keystroke> expected;
};
inline void PrintTo(const EscAlt& c, std::ostream* out) { *out << c.name; }
std::string EscAltName(const ::testing::TestParamInfo<EscAlt>& info) { return info.param.name; }

std::vector<EscAlt> AltFunctionKeysAsEscPrefix() {
    std::vector<EscAlt> cases;
    for (const PcKeystroke& alt : PcKeystrokes()) {
        if (alt.modifiers != pc::alt || !alt.code.starts_with("F")) continue;
        auto plain = std::ranges::find_if(PcKeystrokes(), [&](const PcKeystroke& row) {
            return row.code == alt.code && row.modifiers == 0;
        });
        // Without that row, no bytes: the test says so.
        std::string bytes = plain == PcKeystrokes().end() ? "" : "\x1b" + std::string(plain->terminal);
        cases.push_back({alt.name, bytes, alt.expected});
    }
    return cases;
}

class TerminalEscAlt : public ::testing::TestWithParam<EscAlt> {};

TEST_P(TerminalEscAlt, GivesTheAltKeystroke) {
    const EscAlt& c = GetParam();
    ASSERT_GT(c.bytes.size(), 1u) << "the table has no row for " << c.name << " without Alt";
    EXPECT_EQ(ShowKeystrokes(Decode(c.bytes)), ShowKeystrokes(c.expected));
}

INSTANTIATE_TEST_SUITE_P(PcKeyboard, TerminalEscAlt, ::testing::ValuesIn(AltFunctionKeysAsEscPrefix()), EscAltName);

}  // namespace
}  // namespace numirax::testing
