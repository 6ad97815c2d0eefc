#include "host/pixels/SharpScaler.h"

#include <algorithm>
#include <cstring>

namespace numirax::pixels {
namespace {

// `weight` / 256 of b, the rest of a, each channel rounded; red and blue share one multiply.
// Exact for a == b and for weight 0 too.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t green = (((a & 0xFF00u) * keep + (b & 0xFF00u) * weight + 0x8000u) >> 8) & 0xFF00u;
    return 0xFF000000u | redBlue | green;
}

std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    return weight == 0 || a == b ? a : Mix(a, b, weight);
}

// A whole row without Blend's shortcuts: the loop has no branch and takes several pixels at once.
void BlendRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t weight, std::uint32_t* out,
               int count) {
    for (int x = 0; x < count; ++x) out[x] = Mix(upper[x], lower[x], weight);
}

// Compared eight bytes at a time: the library's comparison goes a byte at a time in
// WebAssembly, and would cost more than the blend it saves.
[[gnu::noinline]] bool SameBytes(const unsigned char* a, const unsigned char* b, std::size_t count) {
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        std::uint64_t left, right;
        std::memcpy(&left, a + x, sizeof left);
        std::memcpy(&right, b + x, sizeof right);
        if (left != right) return false;
    }
    for (; x < count; ++x)
        if (a[x] != b[x]) return false;
    return true;
}

// A picture of 32-bit colours, and one of palette indexes with its colours (the page draws
// from these: the colours need not be drawn out first).
struct Colours {
    const std::uint32_t* pixels;
    std::uint32_t At(std::size_t index) const { return pixels[index]; }
    const unsigned char* Bytes(std::size_t index) const { return reinterpret_cast<const unsigned char*>(pixels + index); }
    static constexpr std::size_t bytesEach = sizeof(std::uint32_t);
};
struct Indexes {
    const std::uint8_t* indexes;
    const std::uint32_t* colours;
    std::uint32_t At(std::size_t index) const { return colours[indexes[index]]; }
    const unsigned char* Bytes(std::size_t index) const { return indexes + index; }
    static constexpr std::size_t bytesEach = 1;
};

}  // namespace

// In units of 1 / (2 x picture) of a viewport pixel, so that all is whole numbers (the page's
// shader computes the same taps the same way): viewport pixel x has its centre at
// (2x + 1) x picture, and picture pixels meet every 2 x view. Where two picture pixels meet,
// a ramp of at most one viewport pixel blends them, narrower below twice the size, so that
// every picture pixel keeps at least one viewport pixel of its own and at most one blended
// pixel lies between two. Below the picture's own size, it blends between pixel centres.
std::vector<SharpScaler::Tap> SharpScaler::Taps(int picture, int view) {
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(view, 0)));
    if (picture <= 0) return taps;
    const int halfRamp = view >= picture ? std::min(picture, view - picture) : view;
    for (int x = 0; x < view; ++x) {
        const int centre = (2 * x + 1) * picture;
        int under = centre / (2 * view), along = centre - under * 2 * view;
        // Just past a meeting point: the ramp from the pixel before.
        if (along < halfRamp && under > 0) {
            --under;
            along += 2 * view;
        }
        Tap& tap = taps[static_cast<std::size_t>(x)];
        tap = {under, under, 0};
        if (along > 2 * view - halfRamp && under < picture - 1)
            tap = {under, under + 1,
                   static_cast<std::uint32_t>((256 * (along - 2 * view + halfRamp) + halfRamp) / (2 * halfRamp))};
        if (tap.weight == 256) tap = {tap.second, tap.second, 0};
        if (tap.weight == 0) tap.second = tap.first;
    }
    return taps;
}

// The tables are made aside: when memory runs out the scaler keeps its old size, whole.
void SharpScaler::Configure(int pictureWidth, int pictureHeight, int viewWidth, int viewHeight) {
    std::vector<Tap> newColumns = Taps(pictureWidth, viewWidth);
    std::vector<Tap> newRows = Taps(pictureHeight, viewHeight);
    columns.swap(newColumns);
    rows.swap(newRows);
    width = pictureWidth;
    height = pictureHeight;
    for (Line& line : lines) std::vector<std::uint32_t>().swap(line.pixels);  // sized for the old viewport
}

// The taps are in order, so the pixels that read picture pixels from..from+count-1 are one run.
void SharpScaler::Span(const std::vector<Tap>& taps, int from, int count, int& first, int& last) {
    const int end = from + count;
    const auto begin = std::partition_point(taps.begin(), taps.end(), [&](const Tap& tap) { return tap.second < from; });
    const auto stop = std::partition_point(begin, taps.end(), [&](const Tap& tap) { return tap.first < end; });
    first = static_cast<int>(begin - taps.begin());
    last = static_cast<int>(stop - taps.begin());
}

Rect SharpScaler::Reach(const Rect& changed) const {
    int left, right, top, bottom;
    Span(columns, changed.x, changed.width, left, right);
    Span(rows, changed.y, changed.height, top, bottom);
    return {left, top, right - left, bottom - top};
}

template <class Picture>
bool SharpScaler::RowsAlike(const Picture& picture, int a, int b, const Rect& area) const {
    const int from = columns[static_cast<std::size_t>(area.x)].first;
    const int to = columns[static_cast<std::size_t>(area.x + area.width - 1)].second + 1;
    return SameBytes(picture.Bytes(static_cast<std::size_t>(a) * width + from),
                     picture.Bytes(static_cast<std::size_t>(b) * width + from),
                     static_cast<std::size_t>(to - from) * Picture::bytesEach);
}

// A picture row scaled across `area`, kept while the rows below still read it: most viewport
// rows blend two picture rows, and each picture row is read by two or three of them. A row
// like the other one held (a blank line, the gap between two lines of text: much of a
// screen) is a copy of it.
template <class Picture>
const std::uint32_t* SharpScaler::ScaledRow(const Picture& picture, int pictureRow, int keptRow,
                                            const Rect& area) const {
    for (Line& line : lines)
        if (line.row == pictureRow) return line.pixels.data();
    const int slot = lines[0].row == keptRow ? 1 : 0;
    Line& line = lines[slot];
    const Line& other = lines[1 - slot];
    line.row = -1;  // until it holds the row: the resize may run out of memory
    line.pixels.resize(static_cast<std::size_t>(area.width));
    line.row = pictureRow;
    if (other.row >= 0 && RowsAlike(picture, pictureRow, other.row, area)) {
        std::memcpy(line.pixels.data(), other.pixels.data(), line.pixels.size() * sizeof(std::uint32_t));
        return line.pixels.data();
    }
    const std::size_t source = static_cast<std::size_t>(pictureRow) * width;
    const Tap* column = columns.data() + area.x;
    for (int x = 0; x < area.width; ++x, ++column) {
        const std::uint32_t first = picture.At(source + column->first);
        line.pixels[static_cast<std::size_t>(x)] =
            column->weight == 0 ? first : Blend(first, picture.At(source + column->second), column->weight);
    }
    return line.pixels.data();
}

void SharpScaler::Scale(const std::uint32_t* picture, const Rect& area, std::uint32_t* out, int outPitch) const {
    ScaleFrom(Colours{picture}, area, out, outPitch);
}

void SharpScaler::Scale(const std::uint8_t* indexes, const std::uint32_t* colours, const Rect& area, std::uint32_t* out,
                        int outPitch) const {
    ScaleFrom(Indexes{indexes, colours}, area, out, outPitch);
}

template <class Picture>
void SharpScaler::ScaleFrom(const Picture& picture, const Rect& area, std::uint32_t* out, int outPitch) const {
    for (Line& line : lines) line.row = -1;
    for (int y = 0; y < area.height; ++y) {
        const Tap& row = rows[static_cast<std::size_t>(area.y + y)];
        std::uint32_t* target = out + static_cast<std::size_t>(y) * outPitch;
        if (y > 0) {  // a row sampled as the one above it is a copy of it
            const Tap& above = rows[static_cast<std::size_t>(area.y + y - 1)];
            if (above.first == row.first && above.second == row.second && above.weight == row.weight) {
                std::memcpy(target, target - outPitch, static_cast<std::size_t>(area.width) * sizeof *target);
                continue;
            }
        }
        const std::uint32_t* upper = ScaledRow(picture, row.first, row.second, area);
        if (row.weight == 0) {  // most rows: one picture row
            std::memcpy(target, upper, static_cast<std::size_t>(area.width) * sizeof *target);
            continue;
        }
        const std::uint32_t* lower = ScaledRow(picture, row.second, row.first, area);
        if (RowsAlike(picture, row.first, row.second, area))  // a blend of two rows alike is either
            std::memcpy(target, upper, static_cast<std::size_t>(area.width) * sizeof *target);
        else
            BlendRows(upper, lower, row.weight, target, area.width);
    }
}

}  // namespace numirax::pixels
