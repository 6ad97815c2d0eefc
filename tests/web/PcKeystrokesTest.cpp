// The PC keyboard's keystrokes, as the page's key events report their keys.
#include <gtest/gtest.h>

#include <vector>

#include "host/web/WebKeys.h"
#include "tests/keys/PcKeystrokes.h"

namespace numirax::testing {
namespace {

class PageKeys : public ::testing::TestWithParam<PcKeystroke> {};

TEST_P(PageKeys, GiveThePcKeystroke) {
    const PcKeystroke& c = GetParam();
    std::vector<Keystroke> got;
    if (std::optional<web::PageKey> key = web::FromKeyEvent(c.code, c.key, c.modifiers)) got.push_back(key->keystroke);
    EXPECT_EQ(ShowKeystrokes(got), ShowKeystrokes(c.expected));
}

INSTANTIATE_TEST_SUITE_P(PcKeyboard, PageKeys, ::testing::ValuesIn(PcKeystrokes()), PcKeystrokeName);

}  // namespace
}  // namespace numirax::testing
