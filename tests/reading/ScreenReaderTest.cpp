#include "host/reading/ScreenReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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
    for (std::size_t row = 0; row < texts.size(); ++row)
        for (std::size_t i = 0; i < texts[row].size(); ++i) frame.cells[row * 40 + i].character = texts[row][i];
    return frame;
}

// Shows `frameAt(t)` every 16 ms from `from` to `to` and gathers what is said.
void Show(ScreenReader& reader, std::int64_t from, std::int64_t to, const std::function<Frame(std::int64_t)>& frameAt,
          std::vector<std::string>& said) {
    for (std::int64_t t = from; t < to; t += 16 * ms)
        for (Announcement& a : reader.See(frameAt(t), t)) said.push_back(std::move(a.text));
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
         {"Jouer", "moyen <"}},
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
    EXPECT_EQ(said, (std::vector<std::string>{"Jouer <", "Regles", "Regles <"}));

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
// 16 ms of virtual time, and the player answers what is said after a moment's thought.
class ListeningHost : public HeadlessHost {
public:
    std::function<void(const std::string&, std::int64_t)> onSaid;
    std::vector<std::string> said;

    void Say(std::initializer_list<Keystroke> keys, std::int64_t atNs) {
        TypeAt(atNs, keys);
        typedAtNs = std::max(typedAtNs, atNs);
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
    void Listen(std::int64_t untilNs) {
        for (; seenNs + frameNs <= untilNs; seenNs += frameNs)
            for (const Announcement& a : reader.See(Latest(), seenNs + frameNs)) {
                const std::string& text = a.text;
                said.push_back(text);
                if (onSaid) onSaid(text, seenNs + frameNs);
            }
    }
    ScreenReader reader;
    std::int64_t seenNs = 0;
    std::int64_t typedAtNs = -1;
};


TEST(ScreenReader, ABlindPlayerWinsAGameByWhatIsSaidAndLeaves) {
    const std::vector<std::string> below = {"Trop petit", "pas assez grand", "legerement avard"};
    const std::vector<std::string> above = {"Trop grand", "plus grand", "retranchement", "au dessus"};
    auto has = [](const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; };
    auto any = [&](const std::string& text, const std::vector<std::string>& parts) {
        return std::any_of(parts.begin(), parts.end(), [&](const std::string& part) { return has(text, part); });
    };

    ListeningHost host;
    host.timeLimitNs = 600LL * 1000 * ms;
    int low = 1, high = 1000, guess = 0, hints = 0, menus = 0;
    bool sawRules = false, won = false;
    const std::int64_t thought = 300 * ms;
    auto type = [&](const std::string& text, std::int64_t atNs) {
        for (char c : text) host.Say({Keystroke{static_cast<std::uint8_t>(c), 0}}, atNs += 30 * ms);
    };
    host.onSaid = [&](const std::string& text, std::int64_t nowNs) {
        if (has(text, "Appuyez sur une touche")) host.Say({{' ', 57}}, nowNs + 3000 * ms);  // a long look first
        if (has(text, "Jouer") && has(text, "<")) {
            // The rules first, for a while; then the options; then a game.
            ++menus;
            if (menus == 1) host.Say({{0, 80}, {13, 28}}, nowNs + thought);
            if (menus == 2) host.Say({{0, 80}, {0, 80}, {13, 28}}, nowNs + thought);
            if (menus == 3) host.Say({{13, 28}}, nowNs + thought);
            if (menus == 4) host.Say({{0, 80}, {0, 80}, {0, 80}, {13, 28}}, nowNs + thought);
        }
        if (has(text, "Très facile vous avez jusqu'à 15 essais")) host.Say({{13, 28}}, nowNs + thought);
        if (has(text, "Les règles sont simples")) {
            sawRules = true;
            host.Say({{27, 1}}, nowNs + 3000 * ms);
        }
        if (has(text, "quel est ton nom")) type("Ada\r", nowNs + thought);
        if (any(text, below)) low = guess + 1, ++hints;
        if (any(text, above)) high = guess - 1, ++hints;
        if (text == "?") {
            guess = (low + high) / 2;
            type(std::to_string(guess) + "\r", nowNs + thought);
        }
        if (has(text, "Bravo tu as gagné")) won = true;
        if (has(text, "Voulez vous rejouer(o/n)")) host.Say({{'n', 49}}, nowNs + thought);
        if (has(text, "M E R C I")) host.Say({{13, 28}}, nowNs + 3000 * ms);  // a look at the farewell
    };
    Console console(host);
    Game game(console);
    try {
        game.Run();
    } catch (const ProgramEnd&) {
    } catch (const HeadlessHost::OutOfScript&) {
        ADD_FAILURE() << "no end";
    }

    std::string all;
    for (const std::string& text : host.said) all += text + "\n";
    EXPECT_TRUE(sawRules) << all;
    EXPECT_TRUE(won) << all;
    EXPECT_GE(hints, 1) << all;
    EXPECT_NE(all.find("Essais restants 15"), std::string::npos) << all;
    for (std::size_t i = 1; i < host.said.size(); ++i) EXPECT_NE(host.said[i], host.said[i - 1]) << all;
    // Three seconds of the title, the rules and the farewell: each of their rows said once at
    // most, the blinking address with its row twice at most.
    for (const char* row : {"N U M I R A X", "Présente...", "Allez bon Jeu", "M E R C I D ' A V O I R J O U E"})
        EXPECT_EQ(std::count(host.said.begin(), host.said.end(), row), 1) << row << "\n" << all;
    EXPECT_LE(std::count_if(host.said.begin(), host.said.end(), [&](const std::string& text) { return has(text, "CONTACTEZ"); }), 2)
        << all;
}

}  // namespace
}  // namespace numirax::reading
