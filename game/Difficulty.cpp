// The difficulty screen: three levels, a marker that stops at both ends, and the
// description of the marked level.
#include <array>

#include "game/Game.h"

namespace numirax {

namespace {

struct Level {
    float row;
    int colour;
    std::string_view label;
    std::string_view description;     // on row 20 from column 1
    int blanksBefore;     // what is printed over row 20 before the description
    float tries;          // the triesSetting the level gives
};

constexpr std::array<Level, 3> levels = {{
    {9, 5, "novice ", "Très facile vous avez jusqu'à 15 essais"_cp437View, 66, 15},
    {12, 6, "moyen", "Normal vous avez jusqu'à 10 essais"_cp437View, 79, 10},
    {15, 7, "Chanceux", "Là, si vous réussisez ou vous êtes chanceux ou vous causez aux ordinateurs"_cp437View, 75, 5},
}};

constexpr float topRow = 9;
constexpr float bottomRow = 15;
constexpr float rowStep = 3;

// The marker stops at both ends, so it is always on one of the levels' rows.
const Level& LevelAt(float row) { return levels[static_cast<std::size_t>((row - topRow) / rowStep)]; }

}  // namespace

NextScreen Game::ChooseDifficulty() {
    float level = 0;
    KeyString key;
    console.ClearScreen();
    console.SetForeground(4);
    console.PrintText("", LineEnd::NewLine);
    console.PrintText("", LineEnd::NewLine);
    console.PrintText(Blanks(21) + "M E N U  O P T I O N", LineEnd::NewLine);
    console.MoveCursor(22, 40);
    console.PrintText(ContactAddress(), LineEnd::NewLine);
    console.SetForeground(3);
    console.MoveCursor(6, 25);
    console.PrintText("<< difficulté >>"_cp437, LineEnd::NewLine);
    for (const Level& entry : levels) {
        console.SetForeground(entry.colour);
        console.MoveCursor(console.RoundToInt16(entry.row), 30);
        console.PrintText(entry.label, LineEnd::NewLine);
    }
    level = topRow;
    console.MoveCursor(console.RoundToInt16(topRow), 40);
    console.PrintText(Blanks(2), LineEnd::NewLine);

    // Marks a level: takes the row-9 marker away (or, for row 9, clears its place), draws the
    // marker and rewrites the description.
    auto mark = [this](const Level& marked) {
        if (marked.row == topRow) {
            console.MoveCursor(9, 40);
            console.PrintText(Blanks(4), LineEnd::NewLine);
        } else {
            console.MoveCursor(9, 38);
            console.PrintText(Blanks(7), LineEnd::NewLine);
        }
        console.MoveCursor(console.RoundToInt16(marked.row), 40);
        console.PrintText("<    ", LineEnd::NewLine);
        console.MoveCursor(20, 1);
        console.PrintText(Blanks(marked.blanksBefore), LineEnd::NewLine);
        console.MoveCursor(20, 1);
        console.PrintText(marked.description, LineEnd::NewLine);
    };

    // Every pass erases the marker of the marked row. Rows 12 and 15 are marked before that,
    // so their marker flickers; row 9 is marked after it and stays steady.
    do {
        key = console.PollKey();
        if (TextEquals(key, keyText::upArrow)) level = level <= topRow ? topRow : level - rowStep;
        if (TextEquals(key, keyText::downArrow)) level = level >= bottomRow ? bottomRow : level + rowStep;
        const Level& marked = LevelAt(level);
        if (marked.row != topRow) mark(marked);
        console.MoveCursor(console.RoundToInt16(level), 40);
        console.PrintText(Blanks(4), LineEnd::NewLine);
        if (marked.row == topRow) mark(marked);
    } while (!TextEquals(key, keyText::enter));

    triesSetting = LevelAt(level).tries;
    return NextScreen::MainMenu;
}

}  // namespace numirax
