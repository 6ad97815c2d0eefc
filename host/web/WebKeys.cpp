#include "host/web/WebKeys.h"

#include <array>

#include "host/Cp437.h"
#include "host/terminal/KeyTables.h"

namespace numirax::web {
namespace {

struct CodeScan {
    std::string_view code;
    std::uint8_t scan;
};

// Scan codes by key position, as the PC's keyboard numbers them.
constexpr std::array<CodeScan, 65> codeScans = {{
    {"Escape", 1},         {"Digit1", 2},       {"Digit2", 3},        {"Digit3", 4},
    {"Digit4", 5},         {"Digit5", 6},       {"Digit6", 7},        {"Digit7", 8},
    {"Digit8", 9},         {"Digit9", 10},      {"Digit0", 11},       {"Minus", 12},
    {"Equal", 13},         {"Backspace", 14},   {"Tab", 15},          {"KeyQ", 16},
    {"KeyW", 17},          {"KeyE", 18},        {"KeyR", 19},         {"KeyT", 20},
    {"KeyY", 21},          {"KeyU", 22},        {"KeyI", 23},         {"KeyO", 24},
    {"KeyP", 25},          {"BracketLeft", 26}, {"BracketRight", 27}, {"Enter", 28},
    {"KeyA", 30},          {"KeyS", 31},        {"KeyD", 32},         {"KeyF", 33},
    {"KeyG", 34},          {"KeyH", 35},        {"KeyJ", 36},         {"KeyK", 37},
    {"KeyL", 38},          {"Semicolon", 39},   {"Quote", 40},        {"Backquote", 41},
    {"Backslash", 43},     {"KeyZ", 44},        {"KeyX", 45},         {"KeyC", 46},
    {"KeyV", 47},          {"KeyB", 48},        {"KeyN", 49},         {"KeyM", 50},
    {"Comma", 51},         {"Period", 52},      {"Slash", 53},        {"NumpadMultiply", 55},
    {"Space", 57},         {"Numpad7", 71},     {"Numpad8", 72},      {"Numpad9", 73},
    {"NumpadSubtract", 74}, {"Numpad4", 75},    {"Numpad5", 76},      {"Numpad6", 77},
    {"NumpadAdd", 78},     {"Numpad1", 79},     {"Numpad2", 80},      {"Numpad3", 81},
    {"Numpad0", 82},
}};

struct NamedFunctionKey {
    std::string_view key;
    keys::FunctionKey function;
};

// By `key`, so the keypad's cursor keys with Num Lock off count as the cursor keys.
constexpr std::array<NamedFunctionKey, 22> functionKeys = {{
    {"ArrowUp", keys::FunctionKey::Up},       {"ArrowDown", keys::FunctionKey::Down},
    {"ArrowLeft", keys::FunctionKey::Left},   {"ArrowRight", keys::FunctionKey::Right},
    {"Home", keys::FunctionKey::Home},        {"End", keys::FunctionKey::End},
    {"PageUp", keys::FunctionKey::PageUp},    {"PageDown", keys::FunctionKey::PageDown},
    {"Insert", keys::FunctionKey::Insert},    {"Delete", keys::FunctionKey::Delete},
    {"F1", keys::FunctionKey::F1},   {"F2", keys::FunctionKey::F2},   {"F3", keys::FunctionKey::F3},
    {"F4", keys::FunctionKey::F4},   {"F5", keys::FunctionKey::F5},   {"F6", keys::FunctionKey::F6},
    {"F7", keys::FunctionKey::F7},   {"F8", keys::FunctionKey::F8},   {"F9", keys::FunctionKey::F9},
    {"F10", keys::FunctionKey::F10}, {"F11", keys::FunctionKey::F11}, {"F12", keys::FunctionKey::F12},
}};

std::uint8_t ScanOfCode(std::string_view code) {
    if (code == "NumpadEnter") return 28;
    if (code == "NumpadDivide") return 53;
    if (code == "NumpadDecimal") return 83;
    if (code == "IntlBackslash") return 86;
    for (const CodeScan& entry : codeScans)
        if (entry.code == code) return entry.scan;
    return 0;
}

// The letter of a letter key's place ("KeyQ" is q), 0 for other keys.
char LetterOfCode(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<char>(code[3] - 'A' + 'a');
    return 0;
}

// The one Unicode character `key` holds, or nothing when it names a key ("Shift", "Dead").
std::optional<char32_t> SingleCharacter(std::string_view key) {
    if (key.empty()) return std::nullopt;
    auto lead = static_cast<unsigned char>(key[0]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || key.size() != length) return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(key[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    return code;
}

// Alt with a key: by the key's place, as the PC gives it.
std::optional<Keystroke> AltForm(std::string_view code, std::uint8_t scan) {
    if (LetterOfCode(code)) return Keystroke{0, scan};
    if (scan >= 2 && scan <= 13) return Keystroke{0, static_cast<std::uint8_t>(scan - 2 + 120)};  // 1-0, -, =
    return std::nullopt;
}

std::optional<Keystroke> ControlForm(std::string_view code, std::string_view key, std::uint8_t scan) {
    if (char letter = LetterOfCode(code)) {
        // The layout's letter when the key types one, else the letter of its place.
        if (std::optional<char32_t> typed = SingleCharacter(key); typed && *typed < 128) {
            auto c = static_cast<char>(*typed | 0x20);
            if (c >= 'a' && c <= 'z') letter = c;
        }
        return Keystroke{static_cast<std::uint8_t>(letter & 0x1F), scan};
    }
    switch (scan) {
        case 3: return Keystroke{0, 3};      // Ctrl+2
        case 7: return Keystroke{30, 7};     // Ctrl+6
        case 12: return Keystroke{31, 12};   // Ctrl+-
        case 26: return Keystroke{27, 26};   // Ctrl+[
        case 27: return Keystroke{29, 27};   // Ctrl+]
        case 43: return Keystroke{28, 43};   // Ctrl+backslash
        case 28: return Keystroke{10, 28};   // Ctrl+Enter
        case 14: return Keystroke{127, 14};  // Ctrl+Backspace
        case 57: return Keystroke{32, 57};   // Ctrl+Space
        case 1: return Keystroke{27, 1};     // Ctrl+Esc
        default: return std::nullopt;
    }
}

std::optional<Keystroke> PlainForm(std::string_view key, unsigned modifiers, std::uint8_t scan) {
    if (key == "Enter") return Keystroke{13, 28};
    if (key == "Escape") return Keystroke{27, 1};
    if (key == "Backspace") return Keystroke{8, 14};
    if (key == "Tab") return (modifiers & shift) ? Keystroke{0, 15} : Keystroke{9, 15};
    std::optional<char32_t> typed = SingleCharacter(key);
    if (!typed) return std::nullopt;
    if (*typed >= 32 && *typed < 127) return Keystroke{static_cast<std::uint8_t>(*typed), scan};
    // Beyond ASCII only code page 437's letters and symbols are keys; the pictures of the
    // control codes would act as controls.
    int byte = Cp437FromUnicode(*typed);
    if (byte < 128) return std::nullopt;
    return Keystroke{static_cast<std::uint8_t>(byte), scan};
}

}  // namespace

std::optional<PageKey> FromKeyEvent(std::string_view code, std::string_view key, unsigned modifiers) {
    if (modifiers & meta) return std::nullopt;  // the system's and the browser's own shortcuts
    if (modifiers & altGraph) modifiers &= ~(ctrl | alt);  // AltGr types characters
    // Pause is Ctrl+Break; with Ctrl held, browsers report it as "Cancel".
    if (code == "Pause" || key == "Pause" || key == "Cancel") return PageKey{ctrlBreak, false};
    for (const NamedFunctionKey& entry : functionKeys) {
        if (entry.key != key) continue;
        bool functionRow = entry.function >= keys::FunctionKey::F1 && entry.function <= keys::FunctionKey::F12;
        return PageKey{keys::FromFunctionKey(entry.function, modifiers), functionRow};
    }
    std::uint8_t scan = ScanOfCode(code);
    std::optional<Keystroke> keystroke;
    if (modifiers & alt)
        keystroke = (modifiers & ctrl) ? std::nullopt : AltForm(code, scan);
    else if (modifiers & ctrl)
        keystroke = (modifiers & shift) ? std::nullopt : ControlForm(code, key, scan);
    else
        keystroke = PlainForm(key, modifiers, scan);
    if (!keystroke) return std::nullopt;
    return PageKey{*keystroke, false};
}

}  // namespace numirax::web
