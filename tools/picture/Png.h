#pragma once
// Pictures as PNG files: written from 0xAARRGGBB pixels as 8-bit RGB, read back from any PNG
// as 0xFFRRGGBB. Used by the picture tests, the README pictures and the icons.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace numirax::picture {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // row-major, width * height
    bool operator==(const Picture&) const = default;
};

// False when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture);
// Nothing when the file is missing or not a PNG.
std::optional<Picture> ReadPng(const std::string& path);

}  // namespace numirax::picture
