// Memory that runs out part way through a change of size leaves the renderer and the scaler as
// they were: each allocation of the change is refused in turn, and what they draw afterwards is
// what a fresh one draws. Every block carries a guard behind it, checked when it is freed, so a
// write past a buffer's end fails here without a sanitizer too. This program replaces the global
// allocation functions, so it runs apart from the other tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <new>
#include <vector>

#include "host/pixels/Renderer.h"
#include "host/pixels/SharpScaler.h"
#include "tests/pixels/Pictures.h"

namespace {

long allocationsLeft = -1;  // before one is refused; -1: none is
long overruns = 0;          // blocks freed with their guard written over

constexpr std::size_t headerBytes = 16;  // keeps malloc's alignment
constexpr unsigned char guard[16] = {0xA5, 0x5A, 0xC3, 0x3C, 0x96, 0x69, 0xF0, 0x0F,
                                     0xA5, 0x5A, 0xC3, 0x3C, 0x96, 0x69, 0xF0, 0x0F};

void* Allocate(std::size_t size) {
    if (allocationsLeft == 0) throw std::bad_alloc();
    if (allocationsLeft > 0) --allocationsLeft;
    auto* block = static_cast<unsigned char*>(std::malloc(headerBytes + size + sizeof guard));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + headerBytes + size, guard, sizeof guard);
    return block + headerBytes;
}

void Free(void* memory) {
    if (!memory) return;
    auto* block = static_cast<unsigned char*>(memory) - headerBytes;
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    if (std::memcmp(block + headerBytes + size, guard, sizeof guard) != 0) ++overruns;
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory); }

namespace numirax::pixels {
namespace {

// Runs `change` on a fresh `prepare`d object once for each allocation it makes, that one
// refused, and `check`s the object after each refusal; then once with nothing refused. Returns
// how many allocations the change makes.
template <class Object>
int EachAllocationRefused(const std::function<void(Object&)>& prepare, const std::function<void(Object&)>& change,
                          const std::function<void(const Object&)>& check) {
    for (int refused = 0;; ++refused) {
        Object object;
        prepare(object);
        bool failed = false;
        allocationsLeft = refused;
        try {
            change(object);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        allocationsLeft = -1;
        if (!failed) return refused;
        check(object);
    }
}

Frame MakeFrame(ScreenMode mode, int columns, int rows, const Palette& palette, int seed) {
    Frame frame = testing::PatternFrame(mode, columns, rows, palette, seed);
    frame.cursorShape = CursorShape::Block;
    frame.cursorRow = 3;
    frame.cursorColumn = 5;
    frame.cursorColour = 15;
    return frame;
}

std::vector<std::uint32_t> Picture(const Renderer& renderer) {
    return {renderer.Pixels(), renderer.Pixels() + static_cast<std::size_t>(renderer.Width()) * renderer.Height()};
}

// The picture `frame` gives drawn by `renderer`, then by a fresh renderer.
void DrawsAsFresh(Renderer& renderer, const Frame& frame) {
    renderer.Render(frame, 0);
    Renderer fresh;
    fresh.Render(frame, 0);
    ASSERT_EQ(renderer.Width(), fresh.Width());
    ASSERT_EQ(renderer.Height(), fresh.Height());
    EXPECT_TRUE(Picture(renderer) == Picture(fresh));
}

struct Change {
    const char* name;
    ScreenMode fromMode;
    int fromColumns, fromRows;
    ScreenMode toMode;
    int toColumns, toRows;
};

class RendererOutOfMemory : public ::testing::TestWithParam<Change> {};

// Whichever comes next, the new picture (the report of the shortage, say), the old one or the
// old mode with other cells, is drawn right.
TEST_P(RendererOutOfMemory, EveryRefusalLeavesARendererThatDrawsRight) {
    const Change c = GetParam();
    const Palette palette = palettes::MakeStandard();
    const Frame before = MakeFrame(c.fromMode, c.fromColumns, c.fromRows, palette, 1);
    const Frame after = MakeFrame(c.toMode, c.toColumns, c.toRows, palette, 2);
    const Frame changedBefore = MakeFrame(c.fromMode, c.fromColumns, c.fromRows, palette, 3);
    overruns = 0;
    const int allocations = EachAllocationRefused<Renderer>(
        [&](Renderer& renderer) { renderer.Render(before, 0); },
        [&](Renderer& renderer) { renderer.Render(after, 0); },
        [&](const Renderer& renderer) {
            for (const Frame* next : {&after, &before, &changedBefore}) {
                Renderer copy = renderer;
                DrawsAsFresh(copy, *next);
            }
        });
    EXPECT_GE(allocations, 2);  // the new picture's buffers at least
    EXPECT_EQ(overruns, 0);
}

INSTANTIATE_TEST_SUITE_P(Reshapes, RendererOutOfMemory,
                         ::testing::Values(Change{"TextToGraphics640", ScreenMode::Text, 80, 25, ScreenMode::Graphics640, 80, 30},
                                           Change{"Graphics640ToGraphics320", ScreenMode::Graphics640, 80, 30,
                                                  ScreenMode::Graphics320, 40, 25},
                                           Change{"TextTo50Rows", ScreenMode::Text, 80, 25, ScreenMode::Text, 80, 50}),
                         [](const ::testing::TestParamInfo<Change>& change) { return std::string(change.param.name); });

// A render cut short (its list of changed areas could not grow) has drawn part of the new
// frame: the frame before, shown again, is drawn in full, and so is the new one.
TEST(RendererOutOfMemory, ARenderCutShortIsNotTakenAsShown) {
    const Palette palette = palettes::MakeStandard();
    const Frame before = MakeFrame(ScreenMode::Text, 80, 25, palette, 1);
    Frame scattered = before;  // many changes apart on every row: many areas
    for (std::size_t i = 0; i < scattered.cells.size(); i += 4) scattered.cells[i].character ^= 0x55;
    overruns = 0;
    EachAllocationRefused<Renderer>(
        [&](Renderer& renderer) { renderer.Render(before, 0); },
        [&](Renderer& renderer) { renderer.Render(scattered, 0); },
        [&](const Renderer& renderer) {
            for (const Frame* next : std::initializer_list<const Frame*>{&before, &scattered}) {
                Renderer copy = renderer;
                DrawsAsFresh(copy, *next);
            }
        });
    EXPECT_EQ(overruns, 0);
}

// A scaler whose new tables could not be made keeps the old size, and scales as a fresh one.
TEST(SharpScalerOutOfMemory, EveryRefusalKeepsTheOldSize) {
    const std::vector<std::uint32_t> picture = testing::Checker(720, 400);
    SharpScaler fresh;
    fresh.Configure(720, 400, 960, 720);
    const std::vector<std::uint32_t> expected = testing::Scaled(fresh, picture, 960, 720);
    overruns = 0;
    const int allocations = EachAllocationRefused<SharpScaler>(
        [&](SharpScaler& scaler) {
            scaler.Configure(720, 400, 960, 720);
            testing::Scaled(scaler, picture, 960, 720);  // with the rows it keeps
        },
        [&](SharpScaler& scaler) { scaler.Configure(640, 480, 1920, 1440); },
        [&](const SharpScaler& scaler) {
            EXPECT_TRUE(scaler.Fits(720, 400, 960, 720));
            EXPECT_TRUE(testing::Scaled(scaler, picture, 960, 720) == expected);
        });
    EXPECT_GE(allocations, 2);  // a table a side at least
    EXPECT_EQ(overruns, 0);
}

}  // namespace
}  // namespace numirax::pixels
