#include "host/pixels/SharpScaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/pixels/Pictures.h"

namespace numirax::pixels {
namespace {

struct ScaleCase {
    int pictureWidth, pictureHeight, viewWidth, viewHeight;
};

class Scales : public ::testing::TestWithParam<ScaleCase> {};

std::string ScaleName(const ::testing::TestParamInfo<ScaleCase>& param) {
    const ScaleCase& c = param.param;
    return std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight) + "_to_" + std::to_string(c.viewWidth) + "x" +
           std::to_string(c.viewHeight);
}

// What a change reaches, scaled alone, is what the whole picture scaled again gives there, and
// nothing outside that reach changes.
TEST_P(Scales, AChangeScaledAloneMatchesAWholeRedraw) {
    const ScaleCase c = GetParam();
    SharpScaler scaler;
    scaler.Configure(c.pictureWidth, c.pictureHeight, c.viewWidth, c.viewHeight);
    std::vector<std::uint32_t> picture = testing::Checker(c.pictureWidth, c.pictureHeight);
    std::vector<std::uint32_t> shown = testing::Scaled(scaler, picture, c.viewWidth, c.viewHeight);
    const Rect changed{9, 16, 18, 16};  // two cells of the text mode
    for (int y = changed.y; y < changed.y + changed.height; ++y)
        for (int x = changed.x; x < changed.x + changed.width; ++x)
            picture[static_cast<std::size_t>(y) * c.pictureWidth + x] = 0xFF55AA00u;
    const Rect reach = scaler.Reach(changed);
    std::vector<std::uint32_t> part(static_cast<std::size_t>(reach.width) * reach.height);
    scaler.Scale(picture.data(), reach, part.data(), reach.width);
    for (int y = 0; y < reach.height; ++y)
        for (int x = 0; x < reach.width; ++x)
            shown[static_cast<std::size_t>(reach.y + y) * c.viewWidth + reach.x + x] =
                part[static_cast<std::size_t>(y) * reach.width + x];
    EXPECT_EQ(shown, testing::Scaled(scaler, picture, c.viewWidth, c.viewHeight));
}

// The page scales its palette indexes through the palette: the same picture as from the
// colours drawn out, whole or in part, rows alike among them (here a band of blank rows).
TEST_P(Scales, FromIndexesAsFromTheirColours) {
    const ScaleCase c = GetParam();
    std::vector<std::uint32_t> colours(256);
    for (std::size_t k = 0; k < colours.size(); ++k) colours[k] = 0xFF000000u | static_cast<std::uint32_t>(k * 0x030507u);
    std::vector<std::uint8_t> indexes(static_cast<std::size_t>(c.pictureWidth) * c.pictureHeight);
    std::vector<std::uint32_t> picture(indexes.size());
    for (int y = 0; y < c.pictureHeight; ++y)
        for (int x = 0; x < c.pictureWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * c.pictureWidth + x;
            indexes[i] = y >= 10 && y < 20 ? 0 : static_cast<std::uint8_t>(x * 7 + y * 3);
            picture[i] = colours[indexes[i]];
        }
    SharpScaler scaler;
    scaler.Configure(c.pictureWidth, c.pictureHeight, c.viewWidth, c.viewHeight);
    for (const Rect& changed : {Rect{0, 0, c.pictureWidth, c.pictureHeight}, Rect{9, 8, 18, 16}}) {
        const Rect reach = scaler.Reach(changed);
        std::vector<std::uint32_t> fromColours(static_cast<std::size_t>(reach.width) * reach.height);
        std::vector<std::uint32_t> fromIndexes(fromColours.size());
        scaler.Scale(picture.data(), reach, fromColours.data(), reach.width);
        scaler.Scale(indexes.data(), colours.data(), reach, fromIndexes.data(), reach.width);
        EXPECT_EQ(fromIndexes, fromColours) << reach.width << "x" << reach.height;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Scales,
                         ::testing::Values(ScaleCase{720, 400, 960, 720}, ScaleCase{720, 400, 1920, 1440},
                                           ScaleCase{640, 480, 1280, 960}, ScaleCase{640, 480, 1000, 750},
                                           ScaleCase{320, 200, 300, 225}),
                         ScaleName);

// At 1.5 times, each picture row becomes one pure row and one blended between it and the
// next, never two pure rows for one and one for the other; at whole numbers there is no blend.
TEST(Scaling, KeepsEveryRowAsThickAsItsNeighbours) {
    SharpScaler scaler;
    scaler.Configure(1, 4, 1, 6);
    const std::vector<std::uint32_t> rows = {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu};
    const std::vector<std::uint32_t> shown = testing::Scaled(scaler, rows, 1, 6);
    int pure[2] = {0, 0};
    for (std::uint32_t pixel : shown) {
        if (pixel == rows[0]) ++pure[0];
        if (pixel == rows[1]) ++pure[1];
    }
    EXPECT_EQ(pure[0], pure[1]);
    scaler.Configure(4, 1, 12, 1);
    const std::vector<std::uint32_t> tripled = testing::Scaled(scaler, rows, 12, 1);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(tripled[static_cast<std::size_t>(x)], rows[static_cast<std::size_t>(x / 3)]);
}

// Stripes one pixel wide, black and white, across `pictureSize` pixels shown on `viewSize`:
// every stripe must keep at least one viewport pixel wholly its own, and at most one blended
// pixel may lie between two stripes. Returns what went wrong, or "".
std::string StripesKept(int pictureSize, int viewSize, bool acrossRows) {
    std::vector<std::uint32_t> stripes(static_cast<std::size_t>(pictureSize));
    for (int i = 0; i < pictureSize; ++i) stripes[static_cast<std::size_t>(i)] = i % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    SharpScaler scaler;
    const int width = acrossRows ? 1 : pictureSize, height = acrossRows ? pictureSize : 1;
    const int viewWidth = acrossRows ? 1 : viewSize, viewHeight = acrossRows ? viewSize : 1;
    scaler.Configure(width, height, viewWidth, viewHeight);
    const std::vector<std::uint32_t> shown = testing::Scaled(scaler, stripes, viewWidth, viewHeight);
    int runs = 0, blendedInARow = 0;
    std::uint32_t last = 0;
    for (std::uint32_t pixel : shown) {
        if (pixel != 0xFF000000u && pixel != 0xFFFFFFFFu) {
            if (++blendedInARow > 1) return "two blended pixels side by side";
            continue;
        }
        if (pixel != last || runs == 0) ++runs;
        else if (blendedInARow) return "a blend inside one stripe";
        blendedInARow = 0;
        last = pixel;
    }
    if (runs != pictureSize) return std::to_string(runs) + " stripes of " + std::to_string(pictureSize) + " kept whole";
    return "";
}

// A row scaled once serves the rows alike after it (a blank screen is one row copied): a row
// that differs from its neighbours by one pixel, at either end of the columns an area reads,
// is still scaled as itself, whole or alone, and keeps that pixel in a whole view pixel.
TEST(Scaling, ARowDifferingByOnePixelAtAnEndIsNotTakenForItsNeighbour) {
    const ScaleCase cases[] = {{720, 400, 960, 720}, {720, 400, 1024, 768}, {640, 480, 1000, 750}};
    for (const ScaleCase& c : cases) {
        SharpScaler scaler;
        scaler.Configure(c.pictureWidth, c.pictureHeight, c.viewWidth, c.viewHeight);
        const std::pair<int, int> dots[] = {{0, 1}, {c.pictureWidth - 1, 2}, {c.pictureWidth - 1, c.pictureHeight - 2}};
        for (const auto& [x, y] : dots) {
            std::vector<std::uint32_t> picture(static_cast<std::size_t>(c.pictureWidth) * c.pictureHeight, 0xFF000000u);
            picture[static_cast<std::size_t>(y) * c.pictureWidth + x] = 0xFFFFFFFFu;
            const std::vector<std::uint32_t> shown = testing::Scaled(scaler, picture, c.viewWidth, c.viewHeight);
            EXPECT_NE(std::find(shown.begin(), shown.end(), 0xFFFFFFFFu), shown.end())
                << "dot at " << x << "," << y << " on " << c.viewWidth << "x" << c.viewHeight;
            // Its neighbours' area alone, wider than the dot: the same as the whole there.
            const Rect reach = scaler.Reach({std::max(0, x - 2), y - 1, 3, 3});
            std::vector<std::uint32_t> part(static_cast<std::size_t>(reach.width) * reach.height);
            scaler.Scale(picture.data(), reach, part.data(), reach.width);
            int differing = 0;
            for (int v = 0; v < reach.height; ++v)
                for (int u = 0; u < reach.width; ++u)
                    differing += part[static_cast<std::size_t>(v) * reach.width + u] !=
                                 shown[static_cast<std::size_t>(reach.y + v) * c.viewWidth + reach.x + u];
            EXPECT_EQ(differing, 0) << "dot at " << x << "," << y << " on " << c.viewWidth << "x" << c.viewHeight;
        }
    }
}

// The scales of real screens: a laptop of 1024 x 768 (1.6), a phone (1.83), and around them.
TEST(Scaling, EveryPixelKeepsAWholeViewportPixelAtAnyScaleFromOne) {
    const std::pair<int, int> sizes[] = {{640, 640}, {640, 704}, {640, 768}, {640, 960}, {640, 1024}, {400, 732},
                                         {720, 1317}, {640, 1279}, {640, 1280}, {400, 1000}, {720, 1920}, {400, 1440},
                                         {7, 12}, {3, 5}};
    for (const auto& [picture, view] : sizes)
        for (bool acrossRows : {false, true})
            EXPECT_EQ(StripesKept(picture, view, acrossRows), "")
                << picture << " on " << view << (acrossRows ? " rows" : " columns");
}

// Smoothing mixes whole pixels: in a picture of one colour on black every pixel shown is that
// colour times one fraction, the same for each channel (to within the rounding of its three
// blends, 1.5 steps); at whole-number scales every pixel shown is the picture's pixel under
// it. The colour's channels differ, so a blend of channels taken from different pixels shows.
TEST_P(Scales, BlendWholePixelsOfOneColourOnBlack) {
    const ScaleCase c = GetParam();
    constexpr int red = 0xFF, green = 0xAA, blue = 0x55;
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(c.pictureWidth) * c.pictureHeight, 0xFF000000u);
    for (int y = 0; y < c.pictureHeight; ++y)
        for (int x = 0; x < c.pictureWidth; ++x)
            if ((x * 7 + y * 3) % 5 < 2 || x % 11 == 0)  // strokes one and two pixels wide, lone pixels
                picture[static_cast<std::size_t>(y) * c.pictureWidth + x] = 0xFF000000u | red << 16 | green << 8 | blue;
    SharpScaler scaler;
    scaler.Configure(c.pictureWidth, c.pictureHeight, c.viewWidth, c.viewHeight);
    const std::vector<std::uint32_t> shown = testing::Scaled(scaler, picture, c.viewWidth, c.viewHeight);
    const bool whole = c.viewWidth % c.pictureWidth == 0 && c.viewHeight % c.pictureHeight == 0;
    int wrong = 0, blended = 0;
    for (int y = 0; y < c.viewHeight; ++y)
        for (int x = 0; x < c.viewWidth; ++x) {
            const std::uint32_t pixel = shown[static_cast<std::size_t>(y) * c.viewWidth + x];
            if (whole) {
                const int u = x * c.pictureWidth / c.viewWidth, v = y * c.pictureHeight / c.viewHeight;
                wrong += pixel != picture[static_cast<std::size_t>(v) * c.pictureWidth + u];
                continue;
            }
            const double fraction = static_cast<double>(pixel >> 16 & 0xFF) / red;
            blended += fraction > 0 && fraction < 1;
            wrong += (pixel >> 24) != 0xFF || std::abs(static_cast<double>(pixel >> 8 & 0xFF) - green * fraction) > 1.5 ||
                     std::abs(static_cast<double>(pixel & 0xFF) - blue * fraction) > 1.5;
        }
    EXPECT_EQ(wrong, 0);
    if (!whole) {
        EXPECT_GT(blended, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(WholeNumbers, Scales,
                         ::testing::Values(ScaleCase{640, 480, 640, 480}, ScaleCase{320, 200, 1600, 1200},
                                           ScaleCase{720, 400, 1440, 800}),
                         ScaleName);

}  // namespace
}  // namespace numirax::pixels
