// The window's image shared with a real X server (on_display.py starts one): the reply each
// frame asks for does not end a sleep, and a storm of sizes leaves no memory behind.
#include "host/window/SharedImage.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/window/DisplayWait.h"
#include "host/window/WindowHost.h"
#include "tests/support/Sessions.h"

namespace numirax::window {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t second = 1'000'000'000;

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* status = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(status, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(status);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class SharedImageOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string problem;
        host = WindowHost::Open({320, 240, true}, problem);
        ASSERT_TRUE(host) << problem;
        host->WaitUntil(0, second, false);  // the opening's events taken
    }

    std::unique_ptr<WindowHost> host;
};

TEST_F(SharedImageOnDisplay, TheReplyAFrameAsksForDoesNotEndTheSleep) {
    std::unique_ptr<SharedImage> image = SharedImage::For(host->Window());
    ASSERT_TRUE(image) << "the virtual display offers shared memory";
    DisplayWait wait(host->Window(), image.get());
    image->Ready();
    for (int i = 0; i < image->Pitch() * image->Height(); ++i) image->Pixels()[i] = 0x00FF8000u;
    ASSERT_TRUE(image->Send({{0, 0, image->Width(), image->Height()}}));
    EXPECT_TRUE(image->Awaiting());
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(wait.Wait(second / 2));
    EXPECT_GT(std::chrono::duration<double>(Clock::now() - start).count(), 0.45);
    EXPECT_FALSE(image->Awaiting());
}

// Each size has an image of its own, made as the window changes: those of the larger sizes
// go back to the system.
TEST_F(SharedImageOnDisplay, ALargeWindowMadeSmallAgainGivesBackWhatItTook) {
    Frame frame = *snapshot::RunSession("menu");
    auto show = [&](int width, int height) {
        SDL_SetWindowSize(host->Window(), width, height);
        ++frame.version;
        host->Present(frame);
        host->DrawNow();
        host->WaitUntilShown();
    };
    show(960, 720);
    const long before = ResidentKb();
    unsigned seed = 1;
    auto next = [&](int below) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 8) % below; };
    for (int i = 0; i < 40; ++i) show(200 + next(2800), 150 + next(2100));
    show(960, 720);
    EXPECT_LT(ResidentKb() - before, 4 * 1024) << "KB kept after the window was made small again";
}

}  // namespace
}  // namespace numirax::window
