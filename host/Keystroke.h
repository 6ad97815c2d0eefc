#pragma once
#include <cstdint>

namespace numirax {

// A key as the PC keyboard delivers it. Character 0 marks an extended key known by its scan
// code; Ctrl+Break is (0, 0).
struct Keystroke {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    bool operator==(const Keystroke&) const = default;
};

inline constexpr Keystroke ctrlBreak{0, 0};

}  // namespace numirax
