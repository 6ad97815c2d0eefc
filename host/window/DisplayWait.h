#pragma once
// Waiting on an X11 display with one poll(2) of its connection. SDL's own wait reads the
// display again and again on every pass (each flush and each look at its queue is a read of the
// socket, most of them empty): a dozen system calls a frame on the animated screens. Here a
// sleep costs one, and a look outside a wait costs at most one.
//
// Nothing is read here: what waits is left to SDL_PumpEvents. Events that Xlib has already
// read (an XSync reads what came before its reply) or that SDL has queued (a change to full
// screen queues its own) are not slept on.
//
// Not active for a window that is not on X11: SDL's own wait serves there. One window at a
// time: the end signals' handlers are the process's.
#include <SDL_video.h>

#include <cstdint>

namespace numirax::window {

class DisplayWait {
public:
    explicit DisplayWait(SDL_Window* window);
    ~DisplayWait();
    DisplayWait(const DisplayWait&) = delete;
    DisplayWait& operator=(const DisplayWait&) = delete;

    bool Active() const { return display != nullptr; }
    // Something may wait to be taken: queued already, or readable on the connection. No sleep.
    bool Pending();
    // Sleeps up to `timeoutNs` or until something may wait, a signal included (SDL turns the
    // end signals into its quit event when the events are taken). True unless the time ran out.
    bool Wait(std::int64_t timeoutNs);

private:
    bool Queued();
    bool Readable(std::int64_t timeoutNs);

    void* display = nullptr;  // the window's X11 Display
    int connection = -1;
};

}  // namespace numirax::window
