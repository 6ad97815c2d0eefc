// The window's waits on a real X display (on_display.py starts one): what Xlib has already
// read is not slept on, and what comes during a sleep ends it at once. The event sent is the
// window manager's close request, which ends a wait by WindowClosed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "host/window/WindowHost.h"
// Last: the X11 headers define names of their own (CursorShape, None).
#include <SDL_syswm.h>

namespace numirax::window {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t second = 1'000'000'000;

// The window manager's request to close `window`, as it sends it.
void SendClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
}

class OnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string problem;
        host = WindowHost::Open({320, 240, true}, problem);
        ASSERT_TRUE(host) << problem;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(host->Window(), &info) && info.subsystem == SDL_SYSWM_X11);
        // The opening's events taken, and the while after them when the events are taken a
        // frame apart whatever the display says: from here on only the display wakes a wait.
        now = host->WaitUntil(0, second, false);
    }

    // Seconds until the wait for a key, up to 20 s, ends by the close request.
    double SecondsToClose() {
        const Clock::time_point start = Clock::now();
        EXPECT_THROW(host->WaitUntil(now, now + 20 * second, true), WindowClosed);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    std::unique_ptr<WindowHost> host;
    SDL_SysWMinfo info{};
    std::int64_t now = 0;
};

// A round trip reads every event that came before its reply into Xlib's queue (SDL makes one
// after every draw): the connection then has nothing more to read.
TEST_F(OnDisplay, AnEventXlibHasReadAlreadyIsNotSleptOn) {
    Display* display = info.info.x11.display;
    SendClose(display, info.info.x11.window);
    XSync(display, False);
    ASSERT_GT(XEventsQueued(display, QueuedAlready), 0);
    EXPECT_LT(SecondsToClose(), 2.0);
}

TEST_F(OnDisplay, AnEventThatComesDuringTheSleepEndsItAtOnce) {
    const Window window = info.info.x11.window;
    std::thread other([window] {  // another client, on a connection of its own
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (Display* display = XOpenDisplay(nullptr)) {
            SendClose(display, window);
            XCloseDisplay(display);
        }
    });
    const double seconds = SecondsToClose();
    other.join();
    EXPECT_GT(seconds, 0.25);
    EXPECT_LT(seconds, 2.0);
}

// SDL's handler queues its quit event; a signal that comes just after the look at the queues
// must end the sleep all the same. Here the quit event is taken away again, as if the look had
// come first: only the sleep's own wake is left to end it.
TEST_F(OnDisplay, AnEndSignalEndsTheSleepEvenWhenItCameJustBefore) {
    struct sigaction current {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    if (current.sa_handler == SIG_DFL) GTEST_SKIP() << "SDL handles no end signal here";
    DisplayWait wait(host->Window());
    ASSERT_TRUE(wait.Active());
    raise(SIGTERM);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(wait.Wait(3 * second));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
}

}  // namespace
}  // namespace numirax::window
