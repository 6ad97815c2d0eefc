// Line input: the prompt, the edited line, its reading, and the re-ask until it reads.
#include "console/Console.h"
#include "console/LineEditor.h"
#include "console/LineReading.h"

namespace numirax {

namespace {

const Text& FailureMessage(ReadFailure failure) {
    static const Text none;
    switch (failure) {
        case ReadFailure::Overflow: return "Dépassement de capacité"_cp437;
        case ReadFailure::TypeMismatch: return "Types incompatibles"_cp437;
        case ReadFailure::None:
        case ReadFailure::Refused: break;
    }
    return none;
}

}  // namespace

// The prompt, "? " if asked for, the line up to Enter, and the cursor on the row below it.
Text Console::AskLine(const Text& prompt, bool questionMark, FailSite site) {
    BeginDisplayOperation();
    WriteText(prompt);
    if (questionMark) {
        WriteChar('?');
        WriteChar(' ');
    }
    Text line = EditLine(site);
    NextLine();
    return line;
}

// The line typed at the cursor, with the frame telling what it is read as while it is typed
// (also when a break ends the program in the middle of it).
Text Console::EditLine(FailSite site) {
    struct Typing {
        Console& console;
        ~Typing() {
            console.frame.lineInput = LineInput::None;
            console.Changed();
        }
    } typing{*this};
    frame.lineInput = site == FailSite::InputSingle ? LineInput::Number : LineInput::Words;
    frame.lineRow = cursorRow;
    frame.lineColumn = std::min(cursorColumn, frame.columns);
    Changed();
    return LineEditor(*this, site).Edit();
}

// The row below the refused line keeps what it showed; the message goes on the next one.
void Console::AskAgain(const Text& message) {
    NextLine();
    if (!message.empty()) {
        WriteText(message);
        NextLine();
    }
    WriteText("Recommencer depuis le début"_cp437);
    NextLine();
}

Text Console::InputText(const Text& prompt, bool questionMark) {
    for (;;) {
        if (std::optional<Text> text = ReadText(AskLine(prompt, questionMark, FailSite::InputText))) return *text;
        AskAgain(FailureMessage(ReadFailure::Refused));
    }
}

float Console::InputSingle(const Text& prompt, bool questionMark) {
    for (;;) {
        SingleReading reading = ReadSingle(AskLine(prompt, questionMark, FailSite::InputSingle));
        if (reading.failure == ReadFailure::None) return reading.value;
        AskAgain(FailureMessage(reading.failure));
    }
}

}  // namespace numirax
