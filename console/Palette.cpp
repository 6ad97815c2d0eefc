#include "console/Palette.h"

namespace numirax {

namespace {

constexpr std::array<Rgb, 16> standardColours = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42},        // black, blue, green, cyan
    {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},    // red, magenta, brown, light grey
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},  // dark grey, light blue, light green, light cyan
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},  // light red, light magenta, yellow, white
}};

constexpr std::array<std::uint8_t, 16> greyRamp = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Each ring walks the hue circle blue, magenta, red, yellow, green, cyan and back, with five
// levels from the ring's floor to its peak.
using Levels = std::array<std::uint8_t, 5>;
constexpr std::array<Levels, 9> rings = {{
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},  // bright
    {0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},   // medium
    {0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16},     // dark
}};

void FillRing(Palette& palette, int first, const Levels& v) {
    // Steps 0-4 of one sixth of the circle rise or fall through the levels.
    const std::uint8_t lo = v[0], hi = v[4];
    int index = first;
    for (int step = 0; step < 4; ++step) palette[index++] = {v[step], lo, hi};       // blue to magenta
    for (int step = 0; step < 4; ++step) palette[index++] = {hi, lo, v[4 - step]};   // magenta to red
    for (int step = 0; step < 4; ++step) palette[index++] = {hi, v[step], lo};       // red to yellow
    for (int step = 0; step < 4; ++step) palette[index++] = {v[4 - step], hi, lo};   // yellow to green
    for (int step = 0; step < 4; ++step) palette[index++] = {lo, hi, v[step]};       // green to cyan
    for (int step = 0; step < 4; ++step) palette[index++] = {lo, v[4 - step], hi};   // cyan to blue
}

Palette MakeStandard() {
    Palette palette{};
    for (int i = 0; i < 16; ++i) palette[i] = standardColours[i];
    return palette;
}

Palette MakeGraphics320() {
    Palette palette = MakeStandard();
    for (int i = 0; i < 16; ++i) palette[16 + i] = {greyRamp[i], greyRamp[i], greyRamp[i]};
    for (int ring = 0; ring < 9; ++ring) FillRing(palette, 32 + ring * 24, rings[ring]);
    return palette;  // 248-255 stay black
}

}  // namespace

const Palette& StandardPalette() {
    static const Palette palette = MakeStandard();
    return palette;
}

const Palette& Graphics320Palette() {
    static const Palette palette = MakeGraphics320();
    return palette;
}

}  // namespace numirax
