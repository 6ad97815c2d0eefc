/*
 * Checks how PollKey turns keystrokes into KeyStrings, and how the text helpers treat case,
 * equality, character codes and length. A test scripts keys, input bytes or start settings on
 * rig.host, then calls rig.Make() and compares what the console returns. Where a call ends the
 * run, the tests expect a ProgramEnd exception.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/Screen.h"

namespace numirax {
namespace {

using testing::Rig;
namespace keys = testing::keys;

// Built from a brace list because a C string would stop at the leading zero byte.
KeyString Extended(char scan) { return KeyString{'\0', scan}; }

TEST(PollKey, ReturnsCharactersAndExtendedKeysAndDropsTheRest) {
    Rig rig;
    rig.host.Type({Key('a'), keys::up, keys::down, keys::left, keys::right, keys::f1, ctrlBreak, keys::ctrlUp,
                   keys::escape, keys::ctrlC, Key(130), keys::enter});
    rig.host.TypeAt(3'600'000'000'000, {Key('z')});  // keeps the idle polls waiting
    Console& console = rig.Make();
    // Twelve keys give ten texts: ctrlBreak and ctrlUp leave no entry, and Key(130) returns as the
    // byte \x82. The final "" shows that nothing is left over.
    std::vector<KeyString> expected = {"a", Extended('H'), Extended('P'), Extended('K'), Extended('M'), Extended(';'),
                                       "\x1b", "\x03", "\x82", "\r", ""};
    for (const KeyString& key : expected) EXPECT_EQ(console.PollKey(), key);
}

TEST(PollKey, NothingTypedGivesTheEmptyTextAtOnce) {
    Rig rig;
    rig.host.TypeAt(5'000'000'000, {Key('z')});
    Console& console = rig.Make();
    EXPECT_EQ(console.PollKey(), "");
    // Less than 1 ms may pass although the next key is due at 5 s, so the poll must not wait for
    // it.
    EXPECT_LT(console.NowNs(), 1'000'000);
}

TEST(PollKey, AFullQueueLosesTheSixteenthKey) {
    Rig rig;
    std::string typed = "abcdefghijklmnop";  // 16 keys
    rig.host.TypeText(typed);
    rig.host.TypeAt(3'600'000'000'000, {Key('z')});
    Console& console = rig.Make();
    std::string polled;
    for (KeyString key = console.PollKey(); !key.empty(); key = console.PollKey()) polled += key;
    EXPECT_EQ(polled, typed.substr(0, 15));
}

TEST(PollKey, ExtendedKeyTableCoversTheListedScanCodes) {
    // Neighbouring codes stand in opposite lists, such as 25 and 26 or 140 and 141, so a range
    // that is off by one is caught.
    for (int scan : {3, 15, 16, 25, 30, 38, 44, 50, 59, 68, 71, 72, 73, 75, 77, 79, 83, 84, 113, 114, 119, 120, 131,
                     132, 133, 134, 135, 140})
        EXPECT_TRUE(IsReturnedExtendedKey(static_cast<std::uint8_t>(scan))) << scan;
    for (int scan : {0, 1, 2, 14, 26, 28, 39, 51, 58, 69, 70, 74, 76, 78, 141, 151, 255})
        EXPECT_FALSE(IsReturnedExtendedKey(static_cast<std::uint8_t>(scan))) << scan;
}

TEST(PollKey, RedirectedInputGivesItsBytesThenEndsTheProgram) {
    Rig rig;
    rig.host.start.inputIsConsole = false;
    rig.host.input = "\r";
    Console& console = rig.Make();
    console.PrintText("shown", LineEnd::Stay);
    EXPECT_EQ(console.PollKey(), "\r");
    EXPECT_EQ(testing::RowText(rig.host.Latest(), 1).substr(0, 5), "shown");  // drawn before the read
    // The first poll used up the only byte, so this one meets the end of the input and must throw
    // rather than return an empty text.
    EXPECT_THROW(console.PollKey(), ProgramEnd);
    EXPECT_EQ(rig.host.report, "");
}

TEST(TextOperations, CaseAndComparison) {
    EXPECT_EQ(ToUpper("o"), "O");
    EXPECT_EQ(ToUpper("é"_cp437), "é"_cp437);
    // '{' is the code right after 'z', so an upper bound one too high would change it.
    EXPECT_EQ(ToUpper("aZ{"), "AZ{");
    EXPECT_FALSE(TextEquals("n", "N"));
    EXPECT_TRUE(TextEquals("", ""));
    EXPECT_FALSE(TextEquals("", std::string(1, '\0')));
}

TEST(TextOperations, CharFromCodeAndConcatTakeWhatFits) {
    Rig rig;
    Console& console = rig.Make();
    EXPECT_EQ(console.CharFromCode(0), std::string(1, '\0'));
    EXPECT_EQ(console.CharFromCode(255), std::string(1, '\xFF'));
    // These are the same two bytes that PollKey returns for keys::up.
    EXPECT_EQ(console.Concat(console.CharFromCode(0), "H"), KeyString({'\0', 'H'}));
    // 32766 + 1 makes 32767 bytes, the longest text accepted.
    EXPECT_EQ(console.Concat(std::string(32766, 'a'), "b"), std::string(32766, 'a') + "b");
}

// A code outside 0-255 or a text past 32767 bytes ends the run with the report of its site.
TEST(TextOperations, CharFromCodeAndConcatRefuseWhatDoesNotFit) {
    const struct {
        const char* name;
        std::function<void(Console&)> call;
        const char* site;
    } cases[] = {
        {"code 256", [](Console& console) { console.CharFromCode(256); }, "0003:0001"},
        {"code -1", [](Console& console) { console.CharFromCode(-1); }, "0003:0001"},
        {"32768 bytes", [](Console& console) { console.Concat(std::string(32767, 'a'), "b"); }, "0003:0002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.host.start.outputIsConsole = false;
        Console& console = rig.Make();
        EXPECT_THROW(c.call(console), ProgramEnd);
        EXPECT_EQ(rig.host.report,
                  std::string("\r\nAppel de fonction interdit dans module NUMIRAX  à l'adresse ") + c.site + "\r\n");
    }
}

}  // namespace
}  // namespace numirax
