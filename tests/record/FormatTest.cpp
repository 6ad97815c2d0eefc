// The line: what it keeps comes back as it was, and every damage to it is refused with its
// reason.
#include <gtest/gtest.h>

#include <string>

#include "host/record/Record.h"

namespace numirax::record {
namespace {

// A run that Decode accepts, so each test below starts from a valid line and spoils one thing.
// Keep it possible when changing it: the last key (grain 301) may not fall after end.lastNs, or
// Decode refuses the record as Damaged.
Record Sample() {
    Record kept;
    kept.start.mode = ScreenMode::Text;
    kept.start.cursorRow = 7;
    kept.start.contents.assign(80 * 25, Cell{' ', 7});
    // One cell unlike the rest, so that contents lost or shifted on the way back would show.
    kept.start.contents[3] = Cell{'A', 0x1F};
    kept.clock = {{0, 4'320'000}, {205, 4'330'123}};
    kept.keys = {{120, 0, {{13, 28}}}, {300, 2, {{'5', 6}, {'0', 11}, {13, 28}}}, {301, 0, {{0, 80}}}};
    kept.end = {3'020'000'000, 812, 0xDEADBEEF, true};
    return kept;
}

TEST(RecordFormat, KeepsWhatItWasGiven) {
    const Record kept = Sample();
    const std::string line = Encode(kept);
    ASSERT_TRUE(line.starts_with("1.")) << line;
    // Past the "1." come only characters that a link can carry unescaped.
    for (char c : line.substr(2))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << line;
    const Decoded back = Decode(line);
    // An assertion, since a refused line leaves no record worth comparing.
    ASSERT_EQ(back.refusal, Refusal::None);
    EXPECT_EQ(back.record.start.cursorRow, 7);
    EXPECT_EQ(back.record.start.contents, kept.start.contents);
    EXPECT_EQ(back.record.clock, kept.clock);
    EXPECT_EQ(back.record.keys, kept.keys);
    EXPECT_EQ(back.record.end, kept.end);
}

TEST(RecordFormat, ReadsAFileOrALink) {
    const std::string line = Encode(Sample());
    for (const std::string& text : {line + "\n", "  " + line + "\r\n", "https://example.org/numirax/#partie=" + line})
        EXPECT_EQ(Decode(text).refusal, Refusal::None) << text;
}

TEST(RecordFormat, RefusesEveryChangedCharacter) {
    const std::string line = Encode(Sample());
    for (std::size_t at = 0; at < line.size(); ++at) {
        // Neighbouring characters (1, 2), the other case of a letter (0x20, 'A' to 'a'), a byte
        // outside ASCII (0x80) and all bits turned. A last '-' ^ 0x20 becomes '\r', which reads as
        // a line end, hence the CutShort case below.
        for (unsigned mask : {0x01u, 0x02u, 0x20u, 0x80u, 0xFFu}) {
            std::string changed = line;
            changed[at] = static_cast<char>(changed[at] ^ mask);
            const Refusal refusal = Decode(changed).refusal;
            // The version's digit may become another version, or no digit at all.
            if (at == 0)
                EXPECT_TRUE(refusal == Refusal::UnknownVersion || refusal == Refusal::NotARecord) << at;
            else if (at == 1)
                EXPECT_TRUE(refusal == Refusal::UnknownVersion || refusal == Refusal::NotARecord) << at;
            else if (at + 1 == line.size() && std::isspace(static_cast<unsigned char>(changed[at])))
                EXPECT_EQ(refusal, Refusal::CutShort) << at;  // a line end where the last character was
            else
                EXPECT_EQ(refusal, Refusal::Damaged) << "character " << at << " ^ " << mask;
        }
    }
}

TEST(RecordFormat, RefusesEveryCutAsCutShort) {
    const std::string line = Encode(Sample());
    EXPECT_EQ(Decode("").refusal, Refusal::NotARecord);
    // Even "1" alone, without its dot, counts as the beginning of a record; only the empty text
    // does not.
    for (std::size_t length = 1; length < line.size(); ++length)
        EXPECT_EQ(Decode(line.substr(0, length)).refusal, Refusal::CutShort) << length;
}

TEST(RecordFormat, RefusesOtherVersionsAndOtherTexts) {
    // The dot stays in the body, so these read "2." and "10.": the version is all that stands
    // before the dot, not just one digit.
    const std::string body = Encode(Sample()).substr(1);
    EXPECT_EQ(Decode("2" + body).refusal, Refusal::UnknownVersion);
    EXPECT_EQ(Decode("10" + body).refusal, Refusal::UnknownVersion);
    EXPECT_EQ(Decode("hello world").refusal, Refusal::NotARecord);
    EXPECT_EQ(Decode("1.").refusal, Refusal::CutShort);
    // Whatever follows the end of a record is refused, not ignored.
    EXPECT_EQ(Decode(Encode(Sample()) + "A").refusal, Refusal::Damaged);
    EXPECT_EQ(Decode(Encode(Sample()) + "AAAA").refusal, Refusal::Damaged);
}

// A line whose checksum holds but whose contents cannot be a run is refused all the same.
TEST(RecordFormat, RefusesAWellSealedImpossibleRun) {
    Record late = Sample();
    // The division gives the grain in which the run ends, and 5 more puts the key clearly past it.
    // Being the last key, it stays in order, so its lateness is the only fault, and Encode seals
    // it with a matching checksum.
    late.keys.back().grain = late.end.lastNs / keyGrainNs + 5;  // a key after the last time told
    EXPECT_EQ(Decode(Encode(late)).refusal, Refusal::Damaged);
}

TEST(RecordFormat, EachRefusalHasItsLine) {
    // None has no place here. The list is written by hand: a new refusal goes untested until
    // added.
    for (Refusal refusal : {Refusal::NotARecord, Refusal::UnknownVersion, Refusal::CutShort, Refusal::Damaged,
                            Refusal::PlaysDifferently}) {
        const std::string_view text = RefusalText(refusal);
        EXPECT_TRUE(text.starts_with("Enregistrement refusé : ")) << text;
        EXPECT_EQ(text.find('\n'), std::string_view::npos);
    }
}

}  // namespace
}  // namespace numirax::record
