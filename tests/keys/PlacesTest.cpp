#include <gtest/gtest.h>

#include "host/keys/PcKeyboard.h"

namespace numirax::keys {
namespace {

// A terminal knows a key only by its character: each one a US keyboard types must have a key.
TEST(Places, EveryPrintableAsciiCharacterHasAUsKey) {
    for (char32_t c = 32; c < 127; ++c) {
        const Place* place = PlaceOfUsCharacter(c);
        ASSERT_NE(place, nullptr) << "character " << int(c);
        EXPECT_FALSE(place->keypad) << "character " << int(c);
    }
}

// Each usage and each web name finds its own place, and the keypad's cursor keys are named
// only without Num Lock.
TEST(Places, UsagesAndNamesFindTheirKey) {
    EXPECT_EQ(PlaceOfUsage(0x04)->scan, 30);                 // A
    EXPECT_EQ(PlaceOfUsage(0x32)->scan, 43);                 // the ISO key left of Enter
    EXPECT_EQ(PlaceOfCode("IntlBackslash")->scan, 86);
    EXPECT_EQ(PlaceOfCode(""), nullptr);
    EXPECT_EQ(PlaceOfCode("Enter"), nullptr);                // a named key, not a place
    EXPECT_EQ(NamedKeyOfUsage(0x59, false), NamedKey::End);  // keypad 1
    EXPECT_EQ(NamedKeyOfUsage(0x59, true), std::nullopt);
    EXPECT_EQ(NamedKeyOfUsage(0x58, true), NamedKey::Enter); // keypad Enter, either way
    EXPECT_EQ(NamedKeyOfName("Clear"), NamedKey::KeypadCentre);
    EXPECT_EQ(NamedKeyOfName("Dead"), std::nullopt);
}

}  // namespace
}  // namespace numirax::keys
