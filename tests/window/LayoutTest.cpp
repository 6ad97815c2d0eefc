/*
 * Checks how a picture is placed in a window and how large the window starts, as plain arithmetic
 * with no window opened. Each row of a table goes through LayoutFor, and its viewport,
 * whole-number enlargement and exactness are compared with the row. A separate test calls
 * StartSize with the room available and expects a 4:3 size that fits in it.
 */
#include "host/window/Layout.h"

#include <gtest/gtest.h>

#include <string>

namespace numirax::window {
namespace {

struct LayoutCase {
    int outputWidth, outputHeight, pictureWidth, pictureHeight;
    SDL_Rect viewport;
    int preScaleX, preScaleY;
    // True where the enlarged picture fills the viewport with nothing left over: 320 x 200 by 5
    // and 6 is 1600 x 1200. An empty output counts as exact too.
    bool exact;
};

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

// The scales round down separately for each direction and stay at least 1: 1920 x 1440 over 720 x
// 400 is 2.67 and 3.6, so 2 and 3. The viewport rounds down as well: a height of 200 gives a width
// of 266, and (300 - 266) / 2 puts it at x = 17.
TEST_P(Layouts, FitTheLargest43CentredAndEnlargeByWholeNumbers) {
    const LayoutCase c = GetParam();
    const Layout layout = LayoutFor(c.outputWidth, c.outputHeight, c.pictureWidth, c.pictureHeight);
    EXPECT_EQ(layout.viewport.x, c.viewport.x);
    EXPECT_EQ(layout.viewport.y, c.viewport.y);
    EXPECT_EQ(layout.viewport.w, c.viewport.w);
    EXPECT_EQ(layout.viewport.h, c.viewport.h);
    EXPECT_EQ(layout.preScaleX, c.preScaleX);
    EXPECT_EQ(layout.preScaleY, c.preScaleY);
    EXPECT_EQ(layout.exact, c.exact);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Layouts,
    ::testing::Values(LayoutCase{960, 720, 640, 480, {0, 0, 960, 720}, 1, 1, false},
                      LayoutCase{1280, 960, 640, 480, {0, 0, 1280, 960}, 2, 2, true},
                      LayoutCase{1920, 1080, 640, 480, {240, 0, 1440, 1080}, 2, 2, false},  // bars at the sides
                      LayoutCase{800, 1000, 320, 200, {0, 200, 800, 600}, 2, 3, false},     // bars above and below
                      LayoutCase{1600, 1200, 320, 200, {0, 0, 1600, 1200}, 5, 6, true},
                      LayoutCase{960, 720, 720, 400, {0, 0, 960, 720}, 1, 1, false},         // the text mode's tall pixels
                      LayoutCase{1920, 1440, 720, 400, {0, 0, 1920, 1440}, 2, 3, false},
                      LayoutCase{300, 200, 640, 480, {17, 0, 266, 200}, 1, 1, false},        // smaller than the picture
                      LayoutCase{0, 0, 640, 480, {0, 0, 0, 0}, 1, 1, true}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) {
        // The name is built from the four sizes, so two rows with the same sizes would clash:
        // gtest wants unique names.
        const LayoutCase& c = param.param;
        return std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight) + "_in_" + std::to_string(c.outputWidth) +
               "x" + std::to_string(c.outputHeight);
    });

TEST(StartSize, Is960x720OrTheLargest43ThatFits) {
    const SDL_Rect roomy = StartSize(1920, 1050);
    EXPECT_EQ(roomy.w, 960);
    EXPECT_EQ(roomy.h, 720);
    // Both sides stay whole multiples of 4 and 3: 700 / 3 is 233, which gives 932 x 699, not the
    // 933 that would also fit.
    const SDL_Rect small = StartSize(1024, 700);
    EXPECT_EQ(small.w, 932);
    EXPECT_EQ(small.h, 699);
    const SDL_Rect narrow = StartSize(800, 1000);
    EXPECT_EQ(narrow.w, 800);
    EXPECT_EQ(narrow.h, 600);
}

}  // namespace
}  // namespace numirax::window
