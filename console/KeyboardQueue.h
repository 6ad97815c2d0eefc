#pragma once
#include <array>
#include <optional>

#include "host/Keystroke.h"

namespace numirax {

// The PC's keyboard buffer: 15 keystrokes, oldest first; a keystroke that finds it full is lost.
class KeyboardQueue {
public:
    static constexpr int capacity = 15;

    void Push(Keystroke key) {
        if (count == capacity) return;
        slots[(first + count) % capacity] = key;
        ++count;
    }
    std::optional<Keystroke> Take() {
        if (count == 0) return std::nullopt;
        Keystroke key = slots[first];
        first = (first + 1) % capacity;
        --count;
        return key;
    }
    bool Empty() const { return count == 0; }
    void Clear() { first = count = 0; }

private:
    std::array<Keystroke, capacity> slots{};
    int first = 0;
    int count = 0;
};

}  // namespace numirax
