// Keyboard polling and the text operations.
#include <algorithm>
#include <array>

#include "console/Console.h"

namespace numirax {

namespace {

struct ScanRange {
    std::uint8_t first;
    std::uint8_t last;
};

// The extended keystrokes a poll returns; every other one is dropped.
constexpr std::array<ScanRange, 16> returnedExtendedKeys = {{
    {3, 3},      // Ctrl+2
    {15, 15},    // Shift+Tab
    {16, 25},    // Alt+letter, top row
    {30, 38},    // Alt+letter, middle row
    {44, 50},    // Alt+letter, bottom row
    {59, 68},    // F1-F10
    {71, 73},    // Home, Up, PgUp
    {75, 75},    // Left
    {77, 77},    // Right
    {79, 83},    // End, Down, PgDn, Ins, Del
    {84, 113},   // Shift, Ctrl and Alt with F1-F10
    {114, 119},  // Ctrl+PrtSc, Ctrl+Left, Ctrl+Right, Ctrl+End, Ctrl+PgDn, Ctrl+Home
    {120, 131},  // Alt+1 to Alt+0, Alt+-, Alt+=
    {132, 132},  // Ctrl+PgUp
    {133, 134},  // F11, F12
    {135, 140},  // Shift, Ctrl and Alt with F11, F12
}};

}  // namespace

bool IsReturnedExtendedKey(std::uint8_t scan) {
    return std::any_of(returnedExtendedKeys.begin(), returnedExtendedKeys.end(),
                       [scan](ScanRange range) { return scan >= range.first && scan <= range.last; });
}

KeyString Console::PollKey() {
    Spend(timing::pollNs);
    if (!start.inputIsConsole) {
        std::optional<Keystroke> byte = TakeKeystroke(true);
        if (!byte) EndProgram();
        return KeyString(1, static_cast<char>(byte->character));
    }
    // A game loop that drew nothing since its last poll is only waiting: the host may sleep.
    bool idle = frame.version == versionAtLastPoll;
    versionAtLastPoll = frame.version;
    for (;;) {
        std::optional<Keystroke> key = TakeKeystroke(false);
        if (!key && idle) {
            Idle();
            idle = false;
            key = TakeKeystroke(false);
        }
        if (!key) return {};
        if (key->character != 0) return KeyString(1, static_cast<char>(key->character));
        if (IsReturnedExtendedKey(key->scan)) return KeyString{'\0', static_cast<char>(key->scan)};
        // Ctrl+Break and untabled extended keys are dropped.
    }
}

Text ToUpper(const Text& text) {
    Text upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

Text Console::CharFromCode(int code) {
    if (code < 0 || code > 255) FatalError("Appel de fonction interdit"_cp437, FailSite::CharFromCode);
    return Text(1, static_cast<char>(code));
}

Text Console::Concat(const Text& first, const Text& second) {
    if (first.size() + second.size() > maxTextLength)
        FatalError("Appel de fonction interdit"_cp437, FailSite::Concat);
    return first + second;
}

}  // namespace numirax
