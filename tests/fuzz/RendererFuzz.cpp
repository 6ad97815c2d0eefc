// The pixel renderer fed any frames one after another: any mode, grid, cells, palette and
// cursor, at any moments.
// Input: frames, each a header of 9 bytes and its cell edits:
//   0 mode (low 2 bits, modulo 3), pixel format (bit 2), palette (bits 3-4: none, the
//     standard one, the 320 x 200 one, one made from the input), a grid that lies (bit 5:
//     one cell missing), a grid past 255 columns (bit 6), a large grid (bit 7)
//   1 columns, 2 rows (modulo 81 and 51 unless large), 3 cursor shape (modulo 5), 4 cursor row, 5 cursor column (both from -1),
//   6 cursor colour, 7 the time since the frame before in 10 ms, 8 the number of cell edits,
//   each 4 bytes: the cell's index (2 bytes, modulo the cells), its character and its colour.
// Cells keep their character and colour from one frame to the next where the grid allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/pixels/Renderer.h"
#include "tests/fuzz/Require.h"

using namespace numirax;
using numirax::fuzz::Require;

namespace {

constexpr std::size_t headerSize = 9;

Palette MadeFrom(const std::uint8_t* data, std::size_t size) {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size() && size > 0; ++i) {
        std::uint8_t byte = data[i % size];
        palette[i] = {static_cast<std::uint8_t>(byte & 63), static_cast<std::uint8_t>((byte * 7) & 63),
                      static_cast<std::uint8_t>((byte >> 2) & 63)};
    }
    return palette;
}

void RequireSamePicture(const pixels::Renderer& drawn, const pixels::Renderer& fresh) {
    Require(drawn.Width() == fresh.Width() && drawn.Height() == fresh.Height(),
            "a picture has the size of its frame whatever came before");
    std::size_t count = static_cast<std::size_t>(drawn.Width()) * drawn.Height();
    if (count == 0) return;
    Require(std::memcmp(drawn.Indexed(), fresh.Indexed(), count) == 0,
            "redrawing only what changed gives the picture drawn afresh");
    Require(std::memcmp(drawn.Pixels(), fresh.Pixels(), count * sizeof(std::uint32_t)) == 0,
            "redrawing only what changed gives the colours drawn afresh");
}

NUMIRAX_NOT_EXPLORED void CheckDamage(const pixels::Renderer& renderer, const std::vector<pixels::Rect>& damage,
                                      const Frame& frame, pixels::PixelFormat format) {
    static const Palette black{};
    const Palette& shown = frame.palette ? *frame.palette : black;
    for (const pixels::Rect& r : damage)
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * renderer.Width() + x;
                std::uint8_t index = renderer.Indexed()[i];
                if (frame.mode == ScreenMode::Graphics640) Require(index < 16, "the 640 x 480 mode has 16 colours");
                Require(renderer.Pixels()[i] == pixels::Pack(shown[index], format), "a pixel has its index's colour");
            }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Palette made = MadeFrom(data, size);
    const pixels::PixelFormat format = size > 0 && (data[0] & 4) ? pixels::PixelFormat::Rgba : pixels::PixelFormat::Argb;
    pixels::Renderer renderer(format);
    Frame frame;
    std::int64_t nowNs = 0;
    for (std::size_t at = 0; at + headerSize <= size;) {
        const std::uint8_t* header = data + at;
        at += headerSize;
        frame.mode = static_cast<ScreenMode>((header[0] & 3) % 3);
        switch ((header[0] >> 3) & 3) {
            case 0: frame.palette = nullptr; break;
            case 1: frame.palette = &palettes::standard; break;
            case 2: frame.palette = &palettes::graphics320; break;
            default: frame.palette = &made; break;
        }
        // Grids up to 80 x 50 mostly, the largest the renderer takes with bit 7.
        const bool large = header[0] & 128;
        frame.columns = (large ? header[1] : header[1] % 81) + ((header[0] & 64) ? 256 : 0);
        frame.rows = large ? header[2] : header[2] % 51;
        std::size_t cells = static_cast<std::size_t>(frame.columns) * frame.rows;
        if ((header[0] & 32) && cells > 0) --cells;
        frame.cells.resize(cells);
        frame.cursorShape = static_cast<CursorShape>(header[3] % 5);
        frame.cursorRow = header[4] - 1;
        frame.cursorColumn = header[5] - 1;
        frame.cursorColour = header[6];
        nowNs += header[7] * 10'000'000LL;
        ++frame.version;
        for (std::size_t edits = header[8]; edits > 0 && at + 4 <= size; --edits, at += 4) {
            if (frame.cells.empty()) continue;
            std::size_t index = (data[at] << 8 | data[at + 1]) % frame.cells.size();
            frame.cells[index] = {data[at + 2], data[at + 3]};
        }

        const std::vector<pixels::Rect>& damage = renderer.Render(frame, nowNs);
        const bool valid = frame.columns >= 1 && frame.columns <= 255 && frame.rows >= 1 && frame.rows <= 255 &&
                           frame.cells.size() == static_cast<std::size_t>(frame.columns) * frame.rows;
        if (!valid) {
            Require(renderer.Width() == 0 && renderer.Height() == 0 && damage.empty(),
                    "a frame that is no grid gives an empty picture");
            continue;
        }
        const pixels::CellSize cell = pixels::CellSizeOf(frame.mode, frame.rows);
        Require(renderer.Width() == frame.columns * cell.width && renderer.Height() == frame.rows * cell.height,
                "a picture is its grid of cells");
        for (const pixels::Rect& r : damage)
            Require(r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= renderer.Width() &&
                        r.y + r.height <= renderer.Height(),
                    "a changed rectangle lies inside the picture");
        Require(renderer.NextChangeNs(nowNs) > nowNs, "the next blink is in the future");

        CheckDamage(renderer, damage, frame, format);

        pixels::Renderer fresh(format);
        fresh.Render(frame, nowNs);
        RequireSamePicture(renderer, fresh);
    }
    return 0;
}
