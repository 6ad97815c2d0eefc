#pragma once
// The screen as text, for the page's tests and for copying: one line per row, every byte
// through its code page 437 picture, lines joined by "\n".
#include <string>

#include "host/Host.h"

namespace numirax::web {

std::string ScreenText(const Frame& frame);

}  // namespace numirax::web
