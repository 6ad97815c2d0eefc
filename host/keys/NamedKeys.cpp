/*
 * Translates named keys into PC keystrokes through one constant table, and finds a named key from
 * a USB usage or a web key name. A surface first gets a NamedKey from NamedKeyOfUsage or
 * NamedKeyOfName, then passes it with the held modifiers to FromNamedKey. That last step uses the
 * key's number as the row index, so the table must follow the enum's order, which is checked at
 * compile time. Keypad keys have no rows of their own here, apart from the centre key; their names
 * come from the table of places.
 */
#include <array>
#include <string_view>

#include "host/keys/PcKeyboard.h"

namespace numirax::keys {
namespace {

// The values index Forms, so they must keep the order in which the rows list their keystrokes.
enum Form { plain, shifted, control, alternate };
// The forms as bare keystrokes, `none` where there is none: the page downloads this table.
constexpr Keystroke none{0, 255};
using Forms = std::array<Keystroke, 4>;

// A key without a character: character 0, told apart by its scan code.
constexpr Keystroke Ext(std::uint8_t scan) { return {0, scan}; }
constexpr Forms Extended(std::uint8_t plainScan, std::uint8_t shiftScan, std::uint8_t controlScan, std::uint8_t altScan) {
    return {Ext(plainScan), Ext(shiftScan), Ext(controlScan), Ext(altScan)};
}
// Shift repeats the plain form, so Up gives 72, 72, 141 and 152 for plain, Shift, Ctrl and Alt.
constexpr Forms Cursor(std::uint8_t plainScan, std::uint8_t controlScan, std::uint8_t altScan) {
    return Extended(plainScan, plainScan, controlScan, altScan);
}
constexpr Forms Always(Keystroke key) { return {key, key, key, key}; }

// The named keys in the order of NamedKey, each with the web's name for it, its USB usage
// and its plain, Shift, Ctrl and Alt forms.
struct NamedKeyRow {
    const char* name;
    NamedKey key;
    // 0 marks a row that has no usage; NamedKeyOfUsage passes over it.
    std::uint8_t usage;
    Forms forms;
};
constexpr auto namedKeys = std::to_array<NamedKeyRow>({
    {"Enter", NamedKey::Enter, 0x28, {Keystroke{13, 28}, Keystroke{13, 28}, Keystroke{10, 28}, Ext(28)}},
    {"Escape", NamedKey::Escape, 0x29, {Keystroke{27, 1}, Keystroke{27, 1}, Keystroke{27, 1}, Ext(1)}},
    {"Backspace", NamedKey::Backspace, 0x2A, {Keystroke{8, 14}, Keystroke{8, 14}, Keystroke{127, 14}, Ext(14)}},
    {"Tab", NamedKey::Tab, 0x2B, {Keystroke{9, 15}, Ext(15), Ext(148), Ext(165)}},
    {"ArrowUp", NamedKey::Up, 0x52, Cursor(72, 141, 152)},
    {"ArrowDown", NamedKey::Down, 0x51, Cursor(80, 145, 160)},
    {"ArrowLeft", NamedKey::Left, 0x50, Cursor(75, 115, 155)},
    {"ArrowRight", NamedKey::Right, 0x4F, Cursor(77, 116, 157)},
    {"Home", NamedKey::Home, 0x4A, Cursor(71, 119, 151)},
    {"End", NamedKey::End, 0x4D, Cursor(79, 117, 159)},
    {"PageUp", NamedKey::PageUp, 0x4B, Cursor(73, 132, 153)},
    {"PageDown", NamedKey::PageDown, 0x4E, Cursor(81, 118, 161)},
    {"Insert", NamedKey::Insert, 0x49, Cursor(82, 146, 162)},
    {"Delete", NamedKey::Delete, 0x4C, Cursor(83, 147, 163)},
    {"F1", NamedKey::F1, 0x3A, Extended(59, 84, 94, 104)},
    {"F2", NamedKey::F2, 0x3B, Extended(60, 85, 95, 105)},
    {"F3", NamedKey::F3, 0x3C, Extended(61, 86, 96, 106)},
    {"F4", NamedKey::F4, 0x3D, Extended(62, 87, 97, 107)},
    {"F5", NamedKey::F5, 0x3E, Extended(63, 88, 98, 108)},
    {"F6", NamedKey::F6, 0x3F, Extended(64, 89, 99, 109)},
    {"F7", NamedKey::F7, 0x40, Extended(65, 90, 100, 110)},
    {"F8", NamedKey::F8, 0x41, Extended(66, 91, 101, 111)},
    {"F9", NamedKey::F9, 0x42, Extended(67, 92, 102, 112)},
    {"F10", NamedKey::F10, 0x43, Extended(68, 93, 103, 113)},
    {"F11", NamedKey::F11, 0x44, Extended(133, 135, 137, 139)},
    {"F12", NamedKey::F12, 0x45, Extended(134, 136, 138, 140)},
    // Pause stands for Break, which is Ctrl+Pause on the PC: a modern keyboard's Pause is
    // seldom pressed for anything else, and some keyboards have Break alone.
    {"Pause", NamedKey::Pause, 0x48, Always(ctrlBreak)},
    {"Cancel", NamedKey::Break, 0x9B, Always(ctrlBreak)},
    {"ScrollLock", NamedKey::ScrollLock, 0x47, {none, none, ctrlBreak, none}},  // the XT's Break
    {"PrintScreen", NamedKey::PrintScreen, 0x46, {none, none, Ext(114), none}},
    {"Clear", NamedKey::KeypadCentre, 0, Always(none)},
});

// Row i must hold the key numbered i, or FromNamedKey would return another key's forms.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < namedKeys.size(); ++i)
        if (static_cast<std::size_t>(namedKeys[i].key) != i) return false;
    return true;
}
// The size is checked too, because InOrder alone would accept a table whose last rows are absent.
// The count relies on KeypadCentre staying the last enumerator.
static_assert(InOrder() && namedKeys.size() == static_cast<std::size_t>(NamedKey::KeypadCentre) + 1,
              "one row for each NamedKey, in its order");

}  // namespace

std::optional<Keystroke> FromNamedKey(NamedKey key, unsigned modifiers) {
    const Forms& forms = namedKeys[static_cast<std::size_t>(key)].forms;
    // One form is chosen however many modifiers are held: F5 with Ctrl and Shift gives scan 98,
    // and adding Alt gives 108.
    Form form = (modifiers & alt) ? alternate : (modifiers & ctrl) ? control : (modifiers & shift) ? shifted : plain;
    if (forms[form] == none) return std::nullopt;
    return forms[form];
}

std::optional<NamedKey> NamedKeyOfUsage(std::uint32_t usage, bool numLock) {
    // The table holds only the main Enter's usage, 0x28, so the keypad's is answered before the
    // search.
    if (usage == 0x58) return NamedKey::Enter;  // the keypad's Enter
    for (const NamedKeyRow& row : namedKeys)
        if (row.usage != 0 && row.usage == usage) return row.key;
    const Place* place = PlaceOfUsage(usage);
    // Without Num Lock 0x5F gives Home. With it the result is empty, as it is for places that have
    // no numLockOff, and the caller can treat the key as a typing key.
    if (place && !numLock) return place->numLockOff;
    return std::nullopt;
}

// The match is exact, including case. "Clear" is found as KeypadCentre, for which FromNamedKey
// then gives nothing.
std::optional<NamedKey> NamedKeyOfName(std::string_view name) {
    for (const NamedKeyRow& row : namedKeys)
        if (std::string_view(row.name) == name) return row.key;
    return std::nullopt;
}

}  // namespace numirax::keys
