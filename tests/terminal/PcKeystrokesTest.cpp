// The PC keyboard's keystrokes, as a terminal sends their keys.
#include <gtest/gtest.h>

#include <vector>

#include "host/terminal/KeyDecoder.h"
#include "tests/keys/PcKeystrokes.h"

namespace numirax::testing {
namespace {

// The keys a terminal can send: it has no Print Screen.
std::vector<PcKeystroke> TerminalSends() {
    std::vector<PcKeystroke> rows;
    for (const PcKeystroke& row : PcKeystrokes())
        if (!row.terminal.empty()) rows.push_back(row);
    return rows;
}

class TerminalKeys : public ::testing::TestWithParam<PcKeystroke> {};

TEST_P(TerminalKeys, GiveThePcKeystroke) {
    const PcKeystroke& c = GetParam();
    KeyDecoder decoder;
    std::vector<Keystroke> got;
    decoder.Feed(c.terminal, 0, got);
    decoder.Expire(KeyDecoder::escapeWaitNs, got);
    EXPECT_EQ(ShowKeystrokes(got), ShowKeystrokes(c.expected));
}

INSTANTIATE_TEST_SUITE_P(PcKeyboard, TerminalKeys, ::testing::ValuesIn(TerminalSends()), PcKeystrokeName);

}  // namespace
}  // namespace numirax::testing
