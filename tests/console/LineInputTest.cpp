#include <gtest/gtest.h>

#include <vector>

#include "tests/support/Screen.h"

namespace numirax {
namespace {

using testing::CellsText;
using testing::Rig;
using testing::RowText;
using testing::ScreenDump;
namespace keys = testing::keys;

// A keystroke script written as text pieces and named keys.
struct Piece {
    std::vector<Keystroke> keys;
    Piece(const char* text) {
        for (const char* c = text; *c; ++c) keys.push_back(Key(static_cast<unsigned char>(*c)));
    }
    Piece(const Text& text) {
        for (unsigned char c : text) keys.push_back(Key(c));
    }
    Piece(Keystroke key) : keys{key} {}
};

void TypeOnTake(Rig& rig, std::initializer_list<Piece> pieces) {
    for (const Piece& piece : pieces)
        for (Keystroke key : piece.keys) rig.host.TypeOnTake({key});
}

Console& StartGraphics(Rig& rig) {
    Console& console = rig.Make();
    console.SetScreenMode(ScreenMode::Graphics640);
    console.ClearScreen();
    return console;
}

std::string Trimmed(std::string row) {
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

Text Repeated(std::size_t length) {
    Text text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
    return text;
}

struct EditCase {
    const char* name;
    std::initializer_list<Piece> typed;
    Text expected;
    std::size_t bells = 0;
};

// Each line ends with Enter and is read as a text, so trailing blanks only show when
// something follows them.
TEST(LineInput, EditingKeys) {
    const Keystroke altA{0, 30}, ctrlPageDown{0, 118}, f12{0, 134};
    const EditCase cases[] = {
        {"overwrite", {"abc", keys::home, "x"}, "xbc"},
        {"insert", {"abc", keys::home, keys::insert, "xy"}, "xyabc"},
        {"Ins twice", {"abc", keys::home, keys::insert, keys::insert, "x"}, "xbc"},
        {"Left ends insert", {"abcd", keys::home, keys::insert, "x", keys::left, "y"}, "yabcd"},
        {"Left at start", {"ab", keys::home, keys::left, "x"}, "xb"},
        {"Right inside", {"abc", keys::home, keys::right, "x"}, "axc"},
        {"Right at end types a blank", {"ab", keys::right, "c"}, "ab c"},
        {"Right at end in insert mode", {"ab", keys::insert, keys::right, "c"}, "ab c"},
        {"Backspace", {"abc", keys::backspace, "x"}, "abx"},
        {"Backspace at start", {"abc", keys::home, keys::backspace, "x"}, "xc"},
        {"Backspace on empty line", {keys::backspace, "x"}, "x"},
        {"Del", {"abc", keys::home, keys::del}, "bc"},
        {"Del at end", {"abc", keys::del, "d"}, "abcd"},
        {"Tab after 3", {"abc", keys::tab, "d"}, "abc     d"},
        {"Tab at a stop", {"abcdefgh", keys::tab, "x"}, "abcdefgh        x"},
        {"Tab in insert mode", {"\"ab", keys::left, keys::left, keys::insert, keys::tab}, "       ab"},
        {"Ctrl+End", {"abcdef", keys::left, keys::left, keys::left, keys::ctrlEnd, "x"}, "abcx"},
        {"Esc", {"abc", keys::left, keys::escape, "de"}, "de"},
        {"Ctrl+U", {"abc", keys::ctrlU, "de"}, "de"},
        {"Home End", {"abc", keys::home, keys::end, "d"}, "abcd"},
        {"Ctrl+Left over separators", {"ab..cd  ef", keys::ctrlLeft, keys::ctrlLeft, "X"}, "ab..Xd  ef"},
        {"Ctrl+Left from blanks", {"ab cd  ", keys::ctrlLeft, "X"}, "ab Xd"},
        {"Ctrl+Left: accents separate", {"abécd"_cp437, keys::ctrlLeft, "X"}, "abéXd"_cp437},
        {"Ctrl+Left at start", {"ab", keys::home, keys::ctrlLeft, "X"}, "Xb"},
        {"Ctrl+Left to start", {"..ab", keys::ctrlLeft, keys::ctrlLeft, "X"}, "X.ab"},
        {"Ctrl+Right", {"ab  cd", keys::home, keys::ctrlRight, "X"}, "ab  Xd"},
        {"Ctrl+Right inside a word", {"ab..cd", keys::home, keys::right, keys::ctrlRight, "X"}, "ab..Xd"},
        {"Ctrl+Right to end", {"ab..", keys::home, keys::ctrlRight, "c"}, "ab..c"},
        {"Ctrl+Right at end", {"ab", keys::ctrlRight, "c"}, "abc"},
        {"codes 29 and 28", {"abc", Key(29), Key(29), "x", Key(28), "y"}, "axcy"},
        {"codes 11 and 14", {"abc", Key(11), "x", Key(14), "y"}, "xbcy"},
        {"codes 2 and 6", {"ab cd", Key(2), "X", Key(11), Key(6), "Y"}, "ab Yd"},
        {"code 5", {"abc", Key(11), Key(5), "x"}, "x"},
        {"code 18", {"abc", Key(11), Key(18), "x"}, "xabc"},
        {"control pictures are typed", {"a", Key(1), Key(26), "b"}, "a\x01\x1a" "b"},
        {"Ctrl+Enter", {"a", keys::ctrlEnter, "b"}, "ab"},
        {"keys that do nothing", {"a", keys::f1, f12, keys::ctrlUp, "b"}, "ab"},
        {"bell keys",
         {"a", keys::up, keys::down, keys::ctrlHome, ctrlPageDown, keys::pageUp, altA, Key(7), Key(12), Key(30),
          Key(31), "b"},
         "ab",
         10},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        TypeOnTake(rig, c.typed);
        TypeOnTake(rig, {keys::enter});
        Console& console = StartGraphics(rig);
        EXPECT_EQ(console.InputText("", false), c.expected);
        EXPECT_EQ(rig.host.bells.size(), c.bells);
    }
}

TEST(LineInput, CtrlTTogglesTheKeyLineAndLeavesTheLine) {
    Rig rig;
    TypeOnTake(rig, {"ab", keys::ctrlT, "c", keys::enter});
    Console& console = StartGraphics(rig);
    EXPECT_EQ(console.InputText("", false), "abc");
    EXPECT_TRUE(console.KeyLineShown());
    EXPECT_EQ(CellsText(console.Screen(), 1, 1, 4), "abc ");
}

TEST(LineInput, ReadingsThroughTheEditor) {
    const struct {
        const char* typed;
        Text text;
    } texts[] = {{"  Jean  \r", "Jean"}, {"\"Jean, Paul\"\r", "Jean, Paul"}, {"\r", ""}};
    for (const auto& c : texts) {
        Rig rig;
        rig.host.TypeTextOnTake(c.typed);
        EXPECT_EQ(StartGraphics(rig).InputText("quel est ton nom  ", false), c.text) << c.typed;
    }
    const struct {
        const char* typed;
        float value;
    } numbers[] = {{"5 0 0\r", 500}, {"&H1F4\r", 500}, {"\r", 0}, {"-0.25\r", -0.25f}};
    for (const auto& c : numbers) {
        Rig rig;
        rig.host.TypeTextOnTake(c.typed);
        EXPECT_EQ(StartGraphics(rig).InputSingle("", true), c.value) << c.typed;
    }
}

TEST(LineInput, RefusedNameIsAskedAgain) {
    Rig rig;
    rig.host.TypeTextOnTake("Jean, Paul\rJean\r");
    Console& console = StartGraphics(rig);
    EXPECT_EQ(console.InputText("quel est ton nom  ", false), "Jean");
    const Frame& screen = console.Screen();
    EXPECT_EQ(CellsText(screen, 1, 1, 28), "quel est ton nom  Jean, Paul");
    EXPECT_EQ(CellsText(screen, 3, 1, 27), "Recommencer depuis le début");
    EXPECT_EQ(CellsText(screen, 4, 1, 23), "quel est ton nom  Jean ");
}

// The guess of the game: "? " at row 14, column 20, and the re-ask below it.
TEST(LineInput, WorkedExampleOfTheGuess) {
    const struct {
        const char* typed;
        std::vector<std::string> rows;  // rows 14 on, without trailing blanks
    } cases[] = {
        {"abc", {"                   ? abc", "", "Recommencer depuis le début", "? 5"}},
        {"1e39", {"                   ? 1e39", "", "Dépassement de capacité", "Recommencer depuis le début", "? 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Rig rig;
        rig.host.TypeTextOnTake(std::string(c.typed) + "\r5\r");
        Console& console = StartGraphics(rig);
        console.MoveCursor(14, 20);
        console.SetForeground(7);
        EXPECT_EQ(console.InputSingle("", true), 5);
        const Frame& screen = console.Screen();
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(Trimmed(RowText(screen, 14 + static_cast<int>(i))), c.rows[i]) << ScreenDump(screen);
        EXPECT_EQ(screen.At(16, 1).colour, 7);
        EXPECT_EQ(console.CursorRow(), 14 + static_cast<int>(c.rows.size()));
        EXPECT_EQ(console.CursorColumn(), 1);
    }
}

}  // namespace
}  // namespace numirax
