#pragma once
// The VGA picture of a console `Frame`, pure and without any device: the window, the web page
// and the pictures of the tests and the README all draw with it.
//
//   pixels::Renderer renderer(pixels::PixelFormat::Argb);
//   const auto& damage = renderer.Render(frame, nowNs);   // nowNs: real time, for blinking
//   for (const pixels::Rect& r : damage) upload rows r.y .. r.y + r.height - 1, columns
//       r.x .. r.x + r.width - 1 of renderer.Pixels() (Width() pixels per row);
//   sleep until renderer.NextChangeNs(nowNs) at the latest, then render again.
//
// The picture is the mode's own resolution:
//   Text         columns x 9 by rows x 16 (rows x 8 beyond 25 rows): 720 x 400 for 80 x 25,
//                9-pixel cells whose ninth column repeats the eighth for 0xC0-0xDF;
//   Graphics640  640 x 480, 8 x 16 cells;   Graphics320  320 x 200, 8 x 8 cells.
// A text-mode picture is shown on a 4:3 screen like the others: its pixels are not square.
// Only cells whose look changed since the previous Render are drawn again; `Render` returns
// one rectangle per cell row that changed, spanning its changed cells, in pixels. A change of
// mode, grid or palette redraws everything.
//
// Colours: `Indexed()` holds palette indexes (Graphics640 uses 0-15); `Pixels()` holds the
// frame palette's colours, 6-bit intensities scaled to 8 bits (x 255 / 63, rounded), packed
// as `PixelFormat` says: Argb is the 32-bit value 0xAARRGGBB (SDL's ARGB8888), Rgba is the
// bytes R, G, B, A in memory (a canvas's ImageData). A frame without a palette is black. A
// renderer made `Output::IndexesOnly` keeps no `Pixels()` (null): its user draws from the
// indexes and `Colours()`, as the page does.
//
// Blinking at the VGA's rates (host/realtime/Blink.h).
// Cursors: Line and LowerHalf in the cell's foreground colour over scan lines 13-14 (of 16;
// 6-7 of 8) or the lower half; Block and LowerHalfBlock combine `cursorColour` with the cell's
// indexes by exclusive-or. A cursor outside the grid is not drawn.
//
// A frame whose `cells` do not hold rows x columns cells, or whose grid lies outside
// 1-255 x 1-255, gives an empty (0 x 0) picture.
//
// The glyph tables come from FontTables.cpp (checked in, generated from fonts-pc); a build
// for WebAssembly compiles host/pixels/*.cpp and needs neither FreeType nor the fonts.
#include <array>
#include <cstdint>
#include <vector>

#include "host/Host.h"
#include "host/realtime/Blink.h"

namespace numirax::pixels {

enum class PixelFormat : std::uint8_t { Argb, Rgba };

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct CellSize {
    int width = 0, height = 0;
};

// The pixels of one cell of `mode` on a grid of `rows` rows.
CellSize CellSizeOf(ScreenMode mode, int rows);

// A 6-bit VGA intensity (0-63) as 8 bits.
constexpr std::uint8_t EightBit(std::uint8_t intensity) {
    return static_cast<std::uint8_t>((intensity * 255 + 31) / 63);
}
std::uint32_t Pack(Rgb colour, PixelFormat format);

using realtime::never;

class Renderer {
public:
    enum class Output : std::uint8_t { IndexesAndColours, IndexesOnly };
    explicit Renderer(PixelFormat pixelFormat = PixelFormat::Argb, Output output = Output::IndexesAndColours)
        : format(pixelFormat), drawsColours(output == Output::IndexesAndColours) {}

    const std::vector<Rect>& Render(const Frame& frame, std::int64_t nowNs);

    int Width() const { return width; }
    int Height() const { return height; }
    const std::uint8_t* Indexed() const { return indexed.data(); }
    const std::uint32_t* Pixels() const { return drawsColours ? pixels.data() : nullptr; }
    // The 256 colours `Pixels()` is drawn in, packed as it is.
    const std::uint32_t* Colours() const { return packed.data(); }
    // When the last rendered frame next looks different by blinking alone; `never` if it has
    // nothing that blinks.
    std::int64_t NextChangeNs(std::int64_t nowNs) const;

private:
    // How one cell looks at one moment; a cell is drawn again when this changes.
    struct Look {
        std::uint8_t character = 0, foreground = 0, background = 0;
        std::uint8_t cursor = 0;  // a CursorShape, Hidden when off or elsewhere
        std::uint8_t cursorColour = 0;
        bool operator==(const Look&) const = default;
    };
    Look LookOf(const Frame& frame, int row, int column, bool cursorOn, bool textOn) const;
    void Draw(const Look& look, ScreenMode mode, int row, int column);
    bool Reshape(const Frame& frame);

    PixelFormat format;
    bool drawsColours;
    int width = 0, height = 0;
    ScreenMode mode = ScreenMode::Text;
    int columns = 0, rows = 0;
    CellSize cell;
    Palette palette{};
    std::array<std::uint32_t, 256> packed{};
    std::vector<std::uint8_t> indexed;
    std::vector<std::uint32_t> pixels;
    std::vector<Look> drawn;  // empty: nothing drawn yet
    // What the last Render saw beyond `drawn`: a row whose cells, blink phase and cursor are
    // all as they were is not looked at again.
    std::vector<Cell> seenCells;
    struct CursorSeen {
        bool on = false;
        CursorShape shape = CursorShape::Hidden;
        int row = 0, column = 0;
        std::uint8_t colour = 0;
        bool operator==(const CursorSeen&) const = default;
    };
    CursorSeen seenCursor;
    bool seenTextOn = false;
    bool seenComplete = false;  // the last Render finished: the record above is whole
    std::vector<Rect> damage;
    bool cursorBlinks = false, textBlinks = false;  // what of the last frame blinks
};

}  // namespace numirax::pixels
