/*
 * Checks the line editor behind InputText and InputSingle: the value returned, the cells drawn,
 * the bells, and where the cursor shows and ends up. Keys are usually scripted on the rig's host
 * before StartGraphics makes the console, and one input call then consumes them up to Enter. The
 * cursor tests script them afterwards, since TypeApart times its keys from the console's clock and
 * RecordShownCursor watches the frames presented from then on. Tables of cases build a new Rig per
 * case, so keys, bells and screen contents do not carry over.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/support/Screen.h"

namespace numirax {
namespace {

using testing::CellsText;
using testing::Rig;
using testing::RowText;
using testing::ScreenDump;
using testing::TrimmedEnd;
namespace keys = testing::keys;

// A keystroke script written as text pieces and named keys.
struct Piece {
    std::vector<Keystroke> keys;
    // The constructors are implicit so that a braced list can mix literals, Texts and named keys.
    // This one stops at the first zero byte, so a zero keystroke needs Key(0) or a Text.
    Piece(const char* text) {
        for (const char* c = text; *c; ++c) keys.push_back(Key(static_cast<unsigned char>(*c)));
    }
    Piece(const Text& text) {
        // Read as unsigned char so that a code above 127 stays positive: é in code page 437 is
        // 130, which a signed char would turn into -126.
        for (unsigned char c : text) keys.push_back(Key(c));
    }
    Piece(Keystroke key) : keys{key} {}
};

// Queues the keystrokes one by one in order, so the split into pieces has no effect: {"ab", "c"}
// types the same as {"abc"}.
void TypeOnTake(Rig& rig, std::initializer_list<Piece> pieces) {
    for (const Piece& piece : pieces)
        for (Keystroke key : piece.keys) rig.host.TypeOnTake({key});
}

// Makes the console, so settings in rig.host.start must be in place before this call.
Console& StartGraphics(Rig& rig) {
    Console& console = rig.Make();
    console.SetScreenMode(ScreenMode::Graphics640);
    console.ClearScreen();
    return console;
}

// Digits that follow the position, so a shifted or lost character shows: character n is the last
// digit of n - 1, which makes characters 254 and 255 a 3 and a 4.
Text Repeated(std::size_t length) {
    Text text;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
    return text;
}

struct EditCase {
    const char* name;
    // Refers to an array that lives only as long as the table it is written in. A copy of a case
    // does not copy its keys, so use the cases while their table is in scope.
    std::initializer_list<Piece> typed;
    Text expected;
    std::size_t bells = 0;
};

// Types each case's keys and Enter into an empty line and checks the text and the bells.
template <std::size_t N>
void ExpectEdits(const EditCase (&cases)[N]) {
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        TypeOnTake(rig, c.typed);
        // Enter is added here, so a case lists only the keys before it; a case without it would
        // leave the input call unfinished.
        TypeOnTake(rig, {keys::enter});
        Console& console = StartGraphics(rig);
        EXPECT_EQ(console.InputText("", false), c.expected);
        EXPECT_EQ(rig.host.bells.size(), c.bells);
    }
}

// Each line ends with Enter and is read as a text, so trailing blanks only show when
// something follows them.
TEST(LineInput, EditingKeys) {
    const Keystroke altA{0, 30}, ctrlPageDown{0, 118}, f12{0, 134};
    // Tab moves to the next multiple of 8: after "abc" it adds 5 blanks, and after 8 characters it
    // adds 8. In insert mode, with the cursor just behind the opening quote, it inserts 7 and
    // pushes "ab" along; the quote is there because leading blanks would otherwise be trimmed from
    // the result. The control codes double editing keys: 29 and 28 step left and right, 11 and 14
    // go to the start and end, 2 and 6 jump by words, 5 erases to the end and 18 switches insert
    // mode.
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
    // A word jump stops at the first character of a word, and an accented letter counts as a
    // separator: from the end of "abécd" it lands on c. With only separators to the left, as in
    // "..ab" after one jump, it goes to the start of the line. Of the keys that type nothing, ten
    // in the last case ring the bell once each, while F1, F12 and Ctrl+Up stay silent.
    ExpectEdits(cases);
}

TEST(LineInput, ControlCharactersShowAsPicturesAndCtrlTLeavesTheLine) {
    Rig rig;
    TypeOnTake(rig, {"ab", keys::ctrlT, Key(1), Key(26), "c", keys::enter});
    Console& console = StartGraphics(rig);
    // The literal is split because c is a hex digit and would otherwise become part of the \x1a
    // escape.
    EXPECT_EQ(console.InputText("", false), "ab\x01\x1a" "c");
    EXPECT_TRUE(console.KeyLineShown());
    EXPECT_EQ(CellsText(console.Screen(), 1, 1, 6), "ab☺→c ");
}

TEST(LineInput, ReadingsThroughTheEditor) {
    const struct {
        const char* typed;
        Text text;
    } texts[] = {{"  Jean  \r", "Jean"}, {"\"Jean, Paul\"\r", "Jean, Paul"}, {"\r", ""}};
    // Blanks around an unquoted answer are dropped, and quotes let a comma be part of the text.
    // Enter alone is accepted as an empty text.
    for (const auto& c : texts) {
        Rig rig;
        rig.host.TypeTextOnTake(c.typed);
        EXPECT_EQ(StartGraphics(rig).InputText("quel est ton nom  ", false), c.text) << c.typed;
    }
    const struct {
        const char* typed;
        float value;
    } numbers[] = {{"5 0 0\r", 500}, {"&H1F4\r", 500}, {"\r", 0}, {"-0.25\r", -0.25f}};
    // Blanks inside a number are skipped, so "5 0 0" reads as 500. &H1F4 is hexadecimal: 256 + 240
    // + 4 = 500. An empty line reads as 0.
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
    // Without quotes the comma makes the answer more than the one text asked for, so the whole
    // line is refused and the prompt printed again; no part of "Jean, Paul" is kept.
    EXPECT_EQ(console.InputText("quel est ton nom  ", false), "Jean");
    const Frame& screen = console.Screen();
    EXPECT_EQ(CellsText(screen, 1, 1, 28), "quel est ton nom  Jean, Paul");
    EXPECT_EQ(CellsText(screen, 3, 1, 27), "Recommencer depuis le début");
    EXPECT_EQ(CellsText(screen, 4, 1, 23), "quel est ton nom  Jean ");
}

// While a line is typed the frame says what it is read as and where it starts, so a surface
// can offer the matching keyboard and read out the prompt alone; nothing once it is read.
TEST(LineInput, TheFrameTellsTheLineBeingTyped) {
    auto typing = [](LineInput kind, int row, int column) {
        // Captures by value because the predicate is used by the host long after this call's
        // parameters are gone.
        return [=](const Frame& frame) {
            return frame.lineInput == kind && frame.lineRow == row && frame.lineColumn == column;
        };
    };
    Rig rig;
    // Each answer is typed only once the frame shows its line.
    rig.host.When(typing(LineInput::Words, 1, 19), {Key('A'), Key('d'), Key('a'), keys::enter});
    // The line starts at column 22 because the true passed to InputSingle puts "? " at columns 20
    // and 21. The name above starts at 19, right after its prompt of 18 characters.
    rig.host.When(typing(LineInput::Number, 14, 22), {Key('4'), Key('2'), keys::enter});
    Console& console = StartGraphics(rig);
    EXPECT_EQ(console.InputText("quel est ton nom  ", false), "Ada");
    EXPECT_EQ(console.Screen().lineInput, LineInput::None);
    console.MoveCursor(14, 20);
    EXPECT_EQ(console.InputSingle("", true), 42.0f);
    EXPECT_EQ(console.Screen().lineInput, LineInput::None);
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
    // "abc" is no number, while 1e39 is one but exceeds the largest single, about 3.4e38, and so
    // gets an extra message line. In both cases the 5 typed next answers the question asked again,
    // which starts at column 1 and not at column 20.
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
            EXPECT_EQ(TrimmedEnd(RowText(screen, 14 + static_cast<int>(i))), c.rows[i]) << ScreenDump(screen);
        EXPECT_EQ(screen.At(16, 1).colour, 7);
        // Enter on the last listed row moves one row down: four rows from 14 end at 18, five end
        // at 19.
        EXPECT_EQ(console.CursorRow(), 14 + static_cast<int>(c.rows.size()));
        EXPECT_EQ(console.CursorColumn(), 1);
    }
}

// A line that crosses the right edge: the cursor walks back over the row boundary, cells a
// shorter line left behind are blanked, and Enter leaves from the row it was pressed on.
TEST(LineInput, LineWrappingAcrossRows) {
    const struct {
        const char* name;
        std::initializer_list<Piece> typed;
        std::string row5;  // columns 75 to 80
        std::string row6;  // columns 1 to 4
        int rowAfter;
    } cases[] = {
        {"typed", {"abcdefghij"}, "abcdef", "ghij", 7},
        {"deleted from the start", {"abcdefghij", keys::home, keys::del, keys::del, keys::del}, "defghi", "j   ", 6},
        {"inserted across the edge", {"abcdef", keys::home, keys::insert, "XY"}, "XYabcd", "ef  ", 6},
        {"ending in the last column", {"abcdef"}, "abcdef", "    ", 7},
        {"ending in the last column, then Backspace", {"abcdef", keys::backspace}, "abcde ", "    ", 6},
        {"back to the first row", {"abcdefghij", keys::left, keys::left, keys::left, keys::left, keys::left}, "abcdef",
         "ghij", 6},
    };
    // From column 75 a row has room for six characters, so "abcdefghij" splits into "abcdef" and
    // "ghij". Six characters exactly put the cursor on row 6 already, so Enter leads to row 7; a
    // Backspace first brings it back to row 5, and Enter then leads to row 6. Five steps left from
    // the end of ten characters reach f in column 80, again on row 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        TypeOnTake(rig, c.typed);
        TypeOnTake(rig, {keys::enter});
        Console& console = StartGraphics(rig);
        console.MoveCursor(5, 75);
        console.InputText("", false);
        const Frame& screen = console.Screen();
        EXPECT_EQ(CellsText(screen, 5, 75, 80), c.row5) << ScreenDump(screen);
        EXPECT_EQ(CellsText(screen, 6, 1, 4), c.row6) << ScreenDump(screen);
        EXPECT_EQ(console.CursorRow(), c.rowAfter);
        EXPECT_EQ(console.CursorColumn(), 1);
    }
}

// At the bottom of the text window the line scrolls it; the bottom row stays.
TEST(LineInput, LineScrollsTheTextWindow) {
    Rig rig;
    TypeOnTake(rig, {"abcdefghij", keys::home, "X", keys::enter});
    Console& console = StartGraphics(rig);
    console.PrintText("haut", LineEnd::Stay);
    console.MoveCursor(30, 1);
    console.PrintText("bas", LineEnd::Stay);
    // Row 29 is the last row that scrolls. The seventh character needs a new row, so the first six
    // move up to row 28 and "ghij" lands on row 29. Home then follows the line to row 28, where X
    // replaces the a.
    console.MoveCursor(29, 75);
    EXPECT_EQ(console.InputText("", false), "Xbcdefghij");
    const Frame& screen = console.Screen();
    EXPECT_EQ(TrimmedEnd(RowText(screen, 1)), "");  // scrolled away once
    EXPECT_EQ(TrimmedEnd(RowText(screen, 28)), std::string(74, ' ') + "Xbcdef") << ScreenDump(screen);
    EXPECT_EQ(TrimmedEnd(RowText(screen, 29)), "ghij");
    EXPECT_EQ(TrimmedEnd(RowText(screen, 30)), "bas");
    // Enter went down from the row Home left the cursor on, over the rest of the line.
    EXPECT_EQ(console.CursorRow(), 29);
}

struct ShownCursor {
    CursorShape shape;
    int row;
    int column;
    std::uint8_t colour;
    bool operator==(const ShownCursor&) const = default;
};

// Keys typed apart in time, so that the editor waits before each one.
void TypeApart(Rig& rig, const Console& console, std::initializer_list<Keystroke> typed) {
    std::int64_t at = console.NowNs();
    // The time is advanced before each key, so even the first is due 1 ms from now and the editor
    // has to wait for it. Call this after the console is set up, or the keys may already be due.
    for (Keystroke key : typed) rig.host.TypeAt(at += 1'000'000, {key});
}

// The cursor as presented frames show it, once per change.
void RecordShownCursor(Rig& rig, std::vector<ShownCursor>& shown) {
    // The callback keeps a reference to the vector, so no frame may be presented through it once
    // the vector is gone.
    rig.host.onPresent = [&shown](const Frame& frame) {
        ShownCursor now{frame.cursorShape, frame.cursorRow, frame.cursorColumn, frame.cursorColour};
        // Hidden frames are skipped without being noted, so a cursor that disappears and returns
        // unchanged is still one entry.
        if (now.shape != CursorShape::Hidden && (shown.empty() || !(shown.back() == now))) shown.push_back(now);
    };
}

TEST(LineInput, CursorShowsOnlyWhileWaiting) {
    const struct {
        ScreenMode mode;
        CursorShape overwrite;
        CursorShape insert;
    } cases[] = {
        {ScreenMode::Graphics640, CursorShape::Block, CursorShape::LowerHalfBlock},
        {ScreenMode::Text, CursorShape::Line, CursorShape::LowerHalf},
    };
    for (const auto& c : cases) {
        Rig rig;
        Console& console = rig.Make();
        console.SetScreenMode(c.mode);
        console.ClearScreen();
        console.SetForeground(3);
        console.MoveCursor(14, 20);
        TypeApart(rig, console, {Key('a'), keys::insert, Key('b'), keys::enter});
        std::vector<ShownCursor> shown;
        RecordShownCursor(rig, shown);
        EXPECT_EQ(console.InputText("", true), "ab");
        // The "? " moves the start of the line from column 20 to 22. Typing a moves the cursor to
        // 23, Ins changes only its shape there, and b moves it to 24. The colour is the foreground
        // set above.
        const std::vector<ShownCursor> expected = {
            {c.overwrite, 14, 22, 3}, {c.overwrite, 14, 23, 3}, {c.insert, 14, 23, 3}, {c.insert, 14, 24, 3}};
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(console.Screen().cursorShape, CursorShape::Hidden);
    }
}

TEST(LineInput, PromptEndingInTheLastColumnStartsTheLineOnTheNextRow) {
    Rig rig;
    Console& console = StartGraphics(rig);
    // Ten prompt characters from column 71 fill the row exactly up to column 80.
    console.MoveCursor(3, 71);
    TypeApart(rig, console, {Key('a'), keys::enter});
    std::vector<ShownCursor> shown;
    RecordShownCursor(rig, shown);
    EXPECT_EQ(console.InputText("0123456789", false), "a");
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().row, 4);
    EXPECT_EQ(shown.front().column, 1);
    EXPECT_EQ(CellsText(console.Screen(), 3, 71, 80), "0123456789");
    EXPECT_EQ(CellsText(console.Screen(), 4, 1, 2), "a ");
    EXPECT_EQ(console.CursorRow(), 5);
}

// 255 characters at most; characters arriving together are taken or refused as one run.
TEST(LineInput, LengthLimit) {
    const Text full = Repeated(255);
    // F1 types nothing and rings no bell, but it separates the runs. After 250 characters a run of
    // 10 is refused whole, while 5 fit exactly. Twenty letters split into 16, refused with one
    // bell, and "qrst", which brings the line to 254. Tab at 250 would need 6 blanks to reach 256,
    // so none is typed. Overwriting existing characters stays possible in a full line.
    const EditCase cases[] = {
        {"the 256th character", {full, keys::f1, "x"}, full, 1},
        {"overwriting at the limit", {full, keys::f1, "x", keys::home, "zz"}, "zz" + full.substr(2), 1},
        {"a run too long for the rest", {Repeated(250), keys::f1, "0123456789"}, Repeated(250), 1},
        {"a run that just fits", {Repeated(250), keys::f1, "01234"}, full, 0},
        {"runs of 16 at most", {Repeated(250), keys::f1, "abcdefghijklmnopqrst"}, Repeated(250) + "qrst", 1},
        {"Right at the limit", {full, keys::right}, full, 1},
        {"Tab past the limit", {Repeated(250), keys::tab}, Repeated(250), 1},
        {"insert at the limit", {full, keys::home, keys::insert, "x"}, full, 1},
    };
    ExpectEdits(cases);
}

TEST(LineInput, LimitLeavesTheScreenAlone) {
    Rig rig;
    TypeOnTake(rig, {Repeated(255), keys::f1, "x", keys::enter});
    Console& console = StartGraphics(rig);
    console.InputText("", false);
    // Three rows hold 240 characters, so character 254 falls in column 14 of row 4. The blank in
    // column 16 shows that the refused x was not drawn.
    EXPECT_EQ(CellsText(console.Screen(), 4, 14, 16), "34 ");  // characters 254, 255, then nothing
}

TEST(LineInput, TypedAheadKeysComeFirst) {
    const struct {
        const char* typed;
        Text expected;
    } cases[] = {{"\r", ""}, {"ab\x1b" "cd\r", "cd"}, {"xy\r", "xy"}};
    for (const auto& c : cases) {
        Rig rig;
        // These keys are typed before the console exists, so they are waiting when the prompt is
        // printed. Esc among them still empties the line: "ab", Esc, "cd" gives "cd".
        rig.host.TypeText(c.typed);
        Console& console = StartGraphics(rig);
        EXPECT_EQ(console.InputText("quel est ton nom  ", false), c.expected) << c.typed;
    }
    Rig rig;
    rig.host.TypeText("0\r7");
    Console& console = StartGraphics(rig);
    EXPECT_EQ(console.InputSingle("", true), 0);
    EXPECT_EQ(console.PollKey(), "7");  // what follows Enter waits for the game
}

TEST(LineInput, BreakWritesRuptureAfterTheLine) {
    for (Keystroke breakKey : {keys::ctrlC, ctrlBreak}) {
        Rig rig;
        TypeOnTake(rig, {"Jean", keys::left, keys::left, breakKey, " "});  // the blank answers the prompt
        Console& console = rig.Make();  // the start-up text mode, kept by the end
        console.ClearScreen();
        EXPECT_THROW(console.InputText("nom ", false), ProgramEnd);
        // The cursor stood on the a of "Jean" when the break came, yet the mark follows the n, so
        // the typed line is not overwritten.
        EXPECT_EQ(TrimmedEnd(RowText(console.Screen(), 1)), "nom Jean*Rupture*");
        EXPECT_EQ(TrimmedEnd(RowText(console.Screen(), 2)), "Appuyez sur une touche pour retourner au système");
    }
}

TEST(LineInput, RedirectedInput) {
    const struct {
        const char* name;
        std::string input;
        bool number;
        std::string report;
    } cases[] = {
        {"runs out in a name", "Jean", false,
         "\r\nEntrée hors des limites du fichier dans module NUMIRAX  à l'adresse 0006:0001\r\n"},
        {"runs out after a refused guess", "abc\r", true,
         "\r\nEntrée hors des limites du fichier dans module NUMIRAX  à l'adresse 0006:0002\r\n"},
    };
    // "Jean" has no Enter, so the input ends in the middle of the line. "abc" is complete but
    // refused, and the input ends when the question is asked again. The last part of the address
    // tells the text reading from the number reading.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.host.start.inputIsConsole = false;
        rig.host.start.outputIsConsole = false;
        rig.host.input = c.input;
        Console& console = StartGraphics(rig);
        if (c.number)
            EXPECT_THROW(console.InputSingle("", true), ProgramEnd);
        else
            EXPECT_THROW(console.InputText("", false), ProgramEnd);
        EXPECT_EQ(rig.host.report, c.report);
    }
    // Every byte is the character keystroke of its code: 27 empties the line, 10 and 0 do nothing.
    Rig rig;
    rig.host.start.inputIsConsole = false;
    // The length 5 counts x, y, 27, 1 and the line feed. The zero byte is added as a string of its
    // own because appending a literal would stop at it. After 27 drops "xy", the digits 1 and 2
    // remain and read as 12.
    rig.host.input = std::string("xy\x1b" "1\n", 5) + std::string(1, '\0') + "2\r";
    Console& console = StartGraphics(rig);
    EXPECT_EQ(console.InputSingle("", true), 12);
    EXPECT_EQ(CellsText(console.Screen(), 1, 1, 5), "? 12 ");
}

// Random editing never touches the screen outside the line, and after Enter the cells from
// the start of the line show exactly the line.
TEST(LineInput, RandomEditingKeepsScreenAndLineTogether) {
    // Has no comma and no quote, so a line is never refused and its text differs from the cells
    // only by outer blanks. The long piece makes lines wrap and reach the length limit.
    const std::vector<Piece> pool = {
        "a", "b", "7", " ", ".", "abcdefghijklmnopqrst", keys::home, keys::end, keys::left, keys::right,
        keys::ctrlLeft, keys::ctrlRight, keys::ctrlEnd, keys::del, keys::backspace, keys::insert, keys::tab,
        keys::up, keys::f1, Key(29), Key(28),
    };
    // A fixed seed, with the generator's raw output reduced by %, gives the same keys with any
    // standard library; the results of the standard distributions may differ between them.
    std::mt19937 random(20240611);
    for (int run = 0; run < 200; ++run) {
        Rig rig;
        for (int i = 0; i < 80; ++i) {
            // One value past the pool stands for Esc. It is picked once in 22 and kept once in 4,
            // about once in 88 steps, because emptying the line often would keep it from growing
            // long.
            std::size_t pick = random() % (pool.size() + 1);
            Piece piece = pick < pool.size() ? pool[pick] : Piece(keys::escape);
            if (pick == pool.size() && random() % 4 != 0) continue;  // Esc only now and then
            for (Keystroke key : piece.keys) rig.host.TypeOnTake({key});
        }
        rig.host.TypeOnTake({keys::enter});
        Console& console = StartGraphics(rig);
        console.MoveCursor(9, 1);
        console.PrintText("au-dessus", LineEnd::NewLine);
        console.MoveCursor(14, 1);
        console.PrintText("au-dessous", LineEnd::Stay);
        console.MoveCursor(10, 1);
        Text text = console.InputText("prompt: ", false);

        const Frame& screen = console.Screen();
        Text shown;
        // The line starts at cell 8, after the prompt. Its 255 characters end at cell 262, on row
        // 13, so the text on row 14 must survive. The loop reads one cell more to catch a
        // character drawn past the limit.
        for (int cell = 8; cell < 8 + 256; ++cell)
            shown += static_cast<char>(screen.At(10 + cell / 80, 1 + cell % 80).character);
        // For an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so
        // everything is erased.
        shown.erase(shown.find_last_not_of(' ') + 1);
        // Leading blanks go too, as InputText drops them from an unquoted answer. Here npos has to
        // be tested, since it means that there is nothing but blanks.
        shown.erase(0, shown.find_first_not_of(' ') == Text::npos ? shown.size() : shown.find_first_not_of(' '));
        ASSERT_EQ(shown, text) << "run " << run << ScreenDump(screen);
        ASSERT_EQ(CellsText(screen, 10, 1, 8), "prompt: ");
        ASSERT_EQ(TrimmedEnd(RowText(screen, 9)), "au-dessus");
        ASSERT_EQ(TrimmedEnd(RowText(screen, 14)), "au-dessous");
    }
}

}  // namespace
}  // namespace numirax
