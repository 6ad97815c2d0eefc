/*
 * Turns a frame and its draw time into a flat byte string and back. The writer puts down a magic
 * tag, fixed-width header fields, an optional palette and then the counted cells; the reader takes
 * the same fields in the same order, so a change to one side needs the same change to the other.
 * Short input is noted by the reader as it goes and rejected at the end.
 */
#include "host/web/FrameDump.h"

namespace numirax::web {
namespace {

constexpr std::string_view magic = "NXF1";

// Low byte first, whatever the machine's order: 320 in two bytes becomes 40 01 in hex. Higher bits
// that do not fit are dropped.
void Put(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : rest(bytes) {}
    // A short read consumes nothing and gives 0, but the failure sticks, so callers may read on
    // and ask Whole() once.
    std::uint64_t Get(int bytes) {
        if (rest.size() < static_cast<std::size_t>(bytes)) {
            failed = true;
            return 0;
        }
        std::uint64_t value = 0;
        // Without the unsigned cast a byte above 127 could be sign-extended and set all higher
        // bits.
        for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<unsigned char>(rest[i])} << (8 * i);
        rest.remove_prefix(static_cast<std::size_t>(bytes));
        return value;
    }
    bool Whole() const { return !failed && rest.empty(); }

private:
    std::string_view rest;
    bool failed = false;
};

}  // namespace

// The copied pointer still aims at the other object's palette, so it is turned to our own;
// otherwise it would dangle once the other is gone.
DrawnFrame& DrawnFrame::operator=(const DrawnFrame& other) {
    frame = other.frame;
    palette = other.palette;
    drawnAtNs = other.drawnAtNs;
    if (frame.palette) frame.palette = &palette;
    return *this;
}

std::string DumpFrame(const Frame& frame, std::int64_t drawnAtNs) {
    std::string out(magic);
    Put(out, static_cast<std::uint8_t>(frame.mode), 1);
    Put(out, static_cast<std::uint16_t>(frame.columns), 2);
    Put(out, static_cast<std::uint16_t>(frame.rows), 2);
    Put(out, static_cast<std::uint8_t>(frame.cursorShape), 1);
    Put(out, static_cast<std::uint16_t>(frame.cursorRow), 2);
    Put(out, static_cast<std::uint16_t>(frame.cursorColumn), 2);
    Put(out, frame.cursorColour, 1);
    Put(out, static_cast<std::uint64_t>(drawnAtNs), 8);
    Put(out, frame.palette ? 1 : 0, 1);
    if (frame.palette)
        for (const Rgb& colour : *frame.palette) out += {static_cast<char>(colour.red), static_cast<char>(colour.green), static_cast<char>(colour.blue)};
    Put(out, frame.cells.size(), 4);
    for (const Cell& cell : frame.cells) out += {static_cast<char>(cell.character), static_cast<char>(cell.colour)};
    return out;
}

std::optional<DrawnFrame> ReadFrameDump(std::string_view bytes) {
    if (bytes.substr(0, magic.size()) != magic) return std::nullopt;
    Reader in(bytes.substr(magic.size()));
    DrawnFrame drawn;
    Frame& frame = drawn.frame;
    std::uint64_t mode = in.Get(1);
    // Checked before the cast, so that no value beyond the last enumerator gets into the frame.
    if (mode > static_cast<std::uint8_t>(ScreenMode::Graphics320)) return std::nullopt;
    frame.mode = static_cast<ScreenMode>(mode);
    frame.columns = static_cast<int>(in.Get(2));
    frame.rows = static_cast<int>(in.Get(2));
    std::uint64_t shape = in.Get(1);
    if (shape > static_cast<std::uint8_t>(CursorShape::LowerHalfBlock)) return std::nullopt;
    frame.cursorShape = static_cast<CursorShape>(shape);
    frame.cursorRow = static_cast<int>(in.Get(2));
    frame.cursorColumn = static_cast<int>(in.Get(2));
    frame.cursorColour = static_cast<std::uint8_t>(in.Get(1));
    drawn.drawnAtNs = static_cast<std::int64_t>(in.Get(8));
    if (in.Get(1)) {
        for (Rgb& colour : drawn.palette) {
            colour.red = static_cast<std::uint8_t>(in.Get(1));
            colour.green = static_cast<std::uint8_t>(in.Get(1));
            colour.blue = static_cast<std::uint8_t>(in.Get(1));
        }
        frame.palette = &drawn.palette;
    }
    std::uint64_t count = in.Get(4);
    // Each cell takes two bytes, so a count above the whole input's size cannot be true; refusing
    // it here keeps a corrupt count from causing a huge allocation.
    if (count > bytes.size()) return std::nullopt;
    frame.cells.resize(count);
    for (Cell& cell : frame.cells) {
        cell.character = static_cast<std::uint8_t>(in.Get(1));
        cell.colour = static_cast<std::uint8_t>(in.Get(1));
    }
    // Catches both input that ended early and bytes left over.
    if (!in.Whole()) return std::nullopt;
    return drawn;
}

}  // namespace numirax::web
