#pragma once
// The game's own logic: the screens and how one leads to the next.
#include "console/Console.h"

namespace numirax {

class Game {
public:
    explicit Game(Console& console) : console(console) {}
    // The program start: title, menus, screens, and the end (which throws ProgramEnd).
    [[noreturn]] void Run();

    void Delay(float count);

private:
    Console& console;
    float triesSetting = 10;  // guesses per game
};

}  // namespace numirax
