#pragma once
// A paste is not typing ahead. Typed ahead, its keys would meet the PC's keyboard buffer and all
// but the first 15 be lost; so the surface holds them and hands the console one at a time, when
// the console is about to take a key and has none left, up to the longest line it reads. Keys
// typed meanwhile wait behind the paste, in the order typed, and then meet the buffer as any
// typed keys do.
//
// Whether the console still holds keys is told by what it does: each key handed stays until a
// take follows (Host::KeyWanted comes before each take, and the pump after it belongs to it),
// and a console that waits for a key holds none.
//
// Nothing here allocates or is inlined into the waits: on the page, whose waits unwind and
// rewind the stack around each sleep, either would cost the download far more than the lines.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "host/Keystroke.h"

namespace numirax::realtime {

class PasteFeed {
public:
    // The longest line the console reads.
    static constexpr std::size_t longest = 255;
    // Keys typed behind a paste, kept as a surface keeps keys that arrive.
    static constexpr std::size_t behindLimit = 64;

    // A paste's keys, after those of a paste still being handed, up to `longest` waiting.
    [[gnu::noinline]] void Paste(std::span<const Keystroke> keys) {
        std::copy(pasted.begin() + next, pasted.begin() + end, pasted.begin());
        end -= next;
        next = 0;
        for (Keystroke key : keys) {
            if (end == longest) break;
            pasted[end++] = key;
        }
    }
    // A key typed now: true when it waits behind the paste, false when it goes as typed.
    [[gnu::noinline]] bool KeepsTyped(Keystroke key) {
        if (!Waiting() && behindCount == 0) return false;
        if (behindCount < behindLimit) behind[behindCount++] = key;
        return true;
    }
    // The console is about to take a key.
    void Wanted() { wanted = true; }
    // The console waits for a key: it holds none.
    void ConsoleEmpty() { held = 0; }
    // A paste key waits for the console to take it.
    bool Waiting() const { return next < end; }

    // A pump, after `typedCount` typed keys were appended to `keys`: the next paste key when a
    // take follows and the console holds nothing else; the keys typed behind, once the paste is
    // all handed.
    [[gnu::noinline]] void Hand(std::vector<Keystroke>& keys, std::size_t typedCount) {
        held += typedCount;
        if (wanted && held == 0 && Waiting()) {
            keys.push_back(pasted[next++]);
            held = 1;
        }
        if (!Waiting() && behindCount > 0) {
            for (std::size_t i = 0; i < behindCount; ++i) keys.push_back(behind[i]);
            held += behindCount;
            behindCount = 0;
        }
        if (wanted && held > 0) --held;  // the take
        wanted = false;
    }

    void Clear() {
        next = end = behindCount = held = 0;
        wanted = false;
    }

private:
    std::array<Keystroke, longest> pasted{};
    std::size_t next = 0, end = 0;  // what of `pasted` is still to hand
    std::array<Keystroke, behindLimit> behind{};
    std::size_t behindCount = 0;
    std::size_t held = 0;  // at most this many keys handed are still in the console
    bool wanted = false;
};

}  // namespace numirax::realtime
