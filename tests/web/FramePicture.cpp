// The native renderer's picture of a frame dumped by the page: reads the dump on standard
// input, writes the width and height as two 32-bit little-endian numbers, then the RGBA bytes,
// as a canvas holds them. The page's tests compare it with the canvas pixel for pixel.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "host/pixels/Renderer.h"
#include "host/web/FrameDump.h"

int main() {
    using namespace numirax;
    std::string bytes{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    std::optional<web::DrawnFrame> drawn = web::ReadFrameDump(bytes);
    if (!drawn) {
        std::fputs("not a frame dump\n", stderr);
        return 1;
    }
    pixels::Renderer renderer(pixels::PixelFormat::Rgba);
    renderer.Render(drawn->frame, drawn->drawnAtNs);
    std::string out;
    for (std::uint32_t size : {renderer.Width(), renderer.Height()})
        for (int i = 0; i < 4; ++i) out += static_cast<char>((size >> (8 * i)) & 0xFF);
    out.append(reinterpret_cast<const char*>(renderer.Pixels()),
               static_cast<std::size_t>(renderer.Width()) * renderer.Height() * 4);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::ferror(stdout) ? 1 : 0;
}
