// The icons as drawn at build time: the frame sits in the middle of each, whatever the font
// leaves blank inside its cells; the page's maskable icon keeps it where no mask cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/picture/Png.h"

namespace {

constexpr std::uint32_t frameCyan = 0xFF55FFFF, backgroundBlue = 0xFF0000AA;

struct Box {
    int left, top, right, bottom;  // inclusive
};

Box Around(const numirax::picture::Picture& icon, std::uint32_t colour) {
    Box box{icon.width, icon.height, -1, -1};
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
            if (icon.argb[static_cast<std::size_t>(y) * icon.width + x] == colour) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST(Icon, FrameIsCentredAtEverySize) {
    for (const int size : {48, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string path = std::string(NUMIRAX_ICONS) + "/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/numirax.png";
        const auto icon = numirax::picture::ReadPng(path);
        ASSERT_TRUE(icon) << path;
        ASSERT_EQ(icon->width, size);
        ASSERT_EQ(icon->height, size);
        const Box frame = Around(*icon, frameCyan);
        ASSERT_GE(frame.right, 0) << "no frame drawn";
        // Equal margins, or one pixel apart where the frame and the icon differ in parity.
        EXPECT_LE(std::abs(frame.left - (size - 1 - frame.right)), 1)
            << "x " << frame.left << ".." << frame.right;
        EXPECT_LE(std::abs(frame.top - (size - 1 - frame.bottom)), 1)
            << "y " << frame.top << ".." << frame.bottom;
        // Large: the frame fills most of the icon.
        EXPECT_GT(frame.right - frame.left + 1, size * 3 / 4);
    }
}

// A phone's home screen crops a maskable icon to a shape of its own, which may cut anything
// outside the central circle of 80 % of the icon's width: the whole drawing lies within that
// circle, centred and still large, and the background fills the icon to its edges.
TEST(Icon, MaskableDrawingStaysInTheSafeCircle) {
#ifndef NUMIRAX_PAGE_ICONS
    GTEST_SKIP() << "the page's icons are drawn in a build with NUMIRAX_WEB";
#else
    const auto icon = numirax::picture::ReadPng(NUMIRAX_PAGE_ICONS "/icon-maskable-512.png");
    ASSERT_TRUE(icon);
    const int size = 512;
    ASSERT_EQ(icon->width, size);
    ASSERT_EQ(icon->height, size);
    double farthest = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint32_t pixel = icon->argb[static_cast<std::size_t>(y) * size + x];
            ASSERT_EQ(pixel >> 24, 0xFFu) << "a pixel not opaque at " << x << ", " << y;
            if (pixel != backgroundBlue)  // a pixel's far corner from the centre
                farthest = std::max(farthest, std::hypot(std::abs(x + 0.5 - size / 2.0) + 0.5,
                                                         std::abs(y + 0.5 - size / 2.0) + 0.5));
        }
    EXPECT_LE(farthest, 0.4 * size);
    const Box frame = Around(*icon, frameCyan);
    EXPECT_LE(std::abs(frame.left - (size - 1 - frame.right)), 1) << "x " << frame.left << ".." << frame.right;
    EXPECT_LE(std::abs(frame.top - (size - 1 - frame.bottom)), 1) << "y " << frame.top << ".." << frame.bottom;
    // The largest square in that circle is 0.57 of the width.
    EXPECT_GT(frame.right - frame.left + 1, size / 2);
#endif
}

}  // namespace
