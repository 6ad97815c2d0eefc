#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/terminal/KeyDecoder.h"

namespace numirax {
namespace {

constexpr std::int64_t ms = 1'000'000;

std::vector<Keystroke> DecodeAll(const std::string& bytes, std::uint8_t eraseByte = 127,
                                 Charset charset = Charset::Utf8) {
    KeyDecoder decoder(eraseByte, charset);
    std::vector<Keystroke> keys;
    decoder.Feed(bytes, 0, keys);
    decoder.Expire(100 * ms, keys);
    return keys;
}

std::string Show(const std::vector<Keystroke>& keys) {
    std::string text;
    for (Keystroke key : keys) text += "(" + std::to_string(key.character) + "," + std::to_string(key.scan) + ")";
    return text;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<Keystroke> keys;
};

// The forms terminals send besides xterm's (which tests/keys/PcKeystrokes.h holds for every
// surface), with the keystroke the PC gives for that key.
const std::vector<Case> cases = {
    // Arrows: application mode and rxvt's own forms.
    {"up application", "\x1bOA", {{0, 72}}},
    {"rxvt ctrl left", "\x1bOd", {{0, 115}}},
    {"rxvt shift left", "\x1b[d", {{0, 75}}},
    // Home, End and Ins in SS3, VT220 and rxvt forms.
    {"home ss3", "\x1bOH", {{0, 71}}},
    {"home vt", "\x1b[1~", {{0, 71}}},
    {"home rxvt", "\x1b[7~", {{0, 71}}},
    {"end vt", "\x1b[4~", {{0, 79}}},
    {"end rxvt", "\x1b[8~", {{0, 79}}},
    {"ctrl home rxvt", "\x1b[7^", {{0, 119}}},
    {"shift insert rxvt", "\x1b[2$", {{0, 82}}},
    // Function keys.
    {"f1 vt", "\x1b[11~", {{0, 59}}},
    {"f1 linux", "\x1b[[A", {{0, 59}}},
    {"f3 kitty", "\x1b[13~", {{0, 61}}},
    {"f5 linux", "\x1b[[E", {{0, 63}}},
    {"f5", "\x1b[15~", {{0, 63}}},
    {"ctrl f1 old xterm", "\x1bO5P", {{0, 94}}},
    {"shift f8 rxvt", "\x1b[32~", {{0, 91}}},
    // Alt as an Esc prefix.
    {"alt shift x", "\x1bX", {{0, 45}}},
    {"alt ctrl a has no form", "\x1b\x01", {}},
    // Controls and plain keys.
    {"ctrl q", "\x11", {{17, 16}}},
    {"ctrl s", "\x13", {{19, 31}}},
    {"ctrl v", "\x16", {{22, 47}}},
    {"ctrl backslash is ctrl break", "\x1c", {{0, 0}}},
    {"letters", "aZ5", {{'a', 30}, {'Z', 44}, {'5', 6}}},
    // xterm's modifyOtherKeys.
    {"mok ctrl enter", "\x1b[27;5;13~", {{10, 28}}},
    {"mok ctrl c", "\x1b[27;5;99~", {{3, 46}}},
    {"mok shift a", "\x1b[27;2;65~", {{'A', 30}}},
    {"mok ctrl backslash", "\x1b[27;5;92~", {{0, 0}}},
    {"mok alt a", "\x1b[27;3;97~", {{0, 30}}},
    {"mok ctrl backspace", "\x1b[27;5;127~", {{127, 14}}},
    // The kitty keyboard protocol.
    {"kitty ctrl enter", "\x1b[13;5u", {{10, 28}}},
    {"kitty esc", "\x1b[27u", {{27, 1}}},
    {"mok alt shift 1 by its key", "\x1b[27;4;33~", {{0, 120}}},
    {"kitty ctrl backspace", "\x1b[127;5u", {{127, 14}}},
    {"kitty ctrl c", "\x1b[99;5u", {{3, 46}}},
    {"kitty shift tab", "\x1b[9;2u", {{0, 15}}},
    {"kitty release ignored", "\x1b[97;1:3u", {}},
    {"kitty keypad digits at their places", "\x1b[57399u\x1b[57408u\x1b[57409u", {{'0', 82}, {'9', 73}, {'.', 83}}},
    {"kitty keypad left and delete", "\x1b[57417u\x1b[57426u", {{0, 75}, {0, 83}}},
    {"kitty keypad five dropped", "\x1b[57427u", {}},
    {"rxvt alt f1 and f12", "\x1b\x1b[11~\x1b\x1b[24~", {{0, 104}, {0, 140}}},
    // UTF-8: code page 437 letters pass, anything else is dropped.
    {"e acute", "\xC3\xA9", {{130, 0}}},
    {"c cedilla", "\xC3\xA7", {{135, 0}}},
    {"euro dropped", "\xE2\x82\xAC", {}},
    {"emoji dropped", "\xF0\x9F\x98\x80", {}},
    {"control picture dropped", "\xE2\x98\xBA", {}},
    {"broken utf8 dropped", "\xC3x", {{'x', 45}}},
    // Keys that begin as answers do.
    {"alt shift p", "\x1bP", {{0, 25}}},
    {"alt shift p then a letter", "\x1bPx", {{0, 25}, {'x', 45}}},
    {"shift f3", "\x1b[1;2R", {{0, 86}}},
    {"mixed stream", "a\x1b[Bb\r", {{'a', 30}, {0, 80}, {'b', 48}, {13, 28}}},
};

// What terminals answer to queries, whoever asked: never keys. Each is followed by a typed
// letter, which must survive it.
const std::vector<std::pair<const char*, std::string>> answers = {
    {"colour, BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
    {"colour, ST", "\x1b]11;rgb:0000/0000/0000\x1b\\"},
    {"title report", "\x1b]lNUMIRAX\x1b\\"},
    {"setting report", "\x1bP1$r0m\x1b\\"},
    {"version report", "\x1bP>|xterm(390)\x1b\\"},
    {"unit id report", "\x1bP!|00000000\x1b\\"},
    {"picture report", "\x1b_Gi=1;OK\x1b\\"},
    {"private mode report", "\x1b[?2026;2$y"},
    {"mode report", "\x1b[4;2$y"},
    {"device attributes", "\x1b[?62;22c"},
    {"secondary device attributes", "\x1b[>41;390;0c"},
    {"long device attributes", "\x1b[?" + std::string(90, '1') + ";22c"},
    {"device status", "\x1b[0n"},
    {"colour scheme report", "\x1b[?997;1n"},
    {"cursor position past the first row", "\x1b[24;80R"},
    {"kitty key flags", "\x1b[?1u"},
    {"window size", "\x1b[8;30;80t"},
    {"colour cut by CAN", "\x1b]11;rgb:00\x18"},
};

TEST(KeyDecoder, DropsEveryAnswer) {
    for (const auto& [name, answer] : answers) {
        const std::vector<Keystroke> letter = {{'a', 30}};
        EXPECT_EQ(Show(DecodeAll(answer + "a")), Show(letter)) << name;
        // Cut anywhere between two reads.
        for (std::size_t cut = 1; cut < answer.size(); ++cut) {
            KeyDecoder decoder;
            std::vector<Keystroke> keys;
            decoder.Feed(answer.substr(0, cut), 0, keys);
            decoder.Feed(answer.substr(cut) + "a", 1 * ms, keys);
            decoder.Expire(100 * ms, keys);
            EXPECT_EQ(Show(keys), Show(letter)) << name << " cut after " << cut;
        }
    }
}

// An answer that never ends stops being one when it pauses, or when a key's sequence starts.
TEST(KeyDecoder, AnAnswerCutShortTakesNoKeysAfterIt) {
    EXPECT_EQ(Show(DecodeAll("\x1b]11;rgb:00\x1b[A")), Show({{0, 72}}));
    KeyDecoder decoder;
    std::vector<Keystroke> keys;
    decoder.Feed("\x1b]11;rgb:00", 0, keys);
    ASSERT_TRUE(decoder.Deadline().has_value());
    decoder.Expire(*decoder.Deadline(), keys);
    EXPECT_FALSE(decoder.Deadline().has_value());
    decoder.Feed("a", 200 * ms, keys);
    EXPECT_EQ(Show(keys), Show({{'a', 30}}));
}

TEST(KeyDecoder, NotesTheAnswersAskedAtStart) {
    KeyDecoder decoder;
    std::vector<Keystroke> keys;
    decoder.AwaitCursorReport(1000 * ms);
    decoder.Feed("\x1b[?1u\x1b[2;", 0, keys);
    decoder.Feed("2R\x1b[?62;22c", 1 * ms, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.Answers().keyFlags);
    EXPECT_TRUE(decoder.Answers().attributes);
    EXPECT_EQ(decoder.Answers().cursorColumn, 2);
}

// "CSI 1 ; 2 R" is Shift+F3 on some terminals, and the cursor's position on the first row: it is
// the position only while one is awaited.
TEST(KeyDecoder, ACursorReportIsTakenOnlyWhileAwaited) {
    const std::vector<Keystroke> shiftF3 = {{0, 86}};
    {
        KeyDecoder decoder;
        std::vector<Keystroke> keys;
        decoder.AwaitCursorReport(1000 * ms);
        decoder.Feed("\x1b[1;2R", 500 * ms, keys);
        EXPECT_TRUE(keys.empty());
        EXPECT_EQ(decoder.Answers().cursorColumn, 2);
        decoder.Feed("\x1b[1;2R", 600 * ms, keys);  // taken once
        EXPECT_EQ(Show(keys), Show(shiftF3));
    }
    {
        KeyDecoder decoder;
        std::vector<Keystroke> keys;
        decoder.AwaitCursorReport(1000 * ms);
        decoder.Feed("\x1b[1;2R", 1000 * ms, keys);  // too late
        EXPECT_EQ(Show(keys), Show(shiftF3));
        EXPECT_FALSE(decoder.Answers().cursorColumn);
    }
    {
        KeyDecoder decoder;
        std::vector<Keystroke> keys;
        decoder.AwaitCursorReport(1000 * ms);
        decoder.Feed("\x1b[?62c", 0, keys);  // the position would have come first
        decoder.Feed("\x1b[1;2R", 1 * ms, keys);
        EXPECT_EQ(Show(keys), Show(shiftF3));
    }
}

TEST(KeyDecoder, DecodesEveryForm) {
    for (const Case& c : cases) EXPECT_EQ(Show(DecodeAll(c.bytes)), Show(c.keys)) << c.name;
}

TEST(KeyDecoder, EraseCharacterDecidesBackspace) {
    EXPECT_EQ(Show(DecodeAll("\x08\x7f", 8)), Show({{8, 14}, {127, 14}}));
}

TEST(KeyDecoder, LoneEscapeWaitsForItsTimeout) {
    KeyDecoder decoder;
    std::vector<Keystroke> keys;
    decoder.Feed("\x1b", 0, keys);
    EXPECT_TRUE(keys.empty());
    ASSERT_TRUE(decoder.Deadline().has_value());
    decoder.Expire(*decoder.Deadline() - 1, keys);
    EXPECT_TRUE(keys.empty());
    decoder.Expire(*decoder.Deadline(), keys);
    EXPECT_EQ(Show(keys), Show({{27, 1}}));
    EXPECT_FALSE(decoder.Deadline().has_value());
}

TEST(KeyDecoder, EscapeThenLetterIsAltOnlyWithinTheTimeout) {
    {
        KeyDecoder decoder;
        std::vector<Keystroke> keys;
        decoder.Feed("\x1b", 0, keys);
        decoder.Feed("x", 10 * ms, keys);
        EXPECT_EQ(Show(keys), Show({{0, 45}}));
    }
    {
        KeyDecoder decoder;
        std::vector<Keystroke> keys;
        decoder.Feed("\x1b", 0, keys);
        decoder.Feed("x", 30 * ms, keys);
        EXPECT_EQ(Show(keys), Show({{27, 1}, {'x', 45}}));
    }
}

TEST(KeyDecoder, SequencesAndCharactersSplitAcrossReads) {
    KeyDecoder decoder;
    std::vector<Keystroke> keys;
    decoder.Feed("\x1b[", 0, keys);
    decoder.Feed("1;5", 2 * ms, keys);
    decoder.Feed("D\xC3", 4 * ms, keys);
    decoder.Feed("\xA9", 6 * ms, keys);
    EXPECT_EQ(Show(keys), Show({{0, 115}, {130, 0}}));
}

TEST(KeyDecoder, AltBracketAndAltOAfterTimeout) {
    EXPECT_EQ(Show(DecodeAll("\x1bO")), Show({{0, 24}}));
    EXPECT_EQ(Show(DecodeAll("\x1b[")), Show({}));  // Alt+[ has no PC form here
}

// A name with accents keeps every letter; a byte that is no character types nothing, and takes
// nothing after it along.
TEST(KeyDecoder, Utf8NameKeepsEveryLetter) {
    EXPECT_EQ(Show(DecodeAll("\xC3\x89lo\xC3\xAFse \xC3\xA7")),
              Show({{144, 0}, {'l', 38}, {'o', 24}, {139, 0}, {'s', 31}, {'e', 18}, {' ', 57}, {135, 0}}));
    EXPECT_EQ(Show(DecodeAll("a\xFF\x80\xC3" "b")), Show({{'a', 30}, {'b', 48}}));
}

// Where the terminal speaks no UTF-8, a byte from 0x80 up is a Latin-1 character or nothing.
TEST(KeyDecoder, EightBitBytesFollowTheCharacterSet) {
    const std::string bytes = "\xE9\x85\xE7\xABz";  // é, a C1 control, ç, «, z
    EXPECT_EQ(Show(DecodeAll(bytes, 127, Charset::Latin1)), Show({{130, 0}, {135, 0}, {174, 0}, {'z', 44}}));
    EXPECT_EQ(Show(DecodeAll(bytes, 127, Charset::Ascii)), Show({{'z', 44}}));
    EXPECT_EQ(Show(DecodeAll("\xC3\xA9", 127, Charset::Latin1)), Show({}));  // Ã and ©: no PC form
}

TEST(KeyDecoder, EscapeEscapeIsAltEscape) {
    EXPECT_EQ(Show(DecodeAll("\x1b\x1b")), Show({{0, 1}}));
    EXPECT_EQ(Show(DecodeAll("\x1b\x1b[A")), Show({}));  // rxvt Alt+Up: outside the PC table
}

// A bracketed paste: its text, controls and sequences included, and where it came among the
// keys, however the terminal's bytes are cut into reads.
TEST(KeyDecoder, APasteIsTextAmongTheKeys) {
    const std::string bytes = "a\x1b[200~x\xC3\xA9\x1b[B\r\nz\x1b[201~b";
    const std::u32string text = U"xé\x1b[B\r\nz";
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        KeyDecoder decoder;
        std::vector<Keystroke> keys;
        decoder.Feed(bytes.substr(0, cut), 0, keys);
        decoder.Feed(bytes.substr(cut), 1 * ms, keys);
        EXPECT_EQ(Show(keys), Show({{'a', 30}, {'b', 48}})) << "cut at " << cut;
        const std::vector<PastedText> pastes = decoder.TakePastes();
        ASSERT_EQ(pastes.size(), 1u) << "cut at " << cut;
        EXPECT_EQ(pastes[0].keysBefore, 1u) << "cut at " << cut;
        EXPECT_TRUE(pastes[0].text == text) << "cut at " << cut;
        EXPECT_TRUE(decoder.TakePastes().empty());
    }
}

// Its bytes from 0x80 up follow the terminal's character set, and a huge paste keeps a bound.
TEST(KeyDecoder, APasteFollowsTheCharacterSet) {
    auto pasted = [](const std::string& inside, Charset charset) {
        KeyDecoder decoder(127, charset);
        std::vector<Keystroke> keys;
        decoder.Feed("\x1b[200~" + inside + "\x1b[201~", 0, keys);
        EXPECT_TRUE(keys.empty());
        std::vector<PastedText> pastes = decoder.TakePastes();
        return pastes.size() == 1 ? pastes[0].text : U"(no paste)";
    };
    EXPECT_TRUE(pasted("\xE9t\xE9", Charset::Latin1) == U"été");
    EXPECT_TRUE(pasted("\xE9t\xE9", Charset::Ascii) == U"t");
    EXPECT_TRUE(pasted("\xE9t\xC3\xA9", Charset::Utf8) == U"té");  // a byte that is no character is dropped
    EXPECT_EQ(pasted(std::string(10000, 'a'), Charset::Utf8).size(), KeyDecoder::longestPaste);
}

// A paste never times out as an Esc does; one that lost its end is ended after a long pause,
// and the keys typed after it are keys again.
TEST(KeyDecoder, APasteThatLostItsEndEndsAfterAPause) {
    KeyDecoder decoder;
    std::vector<Keystroke> keys;
    decoder.Feed("\x1b[200~ab\x1b", 0, keys);
    decoder.Expire(500 * ms, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(decoder.TakePastes().empty());
    ASSERT_EQ(decoder.Deadline(), std::optional<std::int64_t>(1000 * ms));
    decoder.Expire(1000 * ms, keys);
    std::vector<PastedText> pastes = decoder.TakePastes();
    ASSERT_EQ(pastes.size(), 1u);
    EXPECT_TRUE(pastes[0].text == U"ab");
    decoder.Feed("c\r", 1001 * ms, keys);
    EXPECT_EQ(Show(keys), Show({{'c', 46}, {13, 28}}));
}

}  // namespace
}  // namespace numirax
