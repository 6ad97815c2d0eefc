// Draws the program's icon with the display's own 8 x 8 font and standard colours: a question
// mark in a double frame, three cells square, scaled up by whole pixels and its drawn pixels
// centred on a square of the background colour. A maskable icon (one that a phone's home screen
// crops to a circle or a rounded square of its own) keeps the drawing within the central circle
// of 80 % of its width, the zone such a mask never cuts; the background fills the rest.
//
//   numirax-icon SIZE ICON.png [maskable]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/DisplayModes.h"
#include "host/pixels/Renderer.h"
#include "tools/picture/Png.h"

using namespace numirax;

namespace {

constexpr int cells = 3;
constexpr std::uint8_t frameColour = 11, markColour = 14;  // light cyan, yellow
constexpr Rgb background = palettes::standardColours[1];   // blue

picture::Picture Draw(int size, bool maskable) {
    // The graphics modes draw every cell on colour 0: a palette of its own makes that blue.
    static const Palette palette = [] {
        Palette colours = palettes::standard;
        colours[0] = background;
        return colours;
    }();
    Frame frame;
    frame.mode = ScreenMode::Graphics320;
    frame.columns = frame.rows = cells;
    frame.palette = &palette;
    constexpr std::array<std::uint8_t, cells * cells> drawing = {0xC9, 0xCD, 0xBB, 0xBA, '?', 0xBA, 0xC8, 0xCD, 0xBC};
    for (const std::uint8_t character : drawing)
        frame.cells.push_back(Cell{character, character == '?' ? markColour : frameColour});
    pixels::Renderer renderer;
    renderer.Render(frame, 0);

    // The font's double lines sit off the middle of their cells: what is centred is the drawing
    // itself, the box around every pixel that is not background.
    const int drawn = renderer.Width();
    const std::uint32_t blue = pixels::Pack(background, pixels::PixelFormat::Argb);
    const auto pixel = [&](int x, int y) { return renderer.Pixels()[static_cast<std::size_t>(y) * drawn + x]; };
    int left = drawn, right = -1, top = drawn, bottom = -1;
    for (int y = 0; y < drawn; ++y)
        for (int x = 0; x < drawn; ++x)
            if (pixel(x, y) != blue) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    const int width = right - left + 1, height = bottom - top + 1;
    // The drawing's corners on the safe circle at most: its diagonal within 80 % of the size.
    const int scale = maskable ? std::max(1, static_cast<int>(0.8 * size / std::hypot(width, height))) : size / drawn;
    const int marginX = (size - width * scale) / 2, marginY = (size - height * scale) / 2;
    picture::Picture icon{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, blue)};
    for (int y = 0; y < height * scale; ++y)
        for (int x = 0; x < width * scale; ++x)
            icon.argb[static_cast<std::size_t>(marginY + y) * size + marginX + x] = pixel(left + x / scale, top + y / scale);
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    const bool maskable = argc == 4 && std::string(argv[3]) == "maskable";
    const int size = argc == 3 || maskable ? std::atoi(argv[1]) : 0;
    if (size < 24 || size > 1024) {
        std::fprintf(stderr, "usage: %s SIZE ICON.png [maskable] (SIZE from 24 to 1024 pixels)\n", argv[0]);
        return 2;
    }
    if (!picture::WritePng(argv[2], Draw(size, maskable))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
