#pragma once
// What the PC keyboard gives for its keys, written out from the PC's keyboard and BIOS, with
// how each surface reports pressing the key: the bytes a terminal sends (xterm's forms, and
// the kitty protocol's where xterm cannot tell the key), and the web's `code` and `key` (the
// window's SDL events follow from these). Every surface must give the same keystrokes.
// Among them is every extended keystroke the console's key poll hands the game, a range by
// both its ends (Alt+Q to Alt+P, F1 to F10...) and the F11 and F12 forms one by one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/Keystroke.h"

namespace numirax::testing {

struct PcKeystroke {
    const char* name;               // the keys pressed, as a test name
    std::vector<Keystroke> expected;  // empty: the PC gives nothing for them
    std::string_view terminal;      // empty: a terminal cannot send the key
    std::string_view code, key;     // as the web reports the key, `key` naming a US layout's
    unsigned modifiers;             // 1 Shift, 2 Alt (the left one), 4 Ctrl
};

// Names the case in test listings instead of its raw bytes.
inline void PrintTo(const PcKeystroke& c, std::ostream* out) { *out << c.name; }
inline std::string PcKeystrokeName(const ::testing::TestParamInfo<PcKeystroke>& info) { return info.param.name; }

// Keystrokes as "(character,scan)" pairs, for readable failures.
inline std::string ShowKeystrokes(const std::vector<Keystroke>& keystrokes) {
    std::string text;
    for (Keystroke k : keystrokes) text += "(" + std::to_string(k.character) + "," + std::to_string(k.scan) + ")";
    return text;
}

namespace pc {
constexpr unsigned shift = 1, alt = 2, ctrl = 4;
constexpr Keystroke Ext(std::uint8_t scan) { return {0, scan}; }
}  // namespace pc

inline const std::vector<PcKeystroke>& PcKeystrokes() {
    using namespace std::string_view_literals;
    using pc::Ext, pc::shift, pc::alt, pc::ctrl;
    static const std::vector<PcKeystroke> table = {
        // Typing keys: the character and the scan code of the key's place.
        {"A", {{'a', 30}}, "a", "KeyA", "a", 0},
        {"ShiftA", {{'A', 30}}, "A", "KeyA", "A", shift},
        {"Digit5", {{'5', 6}}, "5", "Digit5", "5", 0},
        {"ShiftSlash", {{'?', 53}}, "?", "Slash", "?", shift},
        {"Space", {{' ', 57}}, " ", "Space", " ", 0},
        {"Keypad7WithNumLock", {{'7', 71}}, "\x1b[57406u", "Numpad7", "7", 0},
        {"KeypadDecimalWithNumLock", {{'.', 83}}, "\x1b[57409u", "NumpadDecimal", ".", 0},
        {"KeypadMinus", {{'-', 74}}, "\x1b[57412u", "NumpadSubtract", "-", 0},
        {"KeypadEnter", {{13, 28}}, "\x1b[57414u", "NumpadEnter", "Enter", 0},
        // Enter, Esc, Backspace and Tab in their four forms.
        {"Enter", {{13, 28}}, "\r", "Enter", "Enter", 0},
        {"CtrlEnter", {{10, 28}}, "\n", "Enter", "Enter", ctrl},
        {"AltEnter", {Ext(28)}, "\x1b\r", "Enter", "Enter", alt},
        {"Esc", {{27, 1}}, "\x1b", "Escape", "Escape", 0},
        {"AltEsc", {Ext(1)}, "\x1b\x1b", "Escape", "Escape", alt},
        {"Backspace", {{8, 14}}, "\x7f", "Backspace", "Backspace", 0},
        {"CtrlBackspace", {{127, 14}}, "\x08", "Backspace", "Backspace", ctrl},
        {"AltBackspace", {Ext(14)}, "\x1b\x7f", "Backspace", "Backspace", alt},
        {"Tab", {{9, 15}}, "\t", "Tab", "Tab", 0},
        {"ShiftTab", {Ext(15)}, "\x1b[Z", "Tab", "Tab", shift},
        {"CtrlTab", {Ext(148)}, "\x1b[27;5;9~", "Tab", "Tab", ctrl},
        // The cursor block, and the keypad's without Num Lock.
        {"Up", {Ext(72)}, "\x1b[A", "ArrowUp", "ArrowUp", 0},
        {"Down", {Ext(80)}, "\x1b[B", "ArrowDown", "ArrowDown", 0},
        {"Left", {Ext(75)}, "\x1b[D", "ArrowLeft", "ArrowLeft", 0},
        {"Right", {Ext(77)}, "\x1b[C", "ArrowRight", "ArrowRight", 0},
        {"ShiftUp", {Ext(72)}, "\x1b[1;2A", "ArrowUp", "ArrowUp", shift},
        {"CtrlUp", {Ext(141)}, "\x1b[1;5A", "ArrowUp", "ArrowUp", ctrl},
        {"CtrlDown", {Ext(145)}, "\x1b[1;5B", "ArrowDown", "ArrowDown", ctrl},
        {"CtrlLeft", {Ext(115)}, "\x1b[1;5D", "ArrowLeft", "ArrowLeft", ctrl},
        {"CtrlRight", {Ext(116)}, "\x1b[1;5C", "ArrowRight", "ArrowRight", ctrl},
        {"AltUp", {Ext(152)}, "\x1b[1;3A", "ArrowUp", "ArrowUp", alt},
        {"Home", {Ext(71)}, "\x1b[H", "Home", "Home", 0},
        {"End", {Ext(79)}, "\x1b[F", "End", "End", 0},
        {"CtrlHome", {Ext(119)}, "\x1b[1;5H", "Home", "Home", ctrl},
        {"CtrlEnd", {Ext(117)}, "\x1b[1;5F", "End", "End", ctrl},
        {"PageUp", {Ext(73)}, "\x1b[5~", "PageUp", "PageUp", 0},
        {"PageDown", {Ext(81)}, "\x1b[6~", "PageDown", "PageDown", 0},
        {"CtrlPageUp", {Ext(132)}, "\x1b[5;5~", "PageUp", "PageUp", ctrl},
        {"CtrlPageDown", {Ext(118)}, "\x1b[6;5~", "PageDown", "PageDown", ctrl},
        {"Insert", {Ext(82)}, "\x1b[2~", "Insert", "Insert", 0},
        {"Delete", {Ext(83)}, "\x1b[3~", "Delete", "Delete", 0},
        {"CtrlDelete", {Ext(147)}, "\x1b[3;5~", "Delete", "Delete", ctrl},
        {"KeypadEndWithoutNumLock", {Ext(79)}, "\x1b[57424u", "Numpad1", "End", 0},
        {"KeypadDelWithoutNumLock", {Ext(83)}, "\x1b[57426u", "NumpadDecimal", "Delete", 0},
        {"KeypadFiveWithoutNumLock", {}, "\x1b[57427u", "Numpad5", "Clear", 0},
        // With Ctrl the keypad is the cursor block, Num Lock or not.
        {"CtrlKeypadEndWithNumLock", {Ext(117)}, "\x1b[57400;5u", "Numpad1", "1", ctrl},
        // The function keys.
        {"F1", {Ext(59)}, "\x1bOP", "F1", "F1", 0},
        {"F10", {Ext(68)}, "\x1b[21~", "F10", "F10", 0},
        {"F11", {Ext(133)}, "\x1b[23~", "F11", "F11", 0},
        {"F12", {Ext(134)}, "\x1b[24~", "F12", "F12", 0},
        {"ShiftF1", {Ext(84)}, "\x1b[1;2P", "F1", "F1", shift},
        {"CtrlF1", {Ext(94)}, "\x1b[1;5P", "F1", "F1", ctrl},
        {"AltF1", {Ext(104)}, "\x1b[1;3P", "F1", "F1", alt},
        {"ShiftF10", {Ext(93)}, "\x1b[21;2~", "F10", "F10", shift},
        {"CtrlF10", {Ext(103)}, "\x1b[21;5~", "F10", "F10", ctrl},
        {"AltF10", {Ext(113)}, "\x1b[21;3~", "F10", "F10", alt},
        {"ShiftF11", {Ext(135)}, "\x1b[23;2~", "F11", "F11", shift},
        {"ShiftF12", {Ext(136)}, "\x1b[24;2~", "F12", "F12", shift},
        {"CtrlF11", {Ext(137)}, "\x1b[23;5~", "F11", "F11", ctrl},
        {"CtrlF12", {Ext(138)}, "\x1b[24;5~", "F12", "F12", ctrl},
        {"AltF11", {Ext(139)}, "\x1b[23;3~", "F11", "F11", alt},
        {"AltF12", {Ext(140)}, "\x1b[24;3~", "F12", "F12", alt},
        // Ctrl with the typing keys.
        {"CtrlA", {{1, 30}}, "\x01", "KeyA", "a", ctrl},
        {"CtrlC", {{3, 46}}, "\x03", "KeyC", "c", ctrl},
        {"CtrlT", {{20, 20}}, "\x14", "KeyT", "t", ctrl},
        {"CtrlU", {{21, 22}}, "\x15", "KeyU", "u", ctrl},
        {"CtrlZ", {{26, 44}}, "\x1a", "KeyZ", "z", ctrl},
        {"Ctrl2", {Ext(3)}, "\0"sv, "Digit2", "2", ctrl},
        {"Ctrl6", {{30, 7}}, "\x1e", "Digit6", "6", ctrl},
        {"CtrlMinus", {{31, 12}}, "\x1f", "Minus", "-", ctrl},
        {"CtrlLeftBracket", {{27, 26}}, "\x1b[27;5;91~", "BracketLeft", "[", ctrl},
        {"CtrlRightBracket", {{29, 27}}, "\x1d", "BracketRight", "]", ctrl},
        {"CtrlSpace", {{32, 57}}, "\x1b[32;5u", "Space", " ", ctrl},
        // Alt with the typing keys: 0 and the scan code of the key, or nothing.
        // The letter rows end at Q and P, A and L, Z and M.
        {"AltQ", {Ext(16)}, "\x1bq", "KeyQ", "q", alt},
        {"AltP", {Ext(25)}, "\x1bp", "KeyP", "p", alt},
        {"AltA", {Ext(30)}, "\x1b" "a", "KeyA", "a", alt},
        {"AltL", {Ext(38)}, "\x1bl", "KeyL", "l", alt},
        {"AltZ", {Ext(44)}, "\x1bz", "KeyZ", "z", alt},
        {"AltX", {Ext(45)}, "\x1bx", "KeyX", "x", alt},
        {"AltM", {Ext(50)}, "\x1bm", "KeyM", "m", alt},
        {"Alt1", {Ext(120)}, "\x1b" "1", "Digit1", "1", alt},
        {"Alt9", {Ext(128)}, "\x1b" "9", "Digit9", "9", alt},
        {"Alt0", {Ext(129)}, "\x1b" "0", "Digit0", "0", alt},
        {"AltMinus", {Ext(130)}, "\x1b-", "Minus", "-", alt},
        {"AltEqual", {Ext(131)}, "\x1b=", "Equal", "=", alt},
        {"AltComma", {}, "\x1b,", "Comma", ",", alt},
        // Pause stands for Break; Ctrl+Pause is Break; Ctrl+PrtSc, and Print Screen alone.
        {"Pause", {ctrlBreak}, "\x1b[57362u", "Pause", "Pause", 0},
        {"CtrlPause", {ctrlBreak}, "\x1b[57362;5u", "Pause", "Cancel", ctrl},
        {"CtrlPrintScreen", {Ext(114)}, "", "PrintScreen", "PrintScreen", ctrl},
        {"PrintScreen", {}, "", "PrintScreen", "PrintScreen", 0},
    };
    return table;
}

}  // namespace numirax::testing
