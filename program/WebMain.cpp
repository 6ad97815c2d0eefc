// The page's program: the game run after run on one canvas. Between runs the last screen
// stays, with the page offering to start again.
#include <emscripten.h>

#include "console/Console.h"
#include "game/Game.h"
#include "host/web/WebHost.h"

namespace {
numirax::web::WebHost* page = nullptr;
int viewWidth = 0, viewHeight = 0;  // the canvas's size, told before the program starts
}

extern "C" {

// The page's calls. A key event returns 1 when the game takes the key.
EMSCRIPTEN_KEEPALIVE int numirax_key(const char* code, const char* key, int modifiers) {
    return page && page->KeyEvent(code, key, static_cast<unsigned>(modifiers)) ? 1 : 0;
}
// Text pasted or inserted at once, in UTF-8.
EMSCRIPTEN_KEEPALIVE void numirax_paste(const char* utf8) {
    if (page) page->PasteEvent(utf8);
}
EMSCRIPTEN_KEEPALIVE void numirax_view(int width, int height) {
    viewWidth = width;
    viewHeight = height;
    if (page) page->View(width, height);
}
EMSCRIPTEN_KEEPALIVE const char* numirax_screen_text() { return page ? page->ScreenText().c_str() : ""; }
// The frame on the canvas, as bytes; its length is written to `length`.
EMSCRIPTEN_KEEPALIVE const char* numirax_frame_dump(int* length) {
    if (!page) return *length = 0, "";
    const std::string& dump = page->FrameDump();
    *length = static_cast<int>(dump.size());
    return dump.data();
}
}

int main() {
    using namespace numirax;
    static web::WebHost host;
    page = &host;
    host.View(viewWidth, viewHeight);
    for (;;) {
        {
            Console console(host);
            RunToEnd(console);
        }
        host.GiveBack();
        host.AwaitRestart();
    }
}
