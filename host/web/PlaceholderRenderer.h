/*
 * Paints a frame into a 32-bit pixel buffer, 8 by 16 pixels a cell, and reports the whole picture
 * as changed each time. Size and pixels describe the last frame rendered.
 */
#pragma once
// A stand-in picture until the VGA renderer is in: every cell a block of its colour.
#include <cstdint>
#include <limits>
#include <vector>

#include "host/Host.h"

namespace numirax::web {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

class PlaceholderRenderer {
public:
    // The returned list belongs to the renderer and is overwritten by the next call.
    const std::vector<Rect>& Render(const Frame& frame, std::int64_t) {
        width = frame.columns * 8;
        height = frame.rows * 16;
        pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
        for (int row = 0; row < frame.rows; ++row)
            for (int column = 0; column < frame.columns; ++column) {
                const Cell& cell = frame.At(row + 1, column + 1);
                // Blanks stay black, as does everything when the frame has no palette.
                if (cell.character == ' ' || !frame.palette) continue;
                Rgb c = (*frame.palette)[cell.colour & 15];
                // Red lies in the lowest byte and opaque alpha in the highest. Components up to 63
                // fit: 63 becomes 252.
                std::uint32_t packed = 0xFF000000u | (c.blue * 4u) << 16 | (c.green * 4u) << 8 | c.red * 4u;
                for (int y = 4; y < 12; ++y)
                    for (int x = 1; x < 7; ++x) pixels[(row * 16 + y) * width + column * 8 + x] = packed;
            }
        damage.assign(1, Rect{0, 0, width, height});
        return damage;
    }
    int Width() const { return width; }
    int Height() const { return height; }
    const std::uint32_t* Pixels() const { return pixels.data(); }
    // The picture never changes by itself.
    std::int64_t NextChangeNs(std::int64_t) const { return std::numeric_limits<std::int64_t>::max(); }

private:
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<Rect> damage;
};

}  // namespace numirax::web
