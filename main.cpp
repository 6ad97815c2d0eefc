/*
 * Plays one game on the surface picked at build time, terminal or headless, and gives that surface
 * back only after the console using it is destroyed.
 */
#include <new>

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
    using namespace numirax;
    SurfaceHost host;
    {
        Console console(host);
        try {
            Game(console).Run();
        } catch (const ProgramEnd&) {
        } catch (const std::bad_alloc&) {
            // A ProgramEnd thrown from inside this handler would not reach the one beside it.
            try {
                console.FatalError("Mémoire insuffisante"_cp437, FailSite::Memory);
            } catch (const ProgramEnd&) {
            }
        }
    }
    host.GiveBack();
    return 0;
}
