// The rules, difficulty and farewell screens.
#include "tests/game/GameRig.h"

namespace numirax::gametest {
namespace {

// Every frame that has the bottom line is kept, since no single one need show it all. The fixed
// text is read from the last frame, while the draws are searched for through the whole list.
TEST(RulesScreen, ShowsTheRulesOverThreeColumnsOfDrawsUntilEsc) {
    GameRig rig;
    std::vector<Frame> rules;
    rig.host.onPresent = [&](const Frame& frame) {
        if (Shows(frame, 22, "Appuyez Echap pour retourner au menu")) rules.push_back(frame);
    };
    PassTitle(rig.host);  // the title draws one colour
    // Down moves the marker from row 6 to row 9, Enter opens the rules, and the a is a key that
    // must not close them. The check below accepts the values of two passes only, so an extra key
    // here could bring in draws it rejects.
    rig.host.TypeOnTake({keys::down, keys::enter, Key('a'), keys::escape});
    Console& c = rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);

    ASSERT_FALSE(rules.empty());
    const Frame& page = rules.back();
    EXPECT_EQ(CellsText(page, 1, 1, 12), "            ");
    EXPECT_EQ(Trimmed(RowText(page, 1)), "Les règles sont simples l'ordinateur choisit un nombre entre");
    // Trimmed drops the leading blanks, so the starting column needs a check of its own: twelve
    // blanks, then the L in column 13.
    EXPECT_EQ(page.At(1, 13).character, 'L');
    EXPECT_EQ(page.At(2, 9).character, '0');
    EXPECT_EQ(Trimmed(RowText(page, 6)), "Allez bon Jeu");
    EXPECT_EQ(ColourAt(page, 1, 13), 3);
    EXPECT_EQ(CellsText(page, 12, 28, 48), " Computing process...");
    EXPECT_EQ(ColourAt(page, 12, 29), 10);
    // The first pass continues the generator after the title's draw: 534, 580 and 290, the
    // same value on all four rows of a column. The Esc pass draws 302, 775 and 15.
    struct Column { int column; int colour; std::string first; std::string second; };
    for (const Column& column : {Column{30, 10, "534", "302"}, Column{40, 13, "580", "775"},
                                 Column{50, 14, "290", "15"}}) {
        bool sawFirst = false;
        for (const Frame& frame : rules) {
            int rowsWithFirst = 0;
            for (int row = 15; row <= 18; ++row) {
                std::string value = Trimmed(CellsText(frame, row, column.column, column.column + 4));
                // A row may be blank in a given frame, which is no error; only a wrong value or
                // colour is.
                if (value.empty()) continue;
                EXPECT_TRUE(value == column.first || value == column.second) << value;
                EXPECT_EQ(ColourAt(frame, row, column.column + 1), column.colour);
                // Adds 1 for a row that still shows the first pass's value. A frame with 302 on
                // row 15 and 534 on rows 16 to 18 would pass the value check but count 3, so it
                // would not prove that the first pass filled the column.
                rowsWithFirst += value == column.first;
            }
            sawFirst = sawFirst || rowsWithFirst == 4;
        }
        EXPECT_TRUE(sawFirst) << column.column;
    }
    // Esc leads back to the menu, whose first line takes the last column's colour.
    EXPECT_TRUE(Shows(c.Screen(), 4, "M E N U"));
    EXPECT_EQ(ColourAt(c.Screen(), 1, 15), 14);
}

// The number of tries the next game gives after the keys typed on the difficulty screen.
TEST(DifficultyScreen, LevelSetsTheTriesAndTheMarkerStopsAtBothEnds) {
    struct Case {
        std::vector<Keystroke> keys;
        int tries;
    };
    // The marker starts on the 15-try level, and each Down goes one level on, to 10 and then 5. A
    // third Down stays at 5 instead of wrapping to 15 as the main menu's marker would, and Down,
    // Down, Up runs 10, 5, 10.
    const Case cases[] = {
        {{}, 15},
        {{keys::up, Key('x')}, 15},
        {{keys::down}, 10},
        {{keys::down, keys::down}, 5},
        {{keys::down, keys::down, keys::down}, 5},
        {{keys::down, keys::down, keys::up}, 10},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE("keys " + std::to_string(test.keys.size()) + ", tries " + std::to_string(test.tries));
        GameRig rig;
        PassTitle(rig.host);
        rig.host.TypeOnTake({keys::down, keys::down, keys::enter});
        for (Keystroke key : test.keys) rig.host.TypeOnTake({key});
        // Enter takes the marked level and leads back to the menu with its marker on the play
        // entry, which is why the Enter sent by StartGame begins a game.
        rig.host.TypeOnTake({keys::enter});
        StartGame(rig.host, "Eve");
        Console& c = rig.Make();
        ASSERT_EQ(Play(rig), Stop::OutOfScript);
        EXPECT_EQ(TriesShown(c.Screen()), test.tries) << ScreenDump(c.Screen());
    }
}

TEST(DifficultyScreen, DrawsTheLevelsAndTheFirstDescription) {
    // No key ends this screen here, so the run lasts for the whole limit; 20 virtual seconds
    // replace the default 600. Play reports reaching the limit as OutOfScript too.
    GameRig rig(20 * seconds);
    PassTitle(rig.host);
    rig.host.TypeOnTake({keys::down, keys::down, keys::enter});
    Console& c = rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);  // the screen redraws until the time runs out
    const Frame& page = c.Screen();
    EXPECT_EQ(Trimmed(RowText(page, 3)), "M E N U  O P T I O N");
    EXPECT_EQ(page.At(3, 22).character, 'M');
    EXPECT_EQ(ColourAt(page, 3, 22), 4);
    EXPECT_EQ(CellsText(page, 22, 40, 62), "contact@numirax.example");
    EXPECT_EQ(CellsText(page, 6, 25, 40), "<< difficulté >>");
    EXPECT_EQ(ColourAt(page, 6, 25), 3);
    struct Entry { int row; int colour; std::string columns30To37; };
    // Eight cells are compared, so the shorter names must be followed by blanks: novice has six
    // letters and two blanks.
    for (const Entry& entry : {Entry{9, 5, "novice  "}, Entry{12, 6, "moyen   "}, Entry{15, 7, "Chanceux"}}) {
        EXPECT_EQ(CellsText(page, entry.row, 30, 37), entry.columns30To37);
        EXPECT_EQ(ColourAt(page, entry.row, 30), entry.colour);
    }
}

// Row 9's marker is drawn after the pass's erasure and stays; the marker of rows 12 and 15 is
// drawn before it, so it shows in some frames and not in others. Moving off row 9 erases its
// marker for good.
TEST(DifficultyScreen, MarkerOfRow9IsSteadyAndOthersFlicker) {
    GameRig rig(40 * seconds);
    struct Seen {
        int withMarker = 0;
        int without = 0;
    };
    Seen row9BeforeMoving, row9AfterMoving, row12AfterMoving;
    bool moved = false;
    std::vector<std::string> descriptions;  // each full description seen, once in a row
    rig.host.onPresent = [&](const Frame& frame) {
        if (!Shows(frame, 3, "M E N U  O P T I O N")) return;
        bool marked12 = frame.At(12, 40).character == '<';
        // Once set, this stays set. The row 12 marker is missing from some later frames, and
        // without the latch those would be tallied as before the move. It is updated before the
        // row 9 tally is picked, so the first frame with row 12 marked must already have row 9
        // clear.
        moved = moved || marked12;
        bool marked9 = frame.At(9, 40).character == '<';
        Seen& row9 = moved ? row9AfterMoving : row9BeforeMoving;
        (marked9 ? row9.withMarker : row9.without)++;
        if (moved) (marked12 ? row12AfterMoving.withMarker : row12AfterMoving.without)++;
        std::string description = Trimmed(RowText(frame, 20));
        // A frame can catch the line partly printed or erased, so only the two complete texts
        // count.
        bool full = description == "Très facile vous avez jusqu'à 15 essais" ||
                    description == "Normal vous avez jusqu'à 10 essais";
        // Repeats of the same text collapse into one entry, while a return to the first text after
        // the second would add a third entry and fail the comparison at the end.
        if (full && (descriptions.empty() || descriptions.back() != description)) descriptions.push_back(description);
    };
    PassTitle(rig.host);
    rig.host.TypeOnTake({keys::down, keys::down, keys::enter});
    // The main menu also marks row 9 in column 40 on the way down to its options entry. The title
    // in row 3 keeps this Down from being typed there.
    rig.host.When([](const Frame& frame) { return frame.At(9, 40).character == '<' && Shows(frame, 3, "O P T I O N"); },
                  {keys::down});
    rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);

    EXPECT_GT(row9BeforeMoving.withMarker, 0);
    EXPECT_EQ(row9AfterMoving.withMarker, 0);
    EXPECT_GT(row12AfterMoving.withMarker, 0);
    EXPECT_GT(row12AfterMoving.without, 0);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Très facile vous avez jusqu'à 15 essais",
                                                      "Normal vous avez jusqu'à 10 essais"}));
}

TEST(FarewellScreen, BlinksTheAddressAndIgnoresKeysOtherThanEnter) {
    // With x alone the screen keeps redrawing until the time limit stops the run; with Enter after
    // it the program itself ends.
    for (bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "x, Enter" : "x");
        GameRig rig(20 * seconds);
        int shown = 0, hidden = 0;
        std::vector<int> colours;
        Frame farewell;
        rig.host.onPresent = [&](const Frame& frame) {
            if (!Shows(frame, 10, "M  E  R  C  I")) return;
            farewell = frame;
            // The address fills exactly the 23 cells from column 50 to 72. A frame with only part
            // of it counts as neither shown nor hidden, so a half-finished print cannot pass for a
            // blink.
            if (CellsText(frame, 17, 50, 72) == "contact@numirax.example") {
                ++shown;
                colours.push_back(ColourAt(frame, 17, 50));
            } else if (Trimmed(CellsText(frame, 17, 50, 80)).empty()) {
                ++hidden;
            }
        };
        PassTitle(rig.host);
        // Up from the first entry wraps to the last one, row 15, which leads to this screen.
        rig.host.TypeOnTake({keys::up, keys::enter, Key('x')});
        if (enter) rig.host.TypeOnTake({keys::enter});
        rig.Make();
        EXPECT_EQ(Play(rig), enter ? Stop::ProgramEnd : Stop::OutOfScript);
        ASSERT_FALSE(farewell.cells.empty());
        EXPECT_EQ(CellsText(farewell, 10, 25, 72), "M  E  R  C  I    D ' A  V  O  I  R    J  O  U  E");
        EXPECT_EQ(ColourAt(farewell, 10, 25), 12);
        EXPECT_EQ(CellsText(farewell, 17, 15, 44), "CONTACTEZ MOI POUR CRITIQUES :");
        EXPECT_EQ(ColourAt(farewell, 17, 15), 2);
        EXPECT_EQ(CellsText(farewell, 22, 10, 49), "Tapez Entrée pour retourner sous WINDOWS");
        EXPECT_EQ(ColourAt(farewell, 22, 10), 15);
        // Enter can end the screen after too few passes to show a blink or several colours, so
        // these are checked only in the run that lasts until the limit.
        if (!enter) {
            EXPECT_GT(shown, 0);
            EXPECT_GT(hidden, 0);
            std::sort(colours.begin(), colours.end());
            // Sorting first puts equal colours side by side, as unique needs. What remains is each
            // colour once in rising order, so the size counts distinct colours and the two ends
            // are the lowest and highest.
            colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
            EXPECT_GT(colours.size(), 3u) << "a new colour on each pass";
            EXPECT_GE(colours.front(), 1);
            EXPECT_LE(colours.back(), 15);
        }
    }
}

}  // namespace
}  // namespace numirax::gametest
