#include "host/terminal/KeyTables.h"

#include <array>

#include "host/Cp437.h"

namespace numirax::keys {
namespace {

// Scan codes of the printable ASCII characters, 32 to 126, on a US keyboard.
constexpr std::array<std::uint8_t, 95> asciiScans = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  //  !"#$%&'()*+,-./
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10, 39, 39, 51, 13, 52, 53,  // 0123456789:;<=>?
    3,  30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // @ABCDEFGHIJKLMNO
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 7,  12,  // PQRSTUVWXYZ[\]^_
    41, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // `abcdefghijklmno
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 41,      // pqrstuvwxyz{|}~
};

// Plain, Shift, Ctrl and Alt scan codes of each function key (character 0 throughout).
struct FunctionScans {
    std::uint8_t plain, shifted, control, alternate;
};
constexpr std::array<FunctionScans, 23> functionScans = {{
    {72, 72, 141, 152},  // Up
    {80, 80, 145, 160},  // Down
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {71, 71, 119, 151},  // Home
    {79, 79, 117, 159},  // End
    {73, 73, 132, 153},  // PageUp
    {81, 81, 118, 161},  // PageDown
    {82, 82, 146, 162},  // Insert
    {83, 83, 147, 163},  // Delete
    {59, 84, 94, 104},   {60, 85, 95, 105},  {61, 86, 96, 106},  {62, 87, 97, 107},
    {63, 88, 98, 108},   {64, 89, 99, 109},  {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112},  {68, 93, 103, 113},                     // F1 to F10
    {133, 135, 137, 139}, {134, 136, 138, 140},                  // F11, F12
    {0, 0, 0, 0},                                                // Pause: Ctrl+Break
}};

bool IsLetter(char32_t code) { return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'); }

// Alt with a letter, a digit, '-' or '=' gives (0, scan); anything else has no PC form.
std::optional<Keystroke> AltForm(char32_t code) {
    if (IsLetter(code)) return Keystroke{0, ScanOfAscii(static_cast<std::uint8_t>(code))};
    if (code >= '1' && code <= '9') return Keystroke{0, static_cast<std::uint8_t>(120 + code - '1')};
    if (code == '0') return Keystroke{0, 129};
    if (code == '-') return Keystroke{0, 130};
    if (code == '=') return Keystroke{0, 131};
    if (code == 27) return Keystroke{0, 1};
    if (code == 13) return Keystroke{0, 28};
    if (code == 8 || code == 127) return Keystroke{0, 14};
    if (code == 9) return Keystroke{0, 165};
    return std::nullopt;
}

// Ctrl with a character key: the control characters, Ctrl+2 and our Ctrl+Break (Ctrl+\).
std::optional<Keystroke> ControlForm(char32_t code) {
    if (IsLetter(code)) {
        auto letter = static_cast<std::uint8_t>(code);
        return Keystroke{static_cast<std::uint8_t>(letter & 0x1F), ScanOfAscii(letter)};
    }
    switch (code) {
        case '2': case '@': return Keystroke{0, 3};
        case ' ': return Keystroke{32, 57};  // as the PC gives Ctrl+Space: a blank
        case '6': case '^': return Keystroke{30, 7};
        case '-': case '_': return Keystroke{31, 12};
        case '[': return Keystroke{27, 26};
        case ']': return Keystroke{29, 27};
        case '\\': return ctrlBreak;
        case 13: return Keystroke{10, 28};
        case 8: case 127: return Keystroke{127, 14};
        case 9: return Keystroke{0, 148};
        case 27: return Keystroke{27, 1};
        default: return std::nullopt;
    }
}

}  // namespace

std::uint8_t ScanOfAscii(std::uint8_t character) {
    if (character < 32 || character > 126) return 0;
    return asciiScans[character - 32];
}

Keystroke FromFunctionKey(FunctionKey key, unsigned modifiers) {
    const FunctionScans& scans = functionScans[static_cast<std::size_t>(key)];
    std::uint8_t scan = (modifiers & alt)    ? scans.alternate
                        : (modifiers & ctrl)  ? scans.control
                        : (modifiers & shift) ? scans.shifted
                                              : scans.plain;
    return Keystroke{0, scan};
}

std::optional<Keystroke> FromCharacterKey(char32_t code, unsigned modifiers) {
    if (modifiers & alt) return AltForm(code);
    if (modifiers & ctrl) return ControlForm(code);
    switch (code) {
        case 13: return Keystroke{13, 28};
        case 27: return Keystroke{27, 1};
        case 8: case 127: return Keystroke{8, 14};
        case 9: return (modifiers & shift) ? Keystroke{0, 15} : Keystroke{9, 15};
        default: break;
    }
    if (code >= 32 && code < 127) {
        auto character = static_cast<std::uint8_t>(code);
        // A shifted letter may be reported by its unshifted key.
        if ((modifiers & shift) && code >= 'a' && code <= 'z') character -= 32;
        return Keystroke{character, ScanOfAscii(character)};
    }
    // Beyond ASCII only the accented letters and symbols of code page 437 exist as keys; the
    // pictures of the control codes would act as controls and are not typed.
    int byte = Cp437FromUnicode(code);
    if (byte < 128) return std::nullopt;
    return Keystroke{static_cast<std::uint8_t>(byte), 0};
}

std::optional<Keystroke> FromLegacyByte(std::uint8_t byte, std::uint8_t eraseByte) {
    switch (byte) {
        case 0: return Keystroke{0, 3};            // Ctrl+2, Ctrl+Space
        case 9: return Keystroke{9, 15};
        case 10: return Keystroke{10, 28};         // Ctrl+Enter on terminals that send LF
        case 13: return Keystroke{13, 28};
        case 27: return Keystroke{27, 1};
        case 0x1C: return ctrlBreak;               // Ctrl+\ stands in for Ctrl+Break
        case 0x1D: return Keystroke{29, 27};
        case 0x1E: return Keystroke{30, 7};
        case 0x1F: return Keystroke{31, 12};
        case 8: case 127: return byte == eraseByte ? Keystroke{8, 14} : Keystroke{127, 14};
        default: break;
    }
    if (byte < 32) return Keystroke{byte, ScanOfAscii(static_cast<std::uint8_t>(byte + 96))};
    if (byte < 127) return Keystroke{byte, ScanOfAscii(byte)};
    return std::nullopt;
}

}  // namespace numirax::keys
