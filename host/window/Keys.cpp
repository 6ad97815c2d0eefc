#include "host/window/Keys.h"

#include <array>
#include <optional>
#include <string_view>

#include "host/keys/PcKeyboard.h"
#include "host/keys/Utf8.h"

namespace numirax::window {
namespace {

// SDL numbers its scancodes as USB usages, which the keyboard model knows places by.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_KP_1 == 0x59 && SDL_SCANCODE_CANCEL == 0x9B);

// Keys of today's keyboards that the PC lacks: nothing, and nothing of their text either.
constexpr std::array<SDL_Scancode, 3> foreignKeys = {SDL_SCANCODE_APPLICATION, SDL_SCANCODE_LGUI, SDL_SCANCODE_RGUI};

bool IsForeign(SDL_Scancode scancode) {
    for (SDL_Scancode foreign : foreignKeys)
        if (foreign == scancode) return true;
    return false;
}

unsigned ModifiersOf(Uint16 mod) {
    return ((mod & KMOD_SHIFT) ? keys::shift : 0u) | ((mod & KMOD_LALT) ? keys::alt : 0u) |
           ((mod & KMOD_CTRL) ? keys::ctrl : 0u);
}

// What the layout puts on a key: SDL names a key that types a character by that character.
char32_t LayoutCharacter(SDL_Keycode sym) {
    return (sym & SDLK_SCANCODE_MASK) || sym < 0 ? 0 : static_cast<char32_t>(sym);
}

void Push(std::optional<Keystroke> key, std::vector<Keystroke>& out) {
    if (key) out.push_back(*key);
}

}  // namespace

void KeyReader::KeyDown(const SDL_Keysym& key, std::vector<Keystroke>& out) {
    const unsigned modifiers = ModifiersOf(key.mod);
    const auto usage = static_cast<std::uint32_t>(key.scancode);
    textScan = 0;
    dropText = true;
    if (std::optional<keys::NamedKey> named = keys::NamedKeyOfUsage(usage, key.mod & KMOD_NUM)) {
        Push(keys::FromNamedKey(*named, modifiers), out);
        return;
    }
    if (IsForeign(key.scancode)) return;
    const keys::Place* place = keys::PlaceOfUsage(usage);
    if (modifiers & (keys::alt | keys::ctrl)) {
        if (place) Push(keys::WithModifiers(*place, LayoutCharacter(key.sym), modifiers), out);
        return;
    }
    dropText = false;
    textScan = place ? place->scan : 0;
}

void KeyReader::Text(const char* utf8, std::vector<Keystroke>& out) {
    if (dropText) {
        dropText = false;
        return;
    }
    std::string_view text(utf8);
    while (!text.empty()) {
        keys::Utf8Character character = keys::ReadUtf8(text);
        if (character.length == 0) break;  // cut inside a character
        if (character.code) {
            Push(keys::Typed(*character.code, textScan), out);
            textScan = 0;
        }
        text.remove_prefix(character.length);
    }
}

}  // namespace numirax::window
