/*
 * Draws a frame with a renderer of its own and copies the pixels out, so the picture outlives that
 * renderer.
 */
#include "tools/picture/Rendered.h"

#include "host/pixels/Renderer.h"

namespace numirax::picture {

Picture Rendered(const Frame& frame, std::int64_t atNs) {
    pixels::Renderer renderer;
    renderer.Render(frame, atNs);
    const std::uint32_t* pixels = renderer.Pixels();
    return {renderer.Width(), renderer.Height(), {pixels, pixels + static_cast<std::size_t>(renderer.Width()) * renderer.Height()}};
}

}  // namespace numirax::picture
