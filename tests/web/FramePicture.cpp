// The native renderer's picture of a frame dumped by the page: reads the dump on standard
// input, writes the width and height as two 32-bit little-endian numbers, then the RGBA bytes,
// as a canvas holds them. The page's tests compare it with the canvas pixel for pixel.
// Usage: web_frame_picture [width height]: scaled as the window scales, to that size.
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <iostream>
#include <iterator>
#include <string>

#include "host/pixels/Renderer.h"
#include "host/pixels/SharpScaler.h"
#include "host/web/FrameDump.h"

int main(int argc, char** argv) {
    using namespace numirax;
    std::string bytes{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::optional<web::DrawnFrame> drawn = web::ReadFrameDump(bytes);
    if (!drawn) {
        std::fputs("not a frame dump\n", stderr);
        return 1;
    }
    pixels::Renderer renderer(pixels::PixelFormat::Rgba);
    renderer.Render(drawn->frame, drawn->drawnAtNs);
    int width = renderer.Width(), height = renderer.Height();
    if (argc == 3) {
        width = std::atoi(argv[1]);
        height = std::atoi(argv[2]);
    }
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        std::fputs("usage: web_frame_picture [width height]\n", stderr);
        return 1;
    }
    pixels::SharpScaler scaler;
    scaler.Configure(renderer.Width(), renderer.Height(), width, height);
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height);
    scaler.Scale(renderer.Pixels(), scaler.Reach({0, 0, renderer.Width(), renderer.Height()}), picture.data(), width);
    std::string out;
    for (int size : {width, height})
        for (int i = 0; i < 4; ++i) out += static_cast<char>((size >> (8 * i)) & 0xFF);
    out.append(reinterpret_cast<const char*>(picture.data()), picture.size() * 4);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::ferror(stdout) ? 1 : 0;
}
