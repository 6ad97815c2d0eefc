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
#include <cstddef>
#include <deque>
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
    void Paste(const std::vector<Keystroke>& keys) {
        for (Keystroke key : keys) {
            if (pasted.size() >= longest) break;
            pasted.push_back(key);
        }
    }
    // A key typed now: true when it waits behind the paste, false when it goes as typed.
    bool KeepsTyped(Keystroke key) {
        if (pasted.empty() && behind.empty()) return false;
        if (behind.size() < behindLimit) behind.push_back(key);
        return true;
    }
    // The console is about to take a key.
    void Wanted() { wanted = true; }
    // The console waits for a key: it holds none.
    void ConsoleEmpty() { held = 0; }
    // A paste key waits for the console to take it.
    bool Waiting() const { return !pasted.empty(); }

    // A pump, after `typedCount` typed keys were appended to `keys`: the next paste key when a
    // take follows and the console holds nothing else; the keys typed behind, once the paste is
    // all handed.
    void Hand(std::vector<Keystroke>& keys, std::size_t typedCount) {
        held += typedCount;
        if (wanted && held == 0 && !pasted.empty()) {
            keys.push_back(pasted.front());
            pasted.pop_front();
            held = 1;
        }
        if (pasted.empty() && !behind.empty()) {
            keys.insert(keys.end(), behind.begin(), behind.end());
            held += behind.size();
            behind.clear();
        }
        if (wanted && held > 0) --held;  // the take
        wanted = false;
    }

    void Clear() { *this = PasteFeed(); }

private:
    std::deque<Keystroke> pasted;
    std::vector<Keystroke> behind;
    std::size_t held = 0;  // at most this many keys handed are still in the console
    bool wanted = false;
};

}  // namespace numirax::realtime
