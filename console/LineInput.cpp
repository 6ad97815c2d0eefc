// Line input: the prompt, the line editor, reading and the re-ask.
#include "console/Console.h"
#include "console/LineReading.h"

namespace numirax {

Text Console::EditLine() {
    Text line;
    for (;;) {
        std::optional<Keystroke> key = TakeKeystroke(true);
        if (!key) return line;
        if (key->character == 13) return line;
        if (key->character >= 32) {
            line += static_cast<char>(key->character);
            WriteChar(key->character);
        }
    }
}

Text Console::InputText(const Text& prompt, bool questionMark) {
    WriteText(prompt);
    if (questionMark) WriteText("? ");
    Text line = EditLine();
    NextLine();
    return ReadText(line).value_or(Text{});
}

float Console::InputSingle(const Text& prompt, bool questionMark) {
    WriteText(prompt);
    if (questionMark) WriteText("? ");
    Text line = EditLine();
    NextLine();
    return ReadSingle(line).value;
}

}  // namespace numirax
