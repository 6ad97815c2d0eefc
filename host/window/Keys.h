#pragma once
// The window's keys as the PC keyboard delivers them. SDL reports each key twice over: a key
// event with the key's position (its scancode) and, for keys that type something, a text
// event with what the layout typed. The position gives the PC scan code whatever the layout;
// the text gives the character, so é, è, à, ç, ù and the dead keys of a French layout arrive
// as their code page 437 bytes.
//
//   KeyReader reader;
//   reader.KeyDown(event.key.keysym, out);   // keys without text: arrows, Enter, Ctrl+letter...
//   reader.Text(event.text.text, out);       // what the layout typed
//
// Alt is the left Alt key only: the right one is AltGr on most layouts and types characters.
// Alt+letter, Alt+digit, Alt+- and Alt+= give 0 and the key's scan code, and SDL's text for
// the same key is dropped. Ctrl+letter gives the control character of the letter the layout
// puts on the key. Pause, Ctrl+Pause (Break) and Ctrl+Scroll Lock give Ctrl+Break. Characters
// that code page 437 lacks, and its pictures of the control codes, are dropped.
#include <SDL_keyboard.h>

#include <cstdint>
#include <vector>

#include "host/Keystroke.h"

namespace numirax::window {

// The PC scan code of the key at `scancode` (US positions); 0 for none.
std::uint8_t PcScanOf(SDL_Scancode scancode);

class KeyReader {
public:
    void KeyDown(const SDL_Keysym& key, std::vector<Keystroke>& out);
    void Text(const char* utf8, std::vector<Keystroke>& out);

private:
    std::uint8_t textScan = 0;  // the scan code of the key whose text comes next
    bool dropText = false;      // the last key was given whole: its text is not a key
};

}  // namespace numirax::window
