#pragma once
// The page's keys on the PC keyboard model: the scan code from the key's place (`code`,
// whatever the layout), the character from what the key types (`key`), so é typed on a
// French keyboard arrives as é. Keys with no PC form are not the game's.
//
// Every key the page hands the game goes through FromKeyEvent, whether a keydown of the
// keyboard or a button of the page that stands for a key (it gives the `code` and `key` a
// keyboard would).
#include <optional>
#include <string_view>

#include "host/Keystroke.h"

namespace numirax::web {

// The modifier bits the page passes with each key.
enum Modifier : unsigned { shift = 1, alt = 2, ctrl = 4, meta = 8, altGraph = 16 };

struct PageKey {
    Keystroke keystroke;
    // The function keys do nothing in the game: the browser keeps them (reload, full screen).
    bool browserKeepsIt = false;
};

std::optional<PageKey> FromKeyEvent(std::string_view code, std::string_view key, unsigned modifiers);

}  // namespace numirax::web
