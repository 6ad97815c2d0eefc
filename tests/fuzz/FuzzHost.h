#pragma once
// A host for fuzzing the console: it types a keystroke stream made from the fuzz input and
// checks everything the console hands it (frames, tones) against what any screen and any
// speaker can take. Like the headless host it never sleeps.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "console/Console.h"
#include "host/Host.h"

namespace numirax::fuzz {

// Keystrokes from fuzz bytes, so that plain text types itself:
//   any other byte        the character keystroke of that code
//   0x00 s                the extended keystroke with scan code s (0x00 0x00 is Ctrl+Break)
//   0xF0 to 0xFE          a cursor, editing or function key (the table in FuzzHost.cpp)
//   0xFF c                the character keystroke c, for the codes that are markers here
//   0xEE t                the next keystroke arrives t * 10 ms after the one before
//   0xEF n                the next n % 32 + 1 keystrokes arrive together, as typed ahead
// Otherwise each keystroke arrives when the console takes one.
struct Arrival {
    std::vector<Keystroke> keys;
    bool together = false;
    std::int64_t afterNs = 0;
};
std::deque<Arrival> ReadKeystrokes(std::span<const std::uint8_t> bytes);

class FuzzHost : public Host {
public:
    // Thrown when nothing more will be typed and the console waits, or when virtual time
    // runs past the limit: the input has said all it had to say.
    struct OutOfInput {};

    StartDisplay start;
    TimeOfDay startTime{12, 0, 0, 0};
    std::deque<Arrival> arrivals;
    std::string input;  // redirected standard input, when start.inputIsConsole is false
    std::int64_t idleAfterLastKeyNs = 5'000'000'000;  // virtual time allowed once all is typed
    std::int64_t timeLimitNs = 3600LL * 1'000'000'000;
    const Console* console = nullptr;  // set once made, for the checks that read it

    std::string report;
    ScreenMode shownMode = ScreenMode::Text;  // of the latest frame
    CursorShape shownCursor = CursorShape::Hidden;
    int tones = 0;
    int notes = 0;  // the tones that sound

    StartDisplay Adopt() override { return start; }
    void Present(const Frame& frame) override;
    void PumpKeys(std::vector<Keystroke>& arrived) override;
    void KeyWanted(std::int64_t nowNs) override;
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override;
    TimeOfDay LocalTime(std::int64_t nowNs) override;
    void Sound(const Tone& tone) override;
    void Silence(std::int64_t atNs) override;
    std::optional<std::uint8_t> ReadInputByte() override;
    void WriteReport(std::string_view cp437) override { report.append(cp437); }

private:
    void CheckTime(std::int64_t nowNs);

    std::int64_t lastArrivalNs = 0;
    std::int64_t knownNs = 0;  // the latest virtual time the console told
    bool keyWanted = false;
    std::uint64_t lastVersion = 0;
    std::int64_t soundingUntilNs = 0;
    std::int64_t lastToneStartNs = 0;
    std::size_t inputRead = 0;
};

}  // namespace numirax::fuzz
