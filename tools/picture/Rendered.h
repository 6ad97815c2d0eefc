#pragma once
// A frame as the pixel renderer draws it, as a picture: what the README's pictures, the golden
// tests and the window's tests all start from.
#include <cstdint>

#include "host/Host.h"
#include "tools/picture/Png.h"

namespace numirax::picture {

Picture Rendered(const Frame& frame, std::int64_t atNs = 0);

}  // namespace numirax::picture
