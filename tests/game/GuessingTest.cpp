// The guessing game: drawing, turns, hints, the end of a game and the prompts.
#include <algorithm>
#include <cstring>
#include <map>

#include "tests/game/GameRig.h"

namespace numirax::gametest {
namespace {

std::string Whole(float value) { return std::to_string(static_cast<int>(value)); }

TEST(Guessing, FirstTurnGreetsThePlayerAndAsksForAGuess) {
    GameRig rig;
    PassTitle(rig.host);
    StartGame(rig.host, "Alice");
    Console& c = rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);
    const Frame& screen = c.Screen();
    EXPECT_EQ(c.Mode(), ScreenMode::Graphics640);
    EXPECT_EQ(Trimmed(RowText(screen, 1)), "");
    EXPECT_EQ(CellsText(screen, 3, 20, 42), "    Essais restants 10 ");
    EXPECT_EQ(ColourAt(screen, 3, 24), 9);
    EXPECT_EQ(CellsText(screen, 12, 1, 59), std::string(19, ' ') + "          A toi de jouer, Alice" + std::string(9, ' '));
    EXPECT_EQ(Trimmed(RowText(screen, 15)), "") << "the draws are erased";
    EXPECT_EQ(CellsText(screen, 14, 20, 21), "? ");
    EXPECT_EQ(ColourAt(screen, 14, 20), 7);
    EXPECT_EQ(c.CursorRow(), 14);
    EXPECT_EQ(c.CursorColumn(), 22);
}

TEST(Guessing, EnterTypedAheadOnTheMenuGivesAnEmptyName) {
    GameRig rig;
    PassTitle(rig.host);
    rig.host.Type({keys::enter, keys::enter});
    Console& c = rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);
    EXPECT_EQ(CellsText(c.Screen(), 12, 1, 80), std::string(19, ' ') + "          A toi de jouer, " + std::string(35, ' '));
    EXPECT_EQ(c.CursorRow(), 14) << "waiting for the first guess";
}

TEST(Guessing, RightGuessWinsAndNoAtTheReplayPromptLeadsToTheMenu) {
    GameRig rig;
    Watch watch;
    watch.Attach(rig);
    Guesser player{rig.host};
    watch.onGame = [&](float secret) {
        player.Guess(secret);
        rig.host.TypeOnTake({Key('x'), Key('n')});
    };
    PassTitle(rig.host);
    StartGame(rig.host, "Alice");
    Console& c = rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);

    EXPECT_TRUE(watch.hints.empty());
    ASSERT_EQ(watch.messageFrames.size(), 1u);
    const Frame& win = watch.messageFrames[0];
    EXPECT_EQ(win.columns, 40);
    EXPECT_EQ(Trimmed(RowText(win, 12)), "");
    EXPECT_EQ(CellsText(win, 13, 1, 40), "           Bravo tu as gagné            ");
    EXPECT_EQ(ColourAt(win, 13, 12), 2);
    // The menu comes in the 640x480 mode, its first line in the replay prompt's white.
    EXPECT_EQ(c.Mode(), ScreenMode::Graphics640);
    EXPECT_TRUE(Shows(c.Screen(), 4, "M E N U")) << ScreenDump(c.Screen());
    EXPECT_EQ(ColourAt(c.Screen(), 1, 15), 15);
}

TEST(Guessing, RightGuessOnTheLastTryStillWins) {
    GameRig rig;
    Watch watch;
    watch.Attach(rig);
    Guesser player{rig.host};
    watch.onGame = [&](float secret) {
        for (int i = 0; i < 9; ++i) player.Guess(2000);
        player.Guess(secret);
    };
    PassTitle(rig.host);
    StartGame(rig.host, "Alice");
    rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);
    EXPECT_EQ(watch.hints.size(), 9u);
    ASSERT_EQ(watch.messageFrames.size(), 1u);
    EXPECT_TRUE(Shows(watch.messageFrames[0], 13, "Bravo tu as gagné"));
}

// The secret as the document has it, worked out apart from the console: the generator starts
// at 327680 and steps once per title pass; the game reseeds it from the clock before each of
// its 201 draws, and the last draw stands.
float DocumentedSecret(TimeOfDay clock, int titlePasses) {
    auto step = [](std::uint32_t state) { return (state * 0xFD43FDu + 0xC39EC3u) % (1u << 24); };
    std::uint32_t state = 0x050000;
    for (int pass = 0; pass < titlePasses; ++pass) state = step(state);
    const int hundredths = ((clock.hours * 60 + clock.minutes) * 60 + clock.seconds) * 100 + clock.hundredths;
    const double seconds = static_cast<float>(hundredths / 100.0);
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    const std::uint32_t word = static_cast<std::uint32_t>((bits >> 32 & 0xFFFF) ^ (bits >> 48 & 0xFFFF));
    for (int draw = 0; draw < 201; ++draw) state = step(state % 256 + word * 256);
    return static_cast<float>(1000ull * state / (1u << 24) + 1);
}

// Ten wrong guesses lose the game, and the loss shows the secret drawn at the time of day the
// clock stands at.
TEST(Guessing, TenWrongGuessesLoseAndShowTheSecretOfTheClock) {
    const TimeOfDay clocks[] = {{0, 0, 0, 0}, {9, 30, 15, 25}, {12, 34, 56, 78}, {23, 59, 59, 99}};
    std::vector<std::string> secretsShown;
    for (const TimeOfDay& clock : clocks) {
        SCOPED_TRACE(::testing::Message() << clock.hours << ":" << clock.minutes << ":" << clock.seconds << "."
                                          << clock.hundredths);
        GameRig rig;
        rig.host.startTime = clock;
        rig.host.clockStopped = true;
        Watch watch;
        watch.Attach(rig);
        PassTitle(rig.host);
        StartGame(rig.host, "Alice");
        Guesser player{rig.host};
        for (int i = 0; i < 10; ++i) player.Guess(2000);
        rig.host.TypeOnTake({Key('N')});
        Console& c = rig.Make();
        ASSERT_EQ(Play(rig), Stop::OutOfScript);

        ASSERT_EQ(watch.hints.size(), 10u);
        for (std::size_t i = 0; i < watch.hints.size(); ++i) {
            EXPECT_EQ(watch.hints[i], "Trop grand recommencez");
            EXPECT_EQ(watch.hintColours[i], 4);
        }
        ASSERT_EQ(watch.messageFrames.size(), 1u);
        const Frame& loss = watch.messageFrames[0];
        EXPECT_EQ(loss.columns, 40);
        EXPECT_EQ(Trimmed(RowText(loss, 12)), "");
        EXPECT_EQ(CellsText(loss, 13, 1, 33), "    tu as perdu la réponse était:");
        EXPECT_EQ(Trimmed(CellsText(loss, 13, 34, 40)), Whole(DocumentedSecret(clock, 1)));
        EXPECT_EQ(loss.At(13, 34).character, ' ');
        EXPECT_EQ(ColourAt(loss, 13, 5), 4);
        EXPECT_EQ(ColourAt(loss, 13, 35), 4);
        EXPECT_TRUE(Shows(c.Screen(), 4, "M E N U"));
        secretsShown.push_back(Trimmed(CellsText(loss, 13, 34, 40)));
    }
    std::sort(secretsShown.begin(), secretsShown.end());
    EXPECT_EQ(std::unique(secretsShown.begin(), secretsShown.end()), secretsShown.end()) << "each time its own secret";
}

// Every bound of the ladder from both sides: a guess on the bound gets the next band's hint,
// half a unit beyond it the band's own; within 0.1 of the secret there is none, and that guess
// still costs a try. Played over two games of fifteen tries, the second a replay.
TEST(Guessing, HintLadderBandsAreHalfOpen) {
    struct Case {
        double offset;
        const char* hint;  // nullptr: no hint
    };
    constexpr const char* row1 = "Trop petit recommencez";
    constexpr const char* row2 = "pas assez grand recommencez";
    constexpr const char* row3 = "Trop petit,assez proche recommencez";
    constexpr const char* row4 = "Trop petit, pas très loin recommencez";
    constexpr const char* row5 = "Trop petit, très proche recommencez";
    constexpr const char* row6 = "vous avez été legerement avard";
    constexpr const char* row7 = "Trop petit, mais c'est aquit";
    constexpr const char* row8 = "Trop grand recommencez";
    constexpr const char* row9 = "Trop grand,pas trop loin recommencez";
    constexpr const char* row10 = "Trop grand  on est proche !, recommencez";
    constexpr const char* row11 = "simplement plus grand recommencez";
    constexpr const char* row12 = "un petit effort de retranchement";
    constexpr const char* row13 = "Aïlle presque. Un petit peu Trop grand";
    constexpr const char* row14 = "quelques unités près au dessus";
    const std::vector<Case> cases = {
        {-200.5, row1}, {-200, row2}, {-100.5, row2}, {-100, row3}, {-50.5, row3},  {-50, row4},
        {-25.5, row4},  {-25, row5},  {-10.5, row5},  {-10, row6},  {-5.5, row6},   {-5, row7},
        {-0.2, row7},   {-0.05, nullptr},
        {200.5, row8},  {200, row9},  {100.5, row9},  {100, row10}, {50.5, row10},  {50, row11},
        {25.5, row11},  {25, row12},  {10.5, row12},  {10, row13},  {5.5, row13},   {5, row14},
        {0.2, row14},   {0.05, nullptr},
    };
    constexpr int triesPerGame = 15;
    GameRig rig;
    Watch watch;
    watch.Attach(rig);
    watch.onGame = [&](float secret) {
        Guesser player{rig.host, triesPerGame};
        const std::size_t first = (watch.secrets.size() - 1) * triesPerGame;
        const std::size_t end = std::min<std::size_t>(first + triesPerGame, cases.size());
        for (std::size_t i = first; i < end; ++i) player.Guess(secret + cases[i].offset);
        if (end < cases.size()) rig.host.TypeOnTake({Key('o')});
    };
    PassTitle(rig.host);
    rig.host.TypeOnTake({keys::down, keys::down, keys::enter, keys::enter});  // novice: 15 tries
    StartGame(rig.host, "Alice");
    Console& c = rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);

    std::vector<std::string> expected;
    std::vector<int> colours;
    for (const Case& test : cases)
        if (test.hint) expected.push_back(test.hint), colours.push_back(test.offset < 0 ? 14 : 4);
    EXPECT_EQ(watch.hints, expected);
    EXPECT_EQ(watch.hintColours, colours);
    ASSERT_EQ(watch.secrets.size(), 2u);
    ASSERT_EQ(watch.messageFrames.size(), 1u) << "fifteen guesses, none right: lost";
    EXPECT_EQ(TriesShown(c.Screen()), 2) << "the guesses without a hint cost a try";
}

// The game's pauses are counting steps of a microsecond each: "Computing process..." stays
// 900000 before the first draw, each of the 201 draws 8001, a hint 900000, the win message
// 2200000 and the loss message 2800000, give or take the few milliseconds of drawing.
TEST(Guessing, TheScreensStayForTheirPauses) {
    GameRig rig;
    Watch watch;
    watch.Attach(rig);
    watch.onGame = [&](float secret) {
        Guesser player{rig.host};
        if (watch.secrets.size() == 1) {
            player.Guess(2000);
            player.Guess(secret);
            rig.host.TypeOnTake({Key('o')});
        } else {
            for (int i = 0; i < 10; ++i) player.Guess(2000);
            rig.host.TypeOnTake({Key('n')});
        }
    };
    // What each presented frame shows, and the virtual time of the wait that follows it: a frame
    // is on the screen from the wait before it to its own.
    std::vector<std::pair<std::string, std::int64_t>> presented;
    watch.onFrame = [&](const Frame& frame) {
        std::string what;
        if (frame.mode == ScreenMode::Graphics320)
            what = Shows(frame, 13, "Bravo") ? "win" : Shows(frame, 13, "perdu") ? "loss" : "";
        else if (frame.mode == ScreenMode::Graphics640 && frame.At(17, 30).character != ' ') what = "hint";
        else if (Shows(frame, 12, "Computing process"))
            what = Trimmed(RowText(frame, 15)).empty() ? "computing" : "drawing";
        presented.emplace_back(what, rig.console->NowNs());
    };
    PassTitle(rig.host);
    StartGame(rig.host, "Alice");
    rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);

    std::map<std::string, std::vector<double>> seconds;
    for (std::size_t first = 1; first < presented.size(); ++first) {
        const std::string& what = presented[first].first;
        if (what.empty() || what == presented[first - 1].first) continue;
        std::size_t last = first;
        while (last + 1 < presented.size() && presented[last + 1].first == what) ++last;
        seconds[what].push_back(static_cast<double>(presented[last].second - presented[first - 1].second) / 1e9);
    }
    // The drawing: 200 more passes of 8001 steps each after the first, and a draw and a print each.
    const std::pair<const char*, double> pauses[] = {
        {"computing", 0.9}, {"drawing", 1.6002}, {"hint", 0.9}, {"win", 2.2}, {"loss", 2.8}};
    for (const auto& [what, pause] : pauses) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(seconds[what].empty());
        for (double shown : seconds[what]) {
            EXPECT_GE(shown, pause);
            EXPECT_LT(shown, pause + 0.03);
        }
    }
    EXPECT_EQ(seconds["hint"].size(), 11u);
}

TEST(Guessing, KeysTypedWhileAHintShowsFeedTheNextTurn) {
    GameRig rig;
    Watch watch;
    std::string guessLine;
    watch.onFrame = [&](const Frame& frame) {
        if (watch.hints.size() == 2 && guessLine.empty()) guessLine = CellsText(frame, 14, 20, 24);
    };
    watch.Attach(rig);
    PassTitle(rig.host);
    StartGame(rig.host, "Alice");
    Guesser player{rig.host};
    player.Guess(2000);
    rig.host.When([](const Frame& frame) { return Shows(frame, 17, "Trop grand recommencez"); },
                  {Key('5'), Key('0'), keys::enter});
    Console& c = rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);

    // The turn's poll took the 5; the guess line got 0 and Enter.
    ASSERT_EQ(watch.hints.size(), 2u);
    EXPECT_EQ(watch.hintColours[1], 14) << "0 is below every secret";
    EXPECT_EQ(guessLine, "? 0  ");
    EXPECT_EQ(TriesShown(c.Screen()), 8);
}

TEST(Guessing, EscBetweenTurnsAsksWhetherToGoOn) {
    GameRig rig;
    Watch watch;
    std::vector<Frame> atHints;
    watch.Attach(rig);
    auto afterHint = [](const Frame& frame) { return Shows(frame, 17, "Trop grand recommencez"); };
    PassTitle(rig.host);
    StartGame(rig.host, "Alice");
    Guesser player{rig.host};
    player.Guess(2000);
    rig.host.When(afterHint, {keys::escape});
    // The prompt's first poll comes before its first print: an ignored key lets it be drawn.
    auto asking = [](const Frame& frame) { return Shows(frame, 1, "Voulez vous continuer(o/n)"); };
    rig.host.TypeOnTake({Key('x')});
    rig.host.When(asking, {Key('o')});
    player.Guess(3000);
    rig.host.When(afterHint, {keys::escape});
    rig.host.TypeOnTake({Key('y')});
    rig.host.When(asking, {Key('N')});
    Console& c = rig.Make();
    Frame prompt;
    watch.onFrame = [&](const Frame& frame) {
        if (watch.hints.size() > atHints.size()) atHints.push_back(frame);
        if (Shows(frame, 1, "Voulez vous continuer(o/n)") && prompt.cells.empty()) prompt = frame;
    };
    ASSERT_EQ(Play(rig), Stop::OutOfScript);

    ASSERT_FALSE(prompt.cells.empty()) << ScreenDump(c.Screen());
    EXPECT_EQ(CellsText(prompt, 1, 20, 45), "Voulez vous continuer(o/n)");
    EXPECT_EQ(ColourAt(prompt, 1, 20), 4) << "in the colour of the hint before it";
    ASSERT_EQ(atHints.size(), 2u);
    EXPECT_EQ(Trimmed(RowText(atHints[1], 1)), "") << "O erased the prompt";
    EXPECT_EQ(TriesShown(atHints[1]), 9) << "O went on with the same game";
    // N left the game for the menu, drawn in the colour in force.
    EXPECT_EQ(c.Mode(), ScreenMode::Graphics640);
    EXPECT_TRUE(Shows(c.Screen(), 4, "M E N U")) << ScreenDump(c.Screen());
    EXPECT_EQ(ColourAt(c.Screen(), 1, 15), 4);
    EXPECT_TRUE(watch.messageFrames.empty());
}

// Chanceux sets five tries; a replay keeps them and the name, and asks no name again.
TEST(Guessing, ReplayKeepsTheNameAndTheTriesSetting) {
    GameRig rig;
    Watch watch;
    watch.Attach(rig);
    PassTitle(rig.host);
    rig.host.TypeOnTake({keys::down, keys::down, keys::enter});                // options
    rig.host.TypeOnTake({keys::down, keys::down, keys::enter, keys::enter});  // Chanceux, then play
    TypeLine(rig.host, "Bob\r");
    Guesser player{rig.host, 5};
    for (int i = 0; i < 5; ++i) player.Guess(-1);
    rig.host.TypeOnTake({Key('o')});
    Console& c = rig.Make();
    ASSERT_EQ(Play(rig), Stop::OutOfScript);

    ASSERT_EQ(watch.messageFrames.size(), 1u) << "five guesses lost the first game";
    EXPECT_TRUE(Shows(watch.messageFrames[0], 13, "tu as perdu"));
    EXPECT_EQ(watch.secrets.size(), 2u);
    EXPECT_EQ(TriesShown(c.Screen()), 5);
    EXPECT_TRUE(Shows(c.Screen(), 12, "A toi de jouer, Bob"));
}

}  // namespace
}  // namespace numirax::gametest
