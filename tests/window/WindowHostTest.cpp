// The window host on SDL's dummy video driver: frames of scripted sessions presented, the
// window's pixels read back and compared with the pixel renderer's picture, keys fed in as
// SDL events.
#include "host/window/WindowHost.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/Sessions.h"
#include "tools/picture/Rendered.h"

namespace numirax::window {
namespace {

class Window : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::unique_ptr<WindowHost> OpenAt(int width, int height) {
        std::string problem;
        std::unique_ptr<WindowHost> host = WindowHost::Open({width, height, true}, problem);
        EXPECT_TRUE(host) << problem;
        return host;
    }
};

struct ReadBack {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// What the window shows: its surface, read as ARGB whatever the surface's own format.
ReadBack Shown(WindowHost& host) {
    ReadBack shown;
    SDL_Surface* surface = SDL_GetWindowSurface(host.Window());
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    if (!surface) return shown;
    shown.width = surface->w;
    shown.height = surface->h;
    shown.argb.resize(static_cast<std::size_t>(surface->w) * surface->h);
    EXPECT_EQ(SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                                SDL_PIXELFORMAT_ARGB8888, shown.argb.data(), surface->w * 4),
              0)
        << SDL_GetError();
    for (std::uint32_t& pixel : shown.argb) pixel |= 0xFF000000u;
    return shown;
}

// The renderer's picture enlarged by whole numbers, as the window shows it at such a scale.
int CountDifferences(const ReadBack& shown, const Layout& layout, const picture::Picture& rendered) {
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const SDL_Rect& view = layout.viewport;
            std::uint32_t expected = 0xFF000000u;  // the bars
            if (x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h)
                expected = rendered.argb[static_cast<std::size_t>((y - view.y) / layout.preScaleY) * rendered.width +
                                            (x - view.x) / layout.preScaleX];
            differing += shown.At(x, y) != expected;
        }
    return differing;
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Sharp smoothing: each pixel lies between the colours of the enlarged picture's pixels
// around the point it samples, and those inside one enlarged pixel are that pixel.
void ExpectSharplySmoothed(const ReadBack& shown, const Layout& layout, const picture::Picture& rendered) {
    const SDL_Rect& view = layout.viewport;
    const int enlargedWidth = rendered.width * layout.preScaleX, enlargedHeight = rendered.height * layout.preScaleY;
    auto enlarged = [&](int u, int v) {
        u = std::clamp(u, 0, enlargedWidth - 1);
        v = std::clamp(v, 0, enlargedHeight - 1);
        return rendered.argb[static_cast<std::size_t>(v / layout.preScaleY) * rendered.width + u / layout.preScaleX];
    };
    int outside = 0, pure = 0, pureWrong = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const bool inView = x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h;
            if (!inView) {
                outside += shown.At(x, y) != 0xFF000000u;
                continue;
            }
            const double u = (x - view.x + 0.5) * enlargedWidth / view.w - 0.5;
            const double v = (y - view.y + 0.5) * enlargedHeight / view.h - 0.5;
            const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
            const std::uint32_t corners[4] = {enlarged(u0, v0), enlarged(u0 + 1, v0), enlarged(u0, v0 + 1),
                                              enlarged(u0 + 1, v0 + 1)};
            const std::uint32_t pixel = shown.At(x, y);
            if (corners[0] == corners[1] && corners[0] == corners[2] && corners[0] == corners[3]) {
                ++pure;
                pureWrong += pixel != corners[0];
                continue;
            }
            // Between two colours, every channel is the same fraction of the way.
            const std::uint32_t* other = std::find_if(corners, corners + 4, [&](std::uint32_t c) { return c != corners[0]; });
            if (std::all_of(corners, corners + 4, [&](std::uint32_t c) { return c == corners[0] || c == *other; })) {
                int widest = 0;  // the channel that tells the fraction best
                for (int shift : {8, 16})
                    if (std::abs(Channel(*other, shift) - Channel(corners[0], shift)) >
                        std::abs(Channel(*other, widest) - Channel(corners[0], widest)))
                        widest = shift;
                const double fraction = static_cast<double>(Channel(pixel, widest) - Channel(corners[0], widest)) /
                                        (Channel(*other, widest) - Channel(corners[0], widest));
                for (int shift : {0, 8, 16}) {
                    const int from = Channel(corners[0], shift), to = Channel(*other, shift);
                    pureWrong += std::abs(Channel(pixel, shift) - (from + fraction * (to - from))) > 1.5;
                }
            }
            for (int shift : {0, 8, 16}) {
                int low = 255, high = 0;
                for (std::uint32_t corner : corners) {
                    low = std::min(low, Channel(corner, shift));
                    high = std::max(high, Channel(corner, shift));
                }
                if (Channel(pixel, shift) < low || Channel(pixel, shift) > high) ++pureWrong;
            }
        }
    EXPECT_EQ(outside, 0) << "the bars are black";
    EXPECT_GT(pure, shown.width * shown.height / 2);
    EXPECT_EQ(pureWrong, 0);
}

struct SizeCase {
    int width, height;
    const char* session;
};

class Sizes : public Window, public ::testing::WithParamInterface<SizeCase> {};

// The whole picture, then a change of one cell, which is drawn by damage alone.
TEST_P(Sizes, ShowTheRenderersPicture) {
    const SizeCase c = GetParam();
    std::unique_ptr<WindowHost> host = OpenAt(c.width, c.height);
    ASSERT_TRUE(host);
    Frame frame = *snapshot::RunSession(c.session);
    for (int step = 0; step < 2; ++step) {
        host->Present(frame);
        host->DrawNow();
        const ReadBack shown = Shown(*host);
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        const picture::Picture rendered = picture::Rendered(frame);
        const Layout layout = LayoutFor(c.width, c.height, rendered.width, rendered.height);
        if (layout.exact)
            EXPECT_EQ(CountDifferences(shown, layout, rendered), 0) << "step " << step;
        else
            ExpectSharplySmoothed(shown, layout, rendered);
        frame.cells[2 * frame.columns + 3] = {0xDB, 14};
        ++frame.version;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Sizes,
                         ::testing::Values(SizeCase{640, 480, "hint"},     // the 640 x 480 mode, as it is
                                           SizeCase{1400, 960, "hint"},    // twice, bars at the sides
                                           SizeCase{1000, 720, "hint"},    // 1.5 times, bars at the sides
                                           SizeCase{960, 720, "menu"},     // the text mode's tall pixels
                                           SizeCase{1600, 1200, "win"}),   // 320 x 200, five by six
                         [](const ::testing::TestParamInfo<SizeCase>& param) {
                             const SizeCase& c = param.param;
                             return std::string(c.session) + "_in_" + std::to_string(c.width) + "x" + std::to_string(c.height);
                         });

TEST_F(Window, KeysArriveAsPcKeystrokesAndAltEnterStaysWithTheWindow) {
    std::unique_ptr<WindowHost> host = OpenAt(640, 480);
    ASSERT_TRUE(host);
    auto push = [](SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, const char* text) {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.keysym = {scancode, sym, mod, 0};
        SDL_PushEvent(&down);
        if (!text) return;
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        SDL_strlcpy(typed.text.text, text, sizeof typed.text.text);
        SDL_PushEvent(&typed);
    };
    push(SDL_SCANCODE_5, SDLK_5, KMOD_NONE, "5");
    push(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, nullptr);  // full screen, not a key
    push(SDL_SCANCODE_2, 0xE9, KMOD_NONE, "\xC3\xA9");
    push(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr);
    std::vector<Keystroke> keys;
    host->WaitUntil(0, 0, false);
    host->PumpKeys(keys);
    EXPECT_EQ(keys, (std::vector<Keystroke>{{'5', 6}, {0x82, 3}, {13, 28}}));
    EXPECT_TRUE(SDL_GetWindowFlags(host->Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Text of several characters at once (an input method's word) is a paste: handed one key per
// take, not all at once into the PC's buffer of 15.
TEST_F(Window, TextOfSeveralCharactersIsHandedAsTheConsoleTakesKeys) {
    std::unique_ptr<WindowHost> host = OpenAt(640, 480);
    ASSERT_TRUE(host);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, "abcdefghijklmnopqrst\nu", sizeof typed.text.text);
    SDL_PushEvent(&typed);
    host->WaitUntil(0, 0, false);
    std::vector<Keystroke> keys;
    host->PumpKeys(keys);
    EXPECT_TRUE(keys.empty()) << "handed before a take";
    for (int take = 0; take < 25; ++take) {
        host->KeyWanted(0);
        const std::size_t before = keys.size();
        host->PumpKeys(keys);
        EXPECT_LE(keys.size(), before + 1) << "more than one key for one take";
    }
    std::string taken;
    for (Keystroke key : keys) taken += static_cast<char>(key.character);
    EXPECT_EQ(taken, "abcdefghijklmnopqrst");  // the first line only
}

TEST_F(Window, WaitingSleepsUntilTheDeadlineAndAKeyEndsItEarly) {
    std::unique_ptr<WindowHost> host = OpenAt(640, 480);
    ASSERT_TRUE(host);
    const std::int64_t reached = host->WaitUntil(0, 30'000'000, true);
    EXPECT_GE(reached, 30'000'000);
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym = {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0};
    SDL_PushEvent(&down);
    const std::int64_t early = host->WaitUntil(reached, reached + 5'000'000'000, true);
    EXPECT_LT(early, reached + 1'000'000'000);
    std::vector<Keystroke> keys;
    host->PumpKeys(keys);
    EXPECT_EQ(keys, (std::vector<Keystroke>{{27, 1}}));
}

// The VGA's cursor turns every 114 ms: a window waiting with a cursor on screen wakes to draw
// each turn, though nothing else changes.
TEST_F(Window, AWaitWakesToDrawTheBlinkingCursor) {
    std::unique_ptr<WindowHost> host = OpenAt(640, 480);
    ASSERT_TRUE(host);
    Frame frame = *snapshot::RunSession("menu");
    frame.cursorShape = CursorShape::Line;
    host->Present(frame);
    host->DrawNow();
    const int shown = host->FramesShown();
    // Virtual 0 was the window's opening, up to 200 ms of catching up ago: the wait lasts half
    // a second at least, four turns.
    host->WaitUntil(0, 700'000'000, true);
    EXPECT_GE(host->FramesShown() - shown, 3);
}

TEST_F(Window, ClosingItEndsTheProgramOnce) {
    std::unique_ptr<WindowHost> host = OpenAt(640, 480);
    ASSERT_TRUE(host);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<Keystroke> keys;
    EXPECT_THROW(host->WaitUntil(0, 1'000'000'000, true), WindowClosed);
    // What runs while the program unwinds is not interrupted again.
    EXPECT_NO_THROW(host->PumpKeys(keys));
    EXPECT_NO_THROW(host->WaitUntil(0, 1'000, false));
}

// A sanitizer's allocator keeps what is freed on purpose: memory figures mean nothing there.
#if !defined(__SANITIZE_ADDRESS__)
// Resident memory in KB, from /proc.
long ResidentKb() {
    std::FILE* status = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (status) {
        if (std::fscanf(status, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(status);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST_F(Window, ALargeWindowMadeSmallAgainGivesBackWhatItTook) {
    std::unique_ptr<WindowHost> host = OpenAt(960, 720);
    ASSERT_TRUE(host);
    Frame frame = *snapshot::RunSession("menu");
    auto show = [&](int width, int height) {
        SDL_SetWindowSize(host->Window(), width, height);
        ++frame.version;
        host->Present(frame);
        host->DrawNow();
    };
    show(960, 720);
    const long before = ResidentKb();
    // A storm of sizes up to 4000 x 3000, large and small mixed, as a window dragged about.
    unsigned seed = 1;
    auto next = [&](int below) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 8) % below; };
    for (int i = 0; i < 150; ++i) show(200 + next(3800), 150 + next(2850));
    show(960, 720);
    EXPECT_LT(ResidentKb() - before, 4 * 1024) << "KB kept after the window was made small again";
}
#endif

}  // namespace
}  // namespace numirax::window
