#pragma once
// The headless host, typing a keystroke stream made from the fuzz input and checking
// everything the console hands it (frames, waits, tones) against what any screen and any
// speaker can take.
#include <cstdint>
#include <span>

#include "console/Console.h"
#include "host/headless/HeadlessHost.h"

namespace numirax::fuzz {

// Keystrokes from fuzz bytes, so that plain text types itself:
//   any other byte        the character keystroke of that code
//   0x00 s                the extended keystroke with scan code s (0x00 0x00 is Ctrl+Break)
//   0xF0 to 0xFE          a cursor, editing or function key (the table in FuzzHost.cpp)
//   0xFF c                the character keystroke c, for the codes that are markers here
//   0xEE t                the next keystroke arrives no earlier than t * 10 ms after the
//                         moment the one before was due
//   0xEF n                the next n % 32 + 1 keystrokes arrive together, as typed ahead
// Otherwise each keystroke arrives when the console takes one.
class FuzzHost;
void TypeKeystrokes(FuzzHost& host, std::span<const std::uint8_t> bytes);

class FuzzHost : public HeadlessHost {
public:
    const Console* console = nullptr;  // set once made, for the checks that read it
    // Once every keystroke has arrived, the virtual time the game may still run (it may be
    // polling the keyboard, where no wait for a key ends the script).
    std::int64_t idleAfterLastKeyNs = 5'000'000'000;
    std::size_t keysTyped = 0;  // by TypeKeystrokes

    ScreenMode shownMode = ScreenMode::Text;  // of the latest frame
    CursorShape shownCursor = CursorShape::Hidden;
    int notes = 0;  // the tones that sound

    void Present(const Frame& frame) override;
    void PumpKeys(std::vector<Keystroke>& arrived) override;
    void KeyWanted(std::int64_t nowNs) override;
    std::int64_t WaitUntil(std::int64_t nowNs, std::int64_t deadlineNs, bool untilKey) override;
    void Sound(const Tone& tone) override;
    void Silence(std::int64_t atNs) override;

private:
    void CheckIdle();

    std::size_t keysArrived = 0;
    std::int64_t latestNs = 0;  // the latest virtual time the console told
    std::int64_t lastKeyNs = 0;
    std::uint64_t lastVersion = 0;
    std::int64_t soundingUntilNs = 0;
    std::int64_t lastToneStartNs = 0;
};

}  // namespace numirax::fuzz
