#include "host/reading/ScreenReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "console/Console.h"
#include "game/Game.h"
#include "host/headless/HeadlessHost.h"

namespace numirax::reading {
namespace {

constexpr std::int64_t ms = 1'000'000;

// A 40 x 3 grid whose rows hold the given texts.
Frame Grid(std::vector<std::string> texts) {
    Frame frame;
    frame.columns = 40;
    frame.rows = 3;
    frame.cells.assign(120, Cell{});
    // The texts must number at most three and be at most 40 characters long: a longer one would
    // run on into the next row. Rows without a text keep their default cells.
    for (std::size_t row = 0; row < texts.size(); ++row)
        for (std::size_t i = 0; i < texts[row].size(); ++i) frame.cells[row * 40 + i].character = texts[row][i];
    return frame;
}

// Shows `frameAt(t)` every 16 ms from `from` to `to` and gathers what is said.
void Show(ScreenReader& reader, std::int64_t from, std::int64_t to, const std::function<Frame(std::int64_t)>& frameAt,
          std::vector<std::string>& said) {
    for (std::int64_t t = from; t < to; t += 16 * ms)
        for (Announcement& announcement : reader.See(frameAt(t), t)) said.push_back(std::move(announcement.text));
}

TEST(ScreenReader, ARowIsSaidOnceItHeldStillAndOnlyOnce) {
    ScreenReader reader;
    std::vector<std::string> said;
    Show(reader, 0, 1000 * ms, [](std::int64_t) { return Grid({"", "   Trop   grand recommencez"}); }, said);
    EXPECT_EQ(said, std::vector<std::string>{"Trop grand recommencez"});

    // Not before it has held still; the reader says when it falls due.
    ScreenReader fresh;
    fresh.See(Grid({}), 0);
    EXPECT_TRUE(fresh.See(Grid({"Essais restants 10"}), 100 * ms).empty());
    EXPECT_EQ(fresh.NextDueNs(), 100 * ms + ScreenReader::stableNs);
    EXPECT_TRUE(fresh.See(Grid({"Essais restants 10"}), 99 * ms + ScreenReader::stableNs).empty());
    const std::vector<Announcement> due = fresh.See(Grid({"Essais restants 10"}), 100 * ms + ScreenReader::stableNs);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].text, "Essais restants 10");
    EXPECT_EQ(due[0].row, 1);
}

TEST(ScreenReader, WhatMovesOrBlinksIsNotSaidOverAndOver) {
    struct Case {
        const char* what;
        std::function<Frame(std::int64_t)> frameAt;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"counters that never stop",
         [](std::int64_t t) { return Grid({"Computing", std::to_string(t / (20 * ms) % 1000)}); },
         {"Computing"}},
        {"a marker that flickers beside its entry",
         [](std::int64_t t) { return Grid({"Jouer", t / (40 * ms) % 2 ? "moyen" : "moyen   <"}); },
         {"Jouer", "moyen, sélectionné"}},
        {"an address shown one frame in three",
         [](std::int64_t t) { return Grid({t / (16 * ms) % 3 ? "CONTACT :" : "CONTACT : moi@ici"}); },
         {"CONTACT : moi@ici"}},
        {"a description wiped and rewritten on every pass",
         [](std::int64_t t) { return Grid({t / (16 * ms) % 4 ? "Normal vous avez" : ""}); },
         {"Normal vous avez"}},
        {"a row that comes back every second",
         [](std::int64_t t) { return Grid({t / (1000 * ms) % 2 ? "" : "Bravo"}); },
         {"Bravo"}},
    };
    for (const Case& c : cases) {
        ScreenReader reader;
        std::vector<std::string> said;
        Show(reader, 0, 5000 * ms, c.frameAt, said);
        EXPECT_EQ(said, c.said) << c.what;
    }
}

TEST(ScreenReader, ABlankedPartIsNotNewsAndANewGridIsAllNews) {
    ScreenReader reader;
    std::vector<std::string> said;
    Show(reader, 0, 600 * ms, [](std::int64_t) { return Grid({"Jouer    <", "Regles"}); }, said);
    Show(reader, 600 * ms, 1200 * ms, [](std::int64_t) { return Grid({"Jouer", "Regles   <"}); }, said);
    Show(reader, 1200 * ms, 1800 * ms, [](std::int64_t) { return Grid({"Jouer", "Regles"}); }, said);
    EXPECT_EQ(said, (std::vector<std::string>{"Jouer, sélectionné", "Regles", "Regles, sélectionné"}));

    Frame wide = Grid({"Jouer"});
    wide.columns = 30;
    wide.rows = 4;
    wide.cells.assign(120, Cell{});
    wide.cells[0].character = 'J';
    said.clear();
    Show(reader, 1800 * ms, 2400 * ms, [&](std::int64_t) { return wide; }, said);
    EXPECT_EQ(said, std::vector<std::string>{"J"});
}

TEST(ScreenReader, ALineBeingTypedSaysItsPromptNotTheTyping) {
    ScreenReader reader;
    std::vector<std::string> said;
    auto typing = [](const std::string& typed) {
        Frame frame = Grid({"", "quel est ton nom  " + typed});
        frame.lineInput = LineInput::Words;
        // Row and column count from 1: the prompt fills 18 characters of the second row, so typing
        // starts at column 19.
        frame.lineRow = 2;
        frame.lineColumn = 19;
        return frame;
    };
    Show(reader, 0, 600 * ms, [&](std::int64_t) { return typing(""); }, said);
    Show(reader, 600 * ms, 1200 * ms, [&](std::int64_t) { return typing("Ada"); }, said);
    // Enter: the line is read, and stays on the screen.
    Show(reader, 1200 * ms, 2000 * ms, [](std::int64_t) { return Grid({"", "quel est ton nom  Ada"}); }, said);
    EXPECT_EQ(said, std::vector<std::string>{"quel est ton nom"});
}

// A host on which a blind player plays: it shows the reader each frame as it stands every
// 16 ms of virtual time, and the player answers what is said after a moment's thought. It
// also times each row said from when the screen first showed it.
class ListeningHost : public HeadlessHost {
public:
    std::function<void(const Announcement&, std::int64_t)> onSaid;
    std::function<void(const Frame&, std::int64_t)> onFrame;  // each frame seen, before the reader
    std::vector<Announcement> said;
    std::int64_t longestDelayNs = 0;

    void Say(std::initializer_list<Keystroke> keys, std::int64_t atNs) {
        TypeAt(atNs, keys);
        typedAtNs = std::max(typedAtNs, atNs);
    }
    void Type(const std::string& text, std::int64_t atNs, std::int64_t apartNs = 30 * ms) {
        for (char c : text) Say({Keystroke{static_cast<std::uint8_t>(c), 0}}, atNs += apartNs);
    }
    std::string All() const {
        std::string all;
        for (const Announcement& announcement : said)
            all += (announcement.newScreen ? "| " : "  ") + announcement.text + "\n";
        return all;
    }
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override {
        // Nobody has typed: the player listens one frame longer.
        if (nowNs > timeLimitNs) throw OutOfScript{};
        if (untilKey && typedAtNs < nowNs) {
            std::int64_t reached = std::min(deadlineNs, nowNs + frameNs);
            Listen(reached);
            return reached;
        }
        std::int64_t reached = HeadlessHost::WaitUntil(nowNs, deadlineNs, untilKey);
        Listen(reached);
        return reached;
    }

private:
    static constexpr std::int64_t frameNs = 16 * ms;
    // A row's text without its blanks, and since when the row showed it.
    struct Shown {
        std::string text;
        std::int64_t sinceNs;
    };
    static std::string Unspaced(std::string text) {
        std::erase(text, ' ');
        return text;
    }
    void Listen(std::int64_t untilNs) {
        for (; seenNs + frameNs <= untilNs; seenNs += frameNs) {
            const std::int64_t nowNs = seenNs + frameNs;
            const Frame& frame = Latest();
            if (onFrame) onFrame(frame, nowNs);
            shown.resize(static_cast<std::size_t>(frame.rows));
            for (int row = 1; row <= frame.rows; ++row) {
                std::vector<Shown>& history = shown[static_cast<std::size_t>(row - 1)];
                std::string text = Unspaced(RowText(frame, row));
                if (history.empty() || history.back().text != text) history.push_back({std::move(text), nowNs});
            }
            for (const Announcement& announcement : reader.See(frame, nowNs)) {
                Time(announcement, nowNs);
                said.push_back(announcement);
                if (onSaid) onSaid(announcement, nowNs);
            }
        }
    }
    // From the frame that last began to show the row said; rows said in words of their own
    // are not timed.
    void Time(const Announcement& announcement, std::int64_t nowNs) {
        std::string text = Unspaced(announcement.text);
        const std::string marked = ",sélectionné";
        if (text.ends_with(marked)) text.replace(text.size() - marked.size(), marked.size(), "<");
        const std::vector<Shown>& history = shown[static_cast<std::size_t>(announcement.row - 1)];
        for (std::size_t i = history.size(); i-- > 0;)
            if (history[i].text == text) {
                longestDelayNs = std::max(longestDelayNs, nowNs - history[i].sinceNs);
                return;
            }
    }
    ScreenReader reader;
    std::vector<std::vector<Shown>> shown;  // each row's texts in turn
    std::int64_t seenNs = 0;
    std::int64_t typedAtNs = -1;
};

const std::vector<std::string> below = {"Trop petit", "pas assez grand", "legerement avard"};
const std::vector<std::string> above = {"Trop grand", "plus grand", "retranchement", "au dessus"};
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool Any(const std::string& text, const std::vector<std::string>& parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const std::string& part) { return Has(text, part); });
}
std::size_t Count(const std::vector<Announcement>& said, const std::function<bool(const Announcement&)>& which) {
    return static_cast<std::size_t>(std::count_if(said.begin(), said.end(), which));
}

// Runs the game on `host` until it ends or the script runs out; false when it did not end.
bool PlayOn(ListeningHost& host) {
    Console console(host);
    Game game(console);
    try {
        game.Run();
    } catch (const ProgramEnd&) {
        return true;
    } catch (const HeadlessHost::OutOfScript&) {
    }
    return false;
}

TEST(ScreenReader, ABlindPlayerWinsAGameByWhatIsSaidAndLeaves) {
    ListeningHost host;
    host.timeLimitNs = 600LL * 1000 * ms;
    int low = 1, high = 1000, guess = 0, hints = 0, menus = 0;
    bool sawRules = false, won = false;
    const std::int64_t thought = 300 * ms;
    host.onSaid = [&](const Announcement& said, std::int64_t nowNs) {
        const std::string& text = said.text;
        if (Has(text, "Appuyez sur une touche")) host.Say({{' ', 57}}, nowNs + 3000 * ms);  // a long look first
        if (text == "Jouer, sélectionné") {
            // The rules first, for a while; then the options; then a game.
            ++menus;
            if (menus == 1) host.Say({{0, 80}, {13, 28}}, nowNs + thought);
            if (menus == 2) host.Say({{0, 80}, {0, 80}, {13, 28}}, nowNs + thought);
            if (menus == 3) host.Say({{13, 28}}, nowNs + thought);
            if (menus == 4) host.Say({{0, 80}, {0, 80}, {0, 80}, {13, 28}}, nowNs + thought);
        }
        if (Has(text, "Très facile vous avez jusqu'à 15 essais")) host.Say({{13, 28}}, nowNs + thought);
        if (Has(text, "Les règles sont simples")) {
            sawRules = true;
            host.Say({{27, 1}}, nowNs + 3000 * ms);
        }
        if (Has(text, "quel est ton nom")) host.Type("Ada\r", nowNs + thought);
        if (Any(text, below)) low = guess + 1, ++hints;
        if (Any(text, above)) high = guess - 1, ++hints;
        if (text == "?") {
            guess = (low + high) / 2;
            host.Type(std::to_string(guess) + "\r", nowNs + thought);
        }
        if (Has(text, "Bravo tu as gagné")) won = true;
        if (Has(text, "Voulez vous rejouer(o/n)")) host.Say({{'n', 49}}, nowNs + thought);
        if (text == "MERCI D'AVOIR JOUE") host.Say({{13, 28}}, nowNs + 3000 * ms);  // a look at the farewell
    };
    EXPECT_TRUE(PlayOn(host)) << "no end\n" << host.All();

    const std::string all = host.All();
    const std::vector<Announcement>& said = host.said;
    EXPECT_TRUE(sawRules) << all;
    EXPECT_TRUE(won) << all;
    EXPECT_GE(hints, 1) << all;
    EXPECT_NE(all.find("Essais restants 15"), std::string::npos) << all;
    for (std::size_t i = 1; i < said.size(); ++i) EXPECT_NE(said[i].text, said[i - 1].text) << all;
    // The level chosen is confirmed as the menu comes back, before anything of the menu.
    auto chosen = std::find_if(said.begin(), said.end(), [](const Announcement& a) { return a.text == "Difficulté novice choisie"; });
    ASSERT_NE(chosen, said.end()) << all;
    EXPECT_TRUE(chosen->newScreen) << all;
    EXPECT_EQ(chosen->row, 9);
    // The name spaced out for the eye is said as one word, on the title and on every menu;
    // the marker as the entry chosen, never as a sign.
    EXPECT_EQ(Count(said, [](const Announcement& a) { return a.text == "NUMIRAX"; }), 1u + 4u) << all;
    EXPECT_EQ(Count(said, [](const Announcement& a) { return Has(a.text, "<") && !Has(a.text, "<<"); }), 0u) << all;
    EXPECT_EQ(Count(said, [](const Announcement& a) { return Has(a.text, "N U M"); }), 0u) << all;
    // Three seconds of the title, the rules and the farewell: each of their rows said once at
    // most, the blinking address with its row twice at most.
    for (const char* row : {"Présente...", "Allez bon Jeu", "MERCI D'AVOIR JOUE"})
        EXPECT_EQ(Count(said, [&](const Announcement& a) { return a.text == row; }), 1u) << row << "\n" << all;
    EXPECT_LE(Count(said, [](const Announcement& a) { return Has(a.text, "CONTACTEZ"); }), 2u) << all;
    std::cout << "[ figures  ] " << said.size() << " announcements from the title to the farewell; the longest "
              << host.longestDelayNs / ms << " ms from a row shown to it said\n";
}

// Typing each guess the moment the tries left are back on the screen, before anything is
// said: every hint is heard, the same one again included, and each count of tries left.
TEST(ScreenReader, AFastTypistHearsEveryHintRepeatedOnesIncluded) {
    ListeningHost host;
    host.timeLimitNs = 120LL * 1000 * ms;
    const std::vector<std::string> guesses = {"1", "1", "1", "1000", "1000"};
    std::size_t typed = 0;
    std::string tries;
    host.onSaid = [&](const Announcement& said, std::int64_t nowNs) {
        if (Has(said.text, "Appuyez sur une touche")) host.Say({{' ', 57}}, nowNs);
        if (said.text == "Jouer, sélectionné") host.Say({{13, 28}}, nowNs);
        if (Has(said.text, "quel est ton nom")) host.Type("Ada\r", nowNs);
    };
    host.onFrame = [&](const Frame& frame, std::int64_t nowNs) {
        const std::string row = RowText(frame, 3);
        if (!Has(row, "Essais restants") || row == tries || frame.lineInput != LineInput::Number) return;
        tries = row;
        if (typed < guesses.size()) host.Type(guesses[typed++] + "\r", nowNs, 20 * ms);
    };
    PlayOn(host);

    const std::string all = host.All();
    std::vector<std::string> sides;
    for (const Announcement& said : host.said) {
        if (Any(said.text, below)) sides.push_back("below");
        else if (Any(said.text, above)) sides.push_back("above");
    }
    EXPECT_EQ(sides, (std::vector<std::string>{"below", "below", "below", "above", "above"})) << all;
    for (int left = 10; left >= 5; --left)
        EXPECT_EQ(Count(host.said, [&](const Announcement& a) { return a.text == "Essais restants " + std::to_string(left); }), 1u)
            << left << "\n" << all;
    std::cout << "[ figures  ] " << host.said.size() << " announcements from the title to the fifth guess; the longest "
              << host.longestDelayNs / ms << " ms from a row shown to it said\n";
}

// An arrow and then Enter a moment later, before the entry marked was said: what stood on
// the menu is not said over the rules, and the rules are said from the top down.
TEST(ScreenReader, ANewScreenDropsWhatWasLeftOfTheOldAndIsSaidTopDown) {
    for (std::int64_t enterAfterNs : {250 * ms, 320 * ms, 380 * ms}) {
        ListeningHost host;
        host.timeLimitNs = 20LL * 1000 * ms;
        std::int64_t enterNs = -1;
        host.onSaid = [&](const Announcement& said, std::int64_t nowNs) {
            if (Has(said.text, "Appuyez sur une touche")) host.Say({{' ', 57}}, nowNs);
            if (said.text == "Jouer, sélectionné" && enterNs < 0) {
                host.Say({{0, 80}}, nowNs + 100 * ms);
                host.Say({{13, 28}}, enterNs = nowNs + 100 * ms + enterAfterNs);
            }
        };
        PlayOn(host);

        const std::string all = host.All();
        auto rules = std::find_if(host.said.begin(), host.said.end(), [](const Announcement& a) { return a.newScreen && Has(a.text, "Les règles"); });
        ASSERT_NE(rules, host.said.end()) << all;
        EXPECT_EQ(Count(host.said, [](const Announcement& a) { return Has(a.text, "Régles"); }), 1u) << all;  // the menu's own
        std::vector<int> order;
        for (auto it = rules; it != host.said.end(); ++it) order.push_back(it->row);
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << all;
        EXPECT_EQ(host.said.back().text, "Appuyez Echap pour retourner au menu") << all;
    }
}

// A row the game wrote is said even when it was blanked again before it held still, and a
// hint written again after the tries left changed is said again, however short the blank.
TEST(ScreenReader, WhatWasShownIsSaidEvenWhenBlankedSoon) {
    struct Case {
        const char* what;
        std::function<Frame(std::int64_t)> frameAt;
        std::vector<std::string> said;
    };
    auto turns = [](std::int64_t blankNs) {
        return [=](std::int64_t t) {
            const std::int64_t turn = t / (1000 * ms), into = t % (1000 * ms);
            return Grid({"Essais restants " + std::to_string(10 - turn), "", into < blankNs ? "" : "Trop petit"});
        };
    };
    const std::vector<Case> cases = {
        {"a hint blanked for 50 ms each turn", turns(50 * ms),
         {"Essais restants 10", "Trop petit", "Essais restants 9", "Trop petit", "Essais restants 8", "Trop petit"}},
        {"a hint blanked for 250 ms each turn", turns(250 * ms),
         {"Essais restants 10", "Trop petit", "Essais restants 9", "Trop petit", "Essais restants 8", "Trop petit"}},
        {"a row shown for 200 ms, then blanked", [](std::int64_t t) { return Grid({"Jouer", t >= 500 * ms && t < 700 * ms ? "Regles    <" : "Regles"}); },
         {"Jouer", "Regles", "Regles, sélectionné"}},
        {"a row written over before it held still", [](std::int64_t t) { return Grid({"", t < 200 * ms ? "12" : "345"}); },
         {"345"}},
    };
    for (const Case& c : cases) {
        ScreenReader reader;
        std::vector<std::string> said;
        Show(reader, 0, 2950 * ms, c.frameAt, said);
        EXPECT_EQ(said, c.said) << c.what;
    }
}

// The page's own prompt to press a key is not heard again from the title that follows it.
TEST(ScreenReader, TheSurfacesOwnWordsAreNotHeardAgainFromTheFirstScreen) {
    ScreenReader reader;
    reader.SurfaceSaid("Appuyez sur une touche pour commencer.");
    std::vector<std::string> said;
    Show(reader, 0, 1000 * ms, [](std::int64_t) { return Grid({"NUMIRAX", "", "Appuyez sur une touche pour commencer "}); }, said);
    EXPECT_EQ(said, std::vector<std::string>{"NUMIRAX"});
    // The next screen is said in full.
    Frame next = Grid({"Jouer", "", "Appuyez sur une touche pour commencer "});
    next.mode = ScreenMode::Graphics640;
    Show(reader, 1000 * ms, 2000 * ms, [&](std::int64_t) { return next; }, said);
    EXPECT_EQ(said, (std::vector<std::string>{"NUMIRAX", "Jouer", "Appuyez sur une touche pour commencer"}));
}

}  // namespace
}  // namespace numirax::reading
