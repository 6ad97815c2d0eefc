// The title screen and the first menu it leads to.
#include "tests/game/GameRig.h"

namespace numirax::gametest {
namespace {

// The title ends at the poll of the pass in which a key arrives. The third note of a pass's
// tune starts after that pass's poll and before the next pass's poll, so typing once the
// third notes of `passes - 1` tunes have started ends the title on pass `passes`.
TEST(TitleScreen, FirstPassesFlashTheNameInTheStartColours) {
    const int expected[] = {11, 9, 9, 5, 5, 12};
    for (int passes = 1; passes <= 6; ++passes) {
        SCOPED_TRACE("passes " + std::to_string(passes));
        GameRig rig;
        HeadlessHost& host = rig.host;
        auto thirdNotes = [&host] {
            int count = 0;
            for (const Tone& tone : host.tones) count += tone.frequencyHz == 1319;
            return count;
        };
        host.When([=](const Frame&) { return thirdNotes() >= passes - 1; }, {keys::enter});
        int nameColour = -1;
        host.onPresent = [&](const Frame& frame) {
            if (Shows(frame, 11, "N   U   M   I   R   A   X")) nameColour = ColourAt(frame, 11, 29);
        };
        Console& c = rig.Make();
        ASSERT_EQ(Play(rig), Stop::OutOfScript);

        EXPECT_EQ(nameColour, expected[passes - 1]);
        int notesC = 0;
        for (const Tone& tone : host.tones) notesC += tone.frequencyHz == 1047;
        EXPECT_EQ(notesC, passes);
        // The Enter that ended the title did not reach the menu: it waits, in the start mode.
        const Frame& screen = c.Screen();
        EXPECT_EQ(c.Mode(), ScreenMode::Text);
        EXPECT_TRUE(Shows(screen, 4, "M E N U")) << ScreenDump(screen);
        EXPECT_EQ(screen.At(6, 40).character, '<');
    }
}

// The first tune begins after the name and the pause of 255551 counting steps (a microsecond
// each) that follows it, give or take the drawing; the next passes' pauses run while the tune
// before plays, so the tunes follow one another without a gap.
TEST(TitleScreen, TheTuneFollowsTheNameAfterAQuarterSecond) {
    GameRig rig;
    HeadlessHost& host = rig.host;
    auto notesC = [&host] {
        std::vector<std::int64_t> starts;
        for (const Tone& tone : host.tones)
            if (tone.frequencyHz == 1047) starts.push_back(tone.startNs);
        return starts;
    };
    host.When([&](const Frame&) { return notesC().size() >= 3; }, {keys::enter});
    rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);
    const std::vector<std::int64_t> starts = notesC();
    ASSERT_GE(starts.size(), 3u);
    EXPECT_GE(static_cast<double>(starts[0]) / 1e9, 0.255551);
    EXPECT_LT(static_cast<double>(starts[0]) / 1e9, 0.255551 + 0.01);
    const double tuneSeconds = 897.0 * 2048 / 1193180;  // three notes of 262 ticks, each with 37 of silence
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(static_cast<double>(starts[i] - starts[i - 1]) / 1e9, tuneSeconds, 1e-6);
}

TEST(TitleScreen, DrawsCreditInvitationAndName) {
    GameRig rig;
    Frame title;
    rig.host.onPresent = [&](const Frame& frame) {
        if (Shows(frame, 3, "Présente...")) title = frame;
    };
    PassTitle(rig.host);
    rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);
    ASSERT_FALSE(title.cells.empty());
    EXPECT_EQ(Trimmed(RowText(title, 1)), "NUMIRAX par l'équipe NUMIRAX - contact@numirax.example");
    EXPECT_EQ(Trimmed(RowText(title, 2)), "") << "the credit line fits its row";
    EXPECT_EQ(CellsText(title, 1, 15, 16), "NU");
    EXPECT_EQ(ColourAt(title, 1, 15), 14);
    EXPECT_EQ(CellsText(title, 23, 1, 67), std::string(29, ' ') + "Appuyez sur une touche pour commencer ");
    EXPECT_EQ(ColourAt(title, 23, 30), 2);
    EXPECT_EQ(CellsText(title, 11, 29, 53), "N   U   M   I   R   A   X");
    EXPECT_EQ(CellsText(title, 3, 30, 40), "Présente...");
    EXPECT_EQ(ColourAt(title, 3, 30), 11);
}

TEST(MainMenu, FirstMenuIsDrawnInBrightWhiteThenTheEntryColours) {
    GameRig rig;
    PassTitle(rig.host);
    Console& c = rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);
    const Frame& menu = c.Screen();
    EXPECT_EQ(RowText(menu, 1).substr(0, 46), "              N    U     M     I      R      A");
    EXPECT_EQ(ColourAt(menu, 1, 15), 15);
    EXPECT_EQ(Trimmed(RowText(menu, 4)), "M E N U");
    EXPECT_EQ(menu.At(4, 34).character, 'M');
    EXPECT_EQ(ColourAt(menu, 4, 34), 4);
    EXPECT_EQ(CellsText(menu, 22, 40, 62), "contact@numirax.example");
    EXPECT_EQ(ColourAt(menu, 22, 40), 4);
    struct Entry { int row; int colour; std::string columns30To37; };
    for (const Entry& entry : {Entry{6, 3, "Jouer   "}, Entry{9, 5, "Régles  "}, Entry{12, 6, "options "},
                               Entry{15, 7, "Quitter "}}) {
        EXPECT_EQ(CellsText(menu, entry.row, 30, 37), entry.columns30To37) << entry.row;
        EXPECT_EQ(ColourAt(menu, entry.row, 30), entry.colour) << entry.row;
    }
    EXPECT_EQ(menu.At(6, 40).character, '<');
    EXPECT_EQ(ColourAt(menu, 6, 40), 7);
}

TEST(MainMenu, MarkerWrapsBothWaysAndIgnoresOtherKeys) {
    struct Case {
        std::vector<Keystroke> keys;
        int markedRow;
    };
    const Case cases[] = {
        {{keys::up}, 15},
        {{keys::up, keys::down}, 6},
        {{keys::down}, 9},
        {{keys::down, keys::down, keys::down}, 15},
        {{keys::down, keys::down, keys::down, keys::down}, 6},
        {{keys::up, keys::up, Key('x'), keys::left, keys::escape}, 12},
    };
    for (const Case& test : cases) {
        GameRig rig;
        PassTitle(rig.host);
        for (Keystroke key : test.keys) rig.host.TypeOnTake({key});
        Console& c = rig.Make();
        ASSERT_EQ(Play(rig), Stop::OutOfScript);
        const Frame& menu = c.Screen();
        for (int row : {6, 9, 12, 15}) {
            SCOPED_TRACE("keys " + std::to_string(test.keys.size()) + ", row " + std::to_string(row));
            EXPECT_EQ(menu.At(row, 40).character, row == test.markedRow ? '<' : ' ') << ScreenDump(menu);
        }
    }
}

TEST(MainMenu, EnterWithoutMovingStartsAGame) {
    GameRig rig;
    PassTitle(rig.host);
    rig.host.TypeOnTake({keys::enter});
    Console& c = rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);
    EXPECT_EQ(c.Mode(), ScreenMode::Graphics640);
    EXPECT_EQ(RowText(c.Screen(), 1).substr(0, 18), "quel est ton nom  ");
    EXPECT_EQ(ColourAt(c.Screen(), 1, 1), 15);
    EXPECT_EQ(c.CursorRow(), 1);
    EXPECT_EQ(c.CursorColumn(), 19);
}

}  // namespace
}  // namespace numirax::gametest
