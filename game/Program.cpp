// The program start, the busy pause, and the loop that leads from one screen to the next.
#include "game/Game.h"

#include <new>

namespace numirax {

// Every screen that leads back to the menu returns here instead of calling it, so any
// number of trips keeps the stack flat. The screens still appear in the same order, and the
// only way out is the farewell screen, after which nothing more is drawn.
void Game::Run() {
    triesSetting = 10;
    ShowTitle();
    console.SetForeground(15);
    NextScreen next = NextScreen::MainMenu;
    for (;;) {
        switch (next) {
            case NextScreen::MainMenu: next = MainMenu(); break;
            case NextScreen::PlayGame: next = PlayGame(); break;
            case NextScreen::ShowRules: next = ShowRules(); break;
            case NextScreen::ChooseDifficulty: next = ChooseDifficulty(); break;
            case NextScreen::SayThanks: next = SayThanks(); break;
            case NextScreen::EndProgram: console.EndProgram();
        }
    }
}

void Game::Delay(float count) { console.BusyCount(1, count); }

float Game::RandomWhole(int highest) {
    return static_cast<float>(Floor(static_cast<double>(console.RandomUnit()) * highest) + 1);
}

void RunToEnd(Console& console) {
#if __cpp_exceptions
    try {
        Game(console).Run();
    } catch (const ProgramEnd&) {
    } catch (const std::bad_alloc&) {
        EndOutOfMemory(console);
    }
#else
    Game(console).Run();
#endif
}

void EndOutOfMemory(Console& console) {
#if __cpp_exceptions
    try {
        console.OutOfMemory();
    } catch (const ProgramEnd&) {
    }
#else
    console.OutOfMemory();
#endif
}

}  // namespace numirax
