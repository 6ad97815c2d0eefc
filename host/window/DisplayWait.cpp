#include "host/window/DisplayWait.h"

#include <SDL_events.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>  // the output buffer; it defines min and max as macros
#include <poll.h>

#include <cerrno>
#include <ctime>

namespace numirax::window {

DisplayWait::DisplayWait(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display = info.info.x11.display;
    connection = ConnectionNumber(info.info.x11.display);
}

// SDL's queue and Xlib's, neither of which reading the socket.
bool DisplayWait::Queued() {
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
           XEventsQueued(static_cast<Display*>(display), QueuedAlready) > 0;
}

// A closed or broken connection counts as readable: SDL's next read finds out what it is.
bool DisplayWait::Readable(std::int64_t timeoutNs) {
    pollfd look{connection, POLLIN, 0};
    const timespec timeout{static_cast<std::time_t>(timeoutNs / 1'000'000'000), static_cast<long>(timeoutNs % 1'000'000'000)};
    const int ready = ppoll(&look, 1, &timeout, nullptr);
    if (ready < 0) return true;  // a signal (EINTR), or a failure SDL's read reports
    return ready > 0;
}

bool DisplayWait::Pending() {
    if (!display) return true;
    return Queued() || Readable(0);
}

bool DisplayWait::Wait(std::int64_t timeoutNs) {
    if (!display) return true;
    if (Queued()) return true;
    // Requests still in Xlib's buffer would not reach the server during the sleep, and a reply
    // they ask for would never come. Rare: SDL's calls send what they ask as they go.
    auto* x11 = static_cast<Display*>(display);
    if (x11->bufptr != x11->buffer) {
        XFlush(x11);  // which reads, too
        if (Queued()) return true;
    }
    return Readable(timeoutNs > 0 ? timeoutNs : 0);
}

}  // namespace numirax::window
