#include "console/Console.h"
#include "game/Game.h"

#ifdef NUMIRAX_HAVE_TERMINAL
#include "host/terminal/TerminalHost.h"
using SurfaceHost = numirax::TerminalHost;
#else
#include "host/headless/HeadlessHost.h"
using SurfaceHost = numirax::HeadlessHost;
#endif

int main() {
    SurfaceHost host;
    try {
        numirax::Console console(host);
        numirax::Game game(console);
        game.Run();
    } catch (const numirax::ProgramEnd&) {
    }
    host.GiveBack();
    return 0;
}
