#pragma once
// The game's own logic: the screens and how one leads to the next.
#include "console/Console.h"

namespace numirax {

// What a screen hands back to the program start when it is done: the screen to show next,
// or the end of the program.
enum class NextScreen : std::uint8_t { MainMenu, PlayGame, ShowRules, ChooseDifficulty, SayThanks, EndProgram };

// The author line of the title screen (at most 66 characters, printed from column 15) and
// the contact address of the menus and the farewell (at most 41, printed from column 40).
const Text& CreditLine();
const Text& ContactAddress();

class Game {
public:
    explicit Game(Console& console) : console(console) {}
    // The program start: title, menus, screens, and the end (which throws ProgramEnd).
    [[noreturn]] void Run();

    void Delay(float count);

private:
    // One screen each; every one returns what comes after it.
    void ShowTitle();
    NextScreen MainMenu();
    NextScreen PlayGame();
    bool AskContinue(Text& answer);  // false: the player leaves the game
    NextScreen ShowRules();
    NextScreen ChooseDifficulty();
    NextScreen SayThanks();

    Console& console;
    float triesSetting = 10;  // guesses per game
};

// The keys the screens wait for, as PollKey returns them.
namespace keyText {
inline const Text enter{'\r'};
inline const Text escape{'\x1b'};
inline const Text upArrow{'\0', 'H'};
inline const Text downArrow{'\0', 'P'};
}  // namespace keyText

// A run of blanks, as the screens print to erase what they drew.
inline Text Blanks(std::size_t count) { return Text(count, ' '); }

}  // namespace numirax
