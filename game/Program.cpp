#include "game/Game.h"

namespace numirax {

void Game::Run() {
    triesSetting = 10;
    console.ClearScreen();
    console.EndProgram();
}

void Game::Delay(float count) { console.BusyCount(1, count); }

}  // namespace numirax
