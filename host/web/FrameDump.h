#pragma once
// A frame as bytes, with the moment it was drawn at: the page hands the frame on its canvas
// to the native renderer this way, so the two pictures can be compared pixel for pixel.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/Host.h"

namespace numirax::web {

struct DrawnFrame {
    Frame frame;
    Palette palette{};  // what frame.palette points to, when it has one
    std::int64_t drawnAtNs = 0;

    DrawnFrame() = default;
    DrawnFrame(const DrawnFrame& other) { *this = other; }
    DrawnFrame& operator=(const DrawnFrame& other);
};

std::string DumpFrame(const Frame& frame, std::int64_t drawnAtNs);
// Nothing for bytes that are not a whole dump.
std::optional<DrawnFrame> ReadFrameDump(std::string_view bytes);

}  // namespace numirax::web
