#pragma once
// A property every input must keep; a broken one stops the run, and libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

namespace numirax::fuzz {

inline void Require(bool kept, const char* property) {
    if (kept) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

}  // namespace numirax::fuzz
