// A run kept on the headless host plays again the same: the same frames at the same virtual
// times, to the record's own end, whether the run ended or was cut short; a record changed
// without its checksum breaking does not.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/Game.h"
#include "host/PassingHost.h"
#include "host/headless/HeadlessHost.h"
#include "host/record/RecordingHost.h"
#include "host/record/ReplayingHost.h"
#include "tests/support/GameScreens.h"
#include "tests/support/Screen.h"

namespace numirax::record {
namespace {

using testing::keys::enter;
using testing::keys::escape;
using testing::keys::up;

// Between the console and a host: each frame shown, with the latest virtual time told.
class Tap : public PassingHost {
public:
    explicit Tap(Host& tapped) : PassingHost(tapped) {}
    std::vector<std::pair<std::int64_t, std::uint32_t>> shown;
    Frame last;

    void Present(const Frame& frame) override {
        inner.Present(frame);
        shown.emplace_back(toldNs, FrameHash(frame));
        last = frame;
        if (afterPresent) afterPresent(frame);
    }
    std::function<void(const Frame&)> afterPresent;
};

enum class Ending { Program, Over, Script };

Ending PlayToEnd(Host& host) {
    Console console(host);
    try {
        Game(console).Run();
    } catch (const ProgramEnd&) {
        host.GiveBack();
        return Ending::Program;
    } catch (const ReplayOver&) {
        return Ending::Over;
    } catch (const HeadlessHost::OutOfScript&) {
        return Ending::Script;
    }
    return Ending::Script;
}

std::vector<Keystroke> Typed(const std::string& text) {
    std::vector<Keystroke> keys;
    for (unsigned char c : text) keys.push_back(Key(c));
    keys.push_back(enter);
    return keys;
}

// Title, menu, name, the guesses given (then 1000 until the tries run out), the outcome, N
// and the farewell.
void ScriptGame(HeadlessHost& host, const std::vector<int>& guesses) {
    host.TypeOnTake({Key('x'), enter});
    host.TypeTextOnTake("Zoé\r");
    for (int tries = 10; tries >= 1; --tries) {
        const std::size_t turn = static_cast<std::size_t>(10 - tries);
        const int guess = turn < guesses.size() ? guesses[turn] : 1000;
        host.When([tries](const Frame& frame) { return testing::AwaitsGuess(frame, tries); },
                  Typed(std::to_string(guess)));
    }
    host.When([](const Frame& frame) { return testing::RowHolds(frame, 15, "Voulez vous rejouer"); },
              {Key('n'), up, enter, enter});
}

struct Kept {
    std::string line;
    std::vector<std::pair<std::int64_t, std::uint32_t>> shown;
    Frame last;
    Ending ending;
};

Kept KeepGame(const std::vector<int>& guesses) {
    HeadlessHost surface;
    ScriptGame(surface, guesses);
    RecordingHost recorder(surface);
    Tap tap(recorder);
    const Ending ending = PlayToEnd(tap);
    return {recorder.Line(), tap.shown, tap.last, ending};
}

struct Replayed {
    bool asRecorded;
    std::vector<std::pair<std::int64_t, std::uint32_t>> shown;
    Frame last;
    Ending ending;
};

Replayed Replay(const std::string& line) {
    const Decoded decoded = Decode(line);
    EXPECT_EQ(decoded.refusal, Refusal::None);
    HeadlessHost surface;
    ReplayingHost replay(decoded.record, surface, ReplayPace::Free);
    Tap tap(replay);
    const Ending ending = PlayToEnd(tap);
    return {replay.PlayedAsRecorded(), tap.shown, tap.last, ending};
}

// The secret of the game the script plays: the loss shows it (the draw follows the same keys
// at the same times whatever is guessed after it).
int SecretOfTheScriptedGame(const Frame& lossFrame) {
    const std::string row = testing::CellBytes(lossFrame, 13, 1, lossFrame.columns);
    const std::size_t at = row.find("tu as perdu");
    return at == std::string::npos ? -1 : std::atoi(row.c_str() + row.find(':', at) + 1);
}

TEST(KeepAndReplay, ALostGameShowsTheSameFramesAtTheSameTimes) {
    const Kept kept = KeepGame({});
    ASSERT_EQ(kept.ending, Ending::Program);
    const Replayed replayed = Replay(kept.line);
    EXPECT_TRUE(replayed.asRecorded);
    EXPECT_EQ(replayed.ending, Ending::Program);
    ASSERT_EQ(replayed.shown.size(), kept.shown.size());
    EXPECT_EQ(replayed.shown, kept.shown);
}

TEST(KeepAndReplay, AWonGameIsSmallAndPlaysToItsEnd) {
    std::optional<Frame> loss;
    {
        HeadlessHost surface;
        ScriptGame(surface, {});
        RecordingHost recorder(surface);
        surface.onPresent = [&loss](const Frame& frame) {
            if (testing::RowHolds(frame, 13, "tu as perdu")) loss = frame;
        };
        PlayToEnd(recorder);
    }
    ASSERT_TRUE(loss);
    const int secret = SecretOfTheScriptedGame(*loss);
    ASSERT_GE(secret, 1);
    const Kept kept = KeepGame({1, 2, 3, 4, 5, 6, 7, 8, 9, secret});
    EXPECT_TRUE(testing::RowHolds(kept.last, 24, "M  E  R  C  I") || kept.last.mode == ScreenMode::Text)
        << testing::ScreenDump(kept.last);
    EXPECT_LT(kept.line.size(), 300u) << kept.line;
    const Replayed replayed = Replay(kept.line);
    EXPECT_TRUE(replayed.asRecorded);
    EXPECT_EQ(replayed.shown, kept.shown);
}

// The line taken in the middle of a game, as a signal would write it, replays up to there.
TEST(KeepAndReplay, ARunCutShortReplaysUpToWhereItStopped) {
    HeadlessHost surface;
    ScriptGame(surface, {});
    RecordingHost recorder(surface);
    Tap tap(recorder);
    std::string cut;
    std::size_t shownAtCut = 0;
    tap.afterPresent = [&](const Frame& frame) {
        if (cut.empty() && testing::AwaitsGuess(frame, 6)) {
            cut = recorder.Line();
            shownAtCut = tap.shown.size();
        }
    };
    PlayToEnd(tap);
    ASSERT_FALSE(cut.empty());
    const Replayed replayed = Replay(cut);
    EXPECT_EQ(replayed.ending, Ending::Over);
    EXPECT_TRUE(replayed.asRecorded);
    ASSERT_EQ(replayed.shown.size(), shownAtCut);
    EXPECT_TRUE(testing::AwaitsGuess(replayed.last, 6)) << testing::ScreenDump(replayed.last);
}

// Changed keys, one frame fewer, a clock read otherwise: sealed again, each is a different run.
TEST(KeepAndReplay, ARecordThatPlaysOtherwiseIsFound) {
    const Kept kept = KeepGame({});
    const Record original = Decode(kept.line).record;
    ASSERT_GT(original.keys.size(), 10u);
    Record otherGuess = original;
    otherGuess.keys[6].keys[0] = otherGuess.keys[6].keys[0] == Key('5') ? Key('6') : Key('5');
    Record fewerFrames = original;
    fewerFrames.end.frames -= 1;
    Record moreFrames = original;
    moreFrames.end.frames += 1;
    Record otherClock = original;
    otherClock.clock[0].hundredths += 1;
    Record laterKey = original;  // a key one grain later, still before the next
    std::size_t spaced = 3;
    while (laterKey.keys[spaced + 1].grain <= laterKey.keys[spaced].grain + 1) ++spaced;
    laterKey.keys[spaced].grain += 1;
    for (const Record* changed : {&otherGuess, &fewerFrames, &moreFrames, &otherClock, &laterKey})
        EXPECT_FALSE(Replay(Encode(*changed)).asRecorded);
}

// The real clock jumps (the machine slept): the reading is kept, and the replay draws the same.
TEST(KeepAndReplay, AClockFarFromVirtualTimeIsKept) {
    HeadlessHost surface;
    ScriptGame(surface, {});
    surface.onPresent = [&surface](const Frame& frame) {
        if (testing::RowHolds(frame, 1, "quel est ton nom")) surface.startTime = {15, 30, 0, 0};
    };
    RecordingHost recorder(surface);
    Tap tap(recorder);
    PlayToEnd(tap);
    const Decoded decoded = Decode(recorder.Line());
    ASSERT_EQ(decoded.refusal, Refusal::None);
    EXPECT_EQ(decoded.record.clock.size(), 1u);  // the first reading, taken after the jump
    EXPECT_EQ(Replay(recorder.Line()).shown, tap.shown);

    HeadlessHost jumping;
    ScriptGame(jumping, {});
    int draws = 0;
    jumping.onPresent = [&](const Frame& frame) {
        if (testing::RowHolds(frame, 12, "Computing process") && ++draws == 3) jumping.startTime = {18, 0, 0, 0};
    };
    RecordingHost jumped(jumping);
    Tap jumpedTap(jumped);
    PlayToEnd(jumpedTap);
    EXPECT_EQ(Decode(jumped.Line()).record.clock.size(), 2u);
    const Replayed replayed = Replay(jumped.Line());
    EXPECT_TRUE(replayed.asRecorded);
    EXPECT_EQ(replayed.shown, jumpedTap.shown);
}

// A surface with a viewer at its keyboard, who presses `key` once the replay has pumped
// `afterPumps` times.
class Viewer : public Host {
public:
    Viewer(Keystroke pressed, int afterPumps) : key(pressed), pumpsLeft(afterPumps) {}
    void PumpKeys(std::vector<Keystroke>& arrived) override {
        if (pumpsLeft-- == 0) arrived.push_back(key);
    }
    TimeOfDay LocalTime(std::int64_t) override { return {}; }

private:
    Keystroke key;
    int pumpsLeft;
};

TEST(KeepAndReplay, TheViewersKeysOnlyStopTheReplay) {
    const Kept kept = KeepGame({});
    const Record record = Decode(kept.line).record;
    for (const Keystroke key : {Key('5'), enter, Key('n'), up}) {
        Viewer viewer(key, 50);
        ReplayingHost replay(record, viewer, ReplayPace::Recorded);
        EXPECT_EQ(PlayToEnd(replay), Ending::Program);
        EXPECT_TRUE(replay.PlayedAsRecorded());
    }
    for (const Keystroke key : {escape, testing::keys::ctrlC, ctrlBreak}) {
        Viewer viewer(key, 50);
        ReplayingHost replay(record, viewer, ReplayPace::Recorded);
        Console console(replay);
        EXPECT_THROW(Game(console).Run(), ReplayStopped);
    }
}

}  // namespace
}  // namespace numirax::record
