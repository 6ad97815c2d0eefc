#pragma once
// The surfaces of the native program, one row each: the options, the usage and --help come
// from this table, and main makes the host its row names.
#include <span>

#include "program/Options.h"

namespace numirax {

std::span<const SurfaceRow> Surfaces();

}  // namespace numirax
