#pragma once
// What the pixel tests draw: a frame whose every cell differs from its neighbours in character
// and colour (`seed` shifts the pattern, for two frames that differ everywhere), a checkerboard
// to scale, and a picture scaled whole into a view of its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/Host.h"
#include "host/pixels/SharpScaler.h"

namespace numirax::pixels::testing {

inline Frame PatternFrame(ScreenMode mode, int columns, int rows, const Palette& palette, int seed = 0) {
    Frame frame;
    frame.mode = mode;
    frame.columns = columns;
    frame.rows = rows;
    frame.palette = &palette;
    frame.cells.resize(static_cast<std::size_t>(columns) * rows);
    for (std::size_t i = 0; i < frame.cells.size(); ++i)
        frame.cells[i] = {static_cast<std::uint8_t>(i * 7 + seed), static_cast<std::uint8_t>((i * 13 + seed) % 128)};
    return frame;
}

inline std::vector<std::uint32_t> Checker(int width, int height) {
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[static_cast<std::size_t>(y) * width + x] = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u | (x * 7 + y);
    return picture;
}

inline std::vector<std::uint32_t> Scaled(const SharpScaler& scaler, const std::vector<std::uint32_t>& picture,
                                         int viewWidth, int viewHeight) {
    std::vector<std::uint32_t> view(static_cast<std::size_t>(viewWidth) * viewHeight);
    scaler.Scale(picture.data(), {0, 0, viewWidth, viewHeight}, view.data(), viewWidth);
    return view;
}

}  // namespace numirax::pixels::testing
