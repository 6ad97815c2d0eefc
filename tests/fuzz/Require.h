#pragma once
// A property every input must keep; a broken one stops the run, and libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

// For the checks that walk whole pictures or streams: they are not what is explored, and
// coverage tracing would make them the bulk of a run.
#define NUMIRAX_NOT_EXPLORED __attribute__((no_sanitize("coverage")))

namespace numirax::fuzz {

inline void Require(bool kept, const char* property) {
    if (kept) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

}  // namespace numirax::fuzz
