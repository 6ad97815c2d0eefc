#pragma once
// The PC's display modes as one table: grid, colours and cell size of each. The console, the
// hosts and the pixel renderer all read it from here.
#include <array>
#include <cstdint>

namespace numirax {

// GCC 12 takes the enumerator ScreenMode::Text for a shadow of the type Text, though a scoped
// enumerator lives in its enumeration's own scope.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class ScreenMode : std::uint8_t { Text, Graphics640, Graphics320 };
#pragma GCC diagnostic pop

// 6-bit VGA intensities, 0 to 63.
struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};
using Palette = std::array<Rgb, 256>;

namespace palettes {

// The sixteen standard colours, the same in every mode.
inline constexpr std::array<Rgb, 16> standardColours = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42},          // black, blue, green, cyan
    {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},      // red, magenta, brown, light grey
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},  // dark grey, light blue, light green, light cyan
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},  // light red, light magenta, yellow, white
}};

constexpr Palette MakeStandard() {
    Palette palette{};
    for (int i = 0; i < 16; ++i) palette[i] = standardColours[i];
    return palette;
}

// The default 256-colour palette of the 320 x 200 mode: the sixteen, a grey ramp, nine rings
// of 24 hues, and black from 248 on.
constexpr Palette MakeGraphics320() {
    constexpr std::array<std::uint8_t, 16> greyRamp = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Each ring walks the hue circle blue, magenta, red, yellow, green, cyan and back, with
    // five levels from the ring's floor to its peak.
    using Levels = std::array<std::uint8_t, 5>;
    constexpr std::array<Levels, 9> rings = {{
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},  // bright
        {0, 7, 14, 21, 28}, {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},   // medium
        {0, 4, 8, 12, 16}, {8, 10, 12, 14, 16}, {11, 12, 13, 15, 16},     // dark
    }};
    Palette palette = MakeStandard();
    for (int i = 0; i < 16; ++i) palette[16 + i] = {greyRamp[i], greyRamp[i], greyRamp[i]};
    int index = 32;
    for (const Levels& v : rings) {
        const std::uint8_t lo = v[0], hi = v[4];
        // Steps 0-3 of each sixth of the circle rise or fall through the levels.
        for (int step = 0; step < 4; ++step) palette[index++] = {v[step], lo, hi};      // blue to magenta
        for (int step = 0; step < 4; ++step) palette[index++] = {hi, lo, v[4 - step]};  // magenta to red
        for (int step = 0; step < 4; ++step) palette[index++] = {hi, v[step], lo};      // red to yellow
        for (int step = 0; step < 4; ++step) palette[index++] = {v[4 - step], hi, lo};  // yellow to green
        for (int step = 0; step < 4; ++step) palette[index++] = {lo, hi, v[step]};      // green to cyan
        for (int step = 0; step < 4; ++step) palette[index++] = {lo, v[4 - step], hi};  // cyan to blue
    }
    return palette;
}

inline constexpr Palette standard = MakeStandard();
inline constexpr Palette graphics320 = MakeGraphics320();

}  // namespace palettes

struct DisplayMode {
    ScreenMode mode;
    int columns;          // the grid; Text's is the usual one, the display found at start may differ
    int rows;
    int highestColour;    // the highest foreground index; in Text, 16-31 blink
    int startForeground;  // the foreground of the mode found at start or given back at the end
    const Palette& palette;
    int cellWidth;        // pixels of one character cell
    int cellHeight;
    const char* name;     // for messages and test names
};

inline constexpr std::array<DisplayMode, 3> displayModes = {{
    {ScreenMode::Text, 80, 25, 31, 7, palettes::standard, 8, 16, "Text"},
    {ScreenMode::Graphics640, 80, 30, 15, 15, palettes::standard, 8, 16, "Graphics640"},     // VGA mode 12h, 640 x 480
    {ScreenMode::Graphics320, 40, 25, 255, 15, palettes::graphics320, 8, 8, "Graphics320"},  // VGA mode 13h, 320 x 200
}};

constexpr const DisplayMode& DisplayModeOf(ScreenMode mode) { return displayModes[static_cast<int>(mode)]; }

}  // namespace numirax
