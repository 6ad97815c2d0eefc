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
    explicit Game(Console& services) : console(services) {}
    // The program start: title, menus, screens, and the end (which throws ProgramEnd).
    [[noreturn]] void Run();

    void Delay(float count);
    // A whole number from 1 to `highest`: floor(RandomUnit() x highest) + 1.
    float RandomWhole(int highest);

private:
    // One screen each; every one returns what comes after it.
    void ShowTitle();
    NextScreen MainMenu();
    NextScreen PlayGame();
    float DrawSecret(const Text& playerName);
    enum class Outcome : std::uint8_t { Won, Lost, Left };
    Outcome PlayTurns(float secret);
    void ShowOutcome(Outcome outcome, float secret);
    // Polls until O or N, printing `question` at (row, column) on every pass; true for O.
    bool AskYesOrNo(int row, int column, const Text& question);
    NextScreen ShowRules();
    NextScreen ChooseDifficulty();
    NextScreen SayThanks();

    Console& console;
    float triesSetting = 10;  // guesses per game
};

// Runs the program on `console` until it ends, whichever way: the farewell, a break, a fatal
// error, or memory exhausted (reported without allocating).
void RunToEnd(Console& console);
// The end taken when memory has run out, from outside the game: "Mémoire insuffisante".
void EndOutOfMemory(Console& console);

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
