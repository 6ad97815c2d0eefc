#pragma once
// An in-memory host for tests and tools. It never sleeps: virtual time runs free, so a whole
// game plays in milliseconds and every run is identical. It records what was presented,
// sounded and reported, and types scripted keystrokes.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/Host.h"

namespace numirax {

class HeadlessHost : public Host {
public:
    // Thrown when the game waits for a key that no script will ever type, or runs past
    // `timeLimitNs`: the test has said all it had to say.
    struct OutOfScript {};

    // Set before the console is made.
    StartDisplay start;
    TimeOfDay startTime{12, 0, 0, 0};
    bool clockStopped = false;  // the time of day stays at startTime
    std::int64_t timeLimitNs = 24LL * 3600 * 1'000'000'000;

    // Keystrokes reach the console at the next pump, as typed keys do.
    void Type(std::initializer_list<Keystroke> keys);
    void TypeText(const std::string& cp437);
    // Each keystroke arrives when the console next takes a key, one per take.
    void TypeOnTake(std::initializer_list<Keystroke> keys);
    void TypeTextOnTake(const std::string& cp437);
    // The keystrokes arrive at the first pump at or after virtual time `atNs`.
    void TypeAt(std::int64_t atNs, std::initializer_list<Keystroke> keys);
    // The keystrokes arrive at the first pump where the latest frame satisfies `condition`.
    void When(std::function<bool(const Frame&)> condition, std::vector<Keystroke> keys);
    // Redirected standard input: set `start.inputIsConsole = false` and fill this.
    std::string input;

    // What was recorded.
    const Frame& Latest() const { return latest; }
    std::vector<Tone> tones;
    std::vector<std::int64_t> silences;
    std::vector<std::int64_t> bells;
    std::string report;  // standard output, UTF-8
    bool gaveBack = false;
    int presents = 0;
    std::function<void(const Frame&)> onPresent;

    StartDisplay DisplayAtStart() override { return start; }
    void Present(const Frame& frame) override;
    void PumpKeys(std::vector<Keystroke>& arrived) override;
    void KeyWanted(std::int64_t nowNs) override;
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override;
    TimeOfDay LocalTime(std::int64_t nowNs) override;
    void Sound(const Tone& tone) override { tones.push_back(tone); }
    void Silence(std::int64_t atNs) override { silences.push_back(atNs); }
    void Bell(std::int64_t atNs) override { bells.push_back(atNs); }
    std::optional<std::uint8_t> ReadInputByte() override;
    void WriteReport(std::string_view cp437) override;
    void GiveBack() override { gaveBack = true; }

private:
    struct Scripted {
        enum class Trigger { Now, OnTake, At, When } trigger;
        std::int64_t atNs = 0;
        std::function<bool(const Frame&)> condition;
        std::vector<Keystroke> keys;
    };
    bool Due(const Scripted& item, bool taking) const;
    // Where a wait ends: at once for a key that is due, at the next timed key, or the deadline.
    std::int64_t WaitEnd(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey);

    std::deque<Scripted> script;
    Frame latest;
    std::size_t inputRead = 0;
    int presentsAtIdle = -1;
    std::int64_t knownNs = 0;  // the latest virtual time the console told
    bool keyWanted = false;
};

// The keystroke a character key gives, for scripts: scan codes do not matter to the console
// for character keys.
inline Keystroke Key(unsigned char character) { return {character, 0}; }

}  // namespace numirax
