/*
 * Holds the fixed table of typing keys and searches it by USB usage, by web code name or by US
 * character. Each search walks the rows in order and returns a pointer to the first match, or null
 * when there is none. The rows are constants that last as long as the program, so callers may keep
 * the pointer and must not free it. WithModifiers takes the place found here to work out Ctrl and
 * Alt forms, and NamedKeyOfUsage reads the keypad's cursor keys from it.
 */
#include <array>
#include <string_view>

#include "host/keys/PcKeyboard.h"

namespace numirax::keys {
namespace {

// The typing keys of a 102-key PC keyboard: USB usage, web `code`, PC scan code and the US
// legends; the keypad's cursor keys after its digits. The key beside the left Shift (86) and
// the one left of Enter on ISO keyboards type nothing on a US keyboard.
constexpr auto places = std::to_array<Place>({
    {0x35, "Backquote", 41, '`', '~'},
    {0x1E, "Digit1", 2, '1', '!'},       {0x1F, "Digit2", 3, '2', '@'},      {0x20, "Digit3", 4, '3', '#'},
    {0x21, "Digit4", 5, '4', '$'},       {0x22, "Digit5", 6, '5', '%'},      {0x23, "Digit6", 7, '6', '^'},
    {0x24, "Digit7", 8, '7', '&'},       {0x25, "Digit8", 9, '8', '*'},      {0x26, "Digit9", 10, '9', '('},
    {0x27, "Digit0", 11, '0', ')'},      {0x2D, "Minus", 12, '-', '_'},      {0x2E, "Equal", 13, '=', '+'},
    {0x14, "KeyQ", 16, 'q', 'Q'},        {0x1A, "KeyW", 17, 'w', 'W'},       {0x08, "KeyE", 18, 'e', 'E'},
    {0x15, "KeyR", 19, 'r', 'R'},        {0x17, "KeyT", 20, 't', 'T'},       {0x1C, "KeyY", 21, 'y', 'Y'},
    {0x18, "KeyU", 22, 'u', 'U'},        {0x0C, "KeyI", 23, 'i', 'I'},       {0x12, "KeyO", 24, 'o', 'O'},
    {0x13, "KeyP", 25, 'p', 'P'},        {0x2F, "BracketLeft", 26, '[', '{'}, {0x30, "BracketRight", 27, ']', '}'},
    {0x04, "KeyA", 30, 'a', 'A'},        {0x16, "KeyS", 31, 's', 'S'},       {0x07, "KeyD", 32, 'd', 'D'},
    {0x09, "KeyF", 33, 'f', 'F'},        {0x0A, "KeyG", 34, 'g', 'G'},       {0x0B, "KeyH", 35, 'h', 'H'},
    {0x0D, "KeyJ", 36, 'j', 'J'},        {0x0E, "KeyK", 37, 'k', 'K'},       {0x0F, "KeyL", 38, 'l', 'L'},
    {0x33, "Semicolon", 39, ';', ':'},   {0x34, "Quote", 40, '\'', '"'},     {0x31, "Backslash", 43, '\\', '|'},
    {0x32, "", 43, 0, 0},  // the ISO key left of Enter: the web names it Backslash too
    {0x64, "IntlBackslash", 86, 0, 0},
    {0x1D, "KeyZ", 44, 'z', 'Z'},        {0x1B, "KeyX", 45, 'x', 'X'},       {0x06, "KeyC", 46, 'c', 'C'},
    {0x19, "KeyV", 47, 'v', 'V'},        {0x05, "KeyB", 48, 'b', 'B'},       {0x11, "KeyN", 49, 'n', 'N'},
    {0x10, "KeyM", 50, 'm', 'M'},        {0x36, "Comma", 51, ',', '<'},      {0x37, "Period", 52, '.', '>'},
    {0x38, "Slash", 53, '/', '?'},       {0x2C, "Space", 57, ' ', ' '},
    {0x54, "NumpadDivide", 53, '/', '/', true},
    {0x55, "NumpadMultiply", 55, '*', '*', true},
    {0x56, "NumpadSubtract", 74, '-', '-', true},
    {0x57, "NumpadAdd", 78, '+', '+', true},
    {0x67, "NumpadEqual", 13, '=', '=', true},
    {0x85, "NumpadComma", 83, ',', ',', true},
    {0x5F, "Numpad7", 71, '7', '7', true, NamedKey::Home},
    {0x60, "Numpad8", 72, '8', '8', true, NamedKey::Up},
    {0x61, "Numpad9", 73, '9', '9', true, NamedKey::PageUp},
    {0x5C, "Numpad4", 75, '4', '4', true, NamedKey::Left},
    {0x5D, "Numpad5", 76, '5', '5', true, NamedKey::KeypadCentre},
    {0x5E, "Numpad6", 77, '6', '6', true, NamedKey::Right},
    {0x59, "Numpad1", 79, '1', '1', true, NamedKey::End},
    {0x5A, "Numpad2", 80, '2', '2', true, NamedKey::Down},
    {0x5B, "Numpad3", 81, '3', '3', true, NamedKey::PageDown},
    {0x62, "Numpad0", 82, '0', '0', true, NamedKey::Insert},
    {0x63, "NumpadDecimal", 83, '.', '.', true, NamedKey::Delete},
});

}  // namespace

// Keys with fixed forms, such as Enter (0x28), have no row here and give null; NamedKeyOfUsage
// knows those.
const Place* PlaceOfUsage(std::uint32_t usage) {
    for (const Place& place : places)
        if (place.usage == usage) return &place;
    return nullptr;
}

// Names are compared by content and case, so "KeyA" is found and "keya" is not. "Backslash" gives
// the row with usage 0x31; its scan code, 43, is also that of the ISO key, so either key leads to
// the same keystroke.
const Place* PlaceOfCode(std::string_view code) {
    if (code.empty()) return nullptr;
    for (const Place& place : places)
        if (std::string_view(place.code) == code) return &place;
    return nullptr;
}

const Place* PlaceOfUsCharacter(char32_t character) {
    // 0 in the table means that a key types nothing. Without this check character 0 would match
    // the first such key, the ISO one.
    if (character == 0) return nullptr;
    // Keypad rows are skipped because they repeat characters of the main block: '7' must give scan
    // 8, not 71, and '+' the Equal key with scan 13, not 78. Either legend matches, so '7' and '&'
    // return the same place, and a caller that needs to know about Shift has to compare the
    // character with shiftedTyped itself.
    for (const Place& place : places)
        if (!place.keypad && (static_cast<unsigned char>(place.typed) == character || static_cast<unsigned char>(place.shiftedTyped) == character)) return &place;
    return nullptr;
}

}  // namespace numirax::keys
