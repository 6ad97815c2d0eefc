#pragma once
// The grain of virtual time a pump belongs to, the same for keeping and for replaying.
#include <cstdint>

#include "host/record/Record.h"

namespace numirax::record {

constexpr std::int64_t GrainOf(std::int64_t nowNs) {
    return nowNs <= 0 ? 0 : (nowNs + keyGrainNs - 1) / keyGrainNs;
}

}  // namespace numirax::record
