#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace numirax {

// A key as the PC keyboard delivers it. Character 0 marks an extended key known by its scan
// code; Ctrl+Break is (0, 0).
struct Keystroke {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;
    bool operator==(const Keystroke&) const = default;
};

inline constexpr Keystroke ctrlBreak{0, 0};

// The keyboard buffer: 15 keystrokes, oldest first; a keystroke that finds it full is lost.
class KeyboardQueue {
public:
    static constexpr int capacity = 15;

    bool Push(Keystroke key) {
        if (count == capacity) return false;
        slots[(first + count) % capacity] = key;
        ++count;
        return true;
    }
    std::optional<Keystroke> Take() {
        if (count == 0) return std::nullopt;
        Keystroke key = slots[first];
        first = (first + 1) % capacity;
        --count;
        return key;
    }
    bool Empty() const { return count == 0; }
    bool Full() const { return count == capacity; }
    int Size() const { return count; }
    void Clear() { first = count = 0; }

private:
    std::array<Keystroke, capacity> slots{};
    int first = 0;
    int count = 0;
};

}  // namespace numirax
