#pragma once
// The window's keys on the PC keyboard model. SDL reports each key twice over: a key event
// with the key's position (its scancode, a USB usage) and, for keys that type something, a
// text event with what the layout typed. The position gives the PC scan code whatever the
// layout; the text gives the character, so é, è, à, ç, ù and the dead keys of a French
// layout arrive as their code page 437 bytes.
//
//   KeyReader reader;
//   reader.KeyDown(event.key.keysym, out);   // keys without text: arrows, Enter, Ctrl+letter...
//   reader.Text(event.text.text, out);       // what the layout typed
//
// Alt is the left Alt key only: the right one is AltGr on most layouts and types characters.
// A key given whole on its key event (a named key, or any key with Ctrl or Alt) drops SDL's
// text for the same key.
#include <SDL_keyboard.h>

#include <cstdint>
#include <vector>

#include "host/Keystroke.h"

namespace numirax::window {

class KeyReader {
public:
    void KeyDown(const SDL_Keysym& key, std::vector<Keystroke>& out);
    void Text(const char* utf8, std::vector<Keystroke>& out);

private:
    std::uint8_t textScan = 0;  // the scan code of the key whose text comes next
    bool dropText = false;      // the last key was given whole: its text is not a key
};

}  // namespace numirax::window
