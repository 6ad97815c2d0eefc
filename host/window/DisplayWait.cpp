#include "host/window/DisplayWait.h"

#include <SDL_events.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>  // the output buffer; it defines min and max as macros
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace numirax::window {
namespace {

// SDL turns SIGINT and SIGTERM into its quit event. One that comes after the look at the
// queues and before the sleep would be slept on, so the handler also writes a byte to a pipe
// the sleep watches. Only SDL's own handlers are wrapped: a signal left to its default ends
// the process anyway.
constexpr int endSignals[] = {SIGINT, SIGTERM};
int wakeRead = -1, wakeWrite = -1;
struct sigaction wrapped[NSIG];
bool wrapping[NSIG] = {};

void OnEnd(int signal) {
    const int savedErrno = errno;
    wrapped[signal].sa_handler(signal);
    const char byte = 1;
    (void)!write(wakeWrite, &byte, 1);
    errno = savedErrno;
}

bool MadeWakePipe() {
    if (wakeRead >= 0) return true;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wakeRead = ends[0];
    wakeWrite = ends[1];
    return true;
}

void Drain() {
    char bytes[16];
    while (read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace

DisplayWait::DisplayWait(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display = info.info.x11.display;
    connection = ConnectionNumber(info.info.x11.display);
    if (!MadeWakePipe()) return;
    for (int signal : endSignals) {
        struct sigaction found {};
        if (sigaction(signal, nullptr, &found) != 0 || (found.sa_flags & SA_SIGINFO) ||
            found.sa_handler == SIG_DFL || found.sa_handler == SIG_IGN || found.sa_handler == OnEnd)
            continue;
        wrapped[signal] = found;
        struct sigaction ours = found;
        ours.sa_handler = OnEnd;
        wrapping[signal] = sigaction(signal, &ours, nullptr) == 0;
    }
    Drain();
}

// SDL puts its own handlers back only where it finds them: ours go first.
DisplayWait::~DisplayWait() {
    for (int signal : endSignals)
        if (wrapping[signal]) {
            sigaction(signal, &wrapped[signal], nullptr);
            wrapping[signal] = false;
        }
}

// SDL's queue and Xlib's, neither of which reading the socket.
bool DisplayWait::Queued() {
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
           XEventsQueued(static_cast<Display*>(display), QueuedAlready) > 0;
}

// A closed or broken connection counts as readable: SDL's next read finds out what it is.
bool DisplayWait::Readable(std::int64_t timeoutNs) {
    pollfd look[2] = {{connection, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    const timespec timeout{static_cast<std::time_t>(timeoutNs / 1'000'000'000), static_cast<long>(timeoutNs % 1'000'000'000)};
    const int ready = ppoll(look, wakeRead >= 0 ? 2 : 1, &timeout, nullptr);
    if (ready < 0) return true;  // a signal (EINTR), or a failure SDL's read reports
    if (look[1].revents) Drain();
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
