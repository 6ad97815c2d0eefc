#pragma once
#include "host/Host.h"

namespace numirax {

// The sixteen standard colours, then the default 256-colour palette of the 320 x 200 mode.
const Palette& StandardPalette();
const Palette& Graphics320Palette();

}  // namespace numirax
